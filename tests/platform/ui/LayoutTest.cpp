/*
 * Checks how UI rectangles are placed: canvas scaling, anchors and pivots, hit tests, object paths
 * and layout after changes. Most tests build a few objects under the fixture's canvas, change them
 * through RectTransform or Transform, then compare the resulting positions with values worked out
 * by hand. Sizes and anchored positions are in canvas units and world positions in screen pixels,
 * so expected values carry the canvas scale. Screen size is shared static state, and a new size
 * reaches the objects only through a layout pass or a world frame. The last test applies the same
 * changes to two worlds and compares partial with whole layouts.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "UiTestKit.h"

namespace uitest {
namespace {

// Tests that set no screen size count on the fixture starting at 540 x 960 with a 1080 x 1920
// canvas. The scale is then 0.5 and the canvas centre lies at pixel (270, 480).
struct LayoutTest : UiTest {};

// Takes the two corners, not a corner and a size. The edges are compared with a small tolerance
// because scaling and anchoring are done in floats. A failure is reported inside this helper, so
// callers that loop over cases add a trace naming the case.
void ExpectRect(const Rect& r, float xMin, float yMin, float xMax, float yMax) {
  EXPECT_NEAR(r.xMin(), xMin, 1e-3f);
  EXPECT_NEAR(r.yMin(), yMin, 1e-3f);
  EXPECT_NEAR(r.xMax(), xMax, 1e-3f);
  EXPECT_NEAR(r.yMax(), yMax, 1e-3f);
}

TEST(CanvasScaleTest, ReferenceResolutionScalesToTheScreen) {
  struct Case {
    Vector2 screen;
    float match;
    float scale;
  };
  const Vector2 ref{1080, 1920};
  // Match 0 takes the width ratio and match 1 the height ratio. Between them the blend is
  // geometric, not a plain average: 1920 x 1080 at 0.5 has ratios 1.778 and 0.5625, whose product
  // is 1, so the scale is 1.0, where an average would give about 1.17.
  for (Case c : {Case{{540, 960}, 0.5f, 0.5f}, Case{{1080, 1920}, 0.5f, 1.0f}, Case{{1920, 1080}, 0.5f, 1.0f},
                 Case{{1920, 1080}, 0.0f, 1920.0f / 1080.0f}, Case{{1920, 1080}, 1.0f, 1080.0f / 1920.0f},
                 Case{{720, 1600}, 0.0f, 720.0f / 1080.0f}}) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    EXPECT_NEAR(Canvas::ScaleFor(ref, c.match, c.screen), c.scale, 1e-5f);
  }
}

// A top bar stretched across the screen and a button in the lower-right corner, at two screens.
TEST_F(LayoutTest, AnchoredRectsFollowTheScreenSize) {
  GameObject& bar = CreateUiObject(root(), "Bar");
  auto& barRt = RectTransform::Of(bar);
  barRt.SetAnchors({0, 1}, {1, 1});
  barRt.SetPivot({0.5f, 1});
  // The anchors span the parent's width, so an x delta of 0 means exactly as wide as the parent.
  // They coincide in y, so 200 is the height itself.
  barRt.SetSizeDelta({0, 200});
  barRt.SetAnchoredPosition({0, -40});
  GameObject& corner = CreateUiObject(root(), "Corner");
  auto& cornerRt = RectTransform::Of(corner);
  cornerRt.SetAnchors({1, 0}, {1, 0});
  cornerRt.SetPivot({1, 0});
  cornerRt.SetSizeDelta({300, 150});
  cornerRt.SetAnchoredPosition({-20, 20});
  GameObject& title = CreateUiObject(bar.transform(), "Title", {400, 100});  // centred in the bar

  struct Case {
    Vector2 screen;
    Rect bar, corner, title;
  };
  // Portrait, traced: the bar's top is 1920 - 40 = 1880 units and its bottom 1680, giving pixels
  // 940 and 840. The corner's right edge is 1080 - 20 = 1060 units, or pixel 530. The title is
  // centred on (540, 1780), so it spans 340 to 740 units across, or pixels 170 to 370.
  const Case cases[] = {
      // Portrait phone: canvas 1080 x 1920 at half scale.
      {{540, 960},
       Rect::MinMax({0, 840}, {540, 940}),
       Rect::MinMax({380, 10}, {530, 85}),
       Rect::MinMax({170, 865}, {370, 915})},
      // Landscape window: canvas 1920 x 1080 at scale 1.
      {{1920, 1080},
       Rect::MinMax({0, 840}, {1920, 1040}),
       Rect::MinMax({1600, 20}, {1900, 170}),
       Rect::MinMax({760, 890}, {1160, 990})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    // The pure layout for that screen, whatever the current one is.
    auto nodes = ComputeLayout(*canvas, c.screen);
    // Nodes come parent first, each subtree finished before the next sibling: canvas, bar, title,
    // corner. The title is therefore node 2 although it was created last, and its depth of 2
    // counts from the canvas at 0.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[1].rect, &barRt);
    EXPECT_EQ(nodes[3].rect, &cornerRt);
    EXPECT_EQ(nodes[2].depth, 2);
    ExpectRect(nodes[1].screenRect, c.bar.xMin(), c.bar.yMin(), c.bar.xMax(), c.bar.yMax());
    ExpectRect(nodes[2].screenRect, c.title.xMin(), c.title.yMin(), c.title.xMax(), c.title.yMax());
    ExpectRect(nodes[3].screenRect, c.corner.xMin(), c.corner.yMin(), c.corner.xMax(), c.corner.yMax());
    // The live scene once the screen has that size.
    Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    // Brings the live rects up to the new size, so they can be held against the same numbers as
    // the computed layout.
    events().LayoutAll();
    ExpectRect(barRt.worldRect(), c.bar.xMin(), c.bar.yMin(), c.bar.xMax(), c.bar.yMax());
    ExpectRect(RectTransform::Of(title).worldRect(), c.title.xMin(), c.title.yMin(), c.title.xMax(),
               c.title.yMax());
    ExpectRect(cornerRt.worldRect(), c.corner.xMin(), c.corner.yMin(), c.corner.xMax(), c.corner.yMax());
    // World positions of UI objects are screen pixels.
    EXPECT_NEAR(corner.transform().position().x, c.corner.xMax(), 1e-3f);
  }
}

TEST_F(LayoutTest, ScreenResizeIsPickedUpByTheNextInputStep) {
  GameObject& corner = CreateUiObject(root(), "Corner", {100, 100});
  auto& rt = RectTransform::Of(corner);
  rt.SetAnchors({1, 1}, {1, 1});
  rt.SetPivot({1, 1});
  Screen::SetSize(1080, 1920);
  // No explicit layout call here: the frame itself has to notice the new size. Anchor and pivot
  // are both the top right corner with no offset, so the position equals the screen size.
  world.Frame();
  EXPECT_NEAR(corner.transform().position().x, 1080.0f, 1e-3f);
  EXPECT_NEAR(corner.transform().position().y, 1920.0f, 1e-3f);
}

TEST_F(LayoutTest, StretchedRectKeepsItsInsets) {
  Image& panel = Box(root(), "Panel", {0, 0}, {400, 300});
  GameObject& inner = CreateUiObject(panel.transform(), "Inner");
  auto& rt = RectTransform::Of(inner);
  // The insets are left, bottom, right, top. The size is what they leave of the panel: 400 - 10 -
  // 30 = 360 by 300 - 20 - 40 = 240. The maximum offset is negative because it points inwards from
  // the upper right corner.
  rt.Stretch(10, 20, 30, 40);
  EXPECT_EQ(rt.size(), Vector2(360, 240));
  EXPECT_EQ(rt.offsetMin(), Vector2(10, 20));
  EXPECT_EQ(rt.offsetMax(), Vector2(-30, -40));
  // Panel corner (-200,-150) plus insets, in canvas units; the canvas is at half scale.
  ExpectRect(rt.worldRect(), 270 + (-190) * 0.5f, 480 + (-130) * 0.5f, 270 + 170 * 0.5f, 480 + 110 * 0.5f);
  // Only the parent changes, and the child's size is read without a layout pass between: 600 - 40
  // = 560.
  panel.rectTransform().SetSizeDelta({600, 300});
  EXPECT_EQ(rt.size(), Vector2(560, 240));
  // Moving one corner must leave the other in place, so the size grows to 600 - 10 = 590 by 300 -
  // 20 = 280.
  rt.SetOffsetMax({0, 0});
  EXPECT_EQ(rt.size(), Vector2(590, 280));
  EXPECT_EQ(rt.offsetMin(), Vector2(10, 20));
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsSizeAndPivot) {
  Image& panel = Box(root(), "Panel", {0, 0}, {400, 200});
  GameObject& tag = CreateUiObject(panel.transform(), "Tag", {50, 50});
  auto& rt = RectTransform::Of(tag);
  rt.SetAnchors({1, 0.5f}, {1, 0.5f});  // the right edge's middle
  EXPECT_NEAR(tag.transform().position().x, 270 + 200 * 0.5f, 1e-3f);
  panel.rectTransform().SetSizeDelta({600, 200});
  EXPECT_NEAR(tag.transform().position().x, 270 + 300 * 0.5f, 1e-3f);
  panel.rectTransform().SetPivot({0, 0.5f});  // the panel now extends right of its position
  EXPECT_NEAR(tag.transform().position().x, 270 + 600 * 0.5f, 1e-3f);
  EXPECT_EQ(rt.anchoredPosition(), Vector2(0, 0));
}

TEST_F(LayoutTest, MovingTheTransformSetsTheAnchoredPosition) {
  GameObject& coin = CreateUiObject(root(), "Coin", {40, 40});
  auto& rt = RectTransform::Of(coin);
  rt.SetAnchors({0, 0}, {0, 0});
  coin.transform().SetPosition({100, 50, 0});  // screen pixels, as a tween of the world position does
  // At half scale, pixel (100, 50) is 200 by 100 units from the lower left anchor. At 1080 x 1920
  // the scale is 1, so the same anchored position lands on pixel (200, 100).
  EXPECT_NEAR(rt.anchoredPosition().x, 200.0f, 1e-3f);
  EXPECT_NEAR(rt.anchoredPosition().y, 100.0f, 1e-3f);
  // A layout pass keeps it there, and a new screen keeps its anchored place.
  Screen::SetSize(1080, 1920);
  events().LayoutAll();
  EXPECT_NEAR(coin.transform().position().x, 200.0f, 1e-3f);
  EXPECT_NEAR(coin.transform().position().y, 100.0f, 1e-3f);
}

TEST_F(LayoutTest, TransformPlacedBeforeItBecameAUiObjectKeepsItsPlace) {
  GameObject& go = world.CreateObject("Late", &root());
  go.transform().SetLocalPosition({30, 40, 5});
  auto& rt = RectTransform::Of(go);
  EXPECT_EQ(rt.anchoredPosition3D(), Vector3(30, 40, 5));
  rt.SetAnchors({0, 0}, {0, 0});  // new anchors keep the anchored position
  // Local positions count from the parent's pivot, here the canvas centre, so the lower left
  // anchor sits at (-540, -960). The depth of 5 is carried through.
  EXPECT_EQ(go.transform().localPosition(), Vector3(-540 + 30, -960 + 40, 5));
}

TEST_F(LayoutTest, RotationAndScaleApplyToHitTests) {
  Image& bar = Box(root(), "Bar", {0, 0}, {400, 40});
  auto& rt = bar.rectTransform();
  // These points are canvas units from the centre. The bar reaches 200 units sideways and 20 up or
  // down.
  EXPECT_TRUE(rt.ContainsScreenPoint(Screen({190, 0})));
  EXPECT_FALSE(rt.ContainsScreenPoint(Screen({0, 100})));
  rt.SetLocalEulerAngles({0, 0, 90});
  EXPECT_FALSE(rt.ContainsScreenPoint(Screen({190, 0})));
  EXPECT_TRUE(rt.ContainsScreenPoint(Screen({0, 190})));
  // Scale acts along the bar's own x axis, which now points up the screen, so its reach there
  // shrinks from 200 to 100: 150 misses and 90 hits.
  rt.SetLocalScale({0.5f, 1, 1});
  EXPECT_FALSE(rt.ContainsScreenPoint(Screen({0, 150})));
  EXPECT_TRUE(rt.ContainsScreenPoint(Screen({0, 90})));
  Vector2 local;
  ASSERT_TRUE(rt.ScreenPointToLocal(Screen({0, 90}), local));
  // Undoing the rotation and the 0.5 scale turns 90 units up the screen into 90 / 0.5 = 180 along
  // the bar.
  EXPECT_NEAR(local.x, 180.0f, 1e-2f);
  EXPECT_NEAR(local.y, 0.0f, 1e-2f);
}

TEST_F(LayoutTest, WorldSpaceCanvasIsPlacedByItsTransform) {
  GameObject& go = world.CreateObject("NameTag");
  auto& tag = go.AddComponent<Canvas>();
  tag.renderMode = RenderMode::WorldSpace;
  tag.rectTransform().SetSizeDelta({200, 50});
  go.transform().SetPosition({0, 2, 10});
  go.transform().SetLocalScale(Vector3(0.01f));
  auto nodes = ComputeLayout(tag, {540, 960});
  ASSERT_EQ(nodes.size(), 1u);
  // The passed screen size plays no part here. The transform alone gives 200 * 0.01 = 2 units of
  // width, so the left edge is at -1, and the top is 2 + 25 * 0.01 = 2.25.
  EXPECT_NEAR(nodes[0].corners[0].x, -1.0f, 1e-4f);
  EXPECT_NEAR(nodes[0].corners[2].y, 2.25f, 1e-4f);
  EXPECT_NEAR(nodes[0].corners[2].z, 10.0f, 1e-4f);
  EXPECT_EQ(events().ScreenCanvases().size(), 1u);  // the overlay canvas only
  EXPECT_EQ(events().RootCanvases().front(), &tag);
}

TEST_F(LayoutTest, PathsFindInactiveObjectsAndNameTheirRoute) {
  GameObject& bar = CreateUiObject(root(), "ShapeButtons");
  GameObject& b2 = CreateUiObject(bar.transform(), "Button2");
  bar.SetActive(false);
  EXPECT_EQ(FindByPath(world, "Canvas/ShapeButtons/Button2"), &b2);
  EXPECT_EQ(FindByPath(world, "/Canvas/ShapeButtons/Button2/"), &b2);
  EXPECT_EQ(FindByPath(world, "Canvas"), &canvas->gameObject());
  EXPECT_EQ(FindByPath(world, "Canvas/ShapeButtons/Button3"), nullptr);
  EXPECT_EQ(FindByPath(world, "Other/ShapeButtons"), nullptr);
  EXPECT_EQ(FindByPath(world, ""), nullptr);
  EXPECT_EQ(PathOf(b2), "Canvas/ShapeButtons/Button2");
  // A second root of the same name that has the path.
  Canvas& second = CreateCanvas(world, "Canvas");
  GameObject& other = CreateUiObject(second.transform(), "Only");
  // The first root named Canvas has no such child, so the search must go on to the next root of
  // that name.
  EXPECT_EQ(FindByPath(world, "Canvas/Only"), &other);
}

// The input step lays out only the rects that changed since the last layout (and what is below
// them). After every kind of change it must leave exactly what a whole layout of every canvas at
// that step would: a twin world gets a whole layout before each of its frames.
struct LayoutTree {
  Canvas* canvas = nullptr;
  Transform* panel = nullptr;
  Transform* row = nullptr;
  Transform* side = nullptr;
  // Destroying an item does not remove its pointer here. After the step that destroys items[2],
  // later steps may use only the others.
  std::vector<GameObject*> items;

  explicit LayoutTree(World& world) {
    canvas = &CreateCanvas(world);
    panel = &CreateImage(canvas->transform(), "Panel", {600, 400}).transform();
    RectTransform::Of(panel->gameObject()).SetAnchoredPosition({0, 100});
    row = &CreateImage(*panel, "Row", {500, 120}).transform();
    RectTransform::Of(row->gameObject()).SetAnchors({0, 1}, {1, 1});
    for (int i = 0; i < 3; ++i) {
      GameObject& item = CreateUiObject(*row, "Item" + std::to_string(i), {80, 80});
      // Off the row's centre: the anchor points move when the row is resized.
      const float x = 0.2f * static_cast<float>(i + 1);
      RectTransform::Of(item).SetAnchors({x, 0.3f}, {x, 0.3f});
      CreateUiObject(item.transform(), "Dot", {10, 10});
      items.push_back(&item);
    }
    side = &CreateImage(canvas->transform(), "Side", {200, 200}).transform();
    RectTransform::Of(side->gameObject()).SetAnchoredPosition({-300, -400});
  }
  RectTransform& rect(Transform& t) const { return RectTransform::Of(t.gameObject()); }
  // Both trees are built in the same order, so entries match by index, and a missing object
  // changes the length. Rect sizes show through the positions of children anchored to them.
  std::vector<Vector3> Snapshot() const {
    std::vector<Vector3> out;
    canvas->transform().Walk([&](Transform& t) {
      out.push_back(t.localPosition());
      out.push_back(t.position());
    });
    return out;
  }
};

TEST_F(LayoutTest, LayingOutOnlyWhatChangedEqualsAWholeLayout) {
  World twin;
  LayoutTree a(world), b(twin);
  // The steps build on each other and run in this order, with a frame after each. A "then" step
  // relies on the one before: a moved item, for example, must keep its new offset when its row is
  // resized.
  const std::vector<std::pair<const char*, std::function<void(World&, LayoutTree&)>>> changes = {
      {"nothing", [](World&, LayoutTree&) {}},
      {"an item moved by its transform",
       [](World&, LayoutTree& t) {
         t.items[1]->transform().SetLocalPosition({7.5f, -3.25f, 0});
       }},
      {"then its parent resized",
       [](World&, LayoutTree& t) {
         t.rect(*t.row).SetSizeDelta({-40, 150});
       }},
      {"the panel moved as a tween would",
       [](World&, LayoutTree& t) {
         t.panel->SetPosition({100, 700, 0});
       }},
      {"then its pivot",
       [](World&, LayoutTree& t) {
         t.rect(*t.panel).SetPivot({0.2f, 0.7f});
       }},
      {"an item's anchors",
       [](World&, LayoutTree& t) {
         t.rect(t.items[2]->transform()).SetAnchors({0.1f, 0.1f}, {0.9f, 0.3f});
       }},
      {"a dot moved, then the screen",
       [](World&, LayoutTree& t) {
         t.items[0]->transform().GetChild(0)->SetLocalPosition({3, 4, 0});
       }},
      {"the screen", [](World&, LayoutTree&) { Screen::SetSize(720, 1280); }},
      {"an item moved to another parent",
       [](World&, LayoutTree& t) { t.items[0]->transform().SetParent(t.side, false); }},
      {"then that parent resized",
       [](World&, LayoutTree& t) {
         t.rect(*t.side).SetSizeDelta({260, 90});
       }},
      {"a new object below an item",
       [](World&, LayoutTree& t) {
         CreateUiObject(t.items[1]->transform(), "New", {30, 30});
       }},
      {"the canvas's match", [](World&, LayoutTree& t) { t.canvas->matchWidthOrHeight = 1.0f; }},
      {"the canvas's reference",
       [](World&, LayoutTree& t) {
         // A plain field write with no setter call, so the input step has to find the change by
         // itself.
         t.canvas->referenceResolution = {720, 1280};
       }},
      {"the canvas moved",
       [](World&, LayoutTree& t) {
         t.canvas->transform().SetPosition({5, 6, 0});
       }},
      {"an item removed", [](World& w, LayoutTree& t) { w.Destroy(*t.items[2]); }},
      {"a moved item, then its row resized",
       [](World&, LayoutTree& t) {
         t.items[1]->transform().SetLocalPosition({-20, 9, 0});
       }},
      {"the row resized",
       [](World&, LayoutTree& t) {
         t.rect(*t.row).SetSizeDelta({10, 10});
       }},
  };
  for (const auto& [what, change] : changes) {
    change(world, a);
    world.Frame();
    change(twin, b);
    // Only the twin gets this call. Giving it to the first world as well would compare two whole
    // layouts and prove nothing about the partial one.
    b.canvas->Layout();
    twin.Frame();
    EXPECT_EQ(a.Snapshot(), b.Snapshot()) << what;
  }
}

}  // namespace
}  // namespace uitest
