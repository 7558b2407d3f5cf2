// The soft-body solver: the running state of one car's frame and its fixed-rate position-based step.
//
// Layout: everything the step touches lives in contiguous arrays built once per load (Build) and
// addressed by index; the step allocates nothing and makes no virtual call. Vertices are arrays of
// 16-byte vectors (position, saved position, velocity), so four vector lanes load and store four whole
// vertices at once.
//
// Order. One Gauss-Seidel pass solves the springs in list order, later springs seeing earlier ones'
// corrections. Only springs that share something see each other, so Build computes a schedule that keeps
// the list order of every pair of springs sharing a vertex (or a break-group flag: its group's and those
// of the groups that break with it) and nothing else: a list of vectors of eight (AVX) or four (SSE2 or
// NEON, both through softbody/lanes4.h) independent springs, each vector after those holding the springs
// it depends on, longest chains first. Each lane does the scalar code's IEEE operations in the same order
// (no FMA), so the result is bit for bit the one of the plain list-order loop, whatever the file order and
// whatever the processor. A vector short of springs fills up
// with padding lanes (an inert spring on a vertex no other lane uses, written back as read). Immovable
// springs and springs with both ends on one vertex run one by one where they fall due; a vector that
// meets a broken group, or breaks one, runs its springs one by one before anything is written. Damping
// runs in the same order (it shares only vertices).
// The per-spring arrays the passes read are stored in schedule order (structure of arrays); the rarely
// read fields stay in list order (springsCold).
//
// Wheels. Integration moves a vertex straight along its velocity, and a spinning ring's vertices are then
// pulled back onto the ring by the spring pass: a loss of spin that grows with (omega dt)^2, which capped
// the car's speed. The integration therefore turns the velocities of each wheel ring on the ground with
// the ring over the step (TurnWheelRings), so a rolling wheel keeps its spin. The drive and the brakes
// push each tyre vertex relative to its axle's midpoint and push the two axle points back by half each
// (ApplyWheelReactions): they turn the wheel against the car and never push the car as a whole.
//
// Hooks into the world (collisions, crash sound) are a function pointer and a context set once; they run
// once per step, not per spring.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "softbody/soft_body_records.h"
#include "softbody/yaw_balance.h"

struct SoftBodySolverSettings {
  int PhysicIterationsPerSecondCount = 1000;
  // Spring compliance (inverse stiffness): alpha = Compliance / dt^2. See soft_body_pbd_controller.h for
  // why the game's value is far below the historical 10.
  float Compliance = 10;
  eng::Vec3 g{0, -9.8f, 0};
  // Driving resistance, as accelerations of the car's centre of mass (0: none). Air drag airDrag * v^2
  // against the motion; rolling resistance rollingCoefficient * |g| against the motion along the ground,
  // scaled per wheel on the ground by its surface's factor (kRollingBySurface) and shared by all wheels.
  float airDrag = 0;             // 1/m: air density * drag area / (2 * mass)
  float rollingCoefficient = 0;  // on asphalt
};

// Rolling resistance per surface type (grass, sand, dirt, asphalt), relative to asphalt.
inline constexpr float kRollingBySurface[4] = {6.0f, 15.0f, 3.0f, 1.0f};
// Below this speed (m/s) rolling resistance falls linearly to 0, so a car at rest is not pushed about.
inline constexpr float kRollingFullSpeed = 0.5f;

// A Vec3 on 16 bytes, so the vector lanes load and store a whole vertex at once.
struct alignas(16) SoftBodyVec3 : eng::Vec3 {
  SoftBodyVec3() : eng::Vec3(0) {}
  SoftBodyVec3(const eng::Vec3& v) : eng::Vec3(v) {}  // NOLINT: used as a Vec3
  SoftBodyVec3(float x_, float y_, float z_) : eng::Vec3(x_, y_, z_) {}
  SoftBodyVec3& operator=(const eng::Vec3& v) {
    eng::Vec3::operator=(v);
    return *this;
  }
  float pad = 0;  // stays 0: the vector passes store 0 here
};
static_assert(sizeof(SoftBodyVec3) == 16);

class SoftBodySolver {
 public:
  // Per-spring flags.
  enum : uint16_t {
    kDeformable = 1 << 0,
    kSteering = 1 << 1,
    kSupport = 1 << 2,
    kBreakGroup = 1 << 3,
    kGlassWatch = 1 << 4,
    kInert = 1 << 5,  // w == 0 (both ends immovable) or an end outside the vertex list
  };

