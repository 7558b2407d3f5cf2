// Image decoding (PNG, JPEG) and PNG encoding. Rows run top-down, 4 bytes (RGBA) a pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

bool DecodeImage(const uint8_t* data, size_t size, Image& out);
std::vector<uint8_t> EncodePng(const Image& img);

}  // namespace eng
