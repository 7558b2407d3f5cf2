#include "softbody/frame_triangles.h"

#include <algorithm>
#include <unordered_set>

#include "softbody/soft_body_geometry.h"

namespace {

uint64_t PairKey(uint32_t x, uint32_t y) {
  if (x > y) std::swap(x, y);
  return (static_cast<uint64_t>(x) << 32) | y;
}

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
  std::unordered_set<uint64_t> joined;
  joined.reserve(springs.size() * 2);
  for (size_t s = 0; s < springs.size(); ++s) {
    const auto& e = springs[s];
    if (!valid(e)) continue;
    incident[fill[e.a]++] = static_cast<int32_t>(s);
    if (e.b != e.a) incident[fill[e.b]++] = static_cast<int32_t>(s);
    joined.insert(PairKey(e.a, e.b));
  }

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
  // Cycles from vertex `from` through its springs to a vertex joined with `to`: (from, O, to).
  auto around = [&](int32_t from, int32_t to) {
    for (int32_t k = start[from]; k < start[from + 1]; ++k) {
      const auto& t = springs[incident[k]];
      const int32_t o = t.a == from ? t.b : t.a;
      if (joined.count(PairKey(o, to))) offer(from, o, to);
    }
  };
  for (const auto& s : springs) {
    if (!valid(s)) continue;
    around(s.a, s.b);
    around(s.b, s.a);
  }
  return out;
}