  // Fields read only on rare branches (steering, breaking, glass watch, deformation limits), in list
  // order (index = SoftBodySpringsStatic index).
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
  // whole.
  void ResetToDefault(const eng::Mat4& localToWorld);
  // Moves every position by the change of the floating origin since the last call.
  void ApplyOffsetChange();

  SoftBodySolverSettings settings;
  float fixedDeltaTime = 0.001f;

  // Inputs for the step.
  float ControlV = 0, ControlBreak = 0, ControlHandbreak = 0, ControlH = 0;
  // Floating origin: solver coordinates = world + OffsetVector.
  eng::Vec3 OffsetVector{0, 0, 0};
  eng::Vec3 LastOffsetVector{0, 0, 0};
  int orientationCenterVertexID = -1;  // crash sound position; -1 no sound

  // Vertices (solver index order).
  std::vector<SoftBodyVec3> Position;       // solver coordinates
  std::vector<SoftBodyVec3> SavedPosition;  // at the start of the current step
  std::vector<SoftBodyVec3> Velocity;       // m/s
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

  // Springs by list index.
  std::vector<SpringCold> springsCold;
  float RestLength(int spring) const { return length_[slot_[spring]]; }
  void SetRestLength(int spring, float length) { length_[slot_[spring]] = length; }
  float Stiffness(int spring) const { return spring_[slot_[spring]]; }
  bool WithDamping(int spring) const { return withDamping_[slot_[spring]] != 0; }
  int End1(int spring) const { return v1_[slot_[spring]]; }
  int End2(int spring) const { return v2_[slot_[spring]]; }
  int springCount() const { return static_cast<int>(springsCold.size()); }
  int vertexCount() const { return static_cast<int>(Position.size()); }
  // Schedule figures: the longest chain of dependent springs, vectors, springs that run in vector
  // lanes, lanes per vector (1: none).
  int chainDepth() const { return depth_; }
  int vectorCount() const { return vectorCount_; }
  int laneSpringCount() const { return laneSprings_; }
  int laneWidth() const { return laneWidth_; }
  // Wheel states per vector (1: one by one, as when two states drive one vertex or one drives a hub).
  int wheelLaneWidth() const { return wheelLanes_; }
  // Lanes per vector for later builds: 0 picks the widest the processor runs (8 with AVX, else 4 with
  // SSE2 or NEON, else 1); 1, 4 or 8 force a width the processor supports (tests compare them).
  static inline int requestedLaneWidth = 0;
  static bool LaneWidthSupported(int width);

  // Driven tyre vertices; the step keeps each one's cross vector (wheelCross*, same index) for the next.
  std::vector<WheelState> wheels;
  std::vector<float> wheelCrossX, wheelCrossY, wheelCrossZ;

  // Break groups: broken flags and, per group Y, the groups that break with it (CSR).
  std::vector<uint8_t> breakGroupBroken;
  std::vector<int32_t> breakDependentsStart;  // size groups + 1
  std::vector<int32_t> breakDependents;

  int bigCollisionVerticesCount = 0;
  CollisionFn collisionFn = nullptr;
  void* collisionCtx = nullptr;
  CrashSoundFn crashSoundFn = nullptr;
  void* crashSoundCtx = nullptr;

  // Stiffness factor of a raw Spring value.
  static float StiffnessFactor(float spring);

