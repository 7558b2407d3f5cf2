/*
 * Collects quads into shared vertex and index arrays and groups them into draw commands. AddRect
 * goes through AddQuad, which extends the last command where it can, so submission order is kept.
 */
#include "engine/render/draw2d.h"

namespace eng {

static bool SameClip(const ClipRect& a, const ClipRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

void DrawList2D::AddQuad(const Vec2 corners[4], const Vec2 uvs[4], Color32 color, const TexturePtr& tex, const ClipRect& clip) {
  // Indices count from the start of the whole list: a second quad has base 4 and uses 4, 5, 6 and
  // 4, 6, 7.
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i], color});
  if (cmds_.empty() || cmds_.back().texture != tex || !SameClip(cmds_.back().clip, clip)) {
    DrawCmd2D c;
    c.texture = tex;
    c.firstIndex = static_cast<uint32_t>(indices_.size());
    c.clip = clip;
    cmds_.push_back(c);
  }
  // Clockwise on screen (y up): bottom-left, top-left, top-right; bottom-left, top-right, bottom-right.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  cmds_.back().indexCount += 6;
}

void DrawList2D::AddRect(float x, float y, float w, float h, Color32 color, const TexturePtr& tex, Vec4 uvRect,
                         const ClipRect& clip) {
  const Vec2 c[4] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
  // uvRect holds two corners, not a size: x, y for the bottom left and z, w for the top right.
  const Vec2 uv[4] = {{uvRect.x, uvRect.y}, {uvRect.x, uvRect.w}, {uvRect.z, uvRect.w}, {uvRect.z, uvRect.y}};
  AddQuad(c, uv, color, tex, clip);
}

void DrawList2D::Clear() {
  vertices_.clear();
  indices_.clear();
  cmds_.clear();
}

}  // namespace eng
