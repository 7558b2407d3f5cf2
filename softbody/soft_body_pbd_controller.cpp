/*
 * Drives the soft-body solver from game time: an iteration turns the time since lastTime into
 * whole steps, hands over the controls and origin offset, breaks glass, runs the steps and
 * publishes the positions. Build has to come first, since it fills the solver, sets the car's step
 * budget and clears the clock; SetWorldCollisions follows because it reads the solver's vertex
 * count. Two limits bound a frame: a step count fixed by the car and the rate, and, when frame
 * time comes from a clock, a share of real time.
 */
#include "softbody/soft_body_pbd_controller.h"

#include "mods/mod_log.h"

#include "softbody/mesh_collider_manager.h"
#include "softbody/world_collisions_hook.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_shader_springs_controller.h"

void SoftBodyPBDController::Awake() {
  // The first controller stays; a later one destroys itself and leaves Instance alone.
  if (Instance && Instance != this) {
    if (auto* w = gameObject() ? gameObject()->world() : nullptr) w->Destroy(this);
    return;
  }
  Instance = this;
  fixedDeltaTime = 1.0f / static_cast<float>(std::max(1, PhysicIterationsPerSecondCount));
  if (!springsController) springsController = SoftBodyShaderSpringsController::Instance;
}

void SoftBodyPBDController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SoftBodyPBDController::Build(const SoftBodyVertexList& vertices, const SoftBodySpringList& springs,
                                  const std::vector<std::shared_ptr<BreakEdgesGroup>>& breakGroups,
                                  const std::vector<std::pair<BreakEdgesGroup*, BreakEdgesGroup*>>& breakByPairs,
                                  const std::vector<const SoftBodyWheelDef*>& wheels, const eng::Mat4& worldToLocal) {
  SoftBodySolverSettings s;
  s.PhysicIterationsPerSecondCount = std::max(1, PhysicIterationsPerSecondCount);
  s.Compliance = Compliance;
  s.g = g;
  s.airDrag = aerodynamics.AirDrag();
  s.rollingCoefficient = aerodynamics.rollingCoefficient;
  solver.Build(vertices, springs, breakGroups, breakByPairs, wheels, worldToLocal, s);
  fixedDeltaTime = solver.fixedDeltaTime;
  finiteGuard_.Reset(solver);
  lastTime = -1;  // a new car owes nothing for the time its load took
  dueWindow_ = runWindow_ = 0;
  // Example: 60000 elements give 660000 / 60000 = 11 steps a frame; above 660000 the division
  // gives 0 and is raised to 1, so the car still moves.
  const long elements = static_cast<long>(solver.vertexCount()) + solver.springCount();
  budgetSteps_ = elements > kFullRateElements ? static_cast<int>(std::max<long>(1, kFrameWorkBudget / elements))
                                              : std::numeric_limits<int>::max();
  if (elements > kFullRateElements)
    ModLog::Log("The car's frame has " + std::to_string(solver.vertexCount()) + " vertices and " +
                    std::to_string(solver.springCount()) + " springs, more than the " +
                    std::to_string(kFullRateElements) + " the frame time allows: it runs at most " +
                    std::to_string(MaxStepsPerFrame()) + " solver steps a frame, in slow motion",
                "orange");
  // The clip is looked up when a hit sounds, so one assigned after Build is used too.
  solver.crashSoundCtx = this;
  solver.crashSoundFn = [](void* ctx, const eng::Vec3& position, float volume) {
    auto* self = static_cast<SoftBodyPBDController*>(ctx);
    if (self->crashSound) eng::AudioSource::PlayClipAtPoint(self->crashSound, position, volume);
  };
}

int SoftBodyPBDController::MaxStepsPerFrame() const {
  const long rate = std::max(1, PhysicIterationsPerSecondCount);
  // At 1000 steps per second this is 250; the smaller of it and the car's own budget wins.
  const int gameTimeCap = static_cast<int>(std::max(1L, std::lround(kMaxFrameSeconds * rate)));
  return std::min(budgetSteps_, gameTimeCap);
}

void SoftBodyPBDController::IterationCPU() { IterationAt(eng::Time::time); }

