// The checker's pass over the economy's sections: what a single element cannot show.
#include <set>
#include <utility>

#include "mapmods/level_economy_reader.h"

namespace mapmods {

namespace {

// Checkpoints reachable from `start` along the directed edges.
std::vector<bool> Reachable(const std::vector<LevelCheckpoint>& points, int start) {
  std::vector<bool> seen(points.size(), false);
  std::vector<int> stack{start};
  seen[start] = true;
  while (!stack.empty()) {
    const int c = stack.back();
    stack.pop_back();
    for (int n : points[c].next)
      if (!seen[n]) seen[n] = true, stack.push_back(n);
  }
  return seen;
}

}  // namespace

void ValidateEconomy(const LevelContent& c, std::vector<LevelFinding>& out) {
  auto warn = [&](const std::string& s) { out.push_back({s, false}); };
  auto error = [&](const std::string& s) { out.push_back({s, true}); };
  const LevelEconomy& e = c.economy;
  const auto& ws = e.warehouses;

  // An offer goes to one of the first n - 1 warehouses (entry 0 when there is one) with another point.
  const size_t drawn = ws.size() > 1 ? ws.size() - 1 : ws.size();
  for (const LevelWarehouse& w : ws) {
    bool other = false;
    for (size_t i = 0; i < drawn; ++i) other |= ws[i].point != w.point;
    if (!other) error("Warehouse '" + w.zone.id + "' has no warehouse of another point to send cargo to (the last one is never a destination)");
  }
  std::set<std::pair<int, int>> pairs;
  for (const LevelWarehouse& w : ws)
    if (!pairs.insert({w.point, w.window}).second)
      warn("Warehouse '" + w.zone.id + "': point " + std::to_string(w.point) + " window " + std::to_string(w.window) +
           " is used twice: a saved order restores the last of them");

  const auto& ps = e.checkpoints;
  for (const LevelCheckpoint& p : ps)
    if (p.next.empty()) warn("Checkpoint '" + p.id + "' has no successor: routes through it end there");
  if (!ps.empty()) {
    // A graph where some checkpoint cannot reach the others leaves routes without a path.
    const std::vector<bool> seen = Reachable(ps, 0);
    for (size_t i = 0; i < ps.size(); ++i)
      if (!seen[i]) {
        warn("Checkpoint '" + ps[i].id + "' cannot be reached from checkpoint '" + ps[0].id + "'");
        break;
      }
  }
  if (!ws.empty() && ps.empty()) warn("Warehouses without <checkpoints>: the GPS draws no route");
  if ((!ws.empty() || !ps.empty()) && !e.minimap.present) warn("No <minimap>: the minimap shows no picture");
}

}  // namespace mapmods
