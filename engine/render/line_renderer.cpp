/*
 * Turns a list of points into world-space triangles that face a given camera position. The strip
 * path fills local vectors and moves them into the mesh, while the path for separate segments
 * writes straight into the mesh's own storage. Both place two vertices per point, one on either
 * side of the line, along the cross product of line direction and view direction. The result
 * depends on the camera position, so it has to be rebuilt when the camera or the points move.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace eng {

void LineRenderer::BuildMesh(const Vec3& cameraPos, Mesh& out) const {
  if (segments) return BuildSegments(cameraPos, out);
  const size_t n = positions_.size();
  std::vector<Vec3> pos;
  std::vector<Color> col;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
  // A strip needs two points; this also keeps n - 1, the divisor of t, above zero. With fewer, the
  // mesh receives empty channels.
  if (n >= 2) {
    std::vector<Vec3> w(n);
    for (size_t i = 0; i < n; ++i) w[i] = useWorldSpace || !transform() ? positions_[i] : transform()->TransformPoint(positions_[i]);
    pos.reserve(n * 2);
    Bounds b{w[0], Vec3(0)};
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n - 1);
      // The direction at a point runs from its previous to its next neighbour, so corners are
      // averaged and adjacent quads share vertices. With three points the directions are w1-w0,
      // w2-w0 and w2-w1.
      Vec3 along = w[std::min(i + 1, n - 1)] - w[i > 0 ? i - 1 : 0];
      if (glm::dot(along, along) < 1e-20f) along = Vec3(1, 0, 0);
      Vec3 side = glm::cross(along, cameraPos - w[i]);
      const float l = glm::length(side);
      // The cross product vanishes when the line points at the camera; a fixed axis avoids
      // dividing by zero.
      side = l > 1e-20f ? side / l : Vec3(0, 1, 0);
      // t counts points, not distance: for widths 0.1 to 0.3 and three points, the middle one is
      // 0.2 wide wherever it lies.
      const float half = (startWidth + (endWidth - startWidth) * t) * 0.5f;
      pos.push_back(w[i] - side * half);
      pos.push_back(w[i] + side * half);
      const Color c = Color::Lerp(startColor, endColor, t);
      col.insert(col.end(), 2, c);
      uv.push_back({t, 0});
      uv.push_back({t, 1});
      b.Encapsulate(w[i] - Vec3(half));
      b.Encapsulate(w[i] + Vec3(half));
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
      const uint32_t a = 2 * i;
      // Point i owns vertices 2i and 2i+1, so the quad after point 1 uses 2,3,5 and 2,5,4.
      for (uint32_t k : {a, a + 1, a + 3, a, a + 3, a + 2}) idx.push_back(k);
    }
    out.SetBounds(b);
  }
  out.indexFormat = pos.size() > 65535 ? IndexFormat::UInt32 : IndexFormat::UInt16;
  out.SetVertices(std::move(pos));
  out.SetColors(std::move(col));
  out.SetUVs(std::move(uv));
  out.SetTriangles(std::move(idx), 0);
}

void LineRenderer::BuildSegments(const Vec3& cameraPos, Mesh& out) const {
  // Integer division drops an unpaired last position.
  const size_t n = positions_.size() / 2;
  const bool perPosition = positionColors_.size() == positions_.size();
  std::vector<Vec3>& pos = out.EditVertices();
  std::vector<Color>& col = out.EditColors();
  std::vector<Vec2>& uv = out.EditUVs();
  std::vector<uint32_t>& idx = out.EditTriangles(0);
  // Resizing to the same or a smaller count keeps the storage, and the loop overwrites every
  // element, so no clearing is needed.
  pos.resize(n * 4);
  col.resize(n * 4);
  uv.resize(n * 4);
  idx.resize(n * 6);
  const float half = startWidth * 0.5f;
  Vec3 lo(0), hi(0);
  for (size_t i = 0; i < n; ++i) {
    Vec3 a = positions_[2 * i], b = positions_[2 * i + 1];
    if (!useWorldSpace && transform()) a = transform()->TransformPoint(a), b = transform()->TransformPoint(b);
    Vec3 side = glm::cross(b - a, cameraPos - a);
    const float l = glm::length(side);
    // A collapsed segment still fills its four vertices, which keeps the 4i and 6i offsets valid.
    side = l > 1e-20f ? side * (half / l) : Vec3(0);  // a point or a line seen end-on: nothing to draw
    pos[4 * i] = a - side, pos[4 * i + 1] = a + side, pos[4 * i + 2] = b - side, pos[4 * i + 3] = b + side;
    const Color ca = perPosition ? positionColors_[2 * i] : startColor;
    const Color cb = perPosition ? positionColors_[2 * i + 1] : endColor;
    col[4 * i] = col[4 * i + 1] = ca;
    col[4 * i + 2] = col[4 * i + 3] = cb;
    uv[4 * i] = {0, 0}, uv[4 * i + 1] = {0, 1}, uv[4 * i + 2] = {1, 0}, uv[4 * i + 3] = {1, 1};
    const uint32_t k = static_cast<uint32_t>(4 * i);
    const uint32_t quad[6] = {k, k + 1, k + 3, k, k + 3, k + 2};
    std::copy(quad, quad + 6, idx.begin() + static_cast<long>(6 * i));
    // The first segment starts the box; otherwise the origin would be drawn into it.
    lo = i == 0 ? glm::min(a, b) : glm::min(lo, glm::min(a, b));
    hi = i == 0 ? glm::max(a, b) : glm::max(hi, glm::max(a, b));
  }
  out.indexFormat = pos.size() > 65535 ? IndexFormat::UInt32 : IndexFormat::UInt16;
  out.SetBounds(Bounds::FromMinMax(lo - Vec3(half), hi + Vec3(half)));
}

MaterialPtr LineRenderer::renderMaterial() {
  if (MaterialPtr m = sharedMaterial()) return m;
  // One default is built on first need and shared by the line renderers without a material, so
  // changing it affects all of them.
  static MaterialPtr def = [] {
    auto m = std::make_shared<Material>("Particles/Alpha Blended");
    m->name = "Default-Line";
    return m;
  }();
  return def;
}

}  // namespace eng
