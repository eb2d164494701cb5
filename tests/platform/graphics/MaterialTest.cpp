/*
 * Checks that colours, materials and textures give back what was put into them, and what they
 * answer for values that were not set or are out of range. Colours go from hex text to floats and
 * back. Materials are filled by property name and then read by name, through their shortcuts for
 * the main texture and colour, and through a clone. Textures are checked for size, clamped reads,
 * ignored writes and a version that rises with a change, and the generated images by a few telling
 * pixels. The tests build their own objects, so their order does not matter.
 */
#include <gtest/gtest.h>


#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"

using namespace engine;

namespace {

TEST(Color, HexInBothLengthsAndBack) {
  struct Row {
    const char* text;
    Color expected;
  };
  // Two hex digits make one channel out of 255: 5E is 94, C8 is 200 and F2 is 242. Six digits
  // leave alpha at 1.
  const Row rows[] = {
      {"#5EC8F2", {94 / 255.0f, 200 / 255.0f, 242 / 255.0f, 1}},
      {"e94e3c", {233 / 255.0f, 78 / 255.0f, 60 / 255.0f, 1}},  // no '#', lower case
      {"#00000080", {0, 0, 0, 128 / 255.0f}},                   // with alpha
  };
  for (const Row& r : rows) {
    Color c = Color::FromHex(r.text);
    EXPECT_FLOAT_EQ(c.r, r.expected.r) << r.text;
    EXPECT_FLOAT_EQ(c.g, r.expected.g) << r.text;
    EXPECT_FLOAT_EQ(c.b, r.expected.b) << r.text;
    EXPECT_FLOAT_EQ(c.a, r.expected.a) << r.text;
  }
  // ToHex writes the '#' and upper case, and adds the alpha digits for the half-transparent colour
  // but not for the opaque one.
  EXPECT_EQ(Color::FromHex("#5EC8F2").ToHex(), "#5EC8F2");
  EXPECT_EQ(Color::FromHex("#00000080").ToHex(), "#00000080");
  // Covers an empty text, wrong digit counts (5 and 7) and characters that are not hex. TryFromHex
  // reports these as an empty optional, while FromHex throws for the same input.
  for (const char* bad : {"", "#12345", "#GG0000", "#1234567", "red"}) {
    EXPECT_FALSE(Color::TryFromHex(bad).has_value()) << bad;
    EXPECT_THROW(Color::FromHex(bad), std::invalid_argument) << bad;
  }
}

TEST(Material, TextureOffsetAndScaleArePerProperty) {
  auto m = Material::Create(Colors::red);
  auto tex = Texture::Create(2, 2, Colors::white);
  m->SetTexture("_MainTex", tex);
  m->SetTextureOffset("_MainTex", {0.25f, 0.5f});
  // Setting a scale is enough to make "_Noise" known: its offset then reads as (0, 0) and its
  // texture as null.
  m->SetTextureScale("_Noise", {3, 4});
  EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vector2(0.25f, 0.5f));
  EXPECT_EQ(m->GetTextureScale("_MainTex"), Vector2(1, 1)) << "scale of _MainTex untouched";
  EXPECT_EQ(m->GetTextureOffset("_Noise"), Vector2(0, 0));
  EXPECT_EQ(m->GetTextureScale("_Noise"), Vector2(3, 4));
  EXPECT_EQ(m->mainTexture(), tex);
  EXPECT_EQ(m->GetTexture("_Noise"), nullptr) << "a scale alone is no texture";
  EXPECT_EQ(m->mainTextureOffset(), Vector2(0.25f, 0.5f));
  // Must be an ASSERT, since front() on an empty container is undefined.
  ASSERT_FALSE(m->textureSlots().empty());
  EXPECT_EQ(m->textureSlots().front().property, "_MainTex");
}

TEST(Material, MainTexSlotComesFirstEvenWhenSetLast) {
  auto m = Material::Create();
  m->SetTextureOffset("_Noise", {1, 0});
  m->SetTextureOffset("_MainTex", {0, 1});
  EXPECT_EQ(m->textureSlots().front().property, "_MainTex");
  // "_Noise" was set first and must still be found by name, with its own offset, behind the
  // "_MainTex" slot.
  EXPECT_EQ(m->FindTextureSlot("_Noise")->offset, Vector2(1, 0));
}

