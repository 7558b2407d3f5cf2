/*
 * Turns a target position into a route and keeps its icons in step with the map. Set targetrealpos
 * before calling FindWay, which searches the graph and rebuilds the segment objects. LateUpdate
 * then only moves, turns and scales them, reading the scale and origin from the minimap.
 */
#include "economy/minimap_gps.h"

#include <cmath>

#include "economy/minimap.h"
#include "engine/core/world.h"

void minimap_gps::CollectPoints() {
  Points.clear();
  for (minimap_checkpoints* p : gameObject()->world()->FindObjectsOfType<minimap_checkpoints>(true)) {
    // Read here too, so a search does not depend on the checkpoint's own Start having run.
    p->pos = p->transform()->position();
    Points.emplace_back(p);
  }
}

void minimap_gps::Start() {
  if (Points.empty()) CollectPoints();
}

void minimap_gps::FindWay() {
  if (Points.empty()) CollectPoints();
  std::vector<minimap_checkpoints*> points;
  for (auto& p : Points)
    if (p) points.push_back(p.get());
  const eng::Vec3 from = baseskript ? baseskript->pos : transform()->position();
  arrpointofway.clear();
  for (minimap_checkpoints* c : FindRoute(points, from, targetrealpos)) arrpointofway.emplace_back(c);
  MakeSegments();
}

// With a minimap set, aiming at its own position snaps both ends to the same checkpoint, which
// gives a route of one and no segments. Resetting the target afterwards makes LateUpdate hide the
// destination icon.
void minimap_gps::ClearWay() {
  if (baseskript) targetrealpos = baseskript->pos;
  FindWay();
  targetrealpos = kNoTarget;
}

void minimap_gps::MakeSegments() {
  eng::World& w = *gameObject()->world();
  // Old segments go before the template check, so none are left over from the previous route.
  for (auto& s : arrgpsway)
    if (s) w.Destroy(s.get());
  arrgpsway.clear();
  if (!gpsway || !father_gpsway) return;
  // Four checkpoints give three segments. Writing j + 1 < size avoids the unsigned wrap that size
  // - 1 would have on an empty route.
  for (size_t j = 0; j + 1 < arrpointofway.size(); ++j) {
    eng::GameObject* s = w.Instantiate(gpsway.get(), father_gpsway->transform());
    s->SetActive(true);
    arrgpsway.emplace_back(s);
  }
}

void minimap_gps::LateUpdate() {
  const minimap* m = baseskript.get();
  if (!m) return;
  const float scale = m->Scale();
  const eng::Vec3 origin = m->IconOrigin();
  for (size_t j = 0; j < arrgpsway.size() && j + 1 < arrpointofway.size(); ++j) {
    eng::GameObject* s = arrgpsway[j].get();
    const minimap_checkpoints* a = arrpointofway[j].get();
    const minimap_checkpoints* b = arrpointofway[j + 1].get();
    if (!s || !a || !b) continue;
    auto* r = s->GetComponent<eng::ui::RectTransform>();
    const eng::Vec3 mid = (a->pos + b->pos) * 0.5f;
    // Lengths are in picture spans: 100 metres with a span of 1000 is 0.1, so the scale is 0.6 and
    // the 100-unit template covers 60 of the picture's 600 units.
    const float dx = (b->pos.x - a->pos.x) / m->sizex, dz = (b->pos.z - a->pos.z) / m->sizey;
    // The plain arctangent is enough, as a segment turned by half a circle covers the same line. A
    // zero dx with a nonzero dz divides to infinity and gives 90 degrees either way; only both at
    // zero needs the special case.
    const float angle = dx == 0 && dz == 0 ? 0 : std::atan(dz / dx) * eng::kRad2Deg;
    // The segment template is 100 units long: 6 x length in picture spans covers the segment.
    iconsize.x = 6 * std::sqrt(dx * dx + dz * dz);
    if (r) r->anchoredPosition = m->ToMap(mid, origin);
    s->transform()->SetLocalRotation(eng::Euler(0, 0, angle));
    // Across the line the width stays on screen; along it the segment scales with the map.
    s->transform()->SetLocalScale({iconsize.x, iconsize.y / scale, iconsize.z});
  }
  if (pntTarget) {
    const bool target = targetrealpos != kNoTarget;
    if (pntTarget->gameObject()->activeSelf() != target) pntTarget->gameObject()->SetActive(target);
    pntTarget->anchoredPosition = m->ToMap(targetrealpos, origin);
    pntTarget->transform()->SetLocalRotation(eng::Quat(1, 0, 0, 0));
    pntTarget->transform()->SetLocalScale({0.3f / scale, 0.3f / scale, 1 / scale});
  }
}
