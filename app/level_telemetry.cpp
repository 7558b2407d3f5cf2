#include "app/level_telemetry.h"

#include <cmath>

#include "carmods/soft_body_model_loader.h"
#include "engine/core/telemetry.h"
#include "mods/folder_path.h"
#include "player/cam_car.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "vehicle/soft_body_engine.h"

using C = SoftBodyShaderSpringsController;

void LevelTelemetry::LateUpdate() {
  if (!eng::Telemetry::enabled()) return;
  const bool loaded = SoftBodyModelLoader::IsLoaded;
  eng::Telemetry::SetBool("loaded", loaded);
  auto* loader = SoftBodyModelLoader::Instance;
  eng::Telemetry::Set("car", loader && loader->lastFolder ? loader->lastFolder->Title : std::string());
  eng::Telemetry::Set("cam_mode", CamCar::Instance ? CamCar::Instance->CameraMode() : 0);
  auto* pbd = SoftBodyPBDController::Instance;
  const long steps = pbd ? pbd->PhysicIterationsAfterStartCount() : 0;
  eng::Telemetry::Set("steps", static_cast<double>(steps - lastSteps_));
  lastSteps_ = steps;

  if (loader && loader->SoftBodyEngineComponent) {
    const SoftBodyEngine& e = *loader->SoftBodyEngineComponent;
    eng::Telemetry::Set("speed_kmh", e.realSpeed);
    eng::Telemetry::Set("rpm", e.obor1);
    eng::Telemetry::Set("gear", e.gear);
    eng::Telemetry::Set("fuel", e.kolvobnz);
    eng::Telemetry::Set("steer", e.strangl);
  }

  C* c = C::Instance;
  if (!loaded || !c || c->verticesArray.empty()) return;
  const int centre = c->UsableID(C::orientationCenterVertexID);
  const auto& vs = c->verticesArray;
  const eng::Vec3 p = centre >= 0 ? eng::Vec3(vs[centre].x, vs[centre].y, vs[centre].z) : eng::Vec3(vs[0].x, vs[0].y, vs[0].z);
  eng::Telemetry::Set("pos", p.x, p.y, p.z);
  float extent = 0;
  bool nan = false;
  for (const auto& v : vs) {
    const eng::Vec3 q(v.x, v.y, v.z);
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) {
      nan = true;
      continue;
    }
    extent = std::max(extent, glm::length(q - p));
  }
  eng::Telemetry::Set("extent", extent);
  eng::Telemetry::SetBool("nan", nan);
}
