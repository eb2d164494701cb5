#pragma once
// One trace line per player-visible UI event: {"kind": "ui", "event": ..., "path": ...}.

#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

class GameObject;

void TraceUi(std::string_view event, const GameObject& object,
             nlohmann::json fields = nlohmann::json::object());

}  // namespace engine
