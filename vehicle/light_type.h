// Lamp groups of the car and the words a car mod uses for them.
#pragma once

#include <optional>
#include <string_view>

enum class LightType : int {
  Stop = 0,
  Reverse = 1,
  TurnRight = 2,
  TurnLeft = 3,
  SvetGabarit = 4,       // marker lamps
  SvetBlizh = 5,         // low beam
  SvetDaln = 6,          // high beam
  SvetBlizhAndDaln = 7,  // lit with either beam
};
inline constexpr int kLightTypeCount = 8;

// "brake", "reverse", "turn_left", "turn_right", "marker", "low_beam", "high_beam", "low_and_high_beam";
// nothing for any other word.
inline std::optional<LightType> LightTypeFromWord(std::string_view w) {
  if (w == "brake") return LightType::Stop;
  if (w == "reverse") return LightType::Reverse;
  if (w == "turn_left") return LightType::TurnLeft;
  if (w == "turn_right") return LightType::TurnRight;
  if (w == "marker") return LightType::SvetGabarit;
  if (w == "low_beam") return LightType::SvetBlizh;
  if (w == "high_beam") return LightType::SvetDaln;
  if (w == "low_and_high_beam") return LightType::SvetBlizhAndDaln;
  return std::nullopt;
}
