// RenderSettings: the scene's ambient light, linear or exponential fog, sky light and skybox, read by every camera. Reset() puts
// the defaults back (scene loads do it).
#pragma once

#include "engine/core/color.h"
#include "engine/render/material.h"

namespace eng {

struct RenderSettings {
  static inline Color ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
  static inline float ambientIntensity = 1.0f;
  static inline bool fog = false;
  static inline Color fogColor = Color(0.5f, 0.5f, 0.5f, 1);
  static inline float fogStartDistance = 0.0f;
  static inline float fogEndDistance = 300.0f;
  static inline float fogDensity = 0.0f;  // exponential fog; above 0 it replaces the linear one
  // Share of the sky's average colour lit surfaces receive from above (hemisphere light).
  static inline float skyLightIntensity = 0.5f;
  static inline MaterialPtr skybox;  // "Mobile/Skybox" material; null: cameras clear to their colour

  static void Reset();
};

}  // namespace eng
