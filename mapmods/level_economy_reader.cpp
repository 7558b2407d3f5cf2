// Reader of the economy's sections of "level.xml": <warehouses>, <fuel_stations>, <repair_stations>,
// <checkpoints> and <minimap>. Each is independent of the traffic sections and of each other;
// checkpoints are read in two passes so that successors may be named before they are defined.
#include "mapmods/level_economy_reader.h"

#include <cstring>

#include "engine/core/number_parse.h"
#include "mapmods/level_read.h"
#include "mapmods/map_parameters.h"

namespace mapmods {

namespace {

using namespace levelread;

constexpr int kMaxNumber = 1000000;  // point and window numbers

// Exact, case-sensitive match, giving 1 for "Intercity" and -1 for "intercity". `name` must not be
// null, which the caller checks first.
int TownIndex(const char* name) {
  for (size_t i = 0; i < kTownNames.size(); ++i)
    if (std::strcmp(kTownNames[i], name) == 0) return static_cast<int>(i);
  return -1;
}

void ReadWarehouses(eng::XmlNode root, LevelContent& c) {
  eng::XmlNode list = eng::GetChildByName(root, "warehouses");
  if (!list) return;
  IdIndex index;
  for (eng::XmlNode e : eng::GetChildsByName(list, "warehouse")) {
    LevelWarehouse w;
    if (!ReadZone(e, "warehouse", index, c, w.zone)) continue;
    ElementLog log(c, "warehouse", w.zone.id);
    const char* town = AttributeText(e, "town");
    w.town = town ? TownIndex(town) : -1;
    const char* point = AttributeText(e, "point");
    // Town and point are both examined before the element is given up, so one run shows the author
    // both problems.
    if (w.town < 0) log.NotFoundOrError("town");
    if (!point || !eng::ParseInt(point, w.point) || w.point < 0 || w.point > kMaxNumber) log.NotFoundOrError("point");
    // Repeats the range test to reject the warehouse. A missing point attribute leaves the default
    // -1 and is caught here, while point 0 is valid.
    if (w.town < 0 || w.point < 0 || w.point > kMaxNumber) continue;
    OptionalInt(e, "window", w.window, log, 0, kMaxNumber);
    index[w.zone.id] = static_cast<int>(c.economy.warehouses.size());
    c.economy.warehouses.push_back(w);
  }
}

// Serves fuel and repair stations alike. `out` is one of the vectors inside `c`, and each call has
// its own index, so a fuel station and a repair station may share an id.
void ReadStations(eng::XmlNode root, const char* listName, const char* element, std::vector<LevelZone>& out,
                  LevelContent& c) {
  eng::XmlNode list = eng::GetChildByName(root, listName);
  if (!list) return;
  IdIndex index;
  for (eng::XmlNode e : eng::GetChildsByName(list, element)) {
    LevelZone z;
    if (!ReadZone(e, element, index, c, z)) continue;
    index[z.id] = static_cast<int>(out.size());
    out.push_back(z);
  }
}

void ReadCheckpoints(eng::XmlNode root, LevelContent& c) {
  eng::XmlNode list = eng::GetChildByName(root, "checkpoints");
  if (!list) return;
  IdIndex index;
  std::vector<eng::XmlNode> kept;
  auto& points = c.economy.checkpoints;
  for (eng::XmlNode e : eng::GetChildsByName(list, "checkpoint")) {
    LevelCheckpoint p;
    if (!ReadId(e, "checkpoint", index, c, p.id)) continue;
    if (!ReadPosition(e, p.position, ElementLog(c, "checkpoint", p.id))) {
      index[p.id] = kBroken;
      continue;
    }
    index[p.id] = static_cast<int>(points.size());
    points.push_back(p);
    kept.push_back(e);
  }
  // points[i] and kept[i] come from the same element, since the list starts empty and rejected
  // checkpoints enter neither.
  for (size_t i = 0; i < kept.size(); ++i)
    points[i].next = RefList(kept[i], "next", index, "checkpoint", ElementLog(c, "checkpoint", points[i].id));
}

void ReadMinimap(eng::XmlNode root, LevelContent& c) {
  eng::XmlNode e = eng::GetChildByName(root, "minimap");
  if (!e) return;
  LevelMinimap& m = c.economy.minimap;
  ElementLog log(c, "minimap", "");
  const char* picture = AttributeText(e, "picture");
  float sx = 0, sy = 0;
  bool ok = ReadPosition(e, m.center, log);
  // The single & is deliberate in effect: it evaluates both reads, so a missing size_x does not
  // hide a missing size_y. With && the second would be skipped.
  ok = Required(e, "size_x", sx, log) & Required(e, "size_y", sy, log) & ok;
  if (!picture || !*picture) {
    log.NotFoundOrError("picture");
    ok = false;
  }
  // Phrased as "not all good" so that a NaN, which fails each comparison, is rejected as well. The
  // check on `ok` avoids a second message for a size that was already reported.
  if (ok && !(sx > 0 && sy > 0 && sx < 1e6f && sy < 1e6f)) {
    log.Red("Size not positive in " + log.Where());
    ok = false;
  }
  // The centre may already have been written at this point, so users must go by `present` and not
  // by the other fields.
  if (!ok) return;
  m.present = true;
  m.picture = picture;
  m.sizeX = sx;
  m.sizeY = sy;
  for (eng::XmlNode ie : eng::GetChildsByName(e, "icon")) {
    const char* kind = AttributeText(ie, "kind");
    const char* file = AttributeText(ie, "picture");
    ElementLog ilog(c, "icon", kind ? kind : "");
    int k = -1;
    // The position in the name table becomes the slot in `icons`, so the table must keep the order
    // of MinimapIcon: "repair" gives 1, the value of Repair. A null kind skips the loop and leaves
    // -1.
    for (size_t i = 0; kind && i < kMinimapIconNames.size(); ++i)
      if (std::strcmp(kMinimapIconNames[i], kind) == 0) k = static_cast<int>(i);
    if (k < 0) {
      ilog.NotFoundOrError("kind");
      continue;
    }
    if (!file || !*file) {
      ilog.NotFoundOrError("picture");
      continue;
    }
    // When a kind is listed twice, the later file replaces the earlier one.
    m.icons[k] = file;
  }
}

}  // namespace

// No call passes an index to the next, so their order affects only the order of the log lines.
void ReadEconomySections(eng::XmlNode root, LevelContent& c) {
  ReadWarehouses(root, c);
  ReadStations(root, "fuel_stations", "fuel_station", c.economy.fuelStations, c);
  ReadStations(root, "repair_stations", "repair_station", c.economy.repairStations, c);
  ReadCheckpoints(root, c);
  ReadMinimap(root, c);
}

}  // namespace mapmods
