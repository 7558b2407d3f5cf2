// What a traffic run must keep true, measured frame by frame over a bot pool: bots stay on the road
// and near their route (the segment from the waypoint they left to their target, or the one before),
// never overlap, never pass a light's stop waypoint while it says stop, and do wait and go at lights.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/collider.h"
#include "traffic/bot_ai.h"
#include "traffic/bot_spawn.h"
#include "traffic/realspeed.h"

namespace trafficcheck {

struct Stats {
  float worstRoute = 0;   // m from the driven segment
  float lowest = 1e9f;    // lowest bot origin height, m
  int overlaps = 0;       // bot pairs whose boxes intersect, summed over frames
  int passedRed = 0;        // frames with a bot past a light's stop waypoint while it says stop
  int waitedAtRed = 0;      // frames with a bot standing at a light's stop waypoint that says stop
  int passedHeldPoint = 0;  // bots that waited at a light and then went on
  int maxPlaced = 0;
  long placedFrames = 0;  // sum over frames of the bots placed
  std::string worstRouteAt;  // the segment where worstRoute was seen
};

// Ground-plane boxes of two bots intersect (separating axes of two rectangles).
inline bool BoxesOverlap(eng::GameObject* a, eng::GameObject* b) {
  auto rect = [](eng::GameObject* g, eng::Vec2 c[4]) {
    const auto* box = g->GetComponent<eng::BoxCollider>();
    const eng::Vec3 h = box->size() * 0.5f - eng::Vec3(0.05f);
    eng::Transform* t = g->transform();
    const eng::Vec3 centre = t->TransformPoint(box->center());
    const eng::Vec3 f = t->forward() * h.z, r = t->right() * h.x;
    const eng::Vec3 k[4] = {centre + f + r, centre + f - r, centre - f - r, centre - f + r};
    for (int i = 0; i < 4; ++i) c[i] = {k[i].x, k[i].z};
  };
  eng::Vec2 p[4], q[4];
  rect(a, p);
  rect(b, q);
  for (const eng::Vec2* poly : {p, q})
    for (int i = 0; i < 4; ++i) {
      const eng::Vec2 e = poly[(i + 1) % 4] - poly[i], n(-e.y, e.x);
      float pmin = 1e30f, pmax = -1e30f, qmin = 1e30f, qmax = -1e30f;
      for (int k = 0; k < 4; ++k) {
        pmin = std::min(pmin, glm::dot(p[k], n)), pmax = std::max(pmax, glm::dot(p[k], n));
        qmin = std::min(qmin, glm::dot(q[k], n)), qmax = std::max(qmax, glm::dot(q[k], n));
      }
      if (pmax < qmin || qmax < pmin) return false;
    }
  return true;
}

inline float SegmentDistance(const eng::Vec3& p, const eng::Vec3& a, const eng::Vec3& b) {
  const eng::Vec2 P(p.x, p.z), A(a.x, a.z), B(b.x, b.z), AB = B - A;
  const float len2 = glm::dot(AB, AB);
  const float t = len2 > 0 ? std::clamp(glm::dot(P - A, AB) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(P - (A + AB * t));
}

class Monitor {
 public:
  // Waypoints held by traffic lights: bots must stop there while they say stop.
  std::unordered_set<const pointNext*> lightHeld;

  void Frame(const bot_spawn& spawner) {
    std::vector<eng::GameObject*> placed;
    for (const auto* group : {&spawner.Bots1, &spawner.Bots2})
      for (eng::GameObject* b : *group)
        if (b->activeSelf() && b->GetComponent<bot_AI>()->target) placed.push_back(b);
    stats.maxPlaced = std::max(stats.maxPlaced, static_cast<int>(placed.size()));
    stats.placedFrames += static_cast<long>(placed.size());
    for (eng::GameObject* b : placed) {
      const bot_AI* ai = b->GetComponent<bot_AI>();
      const pointNext* target = ai->target.get();
      Track& tr = tracks_[b];
      const eng::Vec3 now = b->transform()->position();
      // Placed this frame: it was parked before, or parked and placed again in one frame (a jump).
      if (tr.lastFrame != frame_ - 1 || glm::distance(now, tr.lastPos) > 10) {
        // It starts on a spawn point, which it may already have left for the next target.
        tr.before = tr.from = b->transform()->position();
        tr.fromName = "spawn";
        tr.target = target;
        tr.heldBefore = false;
      } else if (tr.target != target) {
        if (tr.heldBefore) ++stats.passedHeldPoint;
        tr.before = tr.from;
        tr.from = tr.target->pos;
        tr.fromName = tr.target->gameObject()->name();
        tr.target = target;
        tr.heldBefore = false;
      }
      tr.lastFrame = frame_;
      tr.lastPos = now;
      const eng::Vec3 p = b->transform()->position();
      stats.lowest = std::min(stats.lowest, p.y);
      // A waypoint counts as reached up to 10 m before it, so the bot may still be on the segment before.
      const float off = std::min(SegmentDistance(p, tr.from, target->pos), SegmentDistance(p, tr.before, tr.from));
      if (off > stats.worstRoute) {
        stats.worstRoute = off;
        stats.worstRouteAt = tr.fromName + " -> " + target->gameObject()->name();
      }
      if (target->stop && lightHeld.count(target)) {
        const eng::Vec3 ahead = target->rot * eng::kForward;
        if (glm::dot(p - target->pos, ahead) > 1.0f) ++stats.passedRed;
        if (b->GetComponent<realspeed>()->SpeedAbs < 0.5f && glm::distance(p, target->pos) < 12) {
          ++stats.waitedAtRed;
          tr.heldBefore = true;
        }
      }
    }
    ++frame_;
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t k = i + 1; k < placed.size(); ++k)
        if (glm::distance(placed[i]->transform()->position(), placed[k]->transform()->position()) < 6 &&
            BoxesOverlap(placed[i], placed[k]))
          ++stats.overlaps;
  }
  Stats stats;

 private:
  struct Track {
    eng::Vec3 before{0, 0, 0};  // where the segment before started
    eng::Vec3 from{0, 0, 0};    // where the driven segment starts
    std::string fromName;
    const pointNext* target = nullptr;
    bool heldBefore = false;
    long lastFrame = -2;
    eng::Vec3 lastPos{0, 0, 0};
  };
  long frame_ = 0;
  std::unordered_map<const eng::GameObject*, Track> tracks_;
};

}  // namespace trafficcheck
