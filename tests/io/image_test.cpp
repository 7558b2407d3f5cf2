#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include "engine/io/image.h"

namespace {

eng::Image Gradient(int w, int h) {
  eng::Image img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.rgba.insert(img.rgba.end(), {uint8_t(x * 40), uint8_t(y * 50), uint8_t(200), uint8_t(255 - x * y)});
  return img;
}

}  // namespace

TEST(ImageCodec, PngRoundTripIsExact) {
  const eng::Image src = Gradient(5, 3);
  const std::vector<uint8_t> png = eng::EncodePng(src);
  ASSERT_FALSE(png.empty());
  eng::Image back;
  ASSERT_TRUE(eng::DecodeImage(png.data(), png.size(), back));
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.rgba, src.rgba);
}

TEST(ImageCodec, JpegDecodesToRgba) {
  // A flat colour survives JPEG's loss within a few levels.
  std::vector<uint8_t> rgb(8 * 8 * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 40, rgb[i + 2] = 90;
  std::vector<uint8_t> jpg;
  stbi_write_jpg_to_func(
      [](void* ctx, void* d, int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
      },
      &jpg, 8, 8, 3, rgb.data(), 95);
  eng::Image img;
  ASSERT_TRUE(eng::DecodeImage(jpg.data(), jpg.size(), img));
  ASSERT_EQ(img.rgba.size(), 8u * 8u * 4u);
  EXPECT_NEAR(img.rgba[0], 200, 6);
  EXPECT_NEAR(img.rgba[1], 40, 6);
  EXPECT_NEAR(img.rgba[2], 90, 6);
  EXPECT_EQ(img.rgba[3], 255);
}

TEST(ImageCodec, RejectsWhatIsNoImage) {
  const std::vector<uint8_t> png = eng::EncodePng(Gradient(4, 4));
  const std::string text = "<xml>not an image</xml>";
  struct Case {
    const uint8_t* data;
    size_t size;
  } cases[] = {
      {nullptr, 0},
      {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
      {png.data(), 20},  // truncated inside the header
  };
  for (const auto& c : cases) {
    eng::Image img;
    EXPECT_FALSE(eng::DecodeImage(c.data, c.size, img)) << c.size;
  }
  eng::Image empty;
  EXPECT_TRUE(eng::EncodePng(empty).empty());
}
