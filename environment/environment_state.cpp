/*
 * Moves environment settings between a plain snapshot and the live scene. ReadEnvironmentState
 * captures a snapshot, Lerp mixes two, and ApplyEnvironmentState writes one to the global render
 * settings, the skybox material and the optional targets. Reading and applying use the same
 * material property names, so a rename must be made in both.
 */
#include "environment/environment_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/light.h"
#include "engine/render/render_settings.h"

using eng::Color;

EnvironmentState EnvironmentState::Lerp(const EnvironmentState& a, const EnvironmentState& b, float t) {
  // Values outside the range give an end state: t = 1.2 yields b. Inside it, 2 and 6 at t = 0.25
  // give 3.
  t = std::clamp(t, 0.0f, 1.0f);
  auto f = [t](float x, float y) { return x + (y - x) * t; };
  auto c = [t](const Color& x, const Color& y) { return Color::Lerp(x, y, t); };
  EnvironmentState s;
  s.skyboxBlendValue = f(a.skyboxBlendValue, b.skyboxBlendValue);
  s.skyboxTintColor = c(a.skyboxTintColor, b.skyboxTintColor);
  s.fogColor = c(a.fogColor, b.fogColor);
  s.fogDensity = f(a.fogDensity, b.fogDensity);
  s.sunIntensity = f(a.sunIntensity, b.sunIntensity);
  s.sunColor = c(a.sunColor, b.sunColor);
  s.sunTintColor = c(a.sunTintColor, b.sunTintColor);
  s.ambientLight = c(a.ambientLight, b.ambientLight);
  s.moonTintColor = c(a.moonTintColor, b.moonTintColor);
  s.auxColor1 = c(a.auxColor1, b.auxColor1);
  s.auxColor2 = c(a.auxColor2, b.auxColor2);
  return s;
}

void ApplyEnvironmentState(const EnvironmentState& s, const EnvironmentTargets& t) {
  eng::RenderSettings::ambientLight = s.ambientLight;
  if (t.moonDisc) t.moonDisc->SetColor("_Color", s.moonTintColor);
  eng::RenderSettings::fogColor = s.fogColor;
  eng::RenderSettings::fogDensity = s.fogDensity;
  // The flag is derived from the density, so a blend that reaches exactly 0 switches fog off. That
  // is why the snapshot holds no flag.
  eng::RenderSettings::fog = std::abs(s.fogDensity) > std::numeric_limits<float>::denorm_min();
  if (eng::Material* sky = eng::RenderSettings::skybox.get()) {
    sky->SetFloat("_Blend", s.skyboxBlendValue);
    sky->SetColor("_Tint", s.skyboxTintColor);
  }
  if (t.sunLight) {
    t.sunLight->color = s.sunColor;
    t.sunLight->intensity = s.sunIntensity;
  }
  if (t.sunDisc) t.sunDisc->SetColor("_TintColor", s.sunTintColor);
}

EnvironmentState ReadEnvironmentState(const EnvironmentTargets& t, const EnvironmentState* current) {
  // Fields whose target or skybox is absent keep the defaults of EnvironmentState.
  EnvironmentState s;
  s.ambientLight = eng::RenderSettings::ambientLight;
  if (t.moonDisc) s.moonTintColor = t.moonDisc->GetColor("_Color");
  s.fogColor = eng::RenderSettings::fogColor;
  s.fogDensity = eng::RenderSettings::fogDensity;
  if (const eng::Material* sky = eng::RenderSettings::skybox.get()) {
    s.skyboxBlendValue = sky->GetFloat("_Blend");
    s.skyboxTintColor = sky->GetColor("_Tint");
  }
  if (t.sunLight) {
    s.sunColor = t.sunLight->color;
    s.sunIntensity = t.sunLight->intensity;
  }
  if (t.sunDisc) s.sunTintColor = t.sunDisc->GetColor("_TintColor");
  // ApplyEnvironmentState writes these two colours nowhere, so they cannot be read from the scene.
  // They carry over from current, or become opaque black without it.
  s.auxColor1 = current ? current->auxColor1 : Color(0, 0, 0, 1);
  s.auxColor2 = current ? current->auxColor2 : Color(0, 0, 0, 1);
  return s;
}
