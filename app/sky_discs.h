// The sun and moon discs of a day cycle, and the sun's glow near the horizon. They hang below the
// clock (the sun disc where the light comes from, carrying the sun light; the moon opposite), so the
// turning clock walks them across the sky; the clock follows the camera, so they measure their height
// from it. They are drawn at the far plane: buildings and hills always stand in front of them.
#pragma once

#include "engine/core/math.h"

namespace eng {
class GameObject;
}

namespace app {

struct SkyDiscs {
  eng::GameObject* sun = nullptr;   // material "_TintColor": the day cycle's sun tint
  eng::GameObject* moon = nullptr;  // material "_Color": the day cycle's moon tint
  eng::GameObject* glow = nullptr;  // material "_TintColor": alpha from the sun's height
};

// Adds the discs below `clock` for a sun turned by `sunRotation` in the clock's axes, and moves
// `sunLight` below the sun disc.
SkyDiscs AddSkyDiscs(eng::GameObject* clock, eng::GameObject* sunLight, const eng::Quat& sunRotation);

}  // namespace app
