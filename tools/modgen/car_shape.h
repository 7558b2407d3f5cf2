// The example hatchback's outer shape, in design coordinates (geom.h: x to the car's left, y up,
// z forward, metres; the car stands on y = 0). The skin is a tube along z: at every z a
// cross-section runs from the roof centre (s = 0) over the roof edge, the belt line, the sill and
// the floor edge to the floor centre (s = 1) on each side; flat caps close the front
// (z = +kHalfLength) and the back.
// Every body part is a rectangle of (z, s) on this tube, so the parts fit together exactly.
#pragma once

#include <vector>

#include "tools/modgen/geom.h"

namespace modgen::car {

inline constexpr double kHalfLength = 1.9;
inline constexpr double kFrontAxleZ = 1.2;
inline constexpr double kRearAxleZ = -1.2;
inline constexpr double kWheelX = 0.72;      // wheel centre, either side
inline constexpr double kTireRadius = 0.32;
inline constexpr double kWheelY = 0.32;      // axle height with the tyres on the ground
inline constexpr double kAxleHalf = 0.15;    // axle vertices at kWheelX -+ this (0.3 m apart)

// Breakpoints of s: roof centre, roof edge, belt, sill top, floor edge, floor centre.
inline constexpr double kSRoofEdge = 0.22;
inline constexpr double kSBelt = 0.42;
inline constexpr double kSSill = 0.80;
inline constexpr double kSFloorEdge = 0.88;

struct Section {
  double yb;     // floor
  double ybelt;  // belt line (top of the doors' panels, hood line in front)
  double ytop;   // roof, hood or hatch top
  double hw;     // half width at the belt
  double rw;     // half width of the top
};

Section SectionAt(double z);
// A point of the skin; side +1 is the car's left (+x), -1 its right.
V3 Skin(double z, double s, int side);
// Half width of the cap at height y (for the front and back faces), from the section at z.
double CapHalfWidth(double z, double y);

// Values of z (and s) at which part boundaries lie, sorted; grids are built on these.
std::vector<double> Subdivide(const std::vector<double>& breaks, double maxStep);

}  // namespace modgen::car
