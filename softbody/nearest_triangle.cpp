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

float SqrDistanceToBox(const Vec3& x, const Vec3& mn, const Vec3& mx) {
  float d = 0;
  for (int i = 0; i < 3; ++i) {
    const float lo = mn[i] - x[i], hi = x[i] - mx[i];
    const float e = lo > 0 ? lo : (hi > 0 ? hi : 0.0f);
    d += e * e;
  }
  return d;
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
    tris_.push_back({p1, p2, p3, static_cast<int32_t>(i)});
  }
  if (tris_.empty()) return;
  nodes_.reserve(2 * tris_.size() / kLeafSize + 2);
  BuildTree(mn, mx, centre);
}

// Median split on the widest axis of the centres; leaves of at most kLeafSize triangles. Node 0 is the
// root; children of a node are stored side by side.
void SoftBodyNearestTriangle::BuildTree(std::vector<Vec3>& mn, std::vector<Vec3>& mx, std::vector<Vec3>& centre) {
  struct Item {
    int32_t node, begin, end, depth;
  };
  nodes_.push_back({});
  std::vector<Item> work{{0, 0, static_cast<int32_t>(tris_.size()), 0}};
  while (!work.empty()) {
    const Item it = work.back();
    work.pop_back();
    Vec3 bmin(FLT_MAX), bmax(-FLT_MAX), cmin(FLT_MAX), cmax(-FLT_MAX);
    for (int32_t i = it.begin; i < it.end; ++i) {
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
    std::vector<int32_t> order(it.end - it.begin);
    std::iota(order.begin(), order.end(), it.begin);
    std::nth_element(order.begin(), order.begin() + (mid - it.begin), order.end(), [&](int32_t a, int32_t b) {
      return centre[a][axis] < centre[b][axis] || (centre[a][axis] == centre[b][axis] && tris_[a].index < tris_[b].index);
    });
    std::vector<Tri> t2;
    std::vector<Vec3> mn2, mx2, c2;
    for (int32_t k : order) {
      t2.push_back(tris_[k]);
      mn2.push_back(mn[k]);
      mx2.push_back(mx[k]);
      c2.push_back(centre[k]);
    }
    std::copy(t2.begin(), t2.end(), tris_.begin() + it.begin);
    std::copy(mn2.begin(), mn2.end(), mn.begin() + it.begin);
    std::copy(mx2.begin(), mx2.end(), mx.begin() + it.begin);
    std::copy(c2.begin(), c2.end(), centre.begin() + it.begin);
    const int32_t left = static_cast<int32_t>(nodes_.size());
    nodes_[it.node].first = left;
    nodes_[it.node].count = 0;
    nodes_.push_back({});
    nodes_.push_back({});
    work.push_back({left, it.begin, mid, it.depth + 1});
    work.push_back({left + 1, mid, it.end, it.depth + 1});
  }
}

int SoftBodyNearestTriangle::Nearest(const Vec3& x) const {
  if (nodes_.empty()) return -1;
  if (!geo::IsVertexInsideAABB(x, queryMin_, queryMax_)) return NearestByScan(positions_, triangles_, x);
  float best = FLT_MAX;
  int bestIndex = -1;
  int32_t stack[2 * kMaxDepth + 4];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes_[stack[--top]];
    if (SqrDistanceToBox(x, node.mn, node.mx) > best) continue;
    if (node.count > 0) {
      for (int32_t i = node.first; i < node.first + node.count; ++i) {
        const Tri& t = tris_[i];
        const float d = SqrDistanceToTriangle(x, t.p1, t.p2, t.p3);
        if (d < best || (d == best && bestIndex >= 0 && t.index < bestIndex)) {
          best = d;
          bestIndex = t.index;
        }
      }
      continue;
    }
    // Nearer child last on the stack, so it is searched first.
    const int32_t l = node.first, r = node.first + 1;
    const float dl = SqrDistanceToBox(x, nodes_[l].mn, nodes_[l].mx);
    const float dr = SqrDistanceToBox(x, nodes_[r].mn, nodes_[r].mx);
    if (dl <= dr) {
      stack[top++] = r;
      stack[top++] = l;
    } else {
      stack[top++] = l;
      stack[top++] = r;
    }
  }
  return bestIndex;
}
