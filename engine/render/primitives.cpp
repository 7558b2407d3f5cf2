/*
 * Builds the vertices, uvs and indices of a primitive in local vectors and hands them to a new
 * mesh. The flat shapes go through AddQuad, which appends one quad per call, while the sphere is a
 * latitude and longitude grid. Normals, tangents and bounds are computed last, from the finished
 * geometry.
 */
#include "engine/render/primitives.h"

#include <cmath>

namespace eng {

namespace {

// A quad of corners c - r - u, c - r + u, c + r + u, c + r - u: clockwise seen from the side the normal
// r x u points to (left-handed).
void AddQuad(std::vector<Vec3>& v, std::vector<Vec2>& uv, std::vector<uint32_t>& idx, const Vec3& c, const Vec3& r,
             const Vec3& u) {
  // Taken before the insert, so the indices start at this quad's own corners: the cube's second
  // face starts at 4.
  const uint32_t b = static_cast<uint32_t>(v.size());
  v.insert(v.end(), {c - r - u, c - r + u, c + r + u, c + r - u});
  uv.insert(uv.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(b + i);
}

}  // namespace

MeshPtr CreatePrimitiveMesh(PrimitiveType type) {
  auto m = std::make_shared<Mesh>();
  std::vector<Vec3> v;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
  switch (type) {
    case PrimitiveType::Cube: {
      m->name = "Cube";
      // Each face seen from outside: right and up along the face.
      const Vec3 faces[6][3] = {{{0, 0, -.5f}, {.5f, 0, 0}, {0, .5f, 0}},  {{0, 0, .5f}, {-.5f, 0, 0}, {0, .5f, 0}},
                                {{.5f, 0, 0}, {0, 0, .5f}, {0, .5f, 0}},   {{-.5f, 0, 0}, {0, 0, -.5f}, {0, .5f, 0}},
                                {{0, .5f, 0}, {.5f, 0, 0}, {0, 0, .5f}},   {{0, -.5f, 0}, {.5f, 0, 0}, {0, 0, -.5f}}};
      for (const auto& f : faces) AddQuad(v, uv, idx, f[0], f[1], f[2]);
      break;
    }
    case PrimitiveType::Plane:
      m->name = "Plane";
      // r and u are half extents, so 5 gives a side of 10.
      AddQuad(v, uv, idx, Vec3(0), Vec3(5, 0, 0), Vec3(0, 0, 5));
      break;
    case PrimitiveType::Quad:
      m->name = "Quad";
      AddQuad(v, uv, idx, Vec3(0), Vec3(.5f, 0, 0), Vec3(0, .5f, 0));
      break;
    case PrimitiveType::Sphere: {
      m->name = "Sphere";
      constexpr int kLon = 32, kLat = 16;
      // Both loops include their end, giving 17 x 33 vertices. Column 32 repeats the positions of
      // column 0 with u = 1 instead of 0, so the texture does not run backwards across the seam.
      for (int y = 0; y <= kLat; ++y)
        for (int x = 0; x <= kLon; ++x) {
          const float th = 3.14159265f * y / kLat, ph = 6.2831853f * x / kLon;
          v.push_back(Vec3(std::sin(th) * std::sin(ph), -std::cos(th), -std::sin(th) * std::cos(ph)) * 0.5f);
          uv.push_back({static_cast<float>(x) / kLon, static_cast<float>(y) / kLat});
        }
      for (int y = 0; y < kLat; ++y)
        for (int x = 0; x < kLon; ++x) {
          // b is the vertex one row above a: for x = 0, y = 0 they are 0 and 33.
          const uint32_t a = y * (kLon + 1) + x, b = a + kLon + 1;
          for (uint32_t i : {a, b, b + 1, a, b + 1, a + 1}) idx.push_back(i);
        }
      break;
    }
  }
  m->SetVertices(std::move(v));
  m->SetUVs(std::move(uv));
  m->SetTriangles(std::move(idx), 0);
  m->RecalculateNormals();
  m->RecalculateTangents();
  m->RecalculateBounds();
  return m;
}

}  // namespace eng
