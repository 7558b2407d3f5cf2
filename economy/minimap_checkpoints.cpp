/*
 * Finds a route over the checkpoint graph. FindRoute snaps both ends to checkpoints, spreads
 * distances from the start, then walks the predecessors back from the end and reverses them. The
 * working values live in the checkpoints themselves, so a new search overwrites the previous
 * one's.
 */
#include "economy/minimap_checkpoints.h"

#include <algorithm>
#include <deque>

#include "engine/core/transform.h"

void minimap_checkpoints::Start() { pos = transform()->position(); }

namespace {

minimap_checkpoints* Nearest(const std::vector<minimap_checkpoints*>& points, const eng::Vec3& at) {
  minimap_checkpoints* best = nullptr;
  float bestD = std::numeric_limits<float>::infinity();
  for (minimap_checkpoints* p : points) {
    const eng::Vec3 d = p->pos - at;
    const float d2 = glm::dot(d, d);
    if (!best || d2 < bestD) best = p, bestD = d2;
  }
  return best;
}

}  // namespace

std::vector<minimap_checkpoints*> FindRoute(const std::vector<minimap_checkpoints*>& points, const eng::Vec3& from,
                                            const eng::Vec3& to) {
  for (minimap_checkpoints* p : points) {
    p->last = nullptr;
    p->minrast = std::numeric_limits<float>::infinity();
  }
  minimap_checkpoints* s = Nearest(points, from);
  minimap_checkpoints* e = Nearest(points, to);
  if (!s || !e) return {};
  s->minrast = 0;
  std::deque<minimap_checkpoints*> queue{s};
  while (!queue.empty()) {
    minimap_checkpoints* c = queue.front();
    queue.pop_front();
    for (const auto& h : c->next) {
      minimap_checkpoints* n = h.get();
      if (!n) continue;
      const float via = c->minrast + glm::length(c->pos - n->pos);
      // The strict comparison lets a loop of roads die out, because coming back round is never
      // shorter. It also keeps the start, at 0, without a predecessor.
      if (n->minrast > via) {
        n->minrast = via;
        n->last = c;
        queue.push_back(n);
      }
    }
  }
  // The start has no predecessor either, so it must be excluded from the unreachable test.
  if (e != s && !e->last) return {};
  std::vector<minimap_checkpoints*> route;
  for (minimap_checkpoints* c = e; c && route.size() <= points.size(); c = c == s ? nullptr : c->last) route.push_back(c);
  std::reverse(route.begin(), route.end());
  return route;
}
