// Image decoding (PNG through libpng's simplified reader, JPEG through libjpeg-turbo; both are fuzzed
// continuously upstream) and PNG encoding (stb_image_write). Rows run top-down, 4 bytes (RGBA) a
// pixel. Other formats are refused.
//
// Decoding is bounded: an image wider or higher than kMaxImageSide pixels is refused before any pixel
// memory is allocated, so a crafted header cannot make the decoder reserve gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// The largest width and height decoded (a 8192 x 8192 RGBA image takes 256 MiB).
inline constexpr int kMaxImageSide = 8192;

// False with the reason in `error` (when given) for anything that is not a whole PNG or JPEG image
// within the size limit; `out` is then left empty.
bool DecodeImage(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);
std::vector<uint8_t> EncodePng(const Image& img);

}  // namespace eng