void SoftBodyPBDController::IterationAt(double t) {
  thisFrameSteps_ = 0;
  // The first call only sets the clock, and a sleeping car keeps moving it, so neither owes steps
  // afterwards.
  if (lastTime == -1 || asleep) {
    lastTime = t;
    if (asleep) Publish();
    return;
  }
  const int rate = std::max(1, PhysicIterationsPerSecondCount);
  // At 1000 steps per second, 16.7 ms give 16 steps and lastTime moves by 16 ms, so the other 0.7
  // ms count next frame. lastTime moves by n, not by the capped count, which is how surplus steps
  // are dropped. A game time that went back gives no steps, and the 1e9 limit keeps the cast to
  // long in range.
  const double due = std::floor((t - lastTime) * rate);
  const long n = due > 0 ? static_cast<long>(std::min(due, 1e9)) : 0;
  lastTime += static_cast<double>(n) / rate;
  const int steps = static_cast<int>(std::min<long>(n, MaxStepsPerFrame()));

  solver.ControlV = ControlV;
  solver.ControlBreak = ControlBreak;
  solver.ControlHandbreak = ControlHandbreak;
  solver.ControlH = ControlH;
  solver.OffsetVector = OffsetVector;
  solver.LastOffsetVector = LastOffsetVector;
  solver.ApplyOffsetChange();
  // Copied back because the next call overwrites the solver's value with the component's.
  LastOffsetVector = solver.LastOffsetVector;

  // Glass: groups break on any watched edge that left its band; panes of broken groups go.
  const auto& springs = solver.springsCold;
  // Runs ahead of this frame's steps, so an edge flagged by them shows in the glass on the next
  // frame.
  for (auto& group : SoftBodyShaderSpringsController::GlassBreakGroupsList) {
    if (!group || group->IsBroke) continue;
    for (const SoftBodySpring2* e : group->EdgesList) {
      const int id = e ? e->IDInGlobalList : -1;
      if (id >= 0 && id < static_cast<int>(springs.size()) && springs[id].isGlassBreak) {
        group->IsBroke = true;
        break;
      }
    }
  }
  for (SoftBodyGlassPane* pane : SoftBodyShaderSpringsController::DeformGlassList) {
    if (!pane || pane->IsBroke()) continue;
    const GlassBreakGroup* group = pane->glassBreakGroup();
    if (group && group->IsBroke) pane->DestroyGlass();
  }

  thisFrameSteps_ = RunSteps(steps);
  stepsAfterStart_ += thisFrameSteps_;
  // Weights falling by 0.95 a frame sum to 20 frames: with 16 steps due and 8 run each frame, the
  // sums settle at 320 and 160, a share of 0.5.
  constexpr double kWindowDecay = 0.95;
  dueWindow_ = dueWindow_ * kWindowDecay + static_cast<double>(n);
  runWindow_ = runWindow_ * kWindowDecay + thisFrameSteps_;
  // Comes before Publish, so a restored pose is the one published.
  if (thisFrameSteps_ > 0) KeepFrameFinite();
  Publish();
}

void SoftBodyPBDController::KeepFrameFinite() {
  // Check stands first in the condition so that it still runs once the log line has been written.
  if (!finiteGuard_.Check(solver) || finiteGuard_.reported) return;
  finiteGuard_.reported = true;
  ModLog::Red("The car's frame became non-finite (NaN or infinite): it was put back at its last finite pose");
}

double SoftBodyPBDController::SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int SoftBodyPBDController::RunSteps(int cap) {
  if (!eng::Time::frameTimeFromClock) {
    for (int i = 0; i < cap; ++i) solver.Step();
    return cap;
  }
  // The frame's real time, as long as at least a 60 fps frame and at most the engine's longest frame.
  const double frame = std::clamp<double>(eng::Time::unscaledDeltaTime, 1.0 / 60, eng::Time::maximumDeltaTime);
  const double budget = kSolverShareOfFrame * frame;
  const double start = clockSeconds();
  int done = 0;
  while (done < cap) {
    solver.Step();
    ++done;
    // Read after the step, so one step runs even when it alone exceeds the budget; a 60 fps frame
    // allows 0.5 * 16.7 = 8.3 ms.
    if (clockSeconds() - start >= budget) break;
  }
  return done;
}

void SoftBodyPBDController::Publish() {
  // Looked up again here because the driver may not have existed when Awake ran.
  if (!springsController) springsController = SoftBodyShaderSpringsController::Instance;
  if (springsController) springsController->PublishPositions(solver.Position, solver.OffsetVector);
}

void SoftBodyPBDController::ResetVerticesAndSpringsToDefault() {
  eng::Mat4 localToWorld(1.0f);
  if (auto* root = SoftBodyShaderSpringsController::carRoot) localToWorld = root->localToWorldMatrix();
  solver.OffsetVector = OffsetVector;
  solver.ResetToDefault(localToWorld);
  if (!springsController) springsController = SoftBodyShaderSpringsController::Instance;
  if (springsController) springsController->PublishArray(solver.Position, solver.OffsetVector);
  // Only the group flags are cleared here; the panes come back through RestoreGlasses.
  for (auto& group : SoftBodyShaderSpringsController::GlassBreakGroupsList)
    if (group) group->IsBroke = false;
  if (onReset) onReset(onResetCtx);
}

void SoftBodyPBDController::RestoreGlasses() {
  for (SoftBodyGlassPane* pane : SoftBodyShaderSpringsController::DeformGlassList)
    if (pane) pane->RestoreGlass();
}

void SoftBodyPBDController::SetWorldCollisions(std::vector<SoftBodyVerticesGroupCollider> groups) {
  SoftBodyMeshColliderManager2::InitFromScene();
  worldCollisions.SetTree(&SoftBodyMeshColliderManager2::tree);
  worldCollisions.SetGroups(std::move(groups), solver.vertexCount());
  solver.collisionCtx = &worldCollisions;
  solver.collisionFn = SoftBodyWorldCollisionsHook;
}
