/*
 * Builds the six faces of a cube map on the CPU and publishes the map as the global "_Cube"
 * texture. Awake creates the map if needed and binds it; UpdateCubemapWithNewTextures scales each
 * source, flips it into a kept copy and uploads the rows in the opposite order. The list of kept
 * copies is static, so it is shared by every instance, and both a rebuild and OnDestroy empty it.
 */
#include "environment/global_reflection_cubemap.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"

namespace {

// Bilinear sample clamped at the edges, whatever the source's own wrap mode (a face must not bleed
// its opposite edge into its border).
eng::Color SampleClamped(const eng::Texture2D& t, float u, float v) {
  const int w = t.width(), h = t.height();
  // Pixel centres lie at half steps, hence the -0.5: going from 256 to 128 pixels, x = 0 gives fx
  // = 0.5, an even mix of pixels 0 and 1.
  const float fx = u * w - 0.5f, fy = v * h - 0.5f;
  // Floor, not a plain cast: going from 64 to 128, x = 0 gives fx = -0.25, so x0 = -1 and tx =
  // 0.75, and both pixels clamp to 0. A cast would give x0 = 0 and a negative weight.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  auto px = [&](int x, int y) { return t.GetPixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)); };
  return eng::Color::Lerp(eng::Color::Lerp(px(x0, y0), px(x0 + 1, y0), tx),
                          eng::Color::Lerp(px(x0, y0 + 1), px(x0 + 1, y0 + 1), tx), ty);
}

}  // namespace

void GlobalReflectionCubemapController::Awake() {
  if (!_cubeMap) _cubeMap = std::make_shared<eng::Cubemap>(kSize);
  _cubeMap->name = "GlobalReflectionCubemap";
  eng::Material::SetGlobalTexture("_Cube", _cubeMap);
}

void GlobalReflectionCubemapController::OnDestroy() {
  createdTextures.clear();
  // Unbinds only while the slot still holds this map, so a texture bound there later by other code
  // stays.
  if (eng::Material::GetGlobalTexture("_Cube") == _cubeMap) eng::Material::SetGlobalTexture("_Cube", nullptr);
}

eng::Texture2DPtr GlobalReflectionCubemapController::Scaled(const eng::Texture2D& source, int size) {
  auto out = std::make_shared<eng::Texture2D>(size, size, eng::TextureFormat::RGBA32, false);
  // An empty source has no pixel to clamp to; its face becomes plain grey.
  const bool empty = source.width() <= 0 || source.height() <= 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      out->SetPixel(x, y, empty ? eng::Color(0.5f, 0.5f, 0.5f, 1)
                                : SampleClamped(source, (x + 0.5f) / size, (y + 0.5f) / size));
  return out;
}

void GlobalReflectionCubemapController::FlipTextureVertically(eng::Texture2D& texture) {
  const int w = texture.width(), h = texture.height();
  if (texture.format() == eng::TextureFormat::RGBAFloat) {
    auto& f = texture.mutableFloatPixels();
    // Float pixels take four entries each, so a row is w * 4 long. Stopping at h / 2 leaves the
    // middle row of an odd height in place and avoids swapping pairs back.
    for (int r = 0; r < h / 2; ++r)
      std::swap_ranges(f.begin() + static_cast<ptrdiff_t>(r) * w * 4, f.begin() + static_cast<ptrdiff_t>(r + 1) * w * 4,
                       f.begin() + static_cast<ptrdiff_t>(h - 1 - r) * w * 4);
  } else {
    auto& p = texture.mutablePixels32();
    for (int r = 0; r < h / 2; ++r)
      std::swap_ranges(p.begin() + static_cast<ptrdiff_t>(r) * w, p.begin() + static_cast<ptrdiff_t>(r + 1) * w,
                       p.begin() + static_cast<ptrdiff_t>(h - 1 - r) * w);
  }
  texture.Apply();
}

void GlobalReflectionCubemapController::UpdateCubemapWithNewTextures(
    const eng::Texture2DPtr& front, const eng::Texture2DPtr& back, const eng::Texture2DPtr& left,
    const eng::Texture2DPtr& right, const eng::Texture2DPtr& up, const eng::Texture2DPtr& down) {
  // Lets a rebuild run before Awake, which then keeps and binds this map.
  if (!_cubeMap) _cubeMap = std::make_shared<eng::Cubemap>(kSize);
  createdTextures.clear();
  using F = eng::CubemapFace;
  const std::pair<const eng::Texture2DPtr*, F> faces[6] = {{&front, F::PositiveZ}, {&back, F::NegativeZ},
                                                           {&left, F::PositiveX},  {&right, F::NegativeX},
                                                           {&up, F::PositiveY},    {&down, F::NegativeY}};
  for (const auto& [source, face] : faces) {
    if (!*source) {
      // The null keeps the list in face order. The cube map's own face is not touched, so it keeps
      // its earlier pixels.
      createdTextures.push_back(nullptr);
      continue;
    }
    eng::Texture2DPtr t = Scaled(**source, kSize);
    FlipTextureVertically(*t);
    createdTextures.push_back(t);
    // The flipped face is top row first; the cube map takes its rows bottom first.
    std::vector<eng::Color32> rows(static_cast<size_t>(kSize) * kSize);
    const auto& px = t->pixels32();
    for (int r = 0; r < kSize; ++r)
      std::copy_n(px.begin() + static_cast<ptrdiff_t>(kSize - 1 - r) * kSize, kSize,
                  rows.begin() + static_cast<ptrdiff_t>(r) * kSize);
    _cubeMap->SetFace(face, std::move(rows));
  }
  _cubeMap->Apply();
}
