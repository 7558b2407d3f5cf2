// Texture painters for the example mods. Each returns a finished canvas; the mod builders encode
// them as PNG or JPEG under the file names the mods use.
#pragma once

#include "tools/modgen/canvas.h"

namespace modgen::tex {

// Car.
Canvas Body();
Canvas Grille();
Canvas GrilleNormal();
Canvas Skid();
Canvas Dashboard();
Canvas DashboardArrow();
Canvas ColorPalette();
Canvas CarPreview(bool light);

// Maps.
enum class Asphalt { kPlain, kLane, kJunction, kPavement, kFacade };
Canvas AsphaltTexture(Asphalt kind);
Canvas Kerb();
Canvas Dirt();
Canvas Grass();
Canvas Sand();
Canvas Foliage();
Canvas Cells();
// Sky faces: 0 front (+z), 1 back, 2 left, 3 right, 4 up, 5 down.
Canvas SkyFace(int face);
Canvas CityPreview();
Canvas TestMapPreview();

}  // namespace modgen::tex
