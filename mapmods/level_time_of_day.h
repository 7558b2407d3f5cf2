// The time-of-day section of a map's level content ("level.xml"):
//
//   <timeOfDay startHour="12" dayCycleInMinutes="24" initialState="0">
//     <transition name="Dusk" startHour="18" durationInHours="2" ambientLight="0.3 0.25 0.25 1"
//                 skyboxBlendValue="0.6" sunIntensity="0.4" sunColor="1 0.6 0.4 1" fogDensity="0.004" />
//   </timeOfDay>
//
// Every field of a transition is an attribute of the same name (colours as "r g b a", 0 to 1); a missing
// attribute keeps its default, a malformed or non-finite one is reported and keeps its default too, and
// hours are kept to 0..24. A map without the section keeps the static sky its parameters set.
#pragma once

#include <string>
#include <vector>

#include "engine/io/xml.h"
#include "environment/environment_state.h"

struct LevelTimeOfDay {
  bool present = false;           // the section exists
  float startHour = 12;
  float dayCycleInMinutes = 24;   // real minutes per game day, above 0
  int initialStateIndex = 0;
  std::vector<TimeOfDayTransition> transitions;
};

// Reads the section below `root` (the document element of level.xml); problems go to `warnings`.
LevelTimeOfDay ReadLevelTimeOfDay(eng::XmlNode root, std::vector<std::string>& warnings);
