#include "UiTestKit.h"
#include "scene/SceneManager.h"

namespace uitest {
namespace {

struct EventSystemTest : UiTest {};

// Records the pointer events that reach it.
struct Probe : Component,
               IPointerDownHandler,
               IPointerUpHandler,
               IPointerClickHandler,
               IPointerEnterHandler,
               IPointerExitHandler {
  std::vector<std::string>* log = nullptr;
  void Push(const char* what) { log->push_back(gameObject().name() + ":" + what); }
  void OnPointerDown(PointerEventData&) override { Push("down"); }
  void OnPointerUp(PointerEventData&) override { Push("up"); }
  void OnPointerClick(PointerEventData&) override { Push("click"); }
  void OnPointerEnter(PointerEventData&) override { Push("enter"); }
  void OnPointerExit(PointerEventData&) override { Push("exit"); }
};

TEST_F(EventSystemTest, TopMostTargetGetsTheClickACoveredOneDoesNot) {
  Button& below = ButtonAt(root(), "Below", {0, 0});
  Button& above = ButtonAt(root(), "Above", {50, 0});  // later sibling: drawn on top
  auto belowClicks = Count(below), aboveClicks = Count(above);
  TapAt({20, 0});  // where both overlap
  EXPECT_EQ(*aboveClicks, 1);
  EXPECT_EQ(*belowClicks, 0);
  TapAt({-80, 0});  // only the lower one
  EXPECT_EQ(*belowClicks, 1);

  // A plain panel over both takes the pointer although it has no handler.
  Image& cover = Box(root(), "Cover", {0, 0}, {600, 300});
  TapAt({20, 0});
  TapAt({-80, 0});
  EXPECT_EQ(*aboveClicks, 1);
  EXPECT_EQ(*belowClicks, 1);
  EXPECT_EQ(events().Raycast(Screen({20, 0})), &cover.gameObject());
  // ... unless it is no raycast target, or its group lets the pointer through.
  cover.raycastTarget = false;
  TapAt({20, 0});
  EXPECT_EQ(*aboveClicks, 2);
  cover.raycastTarget = true;
  cover.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
  TapAt({20, 0});
  EXPECT_EQ(*aboveClicks, 3);
}

TEST_F(EventSystemTest, ButtonUnderAnInactiveParentReceivesNothing) {
  GameObject& bar = CreateUiObject(root(), "ShapeButtons", {600, 200});
  Button& b = ButtonAt(bar.transform(), "Button2", {0, 0});
  auto clicks = Count(b);
  bar.SetActive(false);
  TapAt({0, 0});
  EXPECT_EQ(*clicks, 0);
  TapResult r = events().TapPath("Canvas/ShapeButtons/Button2");
  EXPECT_TRUE(r.found);
  EXPECT_FALSE(r.active);
  EXPECT_EQ(r.hit, nullptr);
  EXPECT_EQ(*clicks, 0);
  ASSERT_FALSE(logs.problems.empty());
  EXPECT_NE(logs.problems.back().find("'Canvas/ShapeButtons/Button2' is inactive"), std::string::npos);
  bar.SetActive(true);
  r = events().TapPath("Canvas/ShapeButtons/Button2");
  EXPECT_EQ(r.hitPath, "Canvas/ShapeButtons/Button2");
  EXPECT_EQ(*clicks, 1);
}

TEST_F(EventSystemTest, ClickNeedsTheReleaseOverThePressedHandler) {
  Button& a = ButtonAt(root(), "A", {-200, 0});
  Button& b = ButtonAt(root(), "B", {200, 0});
  auto aClicks = Count(a), bClicks = Count(b);
  events().PointerDown(Screen({-200, 0}));
  EXPECT_TRUE(a.isPressed());
  events().PointerMove(Screen({200, 0}));
  events().PointerUp(Screen({200, 0}));
  EXPECT_EQ(*aClicks, 0);
  EXPECT_EQ(*bClicks, 0);
  EXPECT_FALSE(a.isPressed());
  // Wandering off and back before the release still clicks.
  events().PointerDown(Screen({-200, 0}));
  events().PointerMove(Screen({0, 300}));
  events().PointerMove(Screen({-190, 10}));
  events().PointerUp(Screen({-190, 10}));
  EXPECT_EQ(*aClicks, 1);
}

TEST_F(EventSystemTest, NonInteractableButtonsIgnoreClicksAndShowDisabled) {
  Button& b = ButtonAt(root(), "B", {0, 0});
  auto clicks = Count(b);
  b.SetInteractable(false);
  TapAt({0, 0});
  EXPECT_EQ(*clicks, 0);
  EXPECT_EQ(b.targetGraphic->tint(), b.colors.disabledColor);
  b.SetInteractable(true);
  auto& group = canvas->gameObject().AddComponent<CanvasGroup>();
  group.interactable = false;
  TapAt({0, 0});
  EXPECT_EQ(*clicks, 0);
  group.interactable = true;
  TapAt({0, 0});
  EXPECT_EQ(*clicks, 1);
  // A disabled Button component sends nothing either.
  b.SetEnabled(false);
  TapAt({0, 0});
  EXPECT_EQ(*clicks, 1);
}

TEST_F(EventSystemTest, MaskClipsHitsToItsRect) {
  Image& window = Box(root(), "Window", {0, 0}, {200, 200});
  window.gameObject().AddComponent<Mask>();
  Button& wide = ButtonAt(window.transform(), "Wide", {0, 0}, {600, 100});
  auto clicks = Count(wide);
  TapAt({250, 0});  // on the button, outside the mask
  EXPECT_EQ(*clicks, 0);
  TapAt({50, 0});
  EXPECT_EQ(*clicks, 1);
}

TEST_F(EventSystemTest, LaterAndHigherSortedCanvasesAreOnTop) {
  Button& low = ButtonAt(root(), "Low", {0, 0});
  Canvas& popup = CreateCanvas(world, "Popup");
  Button& high = ButtonAt(popup.transform(), "High", {0, 0});
  auto lowClicks = Count(low), highClicks = Count(high);
  TapAt({0, 0});
  EXPECT_EQ(*highClicks, 1);
  popup.sortingOrder = -1;
  TapAt({0, 0});
  EXPECT_EQ(*lowClicks, 1);
  EXPECT_EQ(*highClicks, 1);
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAndHoverEntersAndExits) {
  std::vector<std::string> log;
  Image& card = Box(root(), "Card", {0, 0}, {400, 400});
  card.gameObject().AddComponent<Probe>().log = &log;
  Image& badge = Box(card.transform(), "Badge", {0, 0}, {100, 100});  // no handler of its own
  events().PointerMove(Screen({0, 0}));
  events().PointerDown(Screen({0, 0}));
  events().PointerUp(Screen({0, 0}));
  events().PointerMove(Screen({0, 500}));
  EXPECT_EQ(log, (std::vector<std::string>{"Card:enter", "Card:down", "Card:up", "Card:click", "Card:exit"}));
  EXPECT_EQ(events().Raycast(Screen({0, 0})), &badge.gameObject());
}

TEST_F(EventSystemTest, QueuedWindowInputArrivesInTheInputStep) {
  Button& b = ButtonAt(root(), "B", {0, 0});
  auto clicks = Count(b);
  events().Enqueue(InputEvent::Down(Screen({0, 0})));
  events().Enqueue(InputEvent::Up(Screen({0, 0})));
  EXPECT_EQ(*clicks, 0);
  world.Frame();
  EXPECT_EQ(*clicks, 1);
}

TEST_F(EventSystemTest, ObjectDestroyedDuringAPressIsForgotten) {
  Button& b = ButtonAt(root(), "B", {0, 0});
  auto clicks = Count(b);
  events().PointerDown(Screen({0, 0}));
  world.Destroy(b.gameObject());
  world.Frame();
  events().PointerUp(Screen({0, 0}));
  EXPECT_EQ(*clicks, 0);
  EXPECT_FALSE(events().isPointerDown());
}

// A tap between frames (a script's) on a button that loads another scene at once: the scene under
// the pointer goes inside the click, and the release's hover update must not touch it.
TEST_F(EventSystemTest, AClickThatReplacesTheSceneBetweenFramesLeavesThePointerOnTheNewOne) {
  SceneManager::ClearRegistry();
  SceneManager::Register("Next", [](World& w) {
    Canvas& next = CreateCanvas(w, "Next");
    CreateImage(next.transform(), "Cover", {600, 300});
  });
  Button& b = ButtonAt(root(), "Load", {0, 0});
  auto clicks = Count(b);
  b.onClick.AddListener([] { SceneManager::LoadScene("Next"); });
  TapAt({0, 0});
  EXPECT_EQ(*clicks, 1);
  ASSERT_NE(world.Find("Cover"), nullptr);
  EXPECT_EQ(world.Find("Load"), nullptr);
  TapAt({0, 0});  // the pointer carries on on the new scene
  EXPECT_EQ(events().Raycast(Screen({0, 0})), world.Find("Cover"));
  SceneManager::ClearRegistry();
}

TEST_F(EventSystemTest, DraggingTheSliderFollowsThePointer) {
  Slider& s = CreateSlider(root(), "Volume", {600, 60});  // spans -300..300 canvas units
  events().PointerDown(Screen({0, 0}));
  EXPECT_NEAR(s.value(), 0.5f, 0.02f);
  events().PointerMove(Screen({150, 0}));
  EXPECT_NEAR(s.value(), 0.75f, 0.02f);
  events().PointerMove(Screen({900, 0}));
  EXPECT_EQ(s.value(), 1.0f);
  events().PointerUp(Screen({900, 0}));
  events().PointerMove(Screen({-300, 0}));  // released: no more changes
  EXPECT_EQ(s.value(), 1.0f);
}

TEST_F(EventSystemTest, TapsAndClicksAreTraced) {
  std::ostringstream out;
  Trace::Start(out);
  GameObject& bar = CreateUiObject(root(), "ShapeButtons", {600, 200});
  ButtonAt(bar.transform(), "Button2", {0, 0});
  events().TapPath("Canvas/ShapeButtons/Button2");
  events().TapPath("Canvas/Nothing");
  Trace::Stop();
  auto lines = UiLines(out.str());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "tap");
  EXPECT_EQ(lines[0]["hit"], "Canvas/ShapeButtons/Button2");
  EXPECT_EQ(lines[1]["event"], "click");
  EXPECT_EQ(lines[1]["path"], "Canvas/ShapeButtons/Button2");
  EXPECT_EQ(lines[2]["found"], false);
  EXPECT_NE(logs.problems.back().find("no object at 'Canvas/Nothing'"), std::string::npos);
}

TEST_F(EventSystemTest, TapOnATextLabelReachesItsButton) {
  Button& b = ButtonAt(root(), "Play", {0, 0});
  auto clicks = Count(b);
  b.transform().Find("Label")->gameObject().GetComponent<Text>()->raycastTarget = true;
  events().TapPath("Canvas/Play/Label");
  EXPECT_EQ(*clicks, 1);
}

}  // namespace
// What a player can tap: the buttons a tap at their centre reaches, with their labels and
// screen rects; a tap at a listed centre clicks that button.
TEST_F(EventSystemTest, TapTargetsAreTheButtonsATapAtTheirCentreReaches) {
  auto paths = [&] {
    std::vector<std::string> out;
    for (const TapTarget& t : events().TapTargets()) out.push_back(t.path + "=" + t.label);
    return out;
  };
  Button& play = ButtonAt(root(), "Play", {0, 300}, {400, 140});
  Button& quit = ButtonAt(root(), "Quit", {0, -300}, {400, 140});
  play.transform().Find("Label")->gameObject().GetComponent<Text>()->raycastTarget = true;  // hit first
  Box(root(), "Backdrop", {0, 0}, {200, 100});  // no handler: never a target
  EXPECT_EQ(paths(), (std::vector<std::string>{"Canvas/Play=Play", "Canvas/Quit=Quit"}));
  // Screen pixels from the bottom-left at canvas scale 0.5: centred at (270, 480 + 150).
  const std::vector<TapTarget> targets = events().TapTargets();
  EXPECT_EQ(targets[0].rect, Rect(170.0f, 595.0f, 200.0f, 70.0f));
  auto clicks = Count(play);
  events().Tap(targets[0].rect.center());
  EXPECT_EQ(*clicks, 1);

  // Scaled (a pulse): the rect grows about its centre.
  quit.transform().SetLocalScale({1.5f, 1.5f, 1.0f});
  EXPECT_EQ(events().TapTargets()[1].rect, Rect(120.0f, 277.5f, 300.0f, 105.0f));
  quit.transform().SetLocalScale({1.0f, 1.0f, 1.0f});

  // Switched off: still there (a greyed button shows), said to be so.
  quit.SetInteractable(false);
  ASSERT_EQ(events().TapTargets().size(), 2u);
  EXPECT_FALSE(events().TapTargets()[1].interactable);
  EXPECT_TRUE(events().TapTargets()[0].interactable);
  quit.SetInteractable(true);

  // Covered at its centre by a later panel, or by a popup canvas: gone, while the popup's own
  // button is listed; an inactive one is gone too.
  Box(root(), "Cover", {0, 300}, {100, 100});
  EXPECT_EQ(paths(), (std::vector<std::string>{"Canvas/Quit=Quit"}));
  Canvas& popup = CreateCanvas(world, "Popup");
  Box(popup.transform(), "Shade", {0, 0}, {1080, 1920});
  ButtonAt(popup.transform(), "Close", {300, 800}, {100, 100});
  EXPECT_EQ(paths(), (std::vector<std::string>{"Popup/Close=Close"}));
  popup.gameObject().SetActive(false);
  quit.gameObject().SetActive(false);
  EXPECT_TRUE(paths().empty());
}

