/*
 * Builds a car-shaped soft body from formulas and a seeded random generator, with no files to
 * read. The shape builders return bare points and springs; a shared step in MakeBenchCar then
 * gives the points global ids, fills the part's frame and scatters mesh points over the frame's
 * triangles. One generator runs through all parts in turn, so adding or reordering parts changes
 * the mesh points of the parts that follow.
 */
#include "car_fixture.h"

#include <cmath>
#include <random>

#include "softbody/soft_body_geometry.h"

using eng::Vec3;
namespace geo = SoftBodyFromPointToTriangle;

namespace {

// Springs index the points of their own part from 0; the global ids are added later, in
// MakeBenchCar.
struct PartBuilder {
  std::vector<Vec3> p;
  std::vector<SoftBodyFrameEdge> s;
};

// Surface lattice of an ni x nj x nk box (lattice steps), with axis springs on the surface and one
// diagonal per face cell; `shape` maps lattice coordinates to world.
template <class Shape>
PartBuilder BoxShell(int ni, int nj, int nk, const Shape& shape) {
  PartBuilder b;
  // -1 marks a lattice point inside the box. It gets no vertex, and the spring pass below skips
  // it.
  std::vector<int> id((ni + 1) * (nj + 1) * (nk + 1), -1);
  auto at = [&](int i, int j, int k) -> int& { return id[(i * (nj + 1) + j) * (nk + 1) + k]; };
  auto boundary = [&](int i, int j, int k) { return i == 0 || i == ni || j == 0 || j == nj || k == 0 || k == nk; };
  for (int i = 0; i <= ni; ++i)
    for (int j = 0; j <= nj; ++j)
      for (int k = 0; k <= nk; ++k)
        if (boundary(i, j, k)) {
          at(i, j, k) = static_cast<int>(b.p.size());
          b.p.push_back(shape(i, j, k));
        }
  // Callers only step upwards from an existing point, so the upper bounds are the only ones to
  // check, and no spring is added twice.
  auto link = [&](int i0, int j0, int k0, int i1, int j1, int k1) {
    if (i1 > ni || j1 > nj || k1 > nk) return;
    const int a = at(i0, j0, k0), c = at(i1, j1, k1);
    if (a >= 0 && c >= 0) b.s.push_back({a, c});
  };
  for (int i = 0; i <= ni; ++i)
    for (int j = 0; j <= nj; ++j)
      for (int k = 0; k <= nk; ++k) {
        if (at(i, j, k) < 0) continue;
        // With ni = 1, as in the doors, every point is on the surface, so this spring ties the two
        // layers together.
        link(i, j, k, i + 1, j, k);
        link(i, j, k, i, j + 1, k);
        link(i, j, k, i, j, k + 1);
        // A diagonal is added only when both its ends lie on the same outer face, so none cuts
        // through the box.
        if (k == 0 || k == nk) link(i, j, k, i + 1, j + 1, k);
        if (j == 0 || j == nj) link(i, j, k, i + 1, j, k + 1);
        if (i == 0 || i == ni) link(i, j, k, i, j + 1, k + 1);
      }
  return b;
}

// A wheel: 32 angle steps, rim and tyre on both sides (64 vertices), with ring, cross and diagonal springs.
PartBuilder Wheel(Vec3 centre, float radius) {
  PartBuilder b;
  const int n = 32;
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < n; ++k) {
      const float a = 6.2831853f * k / n;
      // Odd k gets the full radius. As n is even, side * n + k is odd for the same points, and
      // MakeBenchCar marks rubber by that parity alone, so keep n even.
      const float r = k % 2 ? radius : radius * 0.7f;  // alternate rim and tyre
      b.p.push_back(centre + Vec3(side ? 0.1f : -0.1f, r * std::cos(a), r * std::sin(a)));
    }
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < n; ++k) {
      // The modulo closes the ring: k = 31 links to 0 and 1. A step of one joins rim to tyre, a
      // step of two joins points of the same kind.
      const int a = side * n + k, c = side * n + (k + 1) % n, d = side * n + (k + 2) % n;
      b.s.push_back({a, c});
      b.s.push_back({a, d});
      if (side == 0) {
        b.s.push_back({a, n + k});
        b.s.push_back({a, n + (k + 1) % n});
      }
    }
  return b;
}

