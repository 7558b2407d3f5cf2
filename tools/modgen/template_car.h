// The template car's shared geometry: a box body on four wheels outside it, in design axes (geom.h:
// x to the car's left, y up, z forward, standing on y = 0). The frame and the model are built from the
// same numbers, so the model's faces lie on the frame's outer faces.
#pragma once

#include "tools/modgen/frame.h"
#include "tools/modgen/model.h"
#include "tools/modgen/template_mods.h"

namespace modgen::tmpl {

inline constexpr double kTireRadius = 0.32;  // the shared wheel model's
inline constexpr double kAxleY = 0.32;       // axle height with the tyres on the ground
inline constexpr double kAxleHalf = 0.15;    // axle vertices at wheelX -+ this
inline constexpr double kFloorY = 0.36;      // underside of the body

struct BoxCar {
  double halfLength, halfWidth;  // of the body box
  double roofY, beltY;           // roof; bottom of the windows
  double wheelX;                 // wheel centre, either side
  int sections, levels;          // frame lattice: cross-sections along z, levels in y (3 across)
  double z(int k) const { return -halfLength + 2 * halfLength * k / (sections - 1); }
  double y(int j) const { return kFloorY + (roofY - kFloorY) * j / (levels - 1); }
  // The axles sit on the second cross-section from either end.
  int frontSection() const { return sections - 2; }
  int rearSection() const { return 1; }
};

BoxCar BoxCarOf(const CarTemplate& t);
// Frame and model in design axes; BuildTemplateCar turns them into the file axes.
Frame BuildTemplateFrame(const CarTemplate& t, const BoxCar& b);
Model BuildTemplateModel(const BoxCar& b);

}  // namespace modgen::tmpl
