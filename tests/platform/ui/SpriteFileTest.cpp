#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <filesystem>

#include "UiTestKit.h"

namespace uitest {
namespace {

TEST(SpriteFileTest, PngUnderAssetsBecomesASprite) {
  // A 4 x 2 picture: red on the top row, blue below (PNG rows run from the top).
  const unsigned char rgba[] = {255, 0, 0,   255, 255, 0, 0,   255, 255, 0, 0,   255, 255, 0, 0,   255,
                                0,   0, 255, 255, 0,   0, 255, 255, 0,   0, 255, 255, 0,   0, 255, 128};
  const auto path = std::filesystem::temp_directory_path() / "vr_ui_badge.png";
  ASSERT_NE(stbi_write_png(path.c_str(), 4, 2, 4, rgba, 16), 0);
  auto sprite = Sprites::Load(path.string(), {1, 0, 1, 0});
  std::filesystem::remove(path);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect(), Rect(0, 0, 4, 2));
  EXPECT_EQ(sprite->border(), Vector4(1, 0, 1, 0));
  const Texture& t = *sprite->texture();
  EXPECT_EQ(t.GetPixel(0, 1), Color(1, 0, 0, 1));  // row 1 is the top
  EXPECT_EQ(t.GetPixel(0, 0), Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace uitest
