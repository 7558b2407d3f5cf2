/*
 * Reads the game's singletons and static state once per frame and passes them to the telemetry
 * writer under string keys. Figures that make sense without a car come first, then the engine's,
 * then those measured on the solver's vertices, which are reached only once a car is loaded.
 * Nothing here changes the game; the step counter's last value is the one thing kept between
 * frames. The speed getter stands apart and works with telemetry off.
 */
#include "app/level_telemetry.h"

#include <cmath>

#include "carmods/soft_body_model_loader.h"
#include "engine/audio/audio_source.h"
#include "engine/core/telemetry.h"
#include "engine/core/world.h"
#include "environment/game_time.h"
#include "mapmods/map_mod_loader.h"
#include "mods/file_loader.h"
#include "mods/folder_path.h"
#include "player/autopilot.h"
#include "player/cam_car.h"
#include "player/control.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "traffic/bot_car_contact.h"
#include "economy/money.h"
#include "economy/player_car.h"
#include "economy/save_progress.h"
#include "economy/sklads.h"
#include "traffic/bot_spawn.h"
#include "vehicle/soft_body_engine.h"

using C = SoftBodyShaderSpringsController;

// Returns the same realSpeed that LateUpdate publishes as speed_kmh. The null test on the loader
// has to come before its engine component is read.
double PlayerCarSpeedKmh() {
  const auto* loader = SoftBodyModelLoader::Instance;
  if (!SoftBodyModelLoader::IsLoaded || !loader || !loader->SoftBodyEngineComponent) return 0;
  return loader->SoftBodyEngineComponent->realSpeed;
}

