#include "softbody/nearest_triangle.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

#include "softbody/soft_body_geometry.h"

using eng::Vec3;
namespace geo = SoftBodyFromPointToTriangle;

namespace {

constexpr int kLeafSize = 4;
constexpr int kMaxDepth = 96;

float SqrDistanceToTriangle(const Vec3& x, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  return geo::SqrMagnitude(geo::ClosestPointFromPointToTriangle(x, p1, p2, p3) - x);
}

// Squared distance from x to a box; zero inside.
float SqrDistanceToBox(const Vec3& x, const Vec3& mn, const Vec3& mx) {
  const float ex = std::max(std::max(mn.x - x.x, x.x - mx.x), 0.0f);
  const float ey = std::max(std::max(mn.y - x.y, x.y - mx.y), 0.0f);
  const float ez = std::max(std::max(mn.z - x.z, x.z - mx.z), 0.0f);
  return ex * ex + ey * ey + ez * ez;
}

}  // namespace

bool IsBindableTriangle(std::span<const Vec3> positions, const SoftBodyFrameTriangle& t) {
  return !geo::IsDegenerate(positions[t.p1], positions[t.p2], positions[t.p3]);
}

int SoftBodyNearestTriangle::NearestByScan(std::span<const Vec3> positions,
                                           std::span<const SoftBodyFrameTriangle> triangles, const Vec3& x) {
  float best = FLT_MAX;
  int bestIndex = -1;
  for (size_t i = 0; i < triangles.size(); ++i) {
    const auto& t = triangles[i];
    if (!IsBindableTriangle(positions, t)) continue;
    const float d = SqrDistanceToTriangle(x, positions[t.p1], positions[t.p2], positions[t.p3]);
    if (d < best) {
      best = d;
      bestIndex = static_cast<int>(i);
    }
  }
  return bestIndex;
}

void SoftBodyNearestTriangle::Build(std::span<const Vec3> positions, std::span<const SoftBodyFrameTriangle> triangles) {
  positions_ = positions;
  triangles_ = triangles;
  nodes_.clear();
  tris_.clear();
  slot_.assign(triangles.size(), -1);

  Vec3 fmin(FLT_MAX), fmax(-FLT_MAX);
  for (const auto& t : triangles)
    for (int32_t v : {t.p1, t.p2, t.p3}) {
      fmin = glm::min(fmin, positions[v]);
      fmax = glm::max(fmax, positions[v]);
    }
  if (triangles.empty()) return;
  const float grow = std::max(glm::length(fmax - fmin), 1.0f);
  queryMin_ = fmin - Vec3(grow);
  queryMax_ = fmax + Vec3(grow);
  const float magnitude = std::max(glm::length(glm::max(glm::abs(queryMin_), glm::abs(queryMax_))), 1.0f);
  const float extent = glm::length(queryMax_ - queryMin_);

  std::vector<Vec3> mn, mx, centre;
  for (size_t i = 0; i < triangles.size(); ++i) {
    const auto& t = triangles[i];
    const Vec3 &p1 = positions[t.p1], &p2 = positions[t.p2], &p3 = positions[t.p3];
    const float cross = std::sqrt(geo::SqrMagnitude(geo::Cross(p2 - p1, p3 - p1)));
    if (!(cross > 0.00001f)) continue;
    const float edge = std::sqrt(std::max({geo::SqrMagnitude(p2 - p1), geo::SqrMagnitude(p3 - p2), geo::SqrMagnitude(p1 - p3)}));
    // Rounding of the closest point: ulps of the magnitude, and the tilt of the rounded normal
    // (about edge x ulp(magnitude) / |cross|) carried over the distance of the query.
    const float pad = 1e-4f + 1e-5f * magnitude + 4e-6f * edge * magnitude * extent / cross;
    Vec3 a, b;
    geo::GetAABBForTriangle(p1, p2, p3, a, b);
    mn.push_back(a - Vec3(pad));
    mx.push_back(b + Vec3(pad));
    centre.push_back((a + b) * 0.5f);
    tris_.push_back({p1, p2, p3, geo::TriangleUnitNormal(p1, p2, p3), pad, static_cast<int32_t>(i)});
  }
  if (tris_.empty()) return;
  nodes_.reserve(2 * tris_.size() / kLeafSize + 2);
  BuildTree(mn, mx, centre);
  for (size_t k = 0; k < tris_.size(); ++k) slot_[tris_[k].index] = static_cast<int32_t>(k);
}

