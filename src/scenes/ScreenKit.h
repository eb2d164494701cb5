#pragma once
// The pieces of the screens around the race (pause, results, settings, start screen): bright, light
// panels over a dimmed game. A panel is a dim over the whole screen (which keeps taps off what lies
// below) holding a white rounded card with a coloured ribbon header; it pops in with a short scale
// on real time, so it plays while the game is frozen. One main button per screen (a big rounded
// button in the player's colour), secondary choices as smaller text buttons. Every button clicks
// and squashes when pressed. The colours come from the look's palette ("Panel", "PanelRibbon",
// "PanelInk", "HudDim", "HudButtonSelected", "HudButtonRim"), each with a fallback. A panel is a
// full screen: while it shows, the ads banner is hidden (BannerShower), and a controller's D-pad and
// confirm button (or the arrows and Enter) work its buttons (MenuNavigator).

#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "graphics/Color.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace scenes {

struct PanelParts {
  engine::GameObject* root = nullptr;  // the dim, named as asked; hidden by the caller
  engine::Image* card = nullptr;       // "<root>/Card"
  engine::Text* title = nullptr;       // "<root>/Card/Ribbon/Title"
};

// A panel of `size` (reference units of the 1080 x 1920 canvas) titled `title`, centred at `y`.
PanelParts MakePanel(engine::Transform& parent, const std::string& name, const std::string& title,
                     engine::Vector2 size, float y = 0.0f);

// The screen's main button: big, rounded, in the player's colour with white outlined letters.
engine::Button& MainButton(engine::Transform& parent, const std::string& name, const std::string& label,
                           engine::Vector2 size = {600.0f, 170.0f});
// A secondary choice: a pale rounded button with dark letters.
engine::Button& TextButton(engine::Transform& parent, const std::string& name, const std::string& label,
                           engine::Vector2 size = {520.0f, 120.0f});
// Dark letters for the inside of a panel.
engine::Text& PanelText(engine::Transform& parent, const std::string& name, const std::string& content,
                        engine::Vector2 size, float fontSize);
// White letters with a dark outline (over the game or a coloured face).
engine::Text& OutlinedText(engine::Transform& parent, const std::string& name, const std::string& content,
                           engine::Vector2 size, float fontSize);

// The click sound and the squash of a pressed button, on a button made elsewhere (no squash on a
// button that pops in with a DoScale of its own: add that first).
void AddButtonFeel(engine::Button& button);

// A colour of the look's palette, `fallback` when it has none.
engine::Color ScreenColor(const std::string& name, const engine::Color& fallback);

// Gives the game font outline tiles for the outline widths the game's texts use (over their font
// sizes), so they draw one outline quad per glyph; at start-up, before any text is drawn.
void PrepareTextOutlines();

}  // namespace scenes
