#pragma once
// The window's translation of SDL's events into the engine's WindowEvent. Private to render/ (it
// names SDL types): the window and its tests use it, nothing else sees SDL.

#include <SDL.h>

#include "ui/WindowInput.h"

namespace engine {

// WindowEvent::Type::Other for every event the engine does not use: mouse buttons other than the
// left one, mouse events SDL makes up from touches (the finger events carry those), other window
// events.
WindowEvent FromSdl(const SDL_Event& event);

}  // namespace engine
