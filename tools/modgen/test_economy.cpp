/*
 * Adds a fixed set of warehouses, stations and linked checkpoints to the caller's economy, then
 * renders the map picture from the model into the file set.
 */
#include "tools/modgen/test_economy.h"

#include "tools/modgen/minimap_render.h"

namespace modgen {

void AddTestEconomy(FileSet& files, const std::string& dir, const Model& model, double sx, double sy, EconomyOut& out) {
  // Drawn warehouses first (B, then A); C last.
  out.warehouses.push_back({"warehouseB", "Maintown", 2, 1, sx, sy + 150, 8, 12});
  out.warehouses.push_back({"warehouseA", "Maintown", 1, 1, sx, sy + 50, 8, 12});
  out.warehouses.push_back({"warehouseC", "Secondtown", 3, 1, sx - 40, sy + 250, 8, 12});
  out.fuel.push_back({"fuel", sx, sy - 25, 8, 10});
  out.repair.push_back({"repair", sx, sy - 55, 8, 10});
  // Checkpoints stand 40 m apart, from sy - 80 (s0) to sy + 400 (s12). Each links back to the one
  // before, so s0 makes no link.
  for (int k = 0; k <= 12; ++k) {
    out.checkpoints.push_back({"s" + std::to_string(k), sx, sy - 80 + 40.0 * k, {}});
    if (k > 0) out.TwoWay("s" + std::to_string(k - 1), "s" + std::to_string(k));
  }
  // s8 lies at sy - 80 + 320 = sy + 240, level with c, so this branch leaves the straight at a
  // right angle.
  out.checkpoints.push_back({"c", sx - 40, sy + 240, {}});
  out.TwoWay("s8", "c");

  out.picture = "minimap.png";
  out.mapX = 0, out.mapY = 200, out.mapSize = 640;
  const MapColours colours = {{"cells", {0.78, 0.8, 0.8, 1}}, {"wall", {0.8, 0.42, 0.33, 1}}, {"obstacle", {0.5, 0.5, 0.66, 1}}};
  AddBytes(files, dir + out.picture, RenderMinimap(model, colours, out.mapX, out.mapY, out.mapSize, 512, {0.3, 0.45, 0.3, 1}).Png());
}

}  // namespace modgen
