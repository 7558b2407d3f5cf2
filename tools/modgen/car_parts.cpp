/*
 * Sorts the cells of the skin and its end caps into parts and materials. BuildSkin passes cell
 * centres: a tube cell goes through OwnerOf, whose answer feeds SkinMaterial, while CapMaterial
 * settles both for a cap cell. The part boundaries in z and s must stay break points of the grid
 * in MakeGrid, or part edges move to the nearest grid line.
 */
#include "tools/modgen/car_parts.h"

#include <cmath>

#include "tools/modgen/car_shape.h"

namespace modgen::car {

// Names follow the order of Part; a part added there without a name here leaves a null entry at
// the table's end.
const char* PartName(Part p) {
  static const char* kNames[kPartCount] = {"body",          "hood",         "bumper_front",     "bumper_back",
                                           "trunk",         "fender_left",  "fender_right",     "door_front_left",
                                           "door_front_right", "door_back_left", "door_back_right", "mirror_left",
                                           "mirror_right"};
  return kNames[p];
}

// The first match wins: z = 1.70, s = 0.50 goes to the front bumper, though the fender test would
// accept it too. Cells no test claims, such as the roof, stay with the body.
Part OwnerOf(double z, double s, int side) {
  bool left = side > 0;
  if (z >= 1.68) return s < kSBelt ? kHood : kBumperFront;
  if (z >= 0.95 && s < kSRoofEdge) return kHood;
  if (z >= 0.88 && s >= kSRoofEdge && s < kSFloorEdge) return left ? kFenderLeft : kFenderRight;
  if (z >= 0.0 && z < 0.88 && s >= kSRoofEdge && s < kSSill) return left ? kDoorFrontLeft : kDoorFrontRight;
  if (z >= -0.85 && z < 0.0 && s >= kSRoofEdge && s < kSSill) return left ? kDoorBackLeft : kDoorBackRight;
  if (z < -1.72) return s < kSBelt ? kTrunk : kBumperBack;
  if (z < -0.95 && s < kSRoofEdge) return kTrunk;
  return kBody;
}

std::string SkinMaterial(Part p, double z, double s) {
  switch (p) {
    case kBody:
      if (s < 0.19 && z > 0.30 && z < 0.92) return "glass";
      if (s < kSRoofEdge && z > 0.30 && z < 0.95) return "trim";  // windscreen pillars
      // Has to come before the sill test, which would also accept underbody cells.
      if (s >= kSFloorEdge) return "trim";                        // underbody
      if (s >= kSSill) return "body2";                            // sills
      return "body1";
    case kDoorFrontLeft:
    case kDoorFrontRight:
    case kDoorBackLeft:
    case kDoorBackRight: {
      // With the 0.06 m frame, front panes span z = 0.06 to 0.82 and back panes -0.79 to -0.06.
      double z0 = (p == kDoorFrontLeft || p == kDoorFrontRight) ? 0.0 : -0.85;
      double z1 = z0 + ((p == kDoorFrontLeft || p == kDoorFrontRight) ? 0.88 : 0.85);
      if (s < kSBelt) return (s > 0.235 && s < 0.41 && z > z0 + 0.06 && z < z1 - 0.06) ? "glass" : "trim";
      return "body1";
    }
    case kTrunk:
      if (s < 0.19 && z > -1.58 && z < -1.02) return "glass";
      return "body1";
    case kFenderLeft:
    case kFenderRight:
      return s >= kSSill ? "body2" : "body1";
    case kBumperFront:
    case kBumperBack:
      return "body2";
    default:
      return "body1";
  }
}

// Writes `owner` on every path, so it must not be null. The belt is tested by s, as in OwnerOf,
// and the areas below it by x and y.
std::string CapMaterial(bool front, double x, double y, Part* owner, double s) {
  double ax = std::abs(x);
  std::string side = x > 0 ? "left" : "right";
  if (front) {
    if (s < kSBelt) {
      *owner = kHood;
      return "body1";
    }
    if (y < 0.52) {
      *owner = kBumperFront;
      return (ax < 0.45 && y > 0.33 && y < 0.45) ? "trim" : "body2";
    }
    *owner = kBody;
    if (ax < 0.38 && y > 0.54 && y < 0.72) return "grille";
    if (ax >= 0.42 && ax < 0.66 && y > 0.57 && y < 0.74) return "lamp_head";
    if (ax >= 0.66 && ax < 0.76 && y > 0.57 && y < 0.70) return "lamp_turn_front_" + side;
    return "body1";
  }
  if (s < kSBelt) {
    *owner = kTrunk;
    return "body1";
  }
  if (y < 0.50) {
    *owner = kBumperBack;
    return (ax < 0.25 && y > 0.36 && y < 0.46) ? "trim" : "body2";  // number plate recess
  }
  *owner = kTrunk;
  if (ax >= 0.50 && ax < 0.74 && y > 0.75 && y < 0.87) return "lamp_brake";
  if (ax >= 0.50 && ax < 0.74 && y > 0.68 && y <= 0.75) return "lamp_tail";
  if (ax >= 0.56 && ax < 0.74 && y > 0.60 && y <= 0.68) return "lamp_turn_rear_" + side;
  if (ax >= 0.38 && ax < 0.50 && y > 0.68 && y < 0.80) return "lamp_reverse";
  return "body1";
}

}  // namespace modgen::car
