#include "engine/render/line_renderer.h"

#include "engine/core/transform.h"

namespace eng {

void LineRenderer::BuildMesh(const Vec3& cameraPos, Mesh& out) const {
  const size_t n = positions_.size();
  std::vector<Vec3> pos;
  std::vector<Color> col;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
  if (n >= 2) {
    std::vector<Vec3> w(n);
    for (size_t i = 0; i < n; ++i) w[i] = useWorldSpace || !transform() ? positions_[i] : transform()->TransformPoint(positions_[i]);
    pos.reserve(n * 2);
    Bounds b{w[0], Vec3(0)};
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n - 1);
      Vec3 along = w[std::min(i + 1, n - 1)] - w[i > 0 ? i - 1 : 0];
      if (glm::dot(along, along) < 1e-20f) along = Vec3(1, 0, 0);
      Vec3 side = glm::cross(along, cameraPos - w[i]);
      const float l = glm::length(side);
      side = l > 1e-20f ? side / l : Vec3(0, 1, 0);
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

MaterialPtr LineRenderer::renderMaterial() {
  if (MaterialPtr m = sharedMaterial()) return m;
  static MaterialPtr def = [] {
    auto m = std::make_shared<Material>("Particles/Alpha Blended");
    m->name = "Default-Line";
    return m;
  }();
  return def;
}

}  // namespace eng