void AddMesh(BenchPart& part, size_t count, std::mt19937& rng) {
  const auto& f = *part.frame;
  const auto& tris = f.Triangles();
  // The frame must have at least one triangle: with none, size() - 1 wraps round to a huge upper
  // bound.
  std::uniform_int_distribution<size_t> pick(0, tris.size() - 1);
  std::uniform_real_distribution<float> u(0, 1), off(-0.02f, 0.04f);
  for (size_t i = 0; i < count; ++i) {
    const auto& t = tris[pick(rng)];
    const Vec3 &p1 = f.positions[t.p1], &p2 = f.positions[t.p2], &p3 = f.positions[t.p3];
    Vec3 n = geo::TriangleUnitNormal(p1, p2, p3);
    // A zero normal would put the normal point on the vertex itself, so straight up stands in for
    // it.
    if (n == Vec3(0)) n = Vec3(0, 1, 0);
    Vec3 x;
    switch (i % 16) {
      case 0: x = p1; break;                     // on a frame vertex
      case 1: x = (p1 + p2) * 0.5f; break;       // on a frame edge
      default: {
        float a = u(rng), b = u(rng);
        // Folds the outer half of the unit square back into the triangle: a = 0.8, b = 0.6 becomes
        // 0.2 and 0.4.
        if (a + b > 1) a = 1 - a, b = 1 - b;
        x = p1 + (p2 - p1) * a + (p3 - p1) * b + n * off(rng);
      }
    }
    const Vec3 t0 = glm::normalize(p2 - p1);
    part.x.push_back(x);
    part.normalPoints.push_back(x + n);
    part.tangentPoints.push_back(x + t0);
    part.tangentW.push_back(i % 3 ? 1.0f : -1.0f);
  }
}

}  // namespace

BenchCar MakeBenchCar() {
  BenchCar car;
  // The fixed seed repeats the same car on every run with the same standard library.
  std::mt19937 rng(2024);
  auto add = [&](PartBuilder b, size_t meshCount, bool tyre) {
    BenchPart part;
    part.frame = std::make_shared<SoftBodyPartFrame>();
    std::vector<int32_t> ids;
    for (size_t i = 0; i < b.p.size(); ++i) {
      // Ids are handed out in part order: the shell's 2,964 points take 0 to 2963, the first
      // door's 216 take 2964 to 3179.
      ids.push_back(static_cast<int32_t>(car.positions.size()));
      car.positions.push_back(b.p[i]);
      car.rubber.push_back(tyre && (i % 2) ? 1 : 0);
    }
    part.frame->positions = b.p;
    part.frame->globalIDs = ids;
    part.frame->springs = b.s;
    // AddMesh reads the frame's positions and triangles, so the frame must be filled before this
    // call.
    AddMesh(part, meshCount, rng);
    car.meshVertices += meshCount;
    car.partVertices.push_back(ids);
    car.parts.push_back(std::move(part));
  };
  // Body: 4.2 m long (z), 1.7 wide (x), 1.3 high (y) above a 0.25 m ground clearance; the upper half is
  // drawn in towards a cabin.
  const int ni = 17, nj = 13, nk = 42;
  add(BoxShell(ni, nj, nk,
               [&](int i, int j, int k) {
                 // h runs from 0 at the floor to 1 at the roof. Both tapers are 1 at h = 0.5, so
                 // the walls have no step there; at the roof they reach 0.7 and 0.55, which leaves
                 // a half width of 0.595 m.
                 const float h = static_cast<float>(j) / nj;
                 const float taper = h > 0.5f ? 1.0f - 0.6f * (h - 0.5f) : 1.0f;
                 const float zTaper = h > 0.5f ? 1.0f - 0.9f * (h - 0.5f) : 1.0f;
                 return Vec3((i * 0.1f - 0.85f) * taper, 0.25f + j * 0.1f, (k * 0.1f - 2.1f) * zTaper);
               }),
      24000, false);
  // Panels: doors, hood and trunk, two layers 2 cm apart, just outside the shell.
  for (int d = 0; d < 4; ++d) {
    const float side = d % 2 ? 1 : -1, z0 = d < 2 ? -0.9f : 0.2f;
    add(BoxShell(1, 8, 11,
                 [&](int i, int j, int k) { return Vec3(side * (0.87f + 0.02f * i), 0.3f + j * 0.07f, z0 + k * 0.07f); }),
        1500, false);
  }
  for (int h = 0; h < 2; ++h) {
    const float z0 = h ? 1.2f : -2.0f;
    add(BoxShell(12, 1, 10, [&](int i, int j, int k) { return Vec3(-0.7f + i * 0.115f, 0.96f + 0.02f * j, z0 + k * 0.08f); }),
        1500, false);
  }
  for (int w = 0; w < 4; ++w) {
    const Vec3 c(w % 2 ? 0.8f : -0.8f, 0.32f, w < 2 ? -1.35f : 1.35f);
    add(Wheel(c, 0.32f), 1500, true);
  }
  return car;
}
