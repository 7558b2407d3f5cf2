/*
 * Turns a graphic's local rectangle and texture region into one screen-space quad in the draw
 * list, dropping it when it is transparent or outside the clip.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace eng::ui {

bool DrawContext::Visible(const Rect& r) const {
  if (!clipped) return true;
  // An axis-aligned box around the transformed corners can be larger than a rotated rectangle, so
  // some unseen quads still pass.
  const Rect b = Bounds(toScreen, r);
  return b.Overlaps(clip);
}

void DrawContext::Quad(const Rect& r, Vec4 uv, Color32 color, const TexturePtr& tex) const {
  if (!out || color.a == 0 || !Visible(r)) return;
  const Vec2 c[4] = {Apply(toScreen, {r.x, r.y}), Apply(toScreen, {r.x, r.y + r.height}),
                     Apply(toScreen, {r.x + r.width, r.y + r.height}), Apply(toScreen, {r.x + r.width, r.y})};
  // Same corner order as `c`: bottom-left, top-left, top-right, bottom-right.
  const Vec2 t[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
  out->AddQuad(c, t, color, tex, clipRect());
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

void Image::Populate(const DrawContext& ctx) {
  Vec4 uv(0, 0, 1, 1);
  if (texture && textureRect.width > 0 && textureRect.height > 0 && texture->width() > 0 && texture->height() > 0) {
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // Pixels to 0..1: x 64 and width 128 in a 256 wide texture give u from 0.25 to 0.75.
    uv = {textureRect.x / w, textureRect.y / h, (textureRect.x + textureRect.width) / w,
          (textureRect.y + textureRect.height) / h};
  }
  ctx.Quad(ctx.rect, uv, Color32::From(drawColor()), texture);
}

void RawImage::Populate(const DrawContext& ctx) {
  const Vec4 uv(uvRect.x, uvRect.y, uvRect.x + uvRect.width, uvRect.y + uvRect.height);
  ctx.Quad(ctx.rect, uv, Color32::From(drawColor()), texture);
}

}  // namespace eng::ui
