/*
 * Links checkpoints and writes the economy data as XML: the caller fills the lists, joins
 * checkpoints with TwoWay once both are in the list, and AddTo then writes the sections under the
 * given root.
 */
#include "tools/modgen/economy_writer.h"

#include "tools/modgen/level_writer.h"

namespace modgen {

namespace {

constexpr double kZoneHeight = 4;

// Works for both zone structs through their equal field names. z is half the height, so a box
// centred there spans 0 to 4.
template <class T>
void Zone(XmlElement& e, const T& z) {
  e.Attr("id", z.id).Attr("x", z.x, 2).Attr("y", z.y, 2).Attr("z", kZoneHeight / 2, 2);
  e.Attr("size_x", z.sx, 2).Attr("size_y", z.sy, 2).Attr("size_z", kZoneHeight, 2);
  if (z.heading != 0) e.Attr("heading", z.heading, 1);
}

}  // namespace

// The pointer goes into the checkpoints vector, so adding a checkpoint can invalidate it.
CheckpointOut* EconomyOut::Find(const std::string& id) {
  for (CheckpointOut& c : checkpoints)
    if (c.id == id) return &c;
  return nullptr;
}

void EconomyOut::TwoWay(const std::string& a, const std::string& b) {
  Find(a)->next.push_back(b);
  Find(b)->next.push_back(a);
}

void EconomyOut::AddTo(XmlElement& root) const {
  auto& ws = root.Add("warehouses");
  for (const WarehouseOut& w : warehouses) {
    auto& e = ws.Add("warehouse");
    Zone(e, w);
    e.Attr("town", w.town).AttrInt("point", w.point).AttrInt("window", w.window);
  }
  auto& fs = root.Add("fuel_stations");
  for (const StationOut& s : fuel) Zone(fs.Add("fuel_station"), s);
  auto& rs = root.Add("repair_stations");
  for (const StationOut& s : repair) Zone(rs.Add("repair_station"), s);
  auto& cs = root.Add("checkpoints");
  for (const CheckpointOut& c : checkpoints)
    cs.Add("checkpoint").Attr("id", c.id).Attr("x", c.x, 2).Attr("y", c.y, 2).Attr("next", JoinIds(c.next));
  // A section added after this return would be lost whenever there is no picture.
  if (picture.empty()) return;
  root.Add("minimap").Attr("picture", picture).Attr("x", mapX, 2).Attr("y", mapY, 2).Attr("size_x", mapSize, 2).Attr(
      "size_y", mapSize, 2);
}

}  // namespace modgen