TEST(Material, IntsFloatsAndColoursByName) {
  auto m = Material::Create();
  EXPECT_EQ(m->GetInt("_StencilComp"), 0) << "unset reads as 0";
  // GetInt has already read this name, so a read must not create the property.
  EXPECT_FALSE(m->HasProperty("_StencilComp"));
  m->SetInt("_StencilComp", static_cast<int>(CompareFunction::NotEqual));
  // The later value replaces the earlier one, so the 6 expected below does not hang on the number
  // behind NotEqual.
  m->SetInt("_StencilComp", 6);
  m->SetFloat("_Glow", 0.5f);
  m->SetColor("_Color", Colors::blue);
  m->SetColor("_EdgeColor", Colors::black);
  EXPECT_EQ(m->GetInt("_StencilComp"), 6);
  EXPECT_TRUE(m->HasProperty("_StencilComp"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Glow"), 0.5f);
  EXPECT_EQ(m->color(), Colors::blue) << "_Color is the material colour";
  EXPECT_EQ(m->GetColor("_EdgeColor"), Colors::black);
  // A colour that was never set reads as white, even though other colours on this material are
  // set.
  EXPECT_EQ(m->GetColor("_Other"), Colors::white);
}

TEST(Material, CloneIsIndependent) {
  auto base = Material::Create(Colors::green, "ui");
  base->SetInt("_Stencil", 1);
  base->SetTextureOffset("_MainTex", {0.5f, 0});
  base->SetBlendMode(BlendMode::Transparent);
  // What was set before this point must carry over to the copy; what is set on the copy afterwards
  // must not reach the base.
  auto copy = base->Clone();
  copy->SetInt("_StencilComp", 6);
  copy->SetTextureOffset("_MainTex", {0, 0.5f});
  copy->SetColor(Colors::red);
  EXPECT_EQ(base->GetInt("_StencilComp"), 0);
  EXPECT_EQ(base->mainTextureOffset(), Vector2(0.5f, 0));
  EXPECT_EQ(base->color(), Colors::green);
  EXPECT_EQ(copy->GetInt("_Stencil"), 1);
  EXPECT_EQ(copy->blendMode(), BlendMode::Transparent);
  EXPECT_EQ(copy->name(), "ui");
}

// The queue follows the blend mode, 2000 by default and 3000 for Transparent, until SetRenderQueue
// gives a number that takes its place.
TEST(Material, RenderQueueFollowsBlendUnlessSet) {
  Material m;
  EXPECT_EQ(m.renderQueue(), 2000);
  m.SetBlendMode(BlendMode::Transparent);
  EXPECT_EQ(m.renderQueue(), 3000);
  m.SetRenderQueue(2500);
  EXPECT_EQ(m.renderQueue(), 2500);
}

TEST(Texture, PixelsSizeAndVersion) {
  auto t = Texture::Create(4, 2, Colors::black);
  // Four bytes per pixel: 4 by 2 pixels make 32 bytes.
  EXPECT_EQ(t->pixels().size(), 4u * 2u * 4u);
  auto v0 = t->version();
  t->SetPixel(3, 1, Colors::red);
  EXPECT_GT(t->version(), v0);
  EXPECT_EQ(t->GetPixel(3, 1), Colors::red);
  // (99, 99) clamps to (3, 1), the last pixel, which is why the red was put there.
  EXPECT_EQ(t->GetPixel(99, 99), Colors::red) << "reads clamp to the edge";
  auto v1 = t->version();
  // Columns run from 0 to 3, so x = 4 is the first one outside. An ignored write must also leave
  // the version alone.
  t->SetPixel(4, 0, Colors::white);  // outside: ignored
  EXPECT_EQ(t->version(), v1);
  // The byte count has to match the size exactly: 5 is not the 32 needed here, and 15 below is one
  // short of 2 * 2 * 4 = 16.
  EXPECT_THROW(t->SetPixels(std::vector<std::uint8_t>(5)), std::invalid_argument);
  EXPECT_THROW(Texture(0, 4, {}), std::invalid_argument);
  EXPECT_THROW(Texture(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
  EXPECT_THROW(Texture::FromFile("/nonexistent/sprite.png"), std::runtime_error);
}

TEST(Textures, GeneratedArt) {
  // Two cells across 8 pixels are 4 pixels wide. (4, 0) lies one cell over and changes colour; (4,
  // 4) lies one over in both directions and changes back.
  auto checker = Textures::Checker(8, 2, Colors::black, Colors::white);
  EXPECT_EQ(checker->GetPixel(0, 0), Colors::black);
  EXPECT_EQ(checker->GetPixel(4, 0), Colors::white);
  EXPECT_EQ(checker->GetPixel(4, 4), Colors::black);

  // Four periods over 16 rows repeat after 4 rows, so row 4 looks like row 0, with row 2 in the
  // other colour between them.
  auto stripes = Textures::Stripes(16, 4, 0.25f, Colors::blue, Colors::white);
  EXPECT_EQ(stripes->GetPixel(0, 0), Colors::white);
  EXPECT_EQ(stripes->GetPixel(0, 2), Colors::blue);
  EXPECT_EQ(stripes->GetPixel(0, 4), Colors::white) << "four periods over 16 rows";

  auto a = Textures::Speckles(32, 20, Colors::white, Colors::black, 7);
  auto b = Textures::Speckles(32, 20, Colors::white, Colors::black, 7);
  auto c = Textures::Speckles(32, 20, Colors::white, Colors::black, 8);
  EXPECT_EQ(a->pixels(), b->pixels()) << "same seed, same image";
  EXPECT_NE(a->pixels(), c->pixels());

  // The shape is carried by alpha: 0 in the cut corner, 1 in the middle and 1 on the border
  // halfway between two corners.
  auto rounded = Textures::RoundedRect(64, 32, 12);
  EXPECT_FLOAT_EQ(rounded->GetPixel(0, 0).a, 0.0f) << "the corner is cut";
  EXPECT_FLOAT_EQ(rounded->GetPixel(32, 16).a, 1.0f);
  EXPECT_FLOAT_EQ(rounded->GetPixel(32, 0).a, 1.0f) << "straight edges are filled to the border";

  auto dot = Textures::SoftDot(32);
  EXPECT_FLOAT_EQ(dot->GetPixel(16, 16).a, 1.0f);
  EXPECT_LT(dot->GetPixel(0, 16).a, 0.1f);
}

}  // namespace
