// 2D draw list: what the UI hands to the renderer each frame. Positions are window pixels with the
// origin at the bottom left and y up; each command draws a run of indexed triangles with one texture
// (null: plain white) inside a scissor rectangle. The renderer draws the list after the 3D cameras,
// in order, with alpha blending.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace eng {

struct Vertex2D {
  Vec2 pos;
  Vec2 uv;
  Color32 color;
};

struct ClipRect {
  float x = 0, y = 0, w = 1e9f, h = 1e9f;  // pixels, bottom-left origin
};

struct DrawCmd2D {
  TexturePtr texture;  // null: white
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  ClipRect clip;
};

class DrawList2D {
 public:
  // Axis-aligned or rotated quad: corners in order bottom-left, top-left, top-right, bottom-right.
  void AddQuad(const Vec2 corners[4], const Vec2 uvs[4], Color32 color, const TexturePtr& tex, const ClipRect& clip);
  void AddRect(float x, float y, float w, float h, Color32 color, const TexturePtr& tex = nullptr,
               Vec4 uvRect = Vec4(0, 0, 1, 1), const ClipRect& clip = {});
  void Clear();
  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<DrawCmd2D>& commands() const { return cmds_; }
  bool empty() const { return cmds_.empty(); }

 private:
  std::vector<Vertex2D> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawCmd2D> cmds_;
};

}  // namespace eng
