// EnvironmentState: the sky, fog, sun and ambient values a time-of-day clock blends, and the scene
// objects it writes them to. Applying writes the ambient light, fog (on exactly when the density is
// not zero), the skybox's "_Blend" and "_Tint", the sun light, the sun disc's "_TintColor" and the moon
// disc's "_Color"; reading takes the same values back from the scene.
#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/render/material.h"

namespace eng {
class Light;
}

struct EnvironmentState {
  float skyboxBlendValue = 0;
  eng::Color skyboxTintColor = eng::Color(0.5f, 0.5f, 0.5f, 0.5f);
  eng::Color fogColor = eng::Color(0.5f, 0.5f, 0.5f, 1);
  float fogDensity = 0;
  float sunIntensity = 1;
  eng::Color sunColor = eng::Color::White();
  eng::Color sunTintColor = eng::Color(0.5f, 0.5f, 0.5f, 0.5f);
  eng::Color ambientLight = eng::Color(0.2f, 0.2f, 0.2f, 1);
  eng::Color moonTintColor = eng::Color::White();
  eng::Color auxColor1 = eng::Color(0, 0, 0, 1), auxColor2 = eng::Color(0, 0, 0, 1);

  // Every value source + (target - source) * t, t clamped to 0..1, colours channel by channel.
  static EnvironmentState Lerp(const EnvironmentState& a, const EnvironmentState& b, float t);
};

// A configured target state and the hours over which the clock blends to it.
struct TimeOfDayTransition {
  std::string name;
  bool enabled = true;
  float startHour = 0;        // 0..24
  float durationInHours = 1;
  EnvironmentState target;
};

// The scene objects a state is applied to; any of them may be missing.
struct EnvironmentTargets {
  eng::Light* sunLight = nullptr;
  eng::Material* sunDisc = nullptr;   // "_TintColor"
  eng::Material* moonDisc = nullptr;  // "_Color"
};

void ApplyEnvironmentState(const EnvironmentState& s, const EnvironmentTargets& t);
// The live values of the scene; the spare colours come from `current` (or (0, 0, 0, 1) without one).
EnvironmentState ReadEnvironmentState(const EnvironmentTargets& t, const EnvironmentState* current);
