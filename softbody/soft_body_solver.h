// The soft-body solver: the running state of one car's frame and its fixed-rate position-based step.
//
// Layout: everything the step touches lives in contiguous arrays built once per load (Build) and
// addressed by index; the step allocates nothing and makes no virtual call. Per spring, the fields that
// every step reads (ends, rest length, stiffness, inverse masses, damping) sit in a 36-byte hot record;
// the rare branches (steering, breaking, glass watch, deformation limits) read a parallel cold record.
// Per vertex, position, velocity and saved position are separate arrays of Vec3. The order of
// operations is the algorithm's own, loop by loop in list order, so a layout change never changes a
// result bit.
//
// Hooks into the world (collisions, crash sound) are a function pointer and a context set once; they run
// once per step, not per spring.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "softbody/soft_body_records.h"

struct SoftBodySolverSettings {
  int PhysicIterationsPerSecondCount = 1000;
  // Spring compliance (inverse stiffness): alpha = Compliance / dt^2. See soft_body_pbd_controller.h for
  // why the game's value is far below the historical 10.
  float Compliance = 10;
  eng::Vec3 g{0, -9.8f, 0};
};

class SoftBodySolver {
 public:
  // Per-spring flags of the hot record.
  enum : uint16_t {
    kDeformable = 1 << 0,
    kSteering = 1 << 1,
    kSupport = 1 << 2,
    kBreakGroup = 1 << 3,
    kGlassWatch = 1 << 4,
    kInert = 1 << 5,  // w == 0 (both ends immovable) or an end outside the vertex list
  };

  struct SpringHot {
    int32_t v1, v2;
    float length;             // current rest length
    float spring;             // stiffness factor 0..1
    float w1, w2;             // inverse masses of the ends
    float wPlusAlphaReverse;  // 1 / (w1 + w2 + alpha)
    float damperK;            // Damper * 0.0001
    uint16_t flags;
    uint8_t withDamping;  // the last solve moved the ends
    uint8_t pad;
  };
  static_assert(sizeof(SpringHot) == 36, "hot spring record is 36 bytes");

  struct SpringCold {
    float startLength;
    float steeringMultiply;
    float strength;
    float maxLength, minLength;  // 2x and 0.5x startLength (deformable only)
    float damper;
    int32_t breakGroup;  // -1 none
    int32_t type;        // 0 ordinary, 1 support
    bool isDeformable;
    bool isCheckGlassBreak;
    bool isGlassBreak;  // rest length left the 0.97..1.03 band; stays until reset
  };

  struct WheelState {
    int32_t vertexID, vertexBetweenAID, vertexBetweenBID;
    float motorForce, brakeForce, handbrakeForce;
    eng::Vec3 crossVector{0, 0, 0};  // kept from one step to the next
  };

  // Collision pass of one step: (context, solver, dt). Counts hard hits in bigCollisionVerticesCount.
  using CollisionFn = void (*)(void* ctx, SoftBodySolver& solver, float dt);
  // Crash sound: (context, world position, volume).
  using CrashSoundFn = void (*)(void* ctx, const eng::Vec3& worldPosition, float volume);

  // Builds every array from the input records. worldToLocal is the car root's world-to-local matrix
  // (rest positions for the reset). Break-by pairs are (X, Y): X breaks when Y breaks.
  void Build(const SoftBodyVertexList& vertices, const SoftBodySpringList& springs,
             const std::vector<std::shared_ptr<BreakEdgesGroup>>& breakGroups,
             const std::vector<std::pair<BreakEdgesGroup*, BreakEdgesGroup*>>& breakByPairs,
             const std::vector<const SoftBodyWheelDef*>& wheels, const eng::Mat4& worldToLocal,
             const SoftBodySolverSettings& settings);
  void Clear();

  // One step of dt = fixedDeltaTime, in the algorithm's order.
  void Step();
  // Positions back to the rest shape at the car root's placement; velocities zero; springs and groups
  // whole. Returns nothing to publish: the caller republishes.
  void ResetToDefault(const eng::Mat4& localToWorld);
  // Moves every position by the change of the floating origin since the last call.
  void ApplyOffsetChange();

  // Settings of the running car.
  SoftBodySolverSettings settings;
  float fixedDeltaTime = 0.001f;

  // Inputs for the step.
  float ControlV = 0, ControlBreak = 0, ControlHandbreak = 0, ControlH = 0;
  // Floating origin: solver coordinates = world + OffsetVector.
  eng::Vec3 OffsetVector{0, 0, 0};
  eng::Vec3 LastOffsetVector{0, 0, 0};
  int orientationCenterVertexID = -1;  // crash sound position; -1 no sound

  // Vertices (solver index order).
  std::vector<eng::Vec3> Position;       // solver coordinates
  std::vector<eng::Vec3> SavedPosition;  // at the start of the current step
  std::vector<eng::Vec3> Velocity;       // m/s
  std::vector<float> Mass;
  std::vector<eng::Vec3> DefaultPosition;  // car-root local space
  std::vector<float> Friction;             // 0..1
  std::vector<uint8_t> IsWithCollision;
  std::vector<uint8_t> MaterialType;  // 0 Metal, 1 Rubber
  // Contact state left by the collision pass (tyre vertices).
  std::vector<uint8_t> IsNowCollided;
  std::vector<eng::Vec3> NowCollidedSurfaceNormal;
  std::vector<eng::Vec3> NowCollidedSpeedDirectionBySurfaceVector;
  std::vector<int32_t> NowCollidedSurfaceType;

  // Springs (constraint index order == SoftBodySpringsStatic order).
  std::vector<SpringHot> springs;
  std::vector<SpringCold> springsCold;
  std::vector<WheelState> wheels;

  // Break groups: broken flags and, per group Y, the groups that break with it (CSR).
  std::vector<uint8_t> breakGroupBroken;
  std::vector<int32_t> breakDependentsStart;  // size groups + 1
  std::vector<int32_t> breakDependents;

  int bigCollisionVerticesCount = 0;
  CollisionFn collisionFn = nullptr;
  void* collisionCtx = nullptr;
  CrashSoundFn crashSoundFn = nullptr;
  void* crashSoundCtx = nullptr;

  int vertexCount() const { return static_cast<int>(Position.size()); }
  int springCount() const { return static_cast<int>(springs.size()); }
  // Stiffness factor of a raw Spring value.
  static float StiffnessFactor(float spring);

  // The passes of one step, exposed for the benchmark's per-pass figures.
  void ApplyGravity();
  void DriveWheels();
  void DampSprings();
  void Integrate();
  void SolveSprings();
  void Collide();
  void PlayCrashSound();
  void UpdateVelocities();

  static constexpr float deformValue = 0.98f;
  static constexpr float deformValueReverse = 1.0204082f;

 private:
  void SolveSpring(SpringHot& s);
  void BreakGroup(int group);
};
