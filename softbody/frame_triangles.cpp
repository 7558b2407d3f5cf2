#include "softbody/frame_triangles.h"

#include <algorithm>
#include <unordered_set>

#include "softbody/soft_body_geometry.h"

namespace {

// Hash of an unordered triple; the set below compares the sorted triple itself, so collisions are harmless.
struct Triple {
  uint32_t v[3];
  bool operator==(const Triple& o) const { return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2]; }
};
struct TripleHash {
  size_t operator()(const Triple& t) const {
    uint64_t h = t.v[0] * 0x9E3779B97F4A7C15ull;
    h ^= (t.v[1] + 0x7F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    h ^= (t.v[2] + 0x94D049BBull) * 0x94D049BB133111EBull;
    return static_cast<size_t>(h ^ (h >> 31));
  }
};

}  // namespace

std::vector<SoftBodyFrameTriangle> GetFullTrianglesFromSprings(std::span<const eng::Vec3> positions,
                                                               std::span<const SoftBodyFrameEdge> springs) {
  const int32_t nv = static_cast<int32_t>(positions.size());
  auto valid = [nv](const SoftBodyFrameEdge& e) { return e.a >= 0 && e.a < nv && e.b >= 0 && e.b < nv; };

  // Springs at each vertex, in spring order (CSR); a spring joining a vertex to itself is listed once.
  std::vector<int32_t> start(nv + 1, 0);
  for (const auto& e : springs)
    if (valid(e)) {
      ++start[e.a + 1];
      if (e.b != e.a) ++start[e.b + 1];
    }
  for (int32_t i = 0; i < nv; ++i) start[i + 1] += start[i];
  std::vector<int32_t> fill(start.begin(), start.end() - 1), incident(start[nv]);
  for (size_t s = 0; s < springs.size(); ++s) {
    const auto& e = springs[s];
    if (!valid(e)) continue;
    incident[fill[e.a]++] = static_cast<int32_t>(s);
    if (e.b != e.a) incident[fill[e.b]++] = static_cast<int32_t>(s);
  }
  auto other = [&](int32_t spring, int32_t from) {
    const auto& t = springs[spring];
    return t.a == from ? t.b : t.a;
  };

  std::vector<SoftBodyFrameTriangle> out;
  std::unordered_set<Triple, TripleHash> offered;
  offered.reserve(springs.size() * 4);
  auto offer = [&](int32_t x, int32_t y, int32_t z) {
    Triple t{{static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z)}};
    std::sort(t.v, t.v + 3);
    // A triple is judged at its first offer; the distance rule gives the same answer at every offer.
    if (!offered.insert(t).second) return;
    using SoftBodyFromPointToTriangle::SqrMagnitude;
    const eng::Vec3 &px = positions[x], &py = positions[y], &pz = positions[z];
    if (SqrMagnitude(px - py) < 1e-10f || SqrMagnitude(py - pz) < 1e-10f || SqrMagnitude(pz - px) < 1e-10f) return;
    out.push_back({x, y, z});
  };
  // joined[v] == stamp: v shares a spring with the vertex last stamped.
  std::vector<uint32_t> joined(nv, 0);
  uint32_t stamp = 0;
  // Cycles from vertex `from` through its springs to a vertex joined with `to`: (from, O, to).
  auto around = [&](int32_t from, int32_t to) {
    ++stamp;
    for (int32_t k = start[to]; k < start[to + 1]; ++k) joined[other(incident[k], to)] = stamp;
    for (int32_t k = start[from]; k < start[from + 1]; ++k) {
      const int32_t o = other(incident[k], from);
      if (joined[o] == stamp) offer(from, o, to);
    }
  };
  for (const auto& s : springs) {
    if (!valid(s)) continue;
    around(s.a, s.b);
    around(s.b, s.a);
  }
  return out;
}
