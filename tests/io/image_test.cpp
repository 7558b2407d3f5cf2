/*
 * Checks the image codec by feeding it bytes made in memory: PNGs from its own encoder, JPEGs from
 * stb_image_write, and damaged variants of both. Good input must come back as four bytes a pixel,
 * exactly for PNG and nearly for JPEG. Bad input must give false and an error text. The size tests
 * take a small good file and overwrite the dimensions in its header, so that no large file is
 * needed.
 */
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include "engine/io/image.h"

namespace {

// Every channel but blue varies, so swapped axes or channels show in a comparison. Alpha varies
// too: in a 5 x 3 image the last pixel is (160, 100, 200, 247).
eng::Image Gradient(int w, int h) {
  eng::Image img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.rgba.insert(img.rgba.end(), {uint8_t(x * 40), uint8_t(y * 50), uint8_t(200), uint8_t(255 - x * y)});
  return img;
}

// A JPEG whose Huffman table counts sum past 256: it wrote past stb_image's tables.
const uint8_t kHuffmanOverflowJpeg[] = {0xff, 0xd8, 0xff, 0xc4, 0x01, 0xa2, 0x00, 0xff, 0xd9};

// The CRC-32 that PNG uses, one bit at a time. 0u - (c & 1u) is all ones when the low bit is set
// and zero otherwise, so the polynomial is applied without a branch.
uint32_t CrcOfChunk(const uint8_t* p, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::vector<uint8_t> FlatJpeg(int w, int h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 40, rgb[i + 2] = 90;
  std::vector<uint8_t> jpg;
  // The writer hands over its output in pieces, so the callback appends each to the vector passed
  // as context.
  stbi_write_jpg_to_func(
      [](void* ctx, void* d, int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
      },
      &jpg, w, h, 3, rgb.data(), 95);
  return jpg;
}

// PNG stores numbers high byte first: 4 becomes 0, 0, 0, 4. The four bytes must already exist, as
// they are overwritten in place.
void Put32Be(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (24 - 8 * i));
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
  const std::vector<uint8_t> jpg = FlatJpeg(8, 8);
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
      {png.data(), png.size() - 20},  // truncated inside the pixel data
      {kHuffmanOverflowJpeg, sizeof kHuffmanOverflowJpeg},
  };
  for (const auto& c : cases) {
    eng::Image img;
    std::string error;
    EXPECT_FALSE(eng::DecodeImage(c.data, c.size, img, &error)) << c.size;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(img.rgba.empty());
  }
  eng::Image empty;
  // An image without pixels encodes to no bytes at all.
  EXPECT_TRUE(eng::EncodePng(empty).empty());
}

TEST(ImageCodec, RefusesHugeDimensionsBeforeAllocating) {
  // A valid small PNG whose header claims more pixels than the limit (the header's CRC is fixed too,
  // so only the size is at fault).
  std::vector<uint8_t> png = eng::EncodePng(Gradient(4, 4));
  struct Case {
    uint32_t width, height;
  } cases[] = {{eng::kMaxImageSide + 1, 4}, {4, eng::kMaxImageSide + 1}, {100000, 100000}};
  for (const auto& c : cases) {
    // Width is at byte 16 and height at 20. The checksum at 29 covers the 17 bytes from 12, chunk
    // type and 13 of data, so it must be computed after both are written.
    Put32Be(png, 16, c.width);
    Put32Be(png, 20, c.height);
    Put32Be(png, 29, CrcOfChunk(png.data() + 12, 17));
    eng::Image img;
    std::string error;
    EXPECT_FALSE(eng::DecodeImage(png.data(), png.size(), img, &error)) << c.width << " x " << c.height;
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  }
}

TEST(ImageCodec, RefusesHugeJpegDimensions) {
  std::vector<uint8_t> jpg = FlatJpeg(8, 8);
  // Looks for the baseline frame marker ff c0, starting after the two-byte start marker. Height
  // follows at +5 and width at +7, high byte first.
  size_t sof = 2;
  while (sof + 9 < jpg.size() && !(jpg[sof] == 0xff && jpg[sof + 1] == 0xc0)) ++sof;
  // A search without a match ends with sof + 9 equal to the size, and stops here before anything
  // is written.
  ASSERT_LT(sof + 9, jpg.size());
  // Only the high bytes change: 8 becomes 0xff08, or 65288. JPEG headers carry no checksum to
  // renew.
  jpg[sof + 5] = jpg[sof + 7] = 0xff;  // height and width 65280 and more
  eng::Image img;
  std::string error;
  EXPECT_FALSE(eng::DecodeImage(jpg.data(), jpg.size(), img, &error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}
