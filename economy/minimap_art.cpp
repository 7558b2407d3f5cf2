/*
 * Draws small square icon textures from signed distance functions, which are negative inside a
 * shape. DrawMinimapIcon chooses the shape and colours; Paint samples the function at each pixel
 * centre and turns the distance into transparency and a blend of rim and fill.
 */
#include "economy/minimap_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

using mapmods::MinimapIcon;

namespace {

constexpr int kSide = 64;

// Coverage of a shape given as a signed distance in texture units (0..1, y up), one pixel of ramp.
eng::Texture2DPtr Paint(const std::function<float(float, float)>& sdf, const eng::Color& fill,
                        const eng::Color& rim = eng::Color(1, 1, 1, 1), float rimWidth = 0.06f) {
  auto tex = std::make_shared<eng::Texture2D>(kSide, kSide, eng::TextureFormat::RGBA32, false);
  tex->SetWrapMode(eng::TextureWrapMode::Clamp);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Distances are scaled to pixels here, so the ramps below are one pixel wide at any texture
      // size. A pixel centred on the edge has d = 0 and gets half coverage.
      const float d = sdf((x + 0.5f) / kSide, (y + 0.5f) / kSide) * kSide;
      const float outer = std::clamp(0.5f - d, 0.0f, 1.0f);
      // The same ramp, moved inward by the rim: 0.06 * 64 = 3.84 pixels by default, beyond which
      // the fill takes over.
      const float inner = std::clamp(0.5f - (d + rimWidth * kSide), 0.0f, 1.0f);
      eng::Color c = inner > 0 ? eng::Color::Lerp(rim, fill, inner) : rim;
      c.a *= outer;
      tex->SetPixel(x, y, c);
    }
  tex->Apply();
  return tex;
}

float Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// hx and hy are half extents. The first term measures outside the box, the second inside: at the
// centre of a 0.38 by 0.32 box the result is -0.32.
float Box(float x, float y, float cx, float cy, float hx, float hy) {
  const float dx = std::abs(x - cx) - hx, dy = std::abs(y - cy) - hy;
  return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}

}  // namespace

eng::Texture2DPtr DrawMinimapIcon(MinimapIcon icon) {
  switch (icon) {
    case MinimapIcon::Fuel:
      return Paint([](float x, float y) { return Disc(x, y, 0.5f, 0.5f, 0.42f); }, eng::Color(0.95f, 0.55f, 0.1f, 1));
    case MinimapIcon::Repair:
      return Paint([](float x, float y) { return Disc(x, y, 0.5f, 0.5f, 0.42f); }, eng::Color(0.2f, 0.45f, 0.95f, 1));
    case MinimapIcon::Warehouse:
      return Paint([](float x, float y) { return Box(x, y, 0.5f, 0.5f, 0.38f, 0.32f); }, eng::Color(0.6f, 0.38f, 0.18f, 1));
    case MinimapIcon::Player:
      // An arrow pointing up: the triangle's signed distance, approximated by its three half-planes.
      return Paint(
          [](float x, float y) {
            // The two slanted edges meet at (0.5, 0.92) and e3 is the base at y = 0.12. The
            // normals (0.9, 0.43) are almost of unit length, so the values are near true
            // distances, and the largest one keeps only points inside all three.
            const float e1 = (-(x - 0.5f) * 0.9f + (y - 0.92f) * 0.43f);
            const float e2 = ((x - 0.5f) * 0.9f + (y - 0.92f) * 0.43f);
            const float e3 = 0.12f - y;
            return std::max({e1, e2, e3});
          },
          eng::Color(0.1f, 0.9f, 0.3f, 1), eng::Color(0.05f, 0.1f, 0.05f, 1), 0.08f);
    case MinimapIcon::Route:
      // A constant -1 puts every pixel well inside, so the square is filled to its borders and has
      // no soft edge.
      return Paint([](float, float) { return -1.0f; }, eng::Color(0.15f, 0.6f, 1, 0.9f), eng::Color(0.15f, 0.6f, 1, 0.9f), 0);
    case MinimapIcon::Destination:
      // Taking the absolute distance to a circle of radius 0.32 and subtracting 0.1 leaves a ring
      // from 0.22 to 0.42.
      return Paint([](float x, float y) { return std::abs(Disc(x, y, 0.5f, 0.5f, 0.32f)) - 0.1f; }, eng::Color(1, 0.15f, 0.1f, 1),
                   eng::Color(1, 1, 1, 1), 0.03f);
    case MinimapIcon::Count:
      break;
  }
  return nullptr;
}
