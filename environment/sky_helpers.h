// Small helpers of the sky dome. SizeController grows the sun and moon discs towards the horizon;
// SkyGlowController fades a glow in as its disc nears the horizon, facing the dome's centre;
// SkyCameraController lets the camera that draws the sky render without fog and in full ambient light.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

// Degrees between a world position and straight up (0 at the zenith; 0 for the origin).
float AngleFromZenith(const eng::Vec3& worldPosition);

// Both controllers measure the angle from the sky's centre: the world origin, or `centre` when set (a
// sky that follows the camera has its centre there).
class SizeController : public eng::Component {
 public:
  float minSize = 10, maxSize = 20;
  eng::Handle<eng::GameObject> centre;
  static float SizeAt(float angleFromZenith, float minSize, float maxSize);
  void Update() override;
};

class SkyGlowController : public eng::Component {
 public:
  float degreeAboveHorizon = 30;
  eng::Handle<eng::GameObject> centre;
  static float AlphaAt(float angleFromZenith, float degreeAboveHorizon);
  void Update() override;
};

class SkyCameraController : public eng::Component {
 public:
  void Start() override;
  void OnDestroy() override;

 private:
  bool fog_ = false;
  eng::Color ambient_;
};
