#include <SDL.h>

#include <cstring>

#include "platform/ui/UiTestKit.h"
#include "render/SdlEvents.h"
#include "ui/WindowInput.h"

namespace uitest {
namespace {

struct SdlInputTest : UiTest {
  // The window is half the screen's pixels (a high-density display).
  const Vector2 window{270, 480};
  // As the window hands it on: translated, then fed to the UI.
  bool Feed(const SDL_Event& e) { return FeedWindowInput(events(), FromSdl(e), window); }
  static SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event KeyDown(SDL_Keycode k) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
  }
  static SDL_Event Typed(const char* text) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
  }
};

TEST_F(SdlInputTest, ClicksInWindowPointsReachTheButtonUnderThem) {
  // A button in the upper half: canvas (0, 400) is screen (270, 680), window (135, 140) from the top.
  Button& b = ButtonAt(root(), "B", {0, 400});
  auto clicks = Count(b);
  EXPECT_TRUE(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 135, 140)));
  Feed(Mouse(SDL_MOUSEBUTTONUP, 135, 140));
  EXPECT_EQ(*clicks, 0);  // queued for the input step
  world.Frame();
  EXPECT_EQ(*clicks, 1);
  // Off the UI: the game may have the press.
  EXPECT_FALSE(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 470)));
  SDL_Event right = Mouse(SDL_MOUSEBUTTONDOWN, 135, 140);
  right.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(Feed(right));
}

TEST_F(SdlInputTest, TextAndEditingKeysGoToTheFieldBeingEdited) {
  InputField& field = CreateInputField(root(), "Name");
  EXPECT_FALSE(Feed(Typed("x")));  // nobody is editing
  EXPECT_FALSE(Feed(KeyDown(SDLK_BACKSPACE)));
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 135, 240));
  Feed(Mouse(SDL_MOUSEBUTTONUP, 135, 240));
  world.Frame();
  ASSERT_TRUE(field.isFocused());
  EXPECT_TRUE(Feed(Typed("Zoë")));
  EXPECT_TRUE(Feed(KeyDown(SDLK_BACKSPACE)));
  EXPECT_FALSE(Feed(KeyDown(SDLK_SPACE)));  // space comes as text, not as a key
  EXPECT_TRUE(Feed(KeyDown(SDLK_RETURN)));
  world.Frame();
  EXPECT_EQ(field.text(), "Zo");
  EXPECT_FALSE(field.isFocused());
}

TEST_F(SdlInputTest, DigitAndLetterKeysGoToTheGameWhileNothingIsEdited) {
  std::vector<std::string> keys;
  events().AddGameKeyListener([&](const std::string& k) { keys.push_back(k); });
  EXPECT_TRUE(Feed(KeyDown(SDLK_1)));
  EXPECT_TRUE(Feed(KeyDown(SDLK_q)));
  SDL_Event held = KeyDown(SDLK_2);
  held.key.repeat = 1;
  EXPECT_FALSE(Feed(held));                 // auto-repeat of a held key
  EXPECT_FALSE(Feed(KeyDown(SDLK_SPACE)));  // not a game key
  EXPECT_FALSE(Feed(KeyDown(SDLK_ESCAPE)));
  EXPECT_FALSE(Feed(Typed("1")));  // the same press as text: not a second key
  EXPECT_TRUE(keys.empty());       // queued for the input step
  world.Frame();
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "q"}));

  // While a field is edited, digits are its text.
  InputField& field = CreateInputField(root(), "Name");
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 135, 240));
  Feed(Mouse(SDL_MOUSEBUTTONUP, 135, 240));
  world.Frame();
  ASSERT_TRUE(field.isFocused());
  EXPECT_FALSE(Feed(KeyDown(SDLK_3)));
  EXPECT_TRUE(Feed(Typed("3")));
  world.Frame();
  EXPECT_EQ(field.text(), "3");
  EXPECT_EQ(keys.size(), 2u);
}

}  // namespace
}  // namespace uitest
