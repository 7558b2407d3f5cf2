// The small level of the mod guide: a loop of four waypoints with a light, two rules, a player trigger,
// a speed zone and a spawner with two weighted templates. Tests read it and variants of it.
#pragma once

#include <string>

#include "engine/io/xml.h"
#include "mapmods/level_content.h"
#include "mods/mod_log.h"

namespace levelfix {

inline const char* kGuideLevel = R"(<level>
  <waypoints>
    <waypoint id="a" x="0" y="0" heading="0" tag="Point1" nextP="b"/>
    <waypoint id="b" x="0" y="50" heading="0" maxspeed="40" nextP="c" nextR="d"/>
    <waypoint id="c" x="0" y="100" heading="90" nextP="d"/>
    <waypoint id="d" x="50" y="100" heading="180" tag="Point2" nextP="a"/>
  </waypoints>
  <player_triggers>
    <player_trigger id="zone1" x="0" y="40" z="1" size_x="6" size_y="10" size_z="3"/>
  </player_triggers>
  <traffic_lights>
    <traffic_light id="light1" t1="15" t2="16" t3="31" t4="32" pnt1="b" pnt2="d">
      <lamp group="1" x="4" y="50" z="4" color="green"/>
      <lamp group="2" x="4" y="50" z="4.3" color="yellow"/>
      <lamp group="3" x="4" y="50" z="4.6" color="red"/>
      <lamp group="4" x="4" y="50" z="4.3" color="yellow"/>
    </traffic_light>
  </traffic_lights>
  <rules>
    <bot_ifzanyat waypoint="c" ifzanyatstop="d"/>
    <bot_turn_ustup_1x1 waypoint="a" ifzanyatstop="d" left_player_trigger="zone1"/>
  </rules>
  <speed_zones>
    <speed_zone id="slow1" x="0" y="75" size_x="8" size_y="20" size_z="4" inspeed="10" outspeed="20"/>
  </speed_zones>
  <bot_spawner numb="5" distmin="50" distmax="100">
    <bot_template model="bot_sedan.dae" weight="3"/>
    <bot_template model="bot_van.dae" weight="1"/>
  </bot_spawner>
</level>
)";

inline mapmods::LevelContent Read(const std::string& text) {
  eng::XmlDocument doc;
  std::string error;
  if (!doc.LoadString(text, error)) return {};
  return mapmods::ReadLevelContent(doc.DocumentElement());
}

}  // namespace levelfix
