#pragma once
// Window input for the UI: the windowed front end hands every SDL event to FeedSdlEvent while it
// pumps the queue; pointer, touch, text and editing keys are queued on the event system and
// handled in the next frame's input step.
//
// `windowSize` is the window's size in SDL's mouse coordinates (points); positions are scaled to
// the screen's pixels (Screen::width() x Screen::height()) and flipped to the UI's origin at the
// bottom-left. Returns true when the UI takes the event: a press on a UI raycast target, text and
// keys while an input field is being edited, or a digit or letter key at other times, which goes
// to the event system's game key listeners (the game then leaves the event alone).

#include "engine/Math.h"

union SDL_Event;

namespace engine {

class EventSystem;

bool FeedSdlEvent(EventSystem& events, const SDL_Event& event, Vector2 windowSize);

}  // namespace engine
