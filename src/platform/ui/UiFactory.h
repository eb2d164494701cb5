#pragma once
// Ready-made UI objects with sensible defaults, for scene builders and tests. Each returns the
// main component; its object carries a RectTransform (centred anchors, the given size) and is
// created under `parent`. Controls come with their parts as children, named as below.
//
//   Button       -> "Label" (Text)
//   Toggle       -> "Background" (Image) -> "Checkmark" (Image); "Label" (Text)
//   Slider       -> "Background" (Image); "Fill Area" -> "Fill" (Image); "Handle Slide Area" -> "Handle"
//   InputField   -> "Placeholder" (Text); "Text" (Text)

#include <string>

#include "engine/Math.h"
#include "graphics/Color.h"
#include "ui/Sprite.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class InputField;
class Slider;
class Text;
class Toggle;
class Transform;
class World;

// A screen-space canvas as a root object.
Canvas& CreateCanvas(World& world, std::string name = "Canvas");
// An empty UI object (a RectTransform) of `size`.
GameObject& CreateUiObject(Transform& parent, std::string name, Vector2 size = {100.0f, 100.0f});
Image& CreateImage(Transform& parent, std::string name, Vector2 size, Color color = Colors::white,
                   SpritePtr sprite = nullptr);
Text& CreateText(Transform& parent, std::string name, std::string content, Vector2 size = {400.0f, 80.0f},
                 float fontSize = 48.0f);
Button& CreateButton(Transform& parent, std::string name, std::string label, Vector2 size = {400.0f, 140.0f});
Toggle& CreateToggle(Transform& parent, std::string name, std::string label, bool on = true,
                     Vector2 size = {400.0f, 90.0f});
Slider& CreateSlider(Transform& parent, std::string name, Vector2 size = {600.0f, 60.0f});
InputField& CreateInputField(Transform& parent, std::string name, std::string placeholder = "Enter text...",
                             Vector2 size = {600.0f, 110.0f});

}  // namespace engine
