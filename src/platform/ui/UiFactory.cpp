/*
 * Builds UI objects in layers: CreateUiObject makes the bare rect, CreateImage and CreateText add
 * a graphic to one, and the controls are put together from those. Each control creates its parts
 * first and then hands them to its component as references. Part sizes, insets and font sizes are
 * fractions of the control's height, so a control keeps its look at other sizes.
 */
#include "ui/UiFactory.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Sprites.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace engine {

namespace {
// Tints for the white generated sprites. The track's alpha of 0.6 lets what lies behind a slider
// show through.
const Color kPanel{1.0f, 1.0f, 1.0f, 1.0f};
const Color kAccent{1.0f, 0.69f, 0.125f, 1.0f};  // the player's orange
const Color kTrack{0.2f, 0.2f, 0.25f, 0.6f};
const Color kDark{0.13f, 0.13f, 0.13f, 1.0f};
}  // namespace

Canvas& CreateCanvas(World& world, std::string name) {
  GameObject& go = world.CreateObject(std::move(name));
  RectTransform::Of(go);
  return go.AddComponent<Canvas>();
}

GameObject& CreateUiObject(Transform& parent, std::string name, Vector2 size) {
  GameObject& go = parent.world().CreateObject(std::move(name), &parent);
  RectTransform& rt = RectTransform::Of(go);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition3D(Vector3(0.0f));
  return go;
}

Image& CreateImage(Transform& parent, std::string name, Vector2 size, Color color, SpritePtr sprite) {
  GameObject& go = CreateUiObject(parent, std::move(name), size);
  Image& image = go.AddComponent<Image>();
  image.color = color;
  image.sprite = std::move(sprite);
  // A sprite with a border is drawn nine-sliced, so a rounded panel keeps its corners undistorted
  // at any size. Sprites without a border keep the image's default type.
  if (image.sprite && image.sprite->border() != Vector4(0.0f)) image.type = ImageType::Sliced;
  return image;
}

Text& CreateText(Transform& parent, std::string name, std::string content, Vector2 size, float fontSize) {
  GameObject& go = CreateUiObject(parent, std::move(name), size);
  Text& text = go.AddComponent<Text>();
  text.SetText(std::move(content));
  text.fontSize = fontSize;
  return text;
}

Button& CreateButton(Transform& parent, std::string name, std::string label, Vector2 size) {
  Image& bg = CreateImage(parent, std::move(name), size, kAccent, Sprites::RoundedPanel());
  Button& button = bg.gameObject().AddComponent<Button>();
  button.targetGraphic = &bg;
  // The font size follows the button's height: 140 gives 56. Stretching the label afterwards ties
  // its rect to the button's, so it follows later size changes.
  Text& text = CreateText(bg.transform(), "Label", std::move(label), size, size.y * 0.4f);
  text.rectTransform().Stretch();
  return button;
}

Toggle& CreateToggle(Transform& parent, std::string name, std::string label, bool on, Vector2 size) {
  GameObject& root = CreateUiObject(parent, std::move(name), size);
  Toggle& toggle = root.AddComponent<Toggle>();
  // The box is a square as high as the toggle. At the default 400 x 90 it is 90 wide, and its
  // position of 45 from the left edge puts its centre half a box in, flush with that edge.
  const float box = size.y;
  Image& bg = CreateImage(root.transform(), "Background", {box, box}, kPanel, Sprites::RoundedPanel());
  bg.rectTransform().SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  bg.rectTransform().SetAnchoredPosition({box * 0.5f, 0.0f});
  Image& check =
      CreateImage(bg.transform(), "Checkmark", {box * 0.7f, box * 0.7f}, kAccent, Sprites::Checkmark());
  // The pointer passes through the checkmark to the box under it, which is the toggle's
  // targetGraphic.
  check.raycastTarget = false;
  // The label takes what the box leaves: 400 - 90 * 1.2 = 292 wide. Anchored and pivoted at the
  // right edge, it leaves 108 on the left, which is the box and a gap of 18.
  Text& text =
      CreateText(root.transform(), "Label", std::move(label), {size.x - box * 1.2f, size.y}, size.y * 0.5f);
  text.alignment = TextAnchor::MiddleLeft;
  text.raycastTarget = true;  // tapping the label flips the toggle too
  text.rectTransform().SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
  text.rectTransform().SetPivot({1.0f, 0.5f});
  toggle.targetGraphic = &bg;
  toggle.graphic = &check;
  // Must follow the assignment of graphic, whose alpha it sets. SetIsOn would not do: with on =
  // true it returns early, as a toggle starts on, and with false it would trace a change the
  // player never made.
  toggle.SetIsOnWithoutNotify(on);
  return toggle;
}

