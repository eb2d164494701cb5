/*
 * Checks how PauseState turns a stream of window events into pause and resume reports. SDL events
 * are built by hand, translated by FromSdl and fed in one at a time, so no window is opened. The
 * state is paused while the window is minimised or lacks the focus, and Feed returns a value only
 * when that combined answer flips. The order of events therefore matters, and the tests check both
 * the reports and the flags behind them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "render/SdlEvents.h"
#include "render/Window.h"

using namespace engine;

namespace {

SDL_Event SdlWindowEvent(SDL_WindowEventID id) {
  // Zeroed first, so the event fields not set here hold no garbage when FromSdl reads the event.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

// Feeds the events in order and writes what each reported: "P" paused, "R" resumed, "-" nothing.
std::string Reported(PauseState& state, const std::vector<SDL_WindowEventID>& events) {
  std::string out;
  for (SDL_WindowEventID id : events) {
    std::optional<bool> changed = state.Feed(FromSdl(SdlWindowEvent(id)));
    // Presence is tested before the value: an optional holding false is a resume, not silence.
    out += !changed ? '-' : *changed ? 'P' : 'R';
  }
  return out;
}

TEST(PauseState, MinimisingAndLosingFocusPauseOnceAndComingBackResumesOnce) {
  struct Case {
    const char* what;
    std::vector<SDL_WindowEventID> events;
    const char* reported;
  };
  // One character is expected per event. In "P--R" with focus lost first, the third event returns
  // the focus but the window is still minimised, so only the fourth resumes.
  const Case cases[] = {
      {"minimised and restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, "PR"},
      {"focus lost and gained", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, "PR"},
      {"minimising takes the focus too, restoring gives it back",
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED,
        SDL_WINDOWEVENT_FOCUS_GAINED},
       "P--R"},
      {"focus lost first, then minimised",
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED,
        SDL_WINDOWEVENT_RESTORED},
       "P--R"},
      {"restored but another window keeps the focus: still paused",
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED},
       "P--"},
      {"repeated events say nothing new",
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
        SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED},
       "P-R--"},
      {"shown or maximised brings a minimised window back",
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_MINIMIZED,
        SDL_WINDOWEVENT_MAXIMIZED},
       "PRPR"},
      {"other window events leave it alone",
       {SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_RESIZED, SDL_WINDOWEVENT_ENTER, SDL_WINDOWEVENT_LEAVE,
        SDL_WINDOWEVENT_EXPOSED},
       "-----"},
  };
  for (const Case& c : cases) {
    // A fresh state per case, since a case such as "P--" ends paused.
    PauseState state;
    EXPECT_FALSE(state.paused()) << "a new window counts as shown and focused";
    EXPECT_EQ(Reported(state, c.events), c.reported) << c.what;
  }
}

TEST(PauseState, KnowsWhyItIsPausedAndIgnoresOtherEvents) {
  PauseState state;
  state.Feed(FromSdl(SdlWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
  EXPECT_TRUE(state.paused());
  EXPECT_FALSE(state.minimised());
  EXPECT_FALSE(state.focused());
  // Already paused, so this changes only the reason, which the flag must still record.
  state.Feed(FromSdl(SdlWindowEvent(SDL_WINDOWEVENT_MINIMIZED)));
  EXPECT_TRUE(state.minimised());

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  EXPECT_FALSE(state.Feed(FromSdl(key)).has_value());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(state.Feed(FromSdl(quit)).has_value());
  EXPECT_TRUE(state.paused());
}

}  // namespace
