/*
 * Parses a TrueType font, answers advance queries from per-em values cached on first use, and
 * rasterises glyphs into atlas pages when a size is first asked for. Load and Default go through
 * FromMemory to Init, which has to succeed before other methods may use impl_. GetGlyph asks Place
 * for room, and Place may empty the whole atlas, so a Glyph reference or page index holds only
 * while generation() stays the same.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace eng::ui {

struct Font::Impl {
  stbtt_fontinfo info;
  float emScale = 0;  // font units to em
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return nullptr;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return FromMemory(std::move(bytes));
}

std::shared_ptr<Font> Font::FromMemory(std::vector<uint8_t> bytes) {
  std::shared_ptr<Font> font(new Font());
  if (!font->Init(std::move(bytes))) return nullptr;
  return font;
}

namespace {
std::shared_ptr<Font>& DefaultSlot() {
  static std::shared_ptr<Font> font;
  return font;
}
std::string& DefaultPath() {
  static std::string path;
  return path;
}
}  // namespace

void Font::ReleaseDefault() {
  DefaultSlot().reset();
  DefaultPath().clear();
}

std::shared_ptr<Font> Font::Default() {
  std::shared_ptr<Font>& font = DefaultSlot();
  std::string& loadedFrom = DefaultPath();
  const std::string path = Paths::assetsDir() + "/fonts/DejaVuSans.ttf";
  if (font && loadedFrom == path) return font;
  // No font but the same path means an earlier attempt failed, so the disk is not tried again on
  // each call; ReleaseDefault clears the path and allows a new attempt.
  if (loadedFrom == path) return nullptr;  // already failed here
  loadedFrom = path;
  font = Load(path);
  if (!font) Log::Error("cannot load the UI font " + path);
  return font;
}

bool Font::Init(std::vector<uint8_t> bytes) {
  if (bytes.size() < 12) return false;
  // stbtt_fontinfo keeps a pointer into this buffer, so bytes_ must stay alive and unresized as
  // long as impl_ is used.
  bytes_ = std::move(bytes);
  impl_ = std::make_unique<Impl>();
  const int offset = stbtt_GetFontOffsetForIndex(bytes_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, bytes_.data(), offset)) return false;
  // Factor for one pixel per em: with 2048 units per em it is 1/2048, so an ascent of 1900 units
  // becomes about 0.93.
  impl_->emScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f);
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
  ascent_ = a * impl_->emScale;
  descent_ = d * impl_->emScale;
  lineGap_ = g * impl_->emScale;
  return ascent_ > 0;
}

float Font::Lookup(uint32_t cp) const {
  constexpr uint32_t kTable = 0x800;
  // -2 marks an entry not looked up yet, distinct from kMissing (-1), so missing glyphs are cached
  // as well.
  if (cp < kTable && advanceTable_.empty()) advanceTable_.assign(kTable, -2.0f);
  float* slot = cp < kTable ? &advanceTable_[cp] : nullptr;
  if (slot && *slot != -2.0f) return *slot;
  if (!slot)
    if (auto it = advances_.find(cp); it != advances_.end()) return it->second;
  float value = kMissing;
  const int glyph = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
  if (glyph != 0) {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &adv, &lsb);
    value = adv * impl_->emScale;
  }
  if (slot)
    *slot = value;
  else
    advances_[cp] = value;
  return value;
}

bool Font::HasGlyph(uint32_t cp) const { return Lookup(cp) != kMissing; }

float Font::Advance(uint32_t cp, float size) const {
  const float a = Lookup(cp);
  return a == kMissing ? 0.0f : a * size;
}

void Font::ClearAtlas() {
  pages_.clear();
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfH_ = 0;
  ++generation_;
}

bool Font::Place(int w, int h, int& page, int& x, int& y) {
  constexpr int kPad = 1;
  if (w + kPad > kPageSize || h + kPad > kPageSize) return false;
  // Row full: with the cursor at 1000, a glyph 30 wide needs 1031 of 1024 pixels, so a new shelf
  // starts above the tallest glyph of this one.
  if (pages_.empty() || shelfX_ + w + kPad > kPageSize) {
    if (!pages_.empty()) {
      shelfY_ += shelfH_;
      shelfX_ = 0;
      shelfH_ = 0;
    }
  }
  if (pages_.empty() || shelfY_ + h + kPad > kPageSize) {
    if (static_cast<int>(pages_.size()) >= kMaxPages) ClearAtlas();
    auto tex = std::make_shared<Texture2D>(kPageSize, kPageSize, TextureFormat::RGBA32, false);
    tex->name = "font atlas";
    tex->SetWrapMode(TextureWrapMode::Clamp);
    // White at zero alpha keeps filtered glyph edges from blending towards black.
    std::fill(tex->mutablePixels32().begin(), tex->mutablePixels32().end(), Color32(255, 255, 255, 0));
    pages_.push_back(tex);
    shelfX_ = shelfY_ = shelfH_ = 0;
  }
  page = static_cast<int>(pages_.size()) - 1;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPad;
  shelfH_ = std::max(shelfH_, h + kPad);
  return true;
}

const Glyph& Font::GetGlyph(uint32_t cp, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 256);
  const uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | cp;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  Glyph g;
  const float scale = impl_->emScale * pixelSize;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  int page = 0, px = 0, py = 0;
  // An empty or oversized glyph keeps page -1 and is cached like the rest, so it is not tried
  // again.
  if (w > 0 && h > 0 && Place(w, h, page, px, py)) {
    std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
    stbtt_MakeCodepointBitmap(&impl_->info, bitmap.data(), w, h, w, scale, scale, static_cast<int>(cp));
    Texture2D& tex = *pages_[page];
    auto& px32 = tex.mutablePixels32();
    for (int row = 0; row < h; ++row)  // bitmap rows run downwards, texture rows upwards
      for (int col = 0; col < w; ++col)
        px32[static_cast<size_t>(py + h - 1 - row) * kPageSize + px + col].a = bitmap[static_cast<size_t>(row) * w + col];
    tex.Apply();
    g.page = page;
    g.x = px;
    g.y = py;
    g.w = w;
    g.h = h;
    g.left = static_cast<float>(x0);
    // stb_truetype's y runs downwards: a box bottom of y1 = 3 lies 3 pixels below the baseline and
    // gives -3.
    g.bottom = static_cast<float>(-y1);
  }
  // Added after Place, which may have cleared glyphs_. References into an unordered_map survive
  // later insertions, though not ClearAtlas.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace eng::ui
