/*
 * Implements textures whose pixels live on the CPU, plus the size and kind record of render
 * targets. A Texture2D fills one of two arrays, bytes or floats, according to its format, and the
 * pixel methods branch on that format and convert where needed. Replacing the whole image raises
 * the version, but the pixel setters don't, so a run of writes must end with Apply() to be
 * published.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/io/image.h"
#include "engine/render/device.h"

namespace eng {

Texture::Texture(TextureKind kind) : kind_(kind), id_(NextResourceId()) {}
// Needs a current render device: the last reference to a texture has to go before the device does.
Texture::~Texture() { RenderDevice::Current()->ReleaseTexture(id_); }

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmaps)
    : Texture(TextureKind::Tex2D), format_(format), mipmaps_(mipmaps) {
  Reinitialize(width, height, format, mipmaps);
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipmaps) {
  // Negative sizes become 0, which leaves empty arrays that the getters answer with a default
  // colour.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  format_ = format;
  mipmaps_ = mipmaps;
  const size_t n = static_cast<size_t>(width_) * height_;
  if (format_ == TextureFormat::RGBAFloat) {
    // The array of the other format is emptied, so callers can tell from an empty pixels32() that
    // there are no byte pixels.
    pixels32_.clear();
    floats_.assign(n * 4, 0.0f);
  } else {
    floats_.clear();
    pixels32_.assign(n, Color32(205, 205, 205, 255));
  }
  ++version_;
}

bool Texture2D::LoadImage(const uint8_t* data, size_t size, std::string* error) {
  Image img;
  // Decoding goes into a local image, so a failure leaves size, format and pixels as they were.
  if (!DecodeImage(data, size, img, error)) return false;
  width_ = img.width;
  height_ = img.height;
  format_ = TextureFormat::RGBA32;
  floats_.clear();
  pixels32_.resize(static_cast<size_t>(width_) * height_);
  // Decoded rows run top-down; texture rows run bottom-up.
  for (int y = 0; y < height_; ++y) {
    // With a height of 4, texture row 0 comes from decoded row 3. The byte copy relies on Color32
    // being four packed bytes in r, g, b, a order.
    const uint8_t* src = img.rgba.data() + static_cast<size_t>(height_ - 1 - y) * width_ * 4;
    std::copy(src, src + static_cast<size_t>(width_) * 4, reinterpret_cast<uint8_t*>(&pixels32_[static_cast<size_t>(y) * width_]));
  }
  ++version_;
  return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  if (format_ != TextureFormat::RGBA32 || width_ == 0 || height_ == 0) return {};
  Image img;
  img.width = width_;
  img.height = height_;
  img.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y) {
    // The same flip in reverse: PNG row 0 is the top, which is the last texture row.
    const uint8_t* src = reinterpret_cast<const uint8_t*>(&pixels32_[static_cast<size_t>(height_ - 1 - y) * width_]);
    std::copy(src, src + static_cast<size_t>(width_) * 4, img.rgba.data() + static_cast<size_t>(y) * width_ * 4);
  }
  return EncodePng(img);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  if (width_ == 0 || height_ == 0) return {};
  // Reads outside the image return the nearest edge pixel, unlike writes, which are dropped.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  if (format_ == TextureFormat::RGBAFloat) return Color32::From(GetPixel(x, y));
  return pixels32_[static_cast<size_t>(y) * width_ + x];
}

Color Texture2D::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  if (format_ == TextureFormat::RGBAFloat) {
    const float* p = &floats_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  return pixels32_[static_cast<size_t>(y) * width_ + x].ToColor();
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  // This test must come before the index is formed, since a negative x would otherwise land in a
  // neighbouring row.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (format_ == TextureFormat::RGBAFloat) {
    float* p = &floats_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  } else {
    pixels32_[static_cast<size_t>(y) * width_ + x] = Color32::From(c);
  }
}

void Texture2D::SetPixel32(int x, int y, const Color32& c) {
  if (format_ == TextureFormat::RGBAFloat) {
    // SetPixel does the bounds check for the float case.
    SetPixel(x, y, c.ToColor());
    return;
  }
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels32_[static_cast<size_t>(y) * width_ + x] = c;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  if (width_ == 0 || height_ == 0) return {};
  auto wrap = [&](int i, int n) {
    if (wrapMode == TextureWrapMode::Clamp) return std::clamp(i, 0, n - 1);
    // The remainder of a negative number is negative in C++, so -1 % 4 gives -1 and adding n turns
    // it into column 3.
    i %= n;
    return i < 0 ? i + n : i;
  };
  // Pixel centres sit at half positions. With width 4 and u = 0, fx is -0.5, x0 is -1 and tx is
  // 0.5: Repeat mixes columns 3 and 0 equally, while Clamp reads column 0 twice.
  const float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
  // floor, not a bare cast, because a cast rounds -0.5 to 0 and would make tx negative.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  const Color c00 = GetPixel(wrap(x0, width_), wrap(y0, height_));
  const Color c10 = GetPixel(wrap(x0 + 1, width_), wrap(y0, height_));
  const Color c01 = GetPixel(wrap(x0, width_), wrap(y0 + 1, height_));
  const Color c11 = GetPixel(wrap(x0 + 1, width_), wrap(y0 + 1, height_));
  return Color::Lerp(Color::Lerp(c00, c10, tx), Color::Lerp(c01, c11, tx), ty);
}

void Texture2D::SetPixels32(const std::vector<Color32>& px) {
  if (format_ == TextureFormat::RGBAFloat) {
    for (size_t i = 0; i < px.size() && i * 4 < floats_.size(); ++i) {
      const Color c = px[i].ToColor();
      floats_[i * 4] = c.r;
      floats_[i * 4 + 1] = c.g;
      floats_[i * 4 + 2] = c.b;
      floats_[i * 4 + 3] = c.a;
    }
    return;
  }
  // A shorter input leaves the remaining pixels unchanged, and surplus input is ignored.
  const size_t n = std::min(px.size(), pixels32_.size());
  std::copy(px.begin(), px.begin() + n, pixels32_.begin());
}

Cubemap::Cubemap(int size) : Texture(TextureKind::Cube) {
  width_ = height_ = size;
  for (auto& f : faces_) f.assign(static_cast<size_t>(size) * size, Color32(128, 128, 128, 255));
}

void Cubemap::SetFace(CubemapFace face, std::vector<Color32> pixels) {
  // Forces the face to the cubemap's size: extra pixels are cut and missing ones filled with
  // default Color32 values.
  pixels.resize(static_cast<size_t>(width_) * height_);
  faces_[static_cast<int>(face)] = std::move(pixels);
}

RenderTexture::RenderTexture(int width, int height, bool cube, bool depth)
    : Texture(cube ? TextureKind::RenderCube : TextureKind::Render2D), depth_(depth) {
  width_ = width;
  height_ = height;
}

}  // namespace eng