  // The passes of one step, exposed for the benchmark's per-pass figures.
  void ApplyGravity();  // gravity and the driving resistance
  // The driving resistance of this step, from the velocities and the last step's tyre contacts.
  eng::Vec3 ResistanceAcceleration() const;
  void DriveWheels();
  void DampSprings();
  void Integrate();  // includes TurnWheelRings
  void SolveSprings();
  // Plastic limit of the non-deformable springs: one that kYieldChecks checks running (one every
  // kYieldEvery steps: 0.2 s) find strained so far
  // that its stress (stiffness factor x strain) passes kYieldStress takes a new rest length as a
  // deformable spring does, within 0.5 to 2 times its load-time length. A crash that crushes the stiff
  // springs round a suspension mount, or a tyre, otherwise leaves them fighting their dented neighbours
  // for ever, every step pushing the frame round (a wreck at rest moved by itself). Measured on the
  // example cars: a ramp's landing strains the frame's stiff springs by up to 7 % (stress 0.057) and a
  // tyre's by far more on a kerb's edge, each for a few milliseconds; the longest load that driving
  // holds, cornering at full lock, stays below 0.05 (at 0.05 the light car's frame yielded in it). The
  // coil springs' large travel stays far from the limit.
  void YieldOverstrainedSprings();
  static constexpr float kYieldStress = 0.07f;
  static constexpr int32_t kYieldEvery = 10;
  static constexpr int32_t kYieldChecks = 20;
  // The strain ratios len / rest length beyond which a spring of this stiffness factor yields; false:
  // never (no stiffness).
  static bool YieldBand(float stiffness, float& above, float& below);
  // The spring pass keeps the frame's angular momentum about the vertical (see yaw_balance.h): measured
  // before it, and the frame turned back by what the pass changed.
  sbm::YawBalance YawBeforeSpringPass() const;
  void CancelSpringPassYaw(const sbm::YawBalance& before);
  // The same rule for each island (vertices joined by unbroken springs) and each wheel ring that
  // TurnWheelRings leaves alone this step (in the air, or turning slower than kRingTurnMin).
  // No spring joins two islands, so the pass must not move yaw from one to another: turning the whole
  // frame back let a broken-off part lying on the ground spin by itself at rest (23 deg/s measured) while
  // the wreck turned the other way. A ring hangs on its two axle points by springs through the axle, so
  // no spring turns it about the axle; a pass over a bent ring's fighting springs spun it all the same,
  // and the brakes, which take a ring's spin out against nothing, turned that into a turn of the wreck;
  // on the ground the contact turned it into a creep. A ring that TurnWheelRings turns is left to it and
  // to the contact (kept there as well, the rolling car lost 18 km/h of its top speed).
  void IslandYawsBeforeSpringPass();
  void CancelSpringPassIslandYaws();
  void RingSpinsBeforeSpringPass();
  void CancelSpringPassRingSpins();
  void Collide();
  void PlayCrashSound();
  void UpdateVelocities();

  // A wheel this many steps off the ground keeps the plain step (see TurnWheelRings).
  static constexpr int32_t kRingAirSteps = 20;
  // Below this turn per step (1 rad/s) the loss is nothing and a resting wheel is left alone.
  static constexpr float kRingTurnMin = 1e-3f;
  static constexpr float deformValue = 0.98f;
  static constexpr float deformValueReverse = 1.0204082f;

 private:
  struct Run {
    int32_t begin;  // first slot
    int32_t lanes;  // slots begin .. begin + lanes run laneWidth at a time
    int32_t end;    // slots begin + lanes .. end run one by one
  };
  // Vectors a spring prefers to keep from those of its predecessors (latency of one vector's chain).
  static constexpr int32_t kLatency = 2;
  void Schedule(const std::vector<int32_t>& v1, const std::vector<int32_t>& v2, const std::vector<uint16_t>& flags);
  void SolveOne(int slot);
  void SolveFour(int slot);
  void DriveWheel(int state);
  void ApplyWheelReactions();
  void TurnWheelRings();
  void DriveWheelsFour();
  void DriveWheels8();
  void DampOne(int slot);
  void DampFour(int slot);
  void DampSprings8();
  void SolveSprings8();
  void BreakGroup(int group);