void LevelTelemetry::LateUpdate() {
  if (!eng::Telemetry::enabled()) return;
  const bool loaded = SoftBodyModelLoader::IsLoaded;
  eng::Telemetry::SetBool("loaded", loaded);
  auto* loader = SoftBodyModelLoader::Instance;
  eng::Telemetry::Set("car", loader && loader->lastFolder ? loader->lastFolder->Title : std::string());
  // Mod maps are numbered from KolvoMap up, so the difference is an index into the mod list: if
  // KolvoMap were 3, id 5 would be index 2. A smaller id gives a negative index and an empty
  // title.
  const int mapId = MapModLoader::currentMapID - MapModLoader::KolvoMap;
  const auto maps = FileLoader::mapModeDirectoryList;
  eng::Telemetry::Set("map", maps && mapId >= 0 && mapId < static_cast<int>(maps->size()) ? (*maps)[mapId]->Title : std::string());
  eng::Telemetry::Set("money", Money::klvmoney);
  eng::Telemetry::Set("health", player_car::Health());
  eng::Telemetry::SetBool("order", save_progress::based && save_progress::based->EstZakaz);
  eng::Telemetry::Set("bots_active", bot_spawn::Instance ? bot_spawn::Instance->PlacedBots() : 0);
  if (BotCarContact::Instance) eng::Telemetry::Set("bot_contacts", static_cast<double>(BotCarContact::Instance->contactsLastFrame));
  // The day cycle's hour; -1 on a map with a static sky.
  const GameTime* clock = gameObject()->world()->FindObjectOfType<GameTime>();
  eng::Telemetry::Set("hour", clock ? clock->timeInHours : -1.0f);
  eng::Telemetry::Set("cam_mode", CamCar::Instance ? CamCar::Instance->CameraMode() : 0);
  eng::Telemetry::Set("menu", control::pauseMenuState);
  eng::Telemetry::Set("autopilot", static_cast<int>(Autopilot::mode));
  eng::Telemetry::Set("slot", control::currentCarNumber);
  auto* pbd = SoftBodyPBDController::Instance;
  const long steps = pbd ? pbd->PhysicIterationsAfterStartCount() : 0;
  // Solver steps since the last published frame, not a running total. While telemetry is off the
  // early return leaves lastSteps_ alone, so the first value after that covers the whole gap.
  eng::Telemetry::Set("steps", static_cast<double>(steps - lastSteps_));
  if (eng::Telemetry::profiling()) {
    eng::Telemetry::Set("solver_ms", C::lastSolverSeconds * 1000.0);
    eng::Telemetry::Set("collision_ms", C::lastCollisionSeconds * 1000.0);
  }
  lastSteps_ = steps;

  // Needs only the engine component, not the loaded flag, so these keys can appear before the
  // vertex figures do.
  if (loader && loader->SoftBodyEngineComponent) {
    const SoftBodyEngine& e = *loader->SoftBodyEngineComponent;
    eng::Telemetry::Set("speed_kmh", e.realSpeed);
    eng::Telemetry::Set("rpm", e.obor1);
    eng::Telemetry::Set("gear", e.gear);
    eng::Telemetry::Set("fuel", e.kolvobnz);
    eng::Telemetry::Set("steer", e.strangl);
    // The engine sound's pitch while it plays, else 0.
    const bool heard = e.SKRaudiosource && e.SKRaudiosource->isPlaying();
    eng::Telemetry::Set("engine_pitch", heard ? e.SKRaudiosource->pitch : 0.0f);
  }

  C* c = C::Instance;
  // Everything below indexes the vertex array, and the fallback to vertex 0 relies on it not being
  // empty. Without a loaded car, none of the later keys are set this frame.
  if (!loaded || !c || c->verticesArray.empty()) return;
  const int centre = c->UsableID(C::orientationCenterVertexID);
  const auto& vs = c->verticesArray;
  const eng::Vec3 p = centre >= 0 ? eng::Vec3(vs[centre].x, vs[centre].y, vs[centre].z) : eng::Vec3(vs[0].x, vs[0].y, vs[0].z);
  eng::Telemetry::Set("pos", p.x, p.y, p.z);
  if (bot_spawn::Instance)
    if (const eng::GameObject* bot = bot_spawn::Instance->NearestPlacedBot(p)) {
      const eng::Vec3 b = bot->transform()->position();
      eng::Telemetry::Set("bot_nearest", b.x, b.y, b.z);
    }
  float extent = 0;
  bool nan = false;
  for (const auto& v : vs) {
    const eng::Vec3 q(v.x, v.y, v.z);
    // One bad vertex is flagged and left out, so extent still describes the finite ones.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) {
      nan = true;
      continue;
    }
    extent = std::max(extent, glm::length(q - p));
  }
  eng::Telemetry::Set("extent", extent);
  // The highest of the wheels' lowest points (world height): a wheel in the air shows here.
  float wheelLift = -INFINITY;
  for (const auto& w : C::SoftBodyWheelsStatic) {
    if (!w) continue;
    // A wheel with no usable vertex keeps INFINITY and is skipped. Wheels whose lowest points are
    // 0.1, 0.1, 0.1 and 0.6 give a wheel_lift of 0.6.
    float lowest = INFINITY;
    for (const SoftBodyVertex2* v : w->Vertices)
      if (const int id = c->UsableID(v ? v->IDInGlobalList : -1); id >= 0) lowest = std::min(lowest, vs[id].y);
    if (std::isfinite(lowest)) wheelLift = std::max(wheelLift, lowest);
  }
  if (std::isfinite(wheelLift)) eng::Telemetry::Set("wheel_lift", wheelLift);
  eng::Telemetry::SetBool("nan", nan);

  // Heading: yaw of the centre-to-front direction, degrees in [0, 360).
  const int front = c->UsableID(C::orientationFrontVertexID);
  if (centre >= 0 && front >= 0) {
    const eng::Vec3 f(vs[front].x - p.x, 0, vs[front].z - p.z);
    // The direction is flattened, so a car standing on its nose has almost no length left and gets
    // no yaw. Zero is along +z and 90 along +x; -90 wraps to 270.
    if (glm::length(f) > 1e-6f) eng::Telemetry::Set("yaw", eng::Repeat(std::atan2(f.x, f.z) * eng::kRad2Deg, 360.0f));
  }
  if (pbd) {
    const SoftBodySolver& s = pbd->solver;
    int broken = 0, deformed = 0;
    for (uint8_t b : s.breakGroupBroken) broken += b != 0;
    for (int i = 0; i < s.springCount(); ++i) {
      const float start = s.springsCold[i].startLength;
      // More than 1% off the starting length counts, in either direction: a 0.50 spring counts at
      // 0.506 but not at 0.504.
      if (start > 0 && std::abs(s.RestLength(i) - start) > 0.01f * start) ++deformed;
    }
    int tyres = 0;
    // Adds the raw values, unlike the broken groups above, where a nonzero entry counts as one.
    for (uint8_t c : s.IsNowCollided) tyres += c;
    eng::Telemetry::Set("tyre_contacts", tyres);
    eng::Telemetry::Set("collision_hits", static_cast<double>(pbd->worldCollisions.total.hits));
    eng::Telemetry::Set("broken_groups", broken);
    eng::Telemetry::Set("deformed_springs", deformed);
  }
  int glass = 0;
  for (const auto& g : C::GlassBreakGroupsList)
    if (g && g->IsBroke) ++glass;
  eng::Telemetry::Set("glass_broken", glass);
}
