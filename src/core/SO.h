#pragma once
// Base of every data asset of the game: event channels, playable assets, level, shape and progress
// data, the wallet. Assets live in the engine's asset registry (engine::Assets::Get<T>(name)),
// are created once, and outlive every scene.

#include <string>

#include "engine/Assets.h"

namespace Vorning {

class SO : public engine::Asset {
 public:
  using engine::Asset::Asset;

  // The designer's note on the asset; no code reads it.
  std::string m_Description;
};

}  // namespace Vorning