// Median split on the widest axis of the centres; leaves of at most kLeafSize triangles. Node 0 is the
// root; children of a node are stored side by side.
void SoftBodyNearestTriangle::BuildTree(std::vector<Vec3>& mn, std::vector<Vec3>& mx, std::vector<Vec3>& centre) {
  struct Item {
    int32_t node, begin, end, depth;
  };
  // The split works on a permutation of the candidates; the records are put in its order at the end.
  std::vector<int32_t> order(tris_.size());
  std::iota(order.begin(), order.end(), 0);
  nodes_.push_back({});
  std::vector<Item> work{{0, 0, static_cast<int32_t>(tris_.size()), 0}};
  while (!work.empty()) {
    const Item it = work.back();
    work.pop_back();
    Vec3 bmin(FLT_MAX), bmax(-FLT_MAX), cmin(FLT_MAX), cmax(-FLT_MAX);
    for (int32_t k = it.begin; k < it.end; ++k) {
      const int32_t i = order[k];
      bmin = glm::min(bmin, mn[i]);
      bmax = glm::max(bmax, mx[i]);
      cmin = glm::min(cmin, centre[i]);
      cmax = glm::max(cmax, centre[i]);
    }
    Node& node = nodes_[it.node];
    node.mn = bmin;
    node.mx = bmax;
    if (it.end - it.begin <= kLeafSize || it.depth >= kMaxDepth) {
      node.first = it.begin;
      node.count = it.end - it.begin;
      continue;
    }
    const Vec3 span = cmax - cmin;
    const int axis = span.x >= span.y && span.x >= span.z ? 0 : (span.y >= span.z ? 1 : 2);
    const int32_t mid = (it.begin + it.end) / 2;
    std::nth_element(order.begin() + it.begin, order.begin() + mid, order.begin() + it.end, [&](int32_t a, int32_t b) {
      return centre[a][axis] < centre[b][axis] || (centre[a][axis] == centre[b][axis] && a < b);
    });
    const int32_t left = static_cast<int32_t>(nodes_.size());
    node.first = left;
    node.count = 0;
    nodes_.push_back({});
    nodes_.push_back({});
    work.push_back({left, it.begin, mid, it.depth + 1});
    work.push_back({left + 1, mid, it.end, it.depth + 1});
  }
  std::vector<Tri> sorted;
  sorted.reserve(tris_.size());
  for (int32_t i : order) sorted.push_back(tris_[i]);
  tris_ = std::move(sorted);
}

int SoftBodyNearestTriangle::Nearest(const Vec3& x, int hint) const {
  if (nodes_.empty()) return -1;
  if (!geo::IsVertexInsideAABB(x, queryMin_, queryMax_)) return NearestByScan(positions_, triangles_, x);
  float best = FLT_MAX;
  int bestIndex = -1;
  auto consider = [&](const Tri& t) {
    // The plane bound: a computed closest point lies within `pad` of the triangle, so its distance is at
    // least the plane distance less `pad`.
    const float plane = std::abs(geo::Dot(x - t.p1, t.normal)) - t.pad;
    if (plane > 0 && plane * plane > best) return;
    const float d = SqrDistanceToTriangle(x, t.p1, t.p2, t.p3);
    if (d < best || (d == best && bestIndex >= 0 && t.index < bestIndex)) {
      best = d;
      bestIndex = t.index;
    }
  };
  if (hint >= 0 && hint < static_cast<int>(slot_.size()) && slot_[hint] >= 0) consider(tris_[slot_[hint]]);
  // Each entry keeps its node's box distance, computed once when pushed.
  struct Entry {
    int32_t node;
    float distance;
  };
  Entry stack[2 * kMaxDepth + 4];
  int top = 0;
  stack[top++] = {0, 0.0f};
  while (top > 0) {
    const Entry e = stack[--top];
    if (e.distance > best) continue;
    const Node& node = nodes_[e.node];
    if (node.count > 0) {
      for (int32_t i = node.first; i < node.first + node.count; ++i) consider(tris_[i]);
      continue;
    }
    // Nearer child last on the stack, so it is searched first.
    const int32_t l = node.first, r = node.first + 1;
    const float dl = SqrDistanceToBox(x, nodes_[l].mn, nodes_[l].mx);
    const float dr = SqrDistanceToBox(x, nodes_[r].mn, nodes_[r].mx);
    if (dl <= dr) {
      stack[top++] = {r, dr};
      stack[top++] = {l, dl};
    } else {
      stack[top++] = {l, dl};
      stack[top++] = {r, dr};
    }
  }
  return bestIndex;
}
