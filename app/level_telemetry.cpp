#include "app/level_telemetry.h"

#include <cmath>

#include "carmods/soft_body_model_loader.h"
#include "engine/core/telemetry.h"
#include "engine/core/world.h"
#include "engine/render/render_pipeline.h"
#include "environment/game_time.h"
#include "mapmods/map_mod_loader.h"
#include "mods/file_loader.h"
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
  const int mapId = MapModLoader::currentMapID - MapModLoader::KolvoMap;
  const auto maps = FileLoader::mapModeDirectoryList;
  eng::Telemetry::Set("map", maps && mapId >= 0 && mapId < static_cast<int>(maps->size()) ? (*maps)[mapId]->Title : std::string());
  // The day cycle's hour; -1 on a map with a static sky.
  const GameTime* clock = gameObject()->world()->FindObjectOfType<GameTime>();
  eng::Telemetry::Set("hour", clock ? clock->timeInHours : -1.0f);
  eng::Telemetry::Set("cam_mode", CamCar::Instance ? CamCar::Instance->CameraMode() : 0);
  auto* pbd = SoftBodyPBDController::Instance;
  const long steps = pbd ? pbd->PhysicIterationsAfterStartCount() : 0;
  eng::Telemetry::Set("steps", static_cast<double>(steps - lastSteps_));
  if (eng::Telemetry::profiling()) {
    eng::Telemetry::Set("solver_ms", C::lastSolverSeconds * 1000.0);
    eng::Telemetry::Set("collision_ms", C::lastCollisionSeconds * 1000.0);
    // The previous frame's renderer work (this frame has not rendered yet).
    const eng::RenderStats& r = eng::RenderPipeline::lastFrame();
    eng::Telemetry::Set("draw_calls", r.drawCalls);
    eng::Telemetry::Set("faces", r.faces);
    eng::Telemetry::Set("shadow_casters", r.shadowCasters);
  }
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

  // Heading: yaw of the centre-to-front direction, degrees in [0, 360).
  const int front = c->UsableID(C::orientationFrontVertexID);
  if (centre >= 0 && front >= 0) {
    const eng::Vec3 f(vs[front].x - p.x, 0, vs[front].z - p.z);
    if (glm::length(f) > 1e-6f) eng::Telemetry::Set("yaw", eng::Repeat(std::atan2(f.x, f.z) * eng::kRad2Deg, 360.0f));
  }
  if (pbd) {
    const SoftBodySolver& s = pbd->solver;
    int broken = 0, deformed = 0;
    for (uint8_t b : s.breakGroupBroken) broken += b != 0;
    for (int i = 0; i < s.springCount(); ++i) {
      const float start = s.springsCold[i].startLength;
      if (start > 0 && std::abs(s.RestLength(i) - start) > 0.01f * start) ++deformed;
    }
    eng::Telemetry::Set("broken_groups", broken);
    eng::Telemetry::Set("deformed_springs", deformed);
  }
  int glass = 0;
  for (const auto& g : C::GlassBreakGroupsList)
    if (g && g->IsBroke) ++glass;
  eng::Telemetry::Set("glass_broken", glass);
}
