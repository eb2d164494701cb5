/*
 * Checks the path from a tapped button to the shape on view: the click raises a ShapeSO on a
 * shared event channel, and the switcher listening there leaves just the matching child active.
 * The fixture's constructor fills the assets and subscribes a recorder to the channel; Build()
 * then makes the scene objects and runs one frame. A test must call Build() before touching
 * vorner, btns or buttons, and must make any asset change it wants seen at wiring time before that
 * call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ShapeEventChannelSO.h"
#include "engine/Engine.h"
#include "interface/BtnShapeEventChannelBinder.h"
#include "levels/GameProgressSO.h"
#include "levels/Vorner.h"
#include "levels/VornerBtns.h"
#include "prefs/Prefs.h"
#include "prefs/PrefsStore.h"
#include "support/LogCapture.h"
#include "ui/Sprites.h"
#include "ui/Ui.h"

using namespace Vorning;
using engine::Assets;
using engine::GameObject;

namespace {

// A progress asset with two levels (shapes A, B, C and shapes C, A, B), a switcher with the
// children A, "Models/B" and C, three buttons, and the channel between them.
struct VornerTest : ::testing::Test {
  engine::World world{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
  test::LogCapture logs;
  ShapeEventChannelSO& channel = Assets::Get<ShapeEventChannelSO>("PreviewShape");
  GameProgressSO& progress = Assets::Get<GameProgressSO>("Progress");
  std::vector<ShapeSO*> shapes;
  std::vector<std::string> raised;
  Vorner* vorner = nullptr;
  VornerBtns* btns = nullptr;
  std::vector<engine::Button*> buttons;

  VornerTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    const char* const names[] = {"A", "Models/B", "C"};
    for (int i = 0; i < 3; ++i) {
      // Indexing the literal appends one character, so i = 1 gives the asset "ShapeB", while its
      // m_shapeName is the child path "Models/B".
      auto& s = Assets::Get<ShapeSO>(std::string("Shape") + "ABC"[i]);
      s.m_shapeName = names[i];
      s.m_shapeSprite = engine::Sprites::Circle(8 + i);
      shapes.push_back(&s);
    }
    auto& first = Assets::Get<LevelSO>("First");
    first.shapes = {shapes[0], shapes[1], shapes[2]};
    auto& second = Assets::Get<LevelSO>("Second");
    second.shapes = {shapes[2], shapes[0], shapes[1]};
    progress.m_levels = {&first, &second};
    // Subscribed before Build(), so the recorder is part of every subscriber count read later. It
    // stores asset names, with "-" for a null shape.
    channel.Subscribe(Handler<ShapeSO*>([this](ShapeSO* s) { raised.push_back(s ? s->name() : "-"); }));
  }
  // These settings are reached through static calls and outlive the fixture, so they are put back
  // for the next test.
  ~VornerTest() override {
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    Assets::Clear();
    engine::Prefs::Close();
  }

  void Build() {
    {
      // Components get their fields after AddComponent, so the whole assembly stays inside one
      // scope that closes before the first frame.
      engine::World::ConstructionScope scope(world);
      BuildObjects();
    }
    world.Frame();
  }
  void BuildObjects() {
    GameObject& stage = world.CreateObject("Stage");
    world.CreateObject("A", &stage.transform());
    GameObject& models = world.CreateObject("Models", &stage.transform());
    // Only B itself is inactive; its parent stays active, so activating B is enough to show it. A
    // starts as the one visible child.
    world.CreateObject("B", &models.transform()).SetActive(false);
    world.CreateObject("C", &stage.transform()).SetActive(false);
    vorner = &stage.AddComponent<Vorner>();
    vorner->m_GameProgressSO = &progress;
    vorner->m_ShapeChangeEvent = &channel;

    engine::Canvas& canvas = engine::CreateCanvas(world, "Canvas");
    GameObject& row = engine::CreateUiObject(canvas.transform(), "Row", {600, 200});
    btns = &row.AddComponent<VornerBtns>();
    btns->m_GameProgressSO = &progress;
    btns->m_OnShapeChangeEvent = &channel;
    for (int i = 0; i < 3; ++i) {
      engine::Image& face = engine::CreateImage(row.transform(), "Button" + std::to_string(i), {180, 180});
      engine::CreateImage(face.transform(), "Icon", {120, 120});
      auto& button = face.gameObject().AddComponent<engine::Button>();
      buttons.push_back(&button);
      // List order matters: button i stands for shape i of the current level.
      btns->m_vorningBtns.emplace_back(&button);
    }
  }
  // Which of the switcher's children show, as "A", "B", "C" letters.
  std::string Shown() const {
    std::string out;
    for (const char* path : {"A", "Models/B", "C"}) {
      // Takes the path's last character: "Models/B" has 8, so index 7 gives 'B'. Two active
      // children would give two letters, so comparing with one letter also proves the others
      // hidden.
      if (vorner->transform().Find(path)->gameObject().activeSelf()) out += path[std::string(path).size() - 1];
    }
    return out;
  }
  engine::Image* Icon(int i) const { return VornerBtns::IconOf(*buttons[static_cast<std::size_t>(i)]); }
};

TEST_F(VornerTest, TheButtonsShowTheLevelsShapesAndATapShowsThatShapeAlone) {
  Build();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Icon(i)->sprite, shapes[static_cast<std::size_t>(i)]->ShapeSprite());
  EXPECT_EQ(vorner->m_ShapesMap.size(), 3u);
  buttons[1]->onClick.Invoke();
  EXPECT_EQ(raised, (std::vector<std::string>{"ShapeB"}));
  EXPECT_EQ(Shown(), "B");
  buttons[1]->onClick.Invoke();  // the same button again: the same child
  EXPECT_EQ(Shown(), "B");
  buttons[2]->onClick.Invoke();
  EXPECT_EQ(Shown(), "C");
  EXPECT_EQ(raised, (std::vector<std::string>{"ShapeB", "ShapeB", "ShapeC"}));
  // The streamed front() is evaluated only when the check fails, that is, when the list has an
  // element.
  EXPECT_TRUE(logs.problems.empty()) << logs.problems.front();
}

TEST_F(VornerTest, AShapeWithoutAPictureHidesItsButtonAndTheOthersWork) {
  // Must precede Build(), which wires the buttons from the shapes' pictures.
  shapes[1]->m_shapeSprite = nullptr;
  Build();
  EXPECT_FALSE(buttons[1]->gameObject().activeSelf());
  EXPECT_TRUE(buttons[0]->gameObject().activeSelf());
  EXPECT_EQ(btns->btnActionsMap.size(), 2u);
  buttons[1]->onClick.Invoke();  // nothing is wired to the hidden one
  EXPECT_TRUE(raised.empty());
  // The gap does not shift the pairing: button 2 still raises C.
  buttons[2]->onClick.Invoke();
  EXPECT_EQ(Shown(), "C");
  buttons[0]->onClick.Invoke();
  EXPECT_EQ(Shown(), "A");
}

TEST_F(VornerTest, EnablingTheButtonsAgainLeavesOneActionPerButton) {
  Build();
  for (int round = 0; round < 3; ++round) {
    btns->SetEnabled(false);
    btns->SetEnabled(true);
  }
  // Actions added without removing the old ones would count 4 here: one from Build() and three
  // from the rounds.
  for (engine::Button* b : buttons) EXPECT_EQ(b->onClick.ListenerCount(), 1u);
  buttons[0]->onClick.Invoke();
  EXPECT_EQ(raised.size(), 1u) << "one raise per tap";
  btns->SetEnabled(false);
  for (engine::Button* b : buttons) EXPECT_EQ(b->onClick.ListenerCount(), 0u);
}

TEST_F(VornerTest, AClickRaisesTheShapeOfTheLevelCurrentThenWhileTheSwitcherKeepsItsFirstMap) {
  Build();
  // The stored index is zero-based. It changes after wiring, so button 0, first shown with A, must
  // look its shape up at the click to raise C.
  engine::Prefs::SetInt(GameProgressSO::LEVEL_PROGRESS_KEY, 1);  // the second level: C, A, B
  buttons[0]->onClick.Invoke();
  EXPECT_EQ(raised, (std::vector<std::string>{"ShapeC"}));
  // The map built for the first level still finds C because both levels hold the same three
  // shapes.
  EXPECT_EQ(Shown(), "C");
  EXPECT_EQ(vorner->m_ShapesMap.size(), 3u);
}

TEST_F(VornerTest, TheSwitcherLeavesTheChannelWhenDestroyedAndTheBinderOnlySubscribes) {
  Build();
  // Baseline that includes the recorder and the switcher.
  const std::size_t withSwitcher = channel.OnEventRaised().size();
  {
    engine::World::ConstructionScope scope(world);
    GameObject& bound = world.CreateObject("Bound");
    bound.AddComponent<engine::Button>();
    bound.AddComponent<BtnShapeEventChannelBinder>().m_GenericEventChannelSO = &channel;
  }
  auto* binder = world.Find("Bound")->GetComponent<BtnShapeEventChannelBinder>();
  EXPECT_EQ(channel.OnEventRaised().size(), withSwitcher + 1);
  channel.RaiseEvent(shapes[0]);  // the binder takes it and changes nothing
  EXPECT_EQ(Shown(), "A");
  binder->SetEnabled(false);
  EXPECT_EQ(channel.OnEventRaised().size(), withSwitcher);
  world.Destroy(vorner->gameObject());
  world.Frame();
  // One below the baseline: the switcher is gone and the recorder remains. Shown() reads through
  // vorner, so it must not be called from here on.
  EXPECT_EQ(channel.OnEventRaised().size(), withSwitcher - 1);
  channel.RaiseEvent(shapes[1]);  // nobody shows it any more
  EXPECT_TRUE(logs.problems.empty()) << logs.problems.front();
}

}  // namespace
