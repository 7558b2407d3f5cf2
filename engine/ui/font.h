// TrueType fonts through stb_truetype. Glyphs are rasterised on demand at the pixel size they are drawn
// at and packed into atlas pages (1024x1024 RGBA, white with coverage in alpha, shelf packing). Pages
// never change size once made, so texture coordinates handed out stay valid; when the page limit is
// reached every page is cleared and `generation()` changes. Layout uses the font's own metrics at the
// requested size, so it is the same at any screen resolution. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/texture.h"

namespace eng::ui {

struct Glyph {
  int page = -1;            // atlas page; -1 when the glyph has no pixels (space)
  int x = 0, y = 0;         // bottom-left pixel in the page (rows run upwards)
  int w = 0, h = 0;         // pixels
  float left = 0, bottom = 0;  // pixel offset of the bitmap's bottom-left corner from the pen on the baseline
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;

  // Null when the file cannot be read or is no TrueType font.
  static std::shared_ptr<Font> Load(const std::string& path);
  static std::shared_ptr<Font> FromMemory(std::vector<uint8_t> bytes);
  // DejaVu Sans from the app package's assets/fonts; null (logged once) when it is missing.
  static std::shared_ptr<Font> Default();
  // Drops the cached default font and its atlas pages (before the render device goes away).
  static void ReleaseDefault();

  bool HasGlyph(uint32_t codepoint) const;
  // Metrics at `size` (the em size in UI units).
  float Advance(uint32_t codepoint, float size) const;
  float Ascent(float size) const { return ascent_ * size; }
  float Descent(float size) const { return descent_ * size; }  // negative: below the baseline
  float LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size; }

  // The glyph rasterised at `pixelSize` pixels per em (clamped to [1, 256]).
  const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
  const std::vector<Texture2DPtr>& pages() const { return pages_; }
  uint64_t generation() const { return generation_; }

  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPages = 8;

 private:
  Font() = default;
  bool Init(std::vector<uint8_t> bytes);
  bool Place(int w, int h, int& page, int& x, int& y);
  void ClearAtlas();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<uint8_t> bytes_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // per em
  // Advance per em by code point, or kMissing when the font has no glyph; a direct table for the
  // scripts labels use most (Latin, Cyrillic), a map above it.
  static constexpr float kMissing = -1.0f;
  float Lookup(uint32_t codepoint) const;
  mutable std::vector<float> advanceTable_;
  mutable std::unordered_map<uint32_t, float> advances_;
  std::unordered_map<uint64_t, Glyph> glyphs_;  // (pixel size << 32) | codepoint
  std::vector<Texture2DPtr> pages_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;  // packing cursor in the last page
  uint64_t generation_ = 0;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace eng::ui
