/*
 * Checks the keys that describe the state a draw call uses, from building them to drawing them
 * ahead of time. Batches and textures are turned into keys, keys into one-line text and back, and
 * lists of such lines are parsed with comments allowed. A queue then spreads keys over frames
 * within a time budget, leaving out those already drawn, and a small world shows which keys a real
 * frame yields. Most key tests share one sample list, whose order they rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Texture.h"
#include "render/DrawKeys.h"
#include "ui/Ui.h"

using namespace engine;

namespace {

std::shared_ptr<Texture> MakeTexture(int w, int h, TextureFilter filter, TextureWrap wrap) {
  auto t = Texture::Create(w, h, Colors::white);
  t->SetFilter(filter);
  t->SetWrap(wrap);
  return t;
}

TEST(TextureKindTest, TellsTheSidesMipsAndWrapApart) {
  struct Case {
    int w, h;
    TextureFilter filter;
    TextureWrap wrap;
    TextureKind kind;
  };
  // The four flags are: width is a power of two, height is a power of two, mipmaps are used, wrap
  // repeats. So 96 x 64 with Linear and Clamp gives false, true, true, false. Nearest turns the
  // third flag off whatever the size.
  const Case cases[] = {
      {64, 64, TextureFilter::Linear, TextureWrap::Repeat, {true, true, true, true}},
      {1024, 1024, TextureFilter::Linear, TextureWrap::Clamp, {true, true, true, false}},
      {96, 64, TextureFilter::Linear, TextureWrap::Clamp, {false, true, true, false}},
      {64, 3, TextureFilter::Nearest, TextureWrap::Repeat, {true, false, false, true}},
      {1, 1, TextureFilter::Linear, TextureWrap::Repeat, {true, true, false, true}},  // one level only
      {1, 2, TextureFilter::Linear, TextureWrap::Repeat, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    EXPECT_EQ(TextureKind::Of(*MakeTexture(c.w, c.h, c.filter, c.wrap)), c.kind);
  }
}

// Keys of each path and state, as the renderer makes them.
std::vector<DrawKey> SampleKeys() {
  // The tests below address these eight keys by position, so a key added or moved here changes
  // their expectations.
  std::vector<DrawKey> keys;
  MeshBatch b;
  // One batch is reused for the four mesh keys and changes pile up: what is set for one key still
  // holds for the next.
  b.mesh = Mesh::Box();
  keys.push_back(MeshDrawKey(b, true));
  b.vertexFog = true;
  keys.push_back(MeshDrawKey(b, true));
  // The batch still asks for per-vertex fog here, yet the key made from it must not contain it
  // once there is a texture.
  b.texture = MakeTexture(64, 64, TextureFilter::Nearest, TextureWrap::Repeat);
  b.state.blend = BlendMode::Transparent;
  b.state.doubleSided = true;
  keys.push_back(MeshDrawKey(b, true));
  b.state.shading = Shading::Unlit;
  b.state.colorMask = 6;
  // False switches the scene's fog off, so this key lacks "+fog" although the batch is otherwise
  // the previous one made unlit with another colour mask.
  keys.push_back(MeshDrawKey(b, false));
  SimpleBatch s;
  s.state.blend = BlendMode::Additive;
  s.texture = MakeTexture(32, 32, TextureFilter::Linear, TextureWrap::Repeat);
  keys.push_back(SimpleDrawKey(s, true));
  DrawState ui;
  ui.blend = BlendMode::Transparent;
  ui.stencilComp = 3;
  ui.stencilRef = 1;
  ui.stencilOp = 0;
  ui.stencilReadMask = 1;
  ui.stencilWriteMask = 0;
  // The last argument asks for a depth test: false reads as "depth=none", true in the next key as
  // "depth=test". Without a texture the key is "plain".
  keys.push_back(UiDrawKey(ui, nullptr, false));
  keys.push_back(UiDrawKey(ui, MakeTexture(100, 30, TextureFilter::Linear, TextureWrap::Clamp).get(), true));
  keys.push_back(SkyDrawKey());
  return keys;
}

TEST(DrawKeyTest, EachPathGivesTheStateItDrawsWith) {
  const std::vector<DrawKey> k = SampleKeys();
  // A mask of 15 is what an untouched state gives.
  EXPECT_EQ(k[0].ToString(), "mesh lit+fog opaque depth=test+write mask=15");
  EXPECT_EQ(k[1].ToString(), "mesh lit+fog+vertex-fog opaque depth=test+write mask=15");
  // Per-vertex fog is for untextured meshes only; blended meshes do not write depth.
  EXPECT_EQ(k[2].ToString(),
            "mesh lit+textured+fog+two-sided transparent depth=test mask=15 texture=potxpot,nearest,repeat");
  EXPECT_EQ(k[3].ToString(), "mesh textured+two-sided transparent depth=test mask=6 texture=potxpot,nearest,repeat");
  // Lines and particles are never lit.
  EXPECT_EQ(k[4].ToString(), "simple textured+fog additive depth=test mask=15 texture=potxpot,mipmapped,repeat");
  // The stencil reference is not part of the key; the masks are.
  EXPECT_EQ(k[5].ToString(), "ui plain transparent depth=none mask=15 stencil=3/0/1/0");
  EXPECT_EQ(k[6].ToString(), "ui textured transparent depth=test mask=15 stencil=3/0/1/0 texture=npotxnpot,mipmapped,clamp");
  EXPECT_EQ(k[7].ToString(), "sky plain opaque depth=test mask=15");
}

TEST(DrawKeyTest, StencilSettingsWithoutATestMakeNoOtherKey) {
  DrawState a, b;
  b.stencilOp = 2;
  b.stencilReadMask = 7;
  b.stencilRef = 9;
  // Both states leave the comparison alone, so the other stencil values have no effect on drawing
  // and must not create a second key.
  EXPECT_EQ(UiDrawKey(a, nullptr, false), UiDrawKey(b, nullptr, false));
  // Once a comparison is set, the same operation and read mask count, and the keys differ.
  b.stencilComp = 8;
  EXPECT_NE(UiDrawKey(a, nullptr, false), UiDrawKey(b, nullptr, false));
}

TEST(DrawKeyTest, TextReadsBackAsTheSameKey) {
  for (const DrawKey& k : SampleKeys()) {
    SCOPED_TRACE(k.ToString());
    // Compares whole keys, not strings, so a field that ToString leaves out would show up as a
    // difference.
    const std::optional<DrawKey> back = DrawKey::Parse(k.ToString());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, k);
  }
}

TEST(DrawKeyTest, RefusesLinesThatAreNoKey) {
  // Apart from the empty one, each line is a plausible key with something missing, unknown,
  // repeated or out of range, so a refusal points at one check in the parser. Parse also refuses
  // the empty line, which the list parser skips.
  const char* bad[] = {
      "",
      "mesh lit opaque depth=test+write",                             // no mask
      "quad lit opaque depth=test+write mask=15",                     // no such path
      "mesh lit+shiny opaque depth=test+write mask=15",               // no such feature
      "mesh lit+lit opaque depth=test+write mask=15",                 // twice
      "mesh lit glowing depth=test+write mask=15",                    // no such blend
      "mesh lit opaque depth=maybe mask=15",                          //
      "mesh lit opaque depth=test mask=16",                           // out of range
      "mesh lit opaque depth=test mask=x",                            //
      "mesh textured opaque depth=test mask=15",                      // textured without its kind
      "mesh lit opaque depth=test mask=15 texture=potxpot,nearest,repeat",  // a kind without a texture
      "ui textured transparent depth=none mask=15 texture=pot,nearest,repeat",
      "ui textured transparent depth=none mask=15 texture=potxpot,trilinear,repeat",
      "ui plain transparent depth=none mask=15 stencil=9/0/1/0",      // no such comparison
      "ui plain transparent depth=none mask=15 stencil=3/0/1",        //
      "ui plain transparent depth=none mask=15 stencil=3/0/1/256",    //
      "ui plain transparent depth=none mask=15 extra",                //
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(DrawKey::Parse(line).has_value());
  }
}

TEST(DrawKeyListTest, SkipsCommentsAndBlankLinesAndNamesABadLine) {
  std::string error;
  std::optional<std::vector<DrawKey>> keys =
      ParseDrawKeys("# header\n\nsky plain opaque depth=test mask=15  # the sky\r\n  ui plain transparent depth=none mask=15\n",
                    &error);
  ASSERT_TRUE(keys.has_value()) << error;
  ASSERT_EQ(keys->size(), 2u);
  EXPECT_EQ((*keys)[0], SkyDrawKey());
  // Writing the list back gives one bare key per line; comments and spacing are not kept.
  EXPECT_EQ(FormatDrawKeys(*keys), "sky plain opaque depth=test mask=15\nui plain transparent depth=none mask=15\n");
  // The second line names a path and nothing else. One bad line fails the whole list, and the
  // message counts lines from 1.
  EXPECT_FALSE(ParseDrawKeys("sky plain opaque depth=test mask=15\nsky\n", &error).has_value());
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

// The warm-up's steps on a manual clock: each key "costs" the time given.
struct Steps {
  // One entry per call of Step: how many keys that frame drew.
  std::vector<int> drawnPerFrame;
  std::vector<DrawKey> order;
};
Steps RunSteps(const std::vector<DrawKey>& keys, double costMs, double budgetMs, const DrawKeySet& done = {}) {
  DrawKeyQueue queue;
  queue.Add(keys, done);
  Steps steps;
  // The limit of 100 frames ends the loop even if Step never empties the queue; a wrong count then
  // fails the test instead of hanging it.
  for (int frame = 0; !queue.empty() && frame < 100; ++frame) {
    // Starts at zero in every frame and stands in for the clock: Step reads it through the first
    // lambda, and the draw callback moves it on by the cost of a key.
    double spent = 0.0;
    steps.drawnPerFrame.push_back(queue.Step(
        budgetMs, [&] { return spent; }, done,
        [&](const DrawKey& k) {
          spent += costMs;
          steps.order.push_back(k);
        }));
  }
  return steps;
}

TEST(DrawKeyQueueTest, SpreadsTheKeysOverFramesByTheBudget) {
  const std::vector<DrawKey> keys = SampleKeys();  // 8 keys
  // Slow keys (no shader cache): one a frame, every frame shown.
  EXPECT_EQ(RunSteps(keys, 50.0, 8.0).drawnPerFrame, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1}));
  // Quick ones share a frame up to the budget.
  EXPECT_EQ(RunSteps(keys, 3.0, 8.0).drawnPerFrame, (std::vector<int>{3, 3, 2}));
  // Eight keys cost 4 ms together, so one frame takes them all.
  EXPECT_EQ(RunSteps(keys, 0.5, 8.0).drawnPerFrame, (std::vector<int>{8}));
  EXPECT_EQ(RunSteps(keys, 3.0, 8.0).order, keys);  // in the order asked
}

TEST(DrawKeyQueueTest, SkipsKeysAlreadyDrawnAndKeysAskedTwice) {
  const std::vector<DrawKey> keys = SampleKeys();
  DrawKeySet done;
  done.Add(keys[1]);
  done.Add(keys[5]);
  DrawKeyQueue queue;
  std::vector<DrawKey> twice = keys;
  twice.insert(twice.end(), keys.begin(), keys.end());
  queue.Add(twice, done);
  // Sixteen keys were offered: eight are repeats and two are already done, which leaves six.
  EXPECT_EQ(queue.size(), keys.size() - 2);
  // A key drawn by a frame after it was queued is skipped at no cost.
  done.Add(keys[0]);
  std::vector<DrawKey> drawn;
  // The set is consulted again at this point, so the six queued keys give five draws. The clock
  // stands still at 0, which keeps the budget from ending the step.
  EXPECT_EQ(queue.Step(1e9, [] { return 0.0; }, done, [&](const DrawKey& k) { drawn.push_back(k); }), 5);
  EXPECT_EQ(drawn, (std::vector<DrawKey>{keys[2], keys[3], keys[4], keys[6], keys[7]}));
  EXPECT_TRUE(queue.empty());
}

TEST(FrameDrawKeysTest, AFrameGivesTheKeysOfItsSceneSkyAndUi) {
  World world;
  GameObject& cam = world.CreateObject("Main Camera");
  // The tag marks this camera as the one the scene is viewed through, as the world has no other.
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>();
  cam.transform().SetPosition({0, 2, -6});
  cam.transform().LookAt({0, 0, 0});
  CreatePrimitive(world, PrimitiveType::Box, "Box", Colors::red);
  auto glass = Material::Create(Colors::white);
  glass->SetBlendMode(BlendMode::Transparent);
  // A 16 x 16 texture with Linear and Clamp gives the "potxpot,mipmapped,clamp" part of the first
  // expected line.
  glass->SetMainTexture(MakeTexture(16, 16, TextureFilter::Linear, TextureWrap::Clamp));
  world.CreateObject("Glass").AddComponent<MeshRenderer>(Mesh::Box(), glass).transform().SetPosition({1, 0, 0});
  world.CreateObject("Dust").AddComponent<ParticleSystem>().settings().rateOverTime = 50;
  Canvas& canvas = CreateCanvas(world, "HUD");
  // The panel has no texture and no stencil test, so it contributes the shortest UI key.
  CreateImage(canvas.transform(), "Panel", {200, 100}, Colors::black);
  world.Frame();
  world.Frame();

  DrawKeySet keys;
  AddFrameDrawKeys(world, 540, 960, keys);
  std::vector<std::string> text;
  for (const DrawKey& k : keys.keys()) text.push_back(k.ToString());
  // The expected lines contain "+fog", so the test stops here if a new world no longer has fog
  // switched on.
  ASSERT_TRUE(Graphics::Of(world).settings().fog);
  // Sorted by path: the small box's fog is worked out per vertex; particles are double-sided.
  EXPECT_EQ(text, (std::vector<std::string>{
                      "mesh lit+textured+fog transparent depth=test mask=15 texture=potxpot,mipmapped,clamp",
                      "mesh lit+fog+vertex-fog opaque depth=test+write mask=15",
                      "simple textured+fog+two-sided transparent depth=test mask=15 texture=potxpot,mipmapped,repeat",
                      "ui plain transparent depth=none mask=15",
                      "sky plain opaque depth=test mask=15",
                  }));
}

}  // namespace
