// Sun shadows: one depth map of the sun's view over a square box around a focus point (the player's
// car; the camera when nothing is set). The box's size and the map's resolution come from the quality
// preset; its centre snaps to whole texels in light space, so the map does not shimmer as the car
// moves. Casters are the opaque renderers inside the box, drawn depth-only (a car body through its
// skinning variant); lit surfaces compare their light-space depth against the map, with one tap (hard)
// or four filtered taps (soft).
#pragma once

#include "engine/core/math.h"

namespace eng {

enum class ShadowMode { Off = 0, Hard = 1, Soft = 2 };

struct ShadowView {
  ShadowMode mode = ShadowMode::Off;
  int resolution = 0;     // map edge, pixels
  float halfSize = 0;     // half the box edge, metres
  Vec3 eye{0, 0, 0};      // where the light's view starts, behind the box
  Quat rotation{1, 0, 0, 0};
  Mat4 viewProj{1.0f};    // world to the light's clip space
};

struct ShadowFocus {
  // Set each frame by whoever owns the player's car; cleared when the level goes.
  static inline bool set = false;
  static inline Vec3 point{0, 0, 0};
};

// Left-handed orthographic projection for a GL clip space (depth -1..1).
Mat4 OrthoLH(float halfWidth, float halfHeight, float nearZ, float farZ);

// The light's view over a box of `distance` metres around `focus` for a sun travelling along
// `sunTravels`, for a map of `resolution` pixels.
ShadowView MakeShadowView(const Vec3& sunTravels, const Vec3& focus, float distance, int resolution, ShadowMode mode);

}  // namespace eng
