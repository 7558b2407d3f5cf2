/*
 * Maps a pointer linearly from the palette's screen rectangle, taken from two opposite corners, to
 * a texel of its texture.
 */
#include "ui/palette_pick.h"

#include <algorithm>

#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

bool PickPaletteColor(const eng::Texture2D& palette, const eng::ui::RectTransform& rect, eng::Vec2 pointer,
                      eng::Color& out) {
  if (palette.width() <= 0 || palette.height() <= 0) return false;
  eng::Vec2 corners[4];
  rect.GetScreenCorners(corners);
  const eng::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
  const eng::Vec2 size = corners[2] - corners[0];  // world scale times size, in screen pixels
  if (size.x <= 0 || size.y <= 0) return false;
  const float W = static_cast<float>(palette.width()), H = static_cast<float>(palette.height());
  // On a 256-texel width the centre gives 128, and the right edge gives 256, which is held at 255
  // so that GetPixel stays in range.
  const float u = std::clamp(((pointer.x - centre.x) / size.x + 0.5f) * W, 0.0f, W - 1);
  const float v = std::clamp(((pointer.y - centre.y) / size.y + 0.5f) * H, 0.0f, H - 1);
  out = palette.GetPixel(static_cast<int>(u), static_cast<int>(v));
  return true;
}
