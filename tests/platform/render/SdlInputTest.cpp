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
  static SDL_Event Pad(Uint8 button) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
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

// Escape (and Enter, the arrows) is the game's when a listener claims it: the window then leaves it
// alone (no quit); unclaimed, the window keeps it. While a field is edited it is the field's.
TEST_F(SdlInputTest, NamedKeysGoToTheGameOnlyWhenClaimed) {
  std::vector<std::string> keys;
  const int plain = events().AddGameKeyListener([&](const std::string& k) { keys.push_back(k); });
  EXPECT_FALSE(Feed(KeyDown(SDLK_ESCAPE)));
  EXPECT_FALSE(Feed(KeyDown(SDLK_UP)));
  const int menu = events().AddGameKeyListener([](const std::string&) {}, {"Escape", "Up", "Enter"});
  EXPECT_TRUE(Feed(KeyDown(SDLK_ESCAPE)));
  EXPECT_TRUE(Feed(KeyDown(SDLK_UP)));
  EXPECT_TRUE(Feed(KeyDown(SDLK_RETURN)));
  EXPECT_FALSE(Feed(KeyDown(SDLK_DOWN))) << "not claimed";
  SDL_Event held = KeyDown(SDLK_ESCAPE);
  held.key.repeat = 1;
  EXPECT_FALSE(Feed(held));
  world.Frame();
  EXPECT_EQ(keys, (std::vector<std::string>{"Escape", "Up", "Enter"})) << "every listener hears them";

  // A script's `key Escape` while nothing is edited.
  keys.clear();
  events().PressKey(Key::Escape);
  events().PressKey(Key::Down);  // unclaimed: nothing
  EXPECT_EQ(keys, std::vector<std::string>{"Escape"});

  // While a field is edited Escape ends the edit and the game hears nothing.
  keys.clear();
  InputField& field = CreateInputField(root(), "Name");
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 135, 240));
  Feed(Mouse(SDL_MOUSEBUTTONUP, 135, 240));
  world.Frame();
  ASSERT_TRUE(field.isFocused());
  EXPECT_TRUE(Feed(KeyDown(SDLK_ESCAPE)));
  world.Frame();
  EXPECT_FALSE(field.isFocused());
  EXPECT_TRUE(keys.empty());

  events().RemoveGameKeyListener(menu);
  EXPECT_FALSE(events().ClaimsGameKey("Escape"));
  EXPECT_FALSE(Feed(KeyDown(SDLK_ESCAPE)));
  events().RemoveGameKeyListener(plain);
}

// A game controller: X, Y and B tap the three shape buttons' keys; Start, Back, A and the D-pad are
// named keys the game claims.
TEST_F(SdlInputTest, ControllerButtonsAreGameKeys) {
  std::vector<std::string> keys;
  events().AddGameKeyListener([&](const std::string& k) { keys.push_back(k); });
  const struct {
    Uint8 button;
    const char* key;
  } table[] = {{SDL_CONTROLLER_BUTTON_X, "1"},
               {SDL_CONTROLLER_BUTTON_Y, "2"},
               {SDL_CONTROLLER_BUTTON_B, "3"},
               {SDL_CONTROLLER_BUTTON_A, "Confirm"},
               {SDL_CONTROLLER_BUTTON_START, "Pause"},
               {SDL_CONTROLLER_BUTTON_BACK, "Escape"},
               {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},
               {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},
               {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"},
               {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"}};
  for (const auto& row : table) {
    EXPECT_EQ(FromSdl(Pad(row.button)).type, WindowEvent::Type::ControllerButtonDown);
  }
  // Unclaimed, only the shape keys go through.
  for (const auto& row : table) EXPECT_EQ(Feed(Pad(row.button)), std::string(row.key).size() == 1) << row.key;
  EXPECT_FALSE(Feed(Pad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)));
  world.Frame();
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3"}));

  keys.clear();
  events().AddGameKeyListener([](const std::string&) {},
                              {"Confirm", "Pause", "Escape", "Up", "Down", "Left", "Right"});
  for (const auto& row : table) EXPECT_TRUE(Feed(Pad(row.button))) << row.key;
  world.Frame();
  std::vector<std::string> expected;
  for (const auto& row : table) expected.emplace_back(row.key);
  EXPECT_EQ(keys, expected);
}

}  // namespace
}  // namespace uitest
