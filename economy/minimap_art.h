// The minimap's drawn icons, used where a map mod names no picture of its own: a fuel drop, a repair
// cross, a warehouse box, the player's arrow (pointing up), a route segment and the destination ring.
// Each call draws a new texture, owned by whoever holds it (so none outlives the render device).
#pragma once

#include "engine/render/texture.h"
#include "mapmods/level_economy.h"

eng::Texture2DPtr DrawMinimapIcon(mapmods::MinimapIcon icon);
