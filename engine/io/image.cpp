#include "engine/io/image.h"

#include <png.h>
#include <stb/stb_image_write.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>

namespace eng {

namespace {

bool Fail(std::string* error, const std::string& why, Image& out) {
  if (error) *error = why;
  out = Image{};
  return false;
}

bool IsPng(const uint8_t* d, size_t n) {
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return n >= 8 && std::memcmp(d, kSig, 8) == 0;
}

bool IsJpeg(const uint8_t* d, size_t n) { return n >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff; }

bool SideFits(uint64_t w, uint64_t h) { return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide; }

bool DecodePng(const uint8_t* data, size_t size, Image& out, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return Fail(error, std::string("PNG: ") + png.message, out);
  if (!SideFits(png.width, png.height)) {
    png_image_free(&png);
    return Fail(error, "PNG: " + std::to_string(png.width) + " x " + std::to_string(png.height) + " is larger than " +
                           std::to_string(kMaxImageSide) + " pixels a side", out);
  }
  png.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(png));
  // finish_read frees the reader whether it succeeds or not.
  if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) return Fail(error, std::string("PNG: ") + png.message, out);
  out.width = static_cast<int>(png.width);
  out.height = static_cast<int>(png.height);
  return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, Image& out, std::string* error) {
  if (size > 0x7fffffffu) return Fail(error, "JPEG: file too large", out);
  std::unique_ptr<void, decltype(&tjDestroy)> tj(tjInitDecompress(), &tjDestroy);
  if (!tj) return Fail(error, "out of memory", out);
  int w = 0, h = 0, subsampling = 0, colorspace = 0;
  const auto len = static_cast<unsigned long>(size);
  if (tjDecompressHeader3(tj.get(), data, len, &w, &h, &subsampling, &colorspace) != 0)
    return Fail(error, std::string("JPEG: ") + tjGetErrorStr2(tj.get()), out);
  if (!SideFits(static_cast<uint64_t>(w), static_cast<uint64_t>(h)))
    return Fail(error, "JPEG: " + std::to_string(w) + " x " + std::to_string(h) + " is larger than " +
                           std::to_string(kMaxImageSide) + " pixels a side", out);
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  // A progressive file with hundreds of scans is a decoding bomb; a warning (a short last scan) still
  // leaves a usable picture, as it would in any viewer.
  if (tjDecompress2(tj.get(), data, len, out.rgba.data(), w, w * 4, h, TJPF_RGBA, TJFLAG_LIMITSCANS) != 0 &&
      tjGetErrorCode(tj.get()) != TJERR_WARNING)
    return Fail(error, std::string("JPEG: ") + tjGetErrorStr2(tj.get()), out);
  out.width = w;
  out.height = h;
  return true;
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, Image& out, std::string* error) {
  if (!data || size == 0) return Fail(error, "empty file", out);
  if (IsPng(data, size)) return DecodePng(data, size, out, error);
  if (IsJpeg(data, size)) return DecodeJpeg(data, size, out, error);
  return Fail(error, "not a PNG or JPEG image", out);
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
