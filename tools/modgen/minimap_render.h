// The minimap picture of a map, rendered top down from the map's own model: every triangle seen from
// above is filled with its material's map colour, the highest surface winning, over a background of
// the given colour. Materials without a colour (invisible barriers, markers) are left out. North is
// up; the picture covers a square of `span` metres centred on (cx, cy).
#pragma once

#include <map>
#include <string>

#include "tools/modgen/canvas.h"
#include "tools/modgen/model.h"

namespace modgen {

using MapColours = std::map<std::string, Rgba>;

Canvas RenderMinimap(const Model& model, const MapColours& colours, double cx, double cy, double span, int pixels,
                     Rgba background);

}  // namespace modgen