  // Per slot (schedule order).
  std::vector<int32_t> v1_, v2_;
  std::vector<uint32_t> off1_, off2_;  // the ends' byte offsets in the vertex arrays
  std::vector<float> length_;             // current rest length
  std::vector<float> spring_;             // stiffness factor 0..1
  std::vector<float> w1_, w2_;            // inverse masses of the ends
  std::vector<float> wPlusAlphaReverse_;  // 1 / (w1 + w2 + alpha)
  std::vector<float> damperK_;            // Damper * 0.0001
  std::vector<uint16_t> flags_;
  // Lane masks (0 or -1, so a vector loads them as they are): the last solve moved the ends; deformable.
  std::vector<int32_t> withDamping_;
  std::vector<int32_t> deformable_;
  std::vector<int32_t> support_;  // lane mask: pushes only
  std::vector<int32_t> group_;    // break group, -1 none
  std::vector<float> breakK_;     // Strength * 0.0000004 (break threshold of the correction), +inf none
  std::vector<int32_t> steering_;  // lane mask: rest length set from ControlH
  std::vector<float> steerMul_, startLength_;
  std::vector<float> glassHi_, glassLo_;  // glass watch band of the rest length; +-inf none
  // Per vector (at its first slot): which rare lanes it holds, so the common vector skips them.
  enum : uint8_t { kRareBreak = 1, kRareSteer = 2, kRareGlass = 4 };
  std::vector<uint8_t> rare_;
  void MarkGlassLanes(int slot, int mask);
  // Rest lengths of the lanes in `mask` (a vector from `slot`) held to their deformation limits.
  void ClampToDeformLimits(float* lengths, int mask, int slot) const;
  // A vector of springs falls back to one by one when a lane's group is broken or a lane breaks it.
  bool BreakLanesNeedScalar(int slot, int width) const;
  std::vector<int32_t> list_;         // slot -> list index; -1: padding lane
  std::vector<int32_t> padVertex_;    // vertex of each padding slot (build only)
  std::vector<int32_t> slot_;         // list index -> slot
  std::vector<Run> runs_;
  int depth_ = 0;        // longest chain of springs that depend on each other
  int vectorCount_ = 0;
  int laneSprings_ = 0;
  int laneWidth_ = 1;
  // Wheel states run laneWidth to a vector when they are independent (each vertex driven once, none
  // read by another as an axle point); else one by one.
  int wheelLanes_ = 1;
  std::vector<int32_t> wheelVertex_, wheelA_, wheelB_;  // per state (wheels, structure of arrays)
  std::vector<float> wheelMotor_, wheelBrake_, wheelHand_;
  std::vector<float> wheelForceX_, wheelForceY_, wheelForceZ_;  // this step's drive force per state (N)
  // Wheel rings: per ring its axle points and, from ringStart_[r] to ringStart_[r + 1], its vertices.
  std::vector<int32_t> ringA_, ringB_, ringStart_, ringVertex_;
  std::vector<int32_t> ringAirSteps_;  // steps since a tyre vertex touched the world, up to kRingAirSteps
  int RingContact(size_t ring) const;  // surface type of the ring's first contact, -1 none
  eng::Vec3 HubMove(size_t ring) const;                         // this step's move of its hub so far
  double RingSpin(size_t ring, const sbm::YawBalance& b) const;  // YawMomentumOf summed, moves less the hub's
  std::vector<sbm::YawBalance> ringSpin_;                        // per ring, before this step's spring pass
  std::vector<double> ringSpinOwed_;                             // per ring, as yawOwed_
  std::vector<uint8_t> ringDistinct_;  // per ring: no vertex listed twice (its turn may go four at a time)
  std::vector<uint8_t> ringTurned_;                              // per ring: TurnWheelRings turned it this step
  void FindIslands();
  std::vector<int32_t> island_;             // per vertex: its island, -1 immovable
  std::vector<int32_t> islandParent_;       // union-find scratch
  int32_t islandCount_ = 0;
  int32_t islandBrokenGroups_ = -1;         // broken groups when the islands were found; -1 not yet
  bool islandsApart_ = false;               // more than one island holds movable vertices
  std::vector<sbm::YawBalance> islandYaw_;  // per island (room for one per vertex), before the pass
  std::vector<float> islandMass_;           // per island apart from the heaviest, found with the islands
  std::vector<double> islandOwed_, islandAfter_;  // as yawOwed_; momentum after the pass
  std::vector<float> islandTurn_;
  // The frame's balance (YawBeforeSpringPass) covers the heaviest island: per vertex its share of that
  // island's mass, 0 elsewhere (massShare_ while the frame is whole). The other islands' vertices:
  std::vector<float> yawShare_;
  std::vector<int32_t> minorVertex_;
  // Springs that may yield (YieldOverstrainedSprings): slot and strain ratios of their limit.
  std::vector<int32_t> yieldSlot_;
  std::vector<float> yieldAbove_, yieldBelow_;
  std::vector<int32_t> yieldChecks_;  // checks in a row beyond the limit
  int32_t yieldClock_ = 0;            // steps since the last check
  double yawOwed_ = 0;  // momentum the spring pass added that the turns have not yet taken back
  // Share of each vertex in the car's mass (0 for immovable vertices): the centre of mass's velocity.
  std::vector<float> massShare_;
};
