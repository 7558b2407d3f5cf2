#include "engine/io/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace eng {

bool DecodeImage(const uint8_t* data, size_t size, Image& out) {
  if (!data || size == 0 || size > 0x7fffffff) return false;
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!px) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  return true;
}

std::vector<uint8_t> EncodePng(const Image& img) {
  std::vector<uint8_t> out;
  if (img.width <= 0 || img.height <= 0 || img.rgba.size() < static_cast<size_t>(img.width) * img.height * 4) return out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, img.width, img.height, 4, img.rgba.data(), img.width * 4);
  return out;
}

}  // namespace eng
