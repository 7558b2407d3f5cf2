// Art of the map level's driving UI, drawn in code at start-up: rounded translucent pads with white
// pictograms for the on-screen buttons, the dials and needles of the dashboard. Shapes are signed
// distance fields in texture pixels, so every edge is anti-aliased by one pixel of coverage ramp and the
// pictograms stay crisp at any button size up to the texture's. Textures are shared while in use and
// drawn again when a later UI asks after the last user let them go (so none outlives the render device).
#pragma once

#include "engine/render/texture.h"

namespace level_ui_art {

enum class Icon {
  Gas, Brake, Left, Right, Handbrake, Lights, Camera, LookLeft, LookRight, TurnLeft, TurnRight, Hazard,
  Engine, GearUp, GearDown, Pause, TimeUp, TimeDown, Count
};

// A button pad with its pictogram, 128 pixels square.
eng::Texture2DPtr Pad(Icon icon);
// A button's lamp, white to be tinted: a bright rim with a glow fading inwards, over a pad.
eng::Texture2DPtr PadLamp();
// A dial face: translucent disc, rim, `majorTicks` + 1 major ticks (and minor ones between) over the arc
// from `startDeg` sweeping `sweepDeg` clockwise (angles counter-clockwise from the +x axis), and a red
// zone over the last `redFraction` of the arc.
eng::Texture2DPtr Dial(float startDeg, float sweepDeg, int majorTicks, int minorPerMajor, float redFraction);
// A needle pointing up from its pivot near the bottom edge (pivot at 8% of the height).
eng::Texture2DPtr Needle();
// A filled disc (the needles' hub, the gear window's backing).
eng::Texture2DPtr Disc();

}  // namespace level_ui_art
