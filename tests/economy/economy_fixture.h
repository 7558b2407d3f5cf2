// The economy part of the mod guide's level: two towns' warehouses, a station of each kind, a small
// one-way checkpoint loop and the minimap. Tests read it and variants of it.
#pragma once

#include <string>

#include "engine/io/xml.h"
#include "mapmods/level_content.h"
#include "tests/traffic/level_fixture.h"

namespace econfix {

inline const char* kGuideEconomy = R"(<level>
  <warehouses>
    <warehouse id="mill" town="Maintown" point="1" window="1" x="10" y="0" size_x="8" size_y="8" size_z="4"/>
    <warehouse id="farm" town="Secondtown" point="2" window="1" x="10" y="900" size_x="8" size_y="8" size_z="4"/>
    <warehouse id="mill2" town="Maintown" point="1" window="2" x="20" y="0" size_x="8" size_y="8" size_z="4"/>
  </warehouses>
  <fuel_stations>
    <fuel_station id="fuel1" x="-10" y="20" size_x="6" size_y="10" size_z="4" heading="90"/>
  </fuel_stations>
  <repair_stations>
    <repair_station id="sto1" x="-10" y="40" size_x="6" size_y="10" size_z="4"/>
  </repair_stations>
  <checkpoints>
    <checkpoint id="c1" x="0" y="0" next="c2"/>
    <checkpoint id="c2" x="0" y="450" next="c3"/>
    <checkpoint id="c3" x="0" y="900" next="c1"/>
  </checkpoints>
  <minimap picture="minimap.png" x="0" y="450" size_x="1200" size_y="1200">
    <icon kind="fuel" picture="icon_fuel.png"/>
    <icon kind="warehouse" picture="icon_warehouse.png"/>
  </minimap>
</level>
)";

using levelfix::Read;

inline std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

}  // namespace econfix