Slider& CreateSlider(Transform& parent, std::string name, Vector2 size) {
  GameObject& root = CreateUiObject(parent, std::move(name), size);
  Slider& slider = root.AddComponent<Slider>();
  Image& bg = CreateImage(root.transform(), "Background", size, kTrack, Sprites::RoundedPanel());
  // Insets of a quarter of the height above and below make the bar half as high as the control: 60
  // leaves 30. The fill area below uses the same insets, so the fill covers the bar exactly.
  bg.rectTransform().Stretch(0.0f, size.y * 0.25f, 0.0f, size.y * 0.25f);
  GameObject& area = CreateUiObject(root.transform(), "Fill Area");
  RectTransform::Of(area).Stretch(0.0f, size.y * 0.25f, 0.0f, size.y * 0.25f);
  Image& fill = CreateImage(area.transform(), "Fill", {0.0f, 0.0f}, kAccent, Sprites::RoundedPanel());
  fill.rectTransform().Stretch();
  fill.raycastTarget = false;
  GameObject& slide = CreateUiObject(root.transform(), "Handle Slide Area");
  // Half a handle's width is kept free at each end. At 600 x 60 the area is 540 wide, so a 60 wide
  // handle centred on either end of it still lies inside the slider.
  RectTransform::Of(slide).Stretch(size.y * 0.5f, 0.0f, size.y * 0.5f, 0.0f);
  Image& handle = CreateImage(slide.transform(), "Handle", {size.y, 0.0f}, kPanel, Sprites::Circle());
  // Anchored from bottom to top with a height of 0 in its size, the handle takes the full height
  // of its area and so stays round.
  handle.rectTransform().SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
  slider.fillRect = &fill.rectTransform();
  slider.handleRect = &handle.rectTransform();
  slider.targetGraphic = &handle;
  // Comes after the rects are assigned, so that the fill and handle are there to be updated.
  slider.UpdateVisuals();
  return slider;
}

InputField& CreateInputField(Transform& parent, std::string name, std::string placeholder, Vector2 size) {
  Image& bg = CreateImage(parent, std::move(name), size, kPanel, Sprites::RoundedPanel());
  InputField& field = bg.gameObject().AddComponent<InputField>();
  field.targetGraphic = &bg;
  // Placeholder and typed text share this inset and one font size, so they line up. A height of
  // 110 gives 22 on each side, leaving 556 of the default 600 for text.
  const float inset = size.y * 0.2f;
  Text& hint = CreateText(bg.transform(), "Placeholder", std::move(placeholder), size, size.y * 0.45f);
  hint.rectTransform().Stretch(inset, 0.0f, inset, 0.0f);
  hint.alignment = TextAnchor::MiddleLeft;
  hint.color = Color(0.5f, 0.5f, 0.5f, 1.0f);
  hint.outline = false;
  Text& text = CreateText(bg.transform(), "Text", "", size, size.y * 0.45f);
  text.rectTransform().Stretch(inset, 0.0f, inset, 0.0f);
  text.alignment = TextAnchor::MiddleLeft;
  text.color = kDark;
  // The default outline has the same colour as kDark and would only thicken the letters.
  text.outline = false;
  field.textComponent = &text;
  field.placeholder = &hint;
  return field;
}

}  // namespace engine
