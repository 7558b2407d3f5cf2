// The economy's sections of a map's "level.xml" as the generator writes them: warehouses, fuel and
// repair stations, the checkpoint graph and the minimap picture, in the map file's axes.
#pragma once

#include <string>
#include <vector>

#include "tools/modgen/xml.h"

namespace modgen {

struct WarehouseOut {
  std::string id, town;
  int point = 0, window = 1;
  double x = 0, y = 0, sx = 8, sy = 12, heading = 0;
};

struct StationOut {
  std::string id;
  double x = 0, y = 0, sx = 8, sy = 12, heading = 0;
};

struct CheckpointOut {
  std::string id;
  double x = 0, y = 0;
  std::vector<std::string> next;
};

struct EconomyOut {
  std::vector<WarehouseOut> warehouses;
  std::vector<StationOut> fuel, repair;
  std::vector<CheckpointOut> checkpoints;
  std::string picture;  // empty: no <minimap>
  double mapX = 0, mapY = 0, mapSize = 1000;

  // Both directions between two checkpoints (a two-way road).
  void TwoWay(const std::string& a, const std::string& b);
  CheckpointOut* Find(const std::string& id);
  void AddTo(XmlElement& root) const;
};

}  // namespace modgen