TEST_F(EventSystemTest, OneCharacterTypedWhileNoFieldIsEditedIsAGameKey) {
  std::vector<std::string> a, b;
  const int first = events().AddGameKeyListener([&](const std::string& k) { a.push_back(k); });
  events().AddGameKeyListener([&](const std::string& k) { b.push_back(k); });
  std::ostringstream trace;
  Trace::Start(trace);
  events().TypeText("1");    // a script's `key 1`
  events().TypeText("é");    // one character of two bytes
  events().TypeText("Ada");  // text, not a key
  events().GameKey("Escape");
  Trace::Stop();
  EXPECT_EQ(a, (std::vector<std::string>{"1", "é", "Escape"}));
  EXPECT_EQ(b, a);
  EXPECT_NE(trace.str().find(R"("event":"key")"), std::string::npos);
  EXPECT_NE(trace.str().find(R"("key":"1")"), std::string::npos);

  events().RemoveGameKeyListener(first);
  events().TypeText("2");
  EXPECT_EQ(a.size(), 3u);
  EXPECT_EQ(b.back(), "2");

  // A pressed button stays selected; it takes no text.
  Button& button = ButtonAt(root(), "B", {0, -400});
  TapAt({0, -400});
  ASSERT_EQ(events().selectedGameObject(), &button.gameObject());
  events().TypeText("3");
  EXPECT_EQ(b.back(), "3");

  // A field being edited takes the character instead.
  InputField& field = CreateInputField(root(), "Name");
  TapAt({0, 0});
  ASSERT_TRUE(field.isFocused());
  events().TypeText("4");
  EXPECT_EQ(b.back(), "3");
  EXPECT_EQ(field.text(), "4");
}

}  // namespace uitest
