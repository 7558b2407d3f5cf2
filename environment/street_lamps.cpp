/*
 * Keeps a set of child spot lights and switches them together when the sun's intensity crosses a
 * threshold. The last state applied is remembered and starts as unknown, so the first Update
 * switches whatever the hour and later ones act only on a change.
 */
#include "environment/street_lamps.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/light.h"

void StreetLamps::AddLamp(const eng::Vec3& head) {
  eng::GameObject* go = gameObject()->world()->CreateObject("StreetLamp", transform());
  go->transform()->SetPosition(head);
  // The beam points straight down, parallel to the up axis, so forward serves as the up hint.
  go->transform()->SetRotation(eng::LookRotation(-eng::kUp, eng::kForward));
  auto* l = go->AddComponent<eng::Light>();
  l->type = eng::LightType::Spot;
  l->color = color;
  l->intensity = intensity;
  l->range = range;
  l->spotAngle = spotAngle;
  l->shadows = false;
  // A lamp added after the first switch takes the current state at once.
  l->SetEnabled(lit_ == 1);
  lights_.push_back(l);
}

void StreetLamps::Update() {
  const eng::Light* sun = eng::Light::sun();
  const bool night = !sun || sun->intensity < litBelowSunIntensity;
  if (lit_ != static_cast<int>(night)) Switch(night);
}

void StreetLamps::Switch(bool on) {
  lit_ = on;
  for (eng::Light* l : lights_) l->SetEnabled(on);
  if (headMaterial) headMaterial->SetFloat("_isSelfIllumination", on ? 1.0f : 0.0f);
}
