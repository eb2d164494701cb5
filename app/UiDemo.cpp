// The UI demo scene: a button, a slider, a toggle and an input field, each showing what it did in
// a label, so that a script can drive them headless and the trace shows the `ui` events.
//
//   at 0.5 tap Canvas/Button
//   at 1 tap Canvas/Name
//   at 1.2 type Ada
//   at 1.4 key Enter

#include "app/Hooks.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "scene/SceneManager.h"
#include "scenes/GameSounds.h"
#include "ui/Ui.h"

namespace app {

namespace {

using namespace engine;

Text& Label(Transform& parent, const std::string& name, const std::string& content, float y) {
  Text& t = CreateText(parent, name, content, {900, 90}, 44);
  t.rectTransform().SetAnchoredPosition({0, y});
  return t;
}

void BuildUiDemo(World& world) {
  Canvas& canvas = CreateCanvas(world, "Canvas");
  Transform& root = canvas.transform();
  auto& sound = canvas.gameObject().AddComponent<AudioSource>();
  sound.playOnAwake = false;
  Ref<AudioSource> speaker(sound);

  Label(root, "Title", "Vorning UI demo", 760).fontSize = 72;

  Button& button = CreateButton(root, "Button", "Tap me");
  button.rectTransform().SetAnchoredPosition({0, 480});
  Text& taps = Label(root, "ButtonLabel", "Tapped 0 times", 360);
  auto count = std::make_shared<int>(0);
  Ref<Text> tapsRef(taps);
  button.onClick.AddListener([count, tapsRef, speaker] {
    ++*count;
    if (tapsRef) tapsRef->SetText("Tapped " + std::to_string(*count) + (*count == 1 ? " time" : " times"));
    if (speaker) speaker->PlayOneShot(scenes::GameSounds::Make("click"));
  });

  Slider& slider = CreateSlider(root, "Slider");
  slider.rectTransform().SetAnchoredPosition({0, 200});
  Text& level = Label(root, "SliderLabel", "Level 0%", 100);
  Ref<Text> levelRef(level);
  slider.onValueChanged.AddListener([levelRef](float v) {
    if (levelRef) levelRef->SetText("Level " + std::to_string(static_cast<int>(v * 100.0f + 0.5f)) + "%");
  });

  Toggle& toggle = CreateToggle(root, "Toggle", "Sound", true);
  toggle.rectTransform().SetAnchoredPosition({0, -60});
  Text& soundLabel = Label(root, "ToggleLabel", "Sound on", -160);
  Ref<Text> soundRef(soundLabel);
  toggle.onValueChanged.AddListener([soundRef](bool on) {
    AudioListener::SetVolume(on ? 1.0f : 0.0f);
    if (soundRef) soundRef->SetText(on ? "Sound on" : "Sound off");
  });

  InputField& field = CreateInputField(root, "Name", "Your name");
  field.rectTransform().SetAnchoredPosition({0, -340});
  field.characterLimit = 16;
  Text& greeting = Label(root, "NameLabel", "Hello!", -460);
  Ref<Text> greetingRef(greeting);
  field.onEndEdit.AddListener([greetingRef](std::string name) {
    if (greetingRef) greetingRef->SetText(name.empty() ? "Hello!" : "Hello, " + name + "!");
  });
}

}  // namespace

void RegisterUiDemoScene() {
  SceneManager::Register("UiDemo", [](World& w) { BuildUiDemo(w); });
}

}  // namespace app
