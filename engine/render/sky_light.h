// Sky light: the average colour of the skybox's sky faces (the four sides and the top, day and night
// sets blended by "_Blend", times twice "_Tint", as the skybox shader draws them). Lit surfaces add it
// as hemisphere light, full from above and half at the horizon, so faces turned from the sun keep the
// sky's colour instead of the flat ambient alone. Face averages are cached by texture id and version.
#pragma once

#include "engine/core/math.h"

namespace eng {

class Material;

// The sky's average colour for a "Mobile/Skybox" material; black without one.
Vec3 SkyLight(const Material* skybox);

}  // namespace eng
