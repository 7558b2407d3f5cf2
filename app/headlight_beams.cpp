/*
 * Creates two spot lights as children of this object and, in each LateUpdate, switches and aims
 * them by the loaded car's lamp state and heading. Positions come from the low-beam flares for
 * high beams too; only range and cone differ.
 */
#include "app/headlight_beams.h"

#include "carmods/soft_body_model_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "player/cam_car.h"
#include "vehicle/light_type.h"
#include "vehicle/lights.h"

void HeadlightBeams::Start() {
  for (int i = 0; i < 2; ++i) {
    eng::GameObject* go = gameObject()->world()->CreateObject(i == 0 ? "HeadlightBeamLeft" : "HeadlightBeamRight",
                                                              transform());
    beams_[i] = go->AddComponent<eng::Light>();
    beams_[i]->type = eng::LightType::Spot;
    beams_[i]->color = eng::Color(1.0f, 0.95f, 0.85f);
    beams_[i]->shadows = false;
    beams_[i]->SetEnabled(false);
  }
}

void HeadlightBeams::LateUpdate() {
  const SoftBodyModelLoader* loader = SoftBodyModelLoader::Instance;
  const lights* l = loader && SoftBodyModelLoader::IsLoaded ? loader->LightsComponent : nullptr;
  eng::Transform* car = CamCar::Instance ? CamCar::Instance->Car() : nullptr;
  const bool high = l && (l->svetDaln || l->svetBlizhAndDaln);
  const bool on = car && l && (high || l->svetBlizh);
  // The state is written before the early return, so the beams also go out when the car or its
  // lamps disappear.
  for (eng::Light* b : beams_)
    if (b) b->SetEnabled(on);
  if (!on) return;

  eng::Vec3 fwd = car->forward();
  // Dropping the vertical part keeps the car's pitch from swinging the beams. A car standing on
  // its nose leaves almost no length to normalise, hence the fixed fallback.
  fwd.y = 0;
  fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : eng::kForward;
  const eng::Vec3 right = glm::normalize(glm::cross(eng::kUp, fwd));
  // At 4 degrees the beam drops about 0.07 m per metre, so from 0.6 m up it meets level ground
  // some 8.6 m ahead.
  const float dip = dipDegrees * eng::kDeg2Rad;
  const eng::Quat aim = eng::LookRotation(fwd * std::cos(dip) - eng::kUp * std::sin(dip));
  // The low-beam lamps' flare points; without them, two points ahead of the car's centre.
  const auto& lamps = l->ListOfFlare[static_cast<int>(LightType::SvetBlizh)];
  for (int i = 0; i < 2; ++i) {
    if (!beams_[i]) continue;
    eng::Vec3 p = car->position() + fwd * 2.0f + eng::kUp * 0.6f + right * (i == 0 ? -0.6f : 0.6f);
    // Counts live flares only: beam 0 takes the first, beam 1 the second. With a single live
    // flare, beam 1 keeps its computed point.
    int seen = 0;
    for (const auto& h : lamps)
      if (h && seen++ == i) p = h->transform()->position();
    beams_[i]->transform()->SetPosition(p);
    beams_[i]->transform()->SetRotation(aim);
    beams_[i]->intensity = intensity;
    beams_[i]->range = high ? highRange : lowRange;
    beams_[i]->spotAngle = high ? highAngle : lowAngle;
  }
}
