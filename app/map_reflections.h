// The map level's reflections and mirrors: the reflection probe that rides on the car's reflection
// vertex, the global sky cube map the map loader rebuilds, and the two mirror camera templates with
// the reserved materials that show their pictures on the car's mirror glass.
//
// A car mod makes mirror surfaces by naming its materials: "mirror_glass_left" and
// "mirror_glass_right" show the left and right mirror cameras (grey with mirrors off);
// "mirror_glass_inner" is a chrome surface that reflects the probe's cube map.
#pragma once

#include "engine/core/world.h"

class MapModLoader;
class SoftBodyModelLoader;
class SoftBodyShaderSpringsController;

namespace app {

inline constexpr const char* kMirrorGlassLeft = "mirror_glass_left";
inline constexpr const char* kMirrorGlassRight = "mirror_glass_right";
inline constexpr const char* kMirrorGlassInner = "mirror_glass_inner";

// Builds the probe, the global cube map and the mirror templates, and links them to the loaders.
void BuildReflectionsAndMirrors(eng::World& world, MapModLoader& mapLoader, SoftBodyModelLoader& carLoader,
                                SoftBodyShaderSpringsController& driver);

}  // namespace app
