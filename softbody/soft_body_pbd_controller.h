// SoftBodyPBDController: the scene's solver component. It owns the running solver and the frame driver
// (IterationCPU): 1000 steps per second of scaled game time; surplus time is dropped, not carried, so a
// device that cannot keep up runs the car slower instead of spiralling.
//
// Step cap. A fixed count per frame (once 33) slows the car whenever frames are long or the game speed
// is high (20 fps ran it at 0.66x, speed 4 at 60 fps at 2x) although the steps cost little. The cap is a
// time budget instead: with a wall clock, a frame steps until the due steps are done or the solver has
// used kSolverShareOfFrame of the frame's real time; a solver that cannot keep up then at most doubles
// the frame (frame = rest + at most half of frame), so it never spirals. With a set frame time (--dt,
// tests) nothing is measured: the frame runs every due step up to kMaxFrameSeconds of game time, so a
// run repeats exactly. RealTimeShare tells the game speed label how much of the due time was simulated.
//
// Work budget. A step costs time in proportion to the frame's vertices and springs, so a mod with a
// huge frame could take the whole frame time and more (300000 extra vertices: over 200 ms a frame).
// Up to kFullRateElements vertices plus springs (the example car has about 5400) a car gets every step
// due; a larger one gets at most kFrameWorkBudget / elements steps a frame (at least one) and so runs
// in slow motion while the menus and the loading screen stay responsive. The cap depends only on the
// car, never on the clock, so fixed --dt runs still repeat exactly. Build reports it in orange.
//
// Compliance. The step solves each spring once with correction s = -C / (w + alpha), alpha =
// Compliance / dt^2 and w = 1/m1 + 1/m2. At the historical value 10 (alpha 1e7) a spring corrects about
// 1e-7 of its error per step and a frame sags flat under gravity within seconds. kDefaultCompliance keeps
// the formula with alpha = 0.05, far below the w of any frame spring (2 for two 1 kg vertices, 13 for the
// example car's 0.15 kg axle vertices), so a spring takes at least 97 % of its error every step. Measured
// on the example cars resting on their tyres: every value from 0 to 1e-6 gives the same figures (the
// single Gauss-Seidel pass, not alpha, limits the stiffness then): strain at most 1.7 % while the weight
// arrives and under 1 % at rest, no rest length moves, a hard landing dents; 1e-5 already lets rest lengths creep under the car's own weight and
// 1e-4 sags. 5e-8 sits well inside the flat range. Plastic deformation acts on the measured length before
// the correction, so a crash that compresses a spring by more than 2 % in one step still dents it. The
// value is a component field, so a scene can soften a car.
#pragma once

#include <limits>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "softbody/finite_frame_guard.h"
#include "softbody/soft_body_solver.h"
#include "softbody/world_collisions.h"

class SoftBodyShaderSpringsController;

class SoftBodyPBDController : public eng::Component {
 public:
  static constexpr float kDefaultCompliance = 5e-8f;
  static constexpr double kSolverShareOfFrame = 0.5;  // of a frame's real time, at most
  static constexpr double kMaxFrameSeconds = 0.25;    // of game time stepped in one frame, at most
  static constexpr long kFullRateElements = 20000;
  static constexpr long kFrameWorkBudget = 33 * kFullRateElements;  // element-steps a frame
  static inline SoftBodyPBDController* Instance = nullptr;

  int PhysicIterationsPerSecondCount = 1000;
  float Compliance = kDefaultCompliance;
  float fixedDeltaTime = 0.001f;
  eng::Vec3 g{0, -9.8f, 0};
  // Game time up to which steps are accounted; -1 until the first frame. Double: a float game time
  // loses millisecond resolution after a few hours of play.
  double lastTime = -1;
  // The frame holds its pose: no steps run (and none are owed when it wakes), positions still publish.
  // The garage's car on display sleeps.
  bool asleep = false;

  // Inputs for the steps (written by the driver every frame).
  float ControlV = 0, ControlBreak = 0, ControlHandbreak = 0, ControlH = 0;
  // Floating origin (solver = world + OffsetVector); the driver moves it with the car's centre vertex.
  eng::Vec3 OffsetVector{0, 0, 0};
  eng::Vec3 LastOffsetVector{0, 0, 0};

  // Driving resistance of the car (the loader's "aerodynamics" section), taken by the next Build.
  SoftBodyAerodynamics aerodynamics;
  SoftBodySolver solver;
  // Played once at the centre vertex when a step has hard hits (set in the scene).
  eng::AudioClipPtr crashSound;

  void Awake() override;
  void OnDestroy() override;

  // Builds the solver from the input records (see SoftBodySolver::Build).
  void Build(const SoftBodyVertexList& vertices, const SoftBodySpringList& springs,
             const std::vector<std::shared_ptr<BreakEdgesGroup>>& breakGroups,
             const std::vector<std::pair<BreakEdgesGroup*, BreakEdgesGroup*>>& breakByPairs,
             const std::vector<const SoftBodyWheelDef*>& wheels, const eng::Mat4& worldToLocal);

  // Runs the steps due at the current game time and publishes the positions.
  void IterationCPU();
  void Iteration() { IterationCPU(); }
  // The same at an explicit game time (IterationCPU passes Time::time).
  void IterationAt(double gameTime);

  // World collisions: the tree of the scene's mesh colliders (built by the first car load on a map, shared
  // by the later ones) and the car's vertex groups; installs the solver's collisions hook. Called by the
  // solver build after Build, on the main thread.
  void SetWorldCollisions(std::vector<SoftBodyVerticesGroupCollider> groups);
  SoftBodyWorldCollisions worldCollisions;

  void ResetVerticesAndSpringsToDefault();
  void RestoreGlasses();

  int ThisFramePhysicIterationsCount() const { return thisFrameSteps_; }
  // Share of the due steps run over the last frames (about a third of a second at 60 fps): 1 while the
  // car runs in real time at the chosen game speed.
  double RealTimeShare() const { return dueWindow_ > 0 ? runWindow_ / dueWindow_ : 1.0; }
  // The clock the step budget reads, in seconds (tests replace it).
  double (*clockSeconds)() = &SteadySeconds;
  static double SteadySeconds();
  // Most steps a frame for the built car (the work budget's cap, or rate / 30).
  int MaxStepsPerFrame() const;
  long PhysicIterationsAfterStartCount() const { return stepsAfterStart_; }
  static constexpr float kSurfaceFrictions[4] = {0.6f, 0.7f, 0.8f, 1.0f};
  const float* SurfaceFrictionsBySurfaceType() const { return kSurfaceFrictions; }

  // Driver whose array and texture receive the published positions; Awake takes the scene's.
  SoftBodyShaderSpringsController* springsController = nullptr;
  // Called by the reset (the engine's ResetValuesAfterRespawn).
  void (*onReset)(void* ctx) = nullptr;
  void* onResetCtx = nullptr;

 private:
  void Publish();
  // After a frame's steps: a frame gone non-finite goes back to its last finite pose, with one red line
  // per car, so it never flies off silently.
  void KeepFrameFinite();
  FiniteFrameGuard finiteGuard_;
  // Runs up to `cap` steps within the frame's budget; returns how many ran.
  int RunSteps(int cap);
  int thisFrameSteps_ = 0;
  double dueWindow_ = 0, runWindow_ = 0;  // decaying sums of due and run steps
  int budgetSteps_ = std::numeric_limits<int>::max();  // the work budget's cap for the built car
  long stepsAfterStart_ = 0;
};
