/*
 * Runs the UI tween helpers on a live canvas and checks three things: the values they reach, the
 * clock they follow and the component that owns them. Each test starts its tweens, advances the
 * world with RunFrames and only then reads the components they write to.
 */
#include "UiTestKit.h"

namespace uitest {
namespace {

struct UiTweensTest : UiTest {};

TEST_F(UiTweensTest, EachTweenReachesItsEndValue) {
  Image& bar = Box(root(), "Bar", {0, 0}, {100, 100});
  bar.type = ImageType::Filled;
  bar.SetFillAmount(0.0f);
  auto& group = bar.gameObject().AddComponent<CanvasGroup>();
  group.SetAlpha(0.0f);
  RectTransform& rt = bar.rectTransform();
  DOFade(group, 1.0f, 0.5f);
  DOFillAmount(bar, 0.75f, 0.5f);
  DOAnchorPos(rt, {200, -100}, 0.5f);
  DOSizeDelta(rt, {300, 50}, 0.5f);
  DOColor(bar, Color(1, 0, 0, 0.5f), 0.5f);
  world.RunFrames(15);  // half the time on the default ease (out-quad): three quarters of the way
  EXPECT_NEAR(group.alpha(), 0.75f, 1e-4f);
  // Out-quad at half time covers 1 - 0.5 * 0.5 = 0.75, so the fill is at 0.75 * 0.75 = 0.5625.
  EXPECT_NEAR(bar.fillAmount(), 0.5625f, 1e-4f);
  EXPECT_NEAR(rt.anchoredPosition().x, 150.0f, 1e-3f);
  world.RunFrames(15);
  EXPECT_EQ(group.alpha(), 1.0f);
  EXPECT_EQ(bar.fillAmount(), 0.75f);
  EXPECT_EQ(rt.anchoredPosition(), Vector2(200, -100));
  EXPECT_EQ(rt.sizeDelta(), Vector2(300, 50));
  EXPECT_EQ(bar.color, Color(1, 0, 0, 0.5f));
  // The screen follows: the bar's centre is now 200 canvas units right of the middle.
  EXPECT_NEAR(bar.transform().position().x, 270 + 100, 1e-3f);
}

TEST_F(UiTweensTest, FadeRunsOnGameTimeUnlessItIgnoresTheTimeScale) {
  auto& scaled = CreateUiObject(root(), "Scaled").AddComponent<CanvasGroup>();
  auto& real = CreateUiObject(root(), "Real").AddComponent<CanvasGroup>();
  scaled.SetAlpha(0.0f);
  real.SetAlpha(0.0f);
  // Stops game time, so the 30 frames below move only the tween that SetUpdate(true) put on real
  // time.
  Time::SetTimeScale(0.0f);
  DOFade(scaled, 1.0f, 0.5f);
  DOFade(real, 1.0f, 0.5f).SetUpdate(true);
  world.RunFrames(30);
  EXPECT_EQ(scaled.alpha(), 0.0f);
  EXPECT_EQ(real.alpha(), 1.0f);
}

TEST_F(UiTweensTest, TweensBelongToTheirComponent) {
  Image& img = Box(root(), "Img", {0, 0}, {100, 100});
  img.SetFillAmount(1.0f);
  TweenHandle fill = DOFillAmount(img, 0.0f, 1.0f);
  TweenHandle move = DOAnchorPos(img.rectTransform(), {500, 0}, 1.0f);
  world.RunFrames(6);
  // Only the fill belongs to the Image; the move belongs to its RectTransform, so it outlives this
  // call and ends once the object is destroyed.
  EXPECT_EQ(Tweens::Kill(img), 1);
  EXPECT_FALSE(fill.IsActive());
  EXPECT_TRUE(move.IsActive());
  world.Destroy(img.gameObject());
  world.RunFrames(2);
  EXPECT_FALSE(move.IsActive());
}

}  // namespace
}  // namespace uitest
