// Textures with CPU-side pixels. Texture2D holds RGBA8 or RGBA32F pixels that can be read and written on
// the CPU; Apply() publishes the change (bumps the version) and the device uploads it before the next
// draw that uses it. Cubemap holds six faces; RenderTexture is GPU-only (2D or cube) and is drawn into
// by cameras. Resources are shared with std::shared_ptr and freed with the last reference.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace eng {

enum class TextureFormat { RGBA32, RGBAFloat };
enum class TextureWrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureKind { Tex2D, Cube, Render2D, RenderCube };

class Texture {
 public:
  explicit Texture(TextureKind kind);
  virtual ~Texture();
  Texture(const Texture&) = delete;

  uint64_t id() const { return id_; }
  TextureKind kind() const { return kind_; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::string name;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  FilterMode filterMode = FilterMode::Bilinear;
  int anisoLevel = 1;
  // Bumped by Apply() and by setting sampler state through the setters below.
  uint64_t version() const { return version_; }
  void SetWrapMode(TextureWrapMode w) { wrapMode = w; ++version_; }
  void SetFilterMode(FilterMode f) { filterMode = f; ++version_; }

 protected:
  TextureKind kind_;
  uint64_t id_;
  int width_ = 0, height_ = 0;
  uint64_t version_ = 1;
};

class Texture2D : public Texture {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = true);

  // Decodes PNG or JPEG bytes, replacing size and pixels (RGBA32). False when the data is no image.
  bool LoadImage(const uint8_t* data, size_t size, std::string* error = nullptr);
  // Encodes the pixels as PNG (RGBA32 only; an empty result otherwise).
  std::vector<uint8_t> EncodeToPNG() const;

  TextureFormat format() const { return format_; }
  bool mipmaps() const { return mipmaps_; }
  void Reinitialize(int width, int height, TextureFormat format, bool mipmaps);

  // Pixel (0, 0) is the bottom-left corner, rows run upwards.
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  void SetPixel32(int x, int y, const Color32& c);
  // Bilinear sample at normalised coordinates (wrap mode respected).
  Color GetPixelBilinear(float u, float v) const;
  const std::vector<Color32>& pixels32() const { return pixels32_; }
  std::vector<Color32>& mutablePixels32() { return pixels32_; }
  void SetPixels32(const std::vector<Color32>& px);
  // RGBAFloat storage: 4 floats a pixel.
  const std::vector<float>& floatPixels() const { return floats_; }
  std::vector<float>& mutableFloatPixels() { return floats_; }
  void Apply() { ++version_; }

 private:
  TextureFormat format_;
  bool mipmaps_;
  std::vector<Color32> pixels32_;
  std::vector<float> floats_;
};

enum class CubemapFace { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

class Cubemap : public Texture {
 public:
  explicit Cubemap(int size);
  int size() const { return width_; }
  // size*size pixels, bottom row first, each face as seen from the centre: the four side faces with +Y
  // up (+Z seen with +X to the right), +Y with -Z up and -Y with +Z up, +X to the right of both.
  void SetFace(CubemapFace face, std::vector<Color32> pixels);
  const std::vector<Color32>& face(CubemapFace f) const { return faces_[static_cast<int>(f)]; }
  void Apply() { ++version_; }

 private:
  std::array<std::vector<Color32>, 6> faces_;
};

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, bool cube = false, bool depth = true);
  bool isCube() const { return kind_ == TextureKind::RenderCube; }
  bool hasDepth() const { return depth_; }
  // CPU copy of the last rendered content, bottom row first, filled by RenderDevice::ReadPixels on a
  // real device (empty on the null one).
  std::vector<Color32> readback;

 private:
  bool depth_;
};

using Texture2DPtr = std::shared_ptr<Texture2D>;
using TexturePtr = std::shared_ptr<Texture>;

}  // namespace eng
