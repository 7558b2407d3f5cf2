// consts: the game-wide economic constants. The fuel price and refuelling speed are the engine's own
// (the engine's fuel step reads them every physics step), seen here under the names the stations use.
#pragma once

#include <string>

#include "vehicle/soft_body_engine.h"

struct consts {
  static inline int KolvoCar = 0;      // built-in cars (all cars are mods)
  static inline int countCarMode = 0;  // car mods, set by the pause menu's car list
  static inline int KolvoMap = 0;      // built-in maps
  static inline int countMapMode = 1;  // map mods, set by the map list
  static inline float& StoimBenzLitr = SoftBodyEngine::StoimBenzLitr;  // money per litre (50)
  static inline float& SpeedZapravki = SoftBodyEngine::SpeedZapravki;  // litres per second (3)
  static inline float StoimRemont = 100;                              // money per health point
  static inline std::string PrivacyPolicyLink = "https://softcar.invalid/privacy";  // a setting of the build
};
