#include "world_maps.h"

#include <cmath>
#include <random>

#include "softbody/soft_body_geometry.h"

using eng::Vec3;
using Triangle = SoftBodyMeshCollider::Triangle;
namespace geo = SoftBodyFromPointToTriangle;

namespace {

// A planar quad a b c d (in order around it) as two triangles, its front facing `outward`.
void Quad(std::vector<Triangle>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, int surface, Vec3 outward) {
  if (geo::Dot(geo::Cross(b - a, c - a), outward) < 0) std::swap(b, d);
  out.push_back({a, b, c, (a + b + c) / 3.0f, surface});
  out.push_back({a, c, d, (a + c + d) / 3.0f, surface});
}

std::string SizeName(size_t n) {
  return n >= 1000000 ? std::to_string(n / 1000000) + "M" : std::to_string(n / 1000) + "k";
}

}  // namespace

BenchMap MakeCityMap(size_t triangles) {
  BenchMap m;
  m.name = "city_" + SizeName(triangles);
  // 57,600 triangles on a 750 m half side; a half side of 30 + 60 k keeps a block at [30, 80] x [30, 80].
  const float want = 750 * std::sqrt(triangles / 57600.0f);
  const float half = 30 + 60 * std::max(2.0f, std::round((want - 30) / 60));
  const float cell = 10;
  auto& out = m.triangles;
  // Ground: 10 m quads facing up; streets 10 m wide (x or z in [20, 30) modulo 60) are asphalt, the rest
  // grass. Blocks fill the 50 m between streets.
  for (float x = -half; x < half; x += cell)
    for (float z = -half; z < half; z += cell) {
      const bool street = std::fmod(x + 61000, 60.0f) < 10 || std::fmod(z + 61000, 60.0f) < 10;
      Quad(out, {x, 0, z}, {x + cell, 0, z}, {x + cell, 0, z + cell}, {x, 0, z + cell}, street ? 3 : 0, {0, 1, 0});
    }
  // Blocks between the streets: a kerb ring 0.15 high and a building of random height.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> height(6, 40);
  for (float bx = -half; bx < half - 50; bx += 60)
    for (float bz = -half; bz < half - 50; bz += 60) {
      const float x0 = bx + 1, x1 = bx + 49, z0 = bz + 1, z1 = bz + 49, k = 0.15f;
      Quad(out, {x0, 0, z0}, {x0, k, z0}, {x1, k, z0}, {x1, 0, z0}, 3, {0, 0, -1});  // kerb faces, outwards
      Quad(out, {x1, 0, z1}, {x1, k, z1}, {x0, k, z1}, {x0, 0, z1}, 3, {0, 0, 1});
      Quad(out, {x0, 0, z1}, {x0, k, z1}, {x0, k, z0}, {x0, 0, z0}, 3, {-1, 0, 0});
      Quad(out, {x1, 0, z0}, {x1, k, z0}, {x1, k, z1}, {x1, 0, z1}, 3, {1, 0, 0});
      Quad(out, {x0, k, z0}, {x1, k, z0}, {x1, k, z1}, {x0, k, z1}, 0, {0, 1, 0});  // block top
      const float h = height(rng), a0 = bx + 6, a1 = bx + 44, c0 = bz + 6, c1 = bz + 44;
      Quad(out, {a0, k, c0}, {a0, h, c0}, {a1, h, c0}, {a1, k, c0}, 3, {0, 0, -1});
      Quad(out, {a1, k, c1}, {a1, h, c1}, {a0, h, c1}, {a0, k, c1}, 3, {0, 0, 1});
      Quad(out, {a0, k, c1}, {a0, h, c1}, {a0, h, c0}, {a0, k, c0}, 3, {-1, 0, 0});
      Quad(out, {a1, k, c0}, {a1, h, c0}, {a1, h, c1}, {a1, k, c1}, 3, {1, 0, 0});
      Quad(out, {a0, h, c0}, {a0, h, c1}, {a1, h, c1}, {a1, h, c0}, 3, {0, 1, 0});  // roof
    }
  m.half = half;
  // On the street at x = 25, heading north; the block at [30, 80] has its building's south wall at z = 36.
  m.start = Vec3(25, 0, half > 250 ? 100 : -half + 20);
  m.driveLength = std::min(400.0f, half - 10 - m.start.z);
  m.ground = [](float, float) { return 0.0f; };
  m.crashAt = Vec3(55, 0, 36);
  m.crashIntoWall = true;
  return m;
}

BenchMap MakeTerrainMap(size_t triangles) {
  BenchMap m;
  m.name = "terrain_" + SizeName(triangles);
  const float cell = 2;
  const int n = std::max(2, static_cast<int>(std::round(std::sqrt(triangles / 2.0))));
  const float half = n * cell / 2;
  const auto height = [](float x, float z) {
    return 12 * std::sin(x / 97) * std::cos(z / 131) + 4 * std::sin((x + z) / 37) +
           0.3f * std::sin(x / 5.3f) * std::sin(z / 4.1f);
  };
  const auto corner = [half, cell, height](int i, int j) {
    const float x = -half + i * cell, z = -half + j * cell;
    return Vec3(x, height(x, z), z);
  };
  auto& out = m.triangles;
  out.reserve(2 * size_t(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const Vec3 a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1), d = corner(i, j + 1);
      const int surface = ((i / 40) + (j / 40)) % 3 == 0 ? 2 : 0;  // dirt patches in the grass
      Quad(out, a, b, c, d, surface, {0, 1, 0});
    }
  m.half = half;
  // The mesh's own height (the quads' planes), not the smooth field: a resting car touches the mesh.
  m.ground = [half, cell, n, corner](float x, float z) {
    const float u = (x + half) / cell, v = (z + half) / cell;
    const int i = std::clamp(static_cast<int>(std::floor(u)), 0, n - 1),
              j = std::clamp(static_cast<int>(std::floor(v)), 0, n - 1);
    const float fu = u - i, fv = v - j;
    const Vec3 a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1), d = corner(i, j + 1);
    // The quad's diagonal runs from a to c: triangle a b c below it (fu >= fv), a c d above.
    return fu >= fv ? a.y + fu * (b.y - a.y) + fv * (c.y - b.y) : a.y + fu * (c.y - d.y) + fv * (d.y - a.y);
  };
  m.start = Vec3(0, m.ground(0, 0), std::max(-half + 10, -200.0f));
  m.start.y = m.ground(m.start.x, m.start.z);
  m.driveLength = std::min(400.0f, half - 10 - m.start.z);
  m.crashAt = Vec3(0, 0, m.start.z + 0.5f * m.driveLength);
  return m;
}
