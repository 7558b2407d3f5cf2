// Template mods for authors to start from (`softcar-mod new car|map`): a box-bodied car whose size,
// frame mass and driven axle are parameters, and a flat walled map. Both are complete and drivable.
// File names in the sets are relative to the mod's own folder.
#pragma once

#include <string>

#include "tools/modgen/mods.h"

namespace modgen {

enum class Drive { kFront, kRear, kAll };

struct CarTemplate {
  double length = 4.0;  // m, bumper to bumper
  double width = 1.8;   // m, over the wheels
  double height = 1.5;  // m, ground to roof
  double mass = 55;     // kg, the frame's vertices (the game adds the tyres)
  Drive drive = Drive::kRear;
  std::string title = "Template Car";
};

struct MapTemplate {
  double size = 200;  // m, side of the square ground inside the walls
  std::string title = "Template Map";
};

// Valid ranges; a check names the first value outside its range ("" when all are valid).
struct TemplateRange {
  double min, max;
};
inline constexpr TemplateRange kCarLength{2.5, 8}, kCarWidth{1.2, 2.6}, kCarHeight{1.0, 3.0}, kCarMass{20, 200},
    kMapSize{50, 2000};
std::string CheckCarTemplate(const CarTemplate& t);
std::string CheckMapTemplate(const MapTemplate& t);

FileSet BuildTemplateCar(const CarTemplate& t);
FileSet BuildTemplateMap(const MapTemplate& t);

}  // namespace modgen
