// The straightforward transcription of the soft-body step, kept as the benchmark's baseline: a list of
// heap objects per vertex and per spring, springs holding pointers to their ends, scratch values as
// members, break cascades found by walking the break-by map. Same float operations in the same order as
// the game's solver (both use softbody/soft_body_math.h), so from the same start both must give
// bit-identical positions.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "softbody/soft_body_records.h"
#include "softbody/soft_body_solver.h"
#include "softbody/yaw_balance.h"

namespace reference {

using eng::Vec3;

class Vertex {
 public:
  float Mass = 1;
  Vec3 DefaultPosition{0}, Position{0}, SavedPosition{0}, Velocity{0};
  float Friction = 0;
  bool IsWithCollision = true;
  bool IsNowCollided = false;
  Vec3 NowCollidedSurfaceNormal{0}, NowCollidedSpeedDirectionBySurfaceVector{0};
  int NowCollidedSurfaceType = 3;
  int MaterialType = 0;
};

class BreakEdgesGroupConstraint {
 public:
  bool IsBroke = false;
};

class SpringConstraint {
 public:
  int Vertex1ID = -1, Vertex2ID = -1;
  float Length = 0, StartLength = 0;
  bool IsDeformable = true;
  float SteeringMultiply = 0;
  int Type = 0;
  float Spring = 1, Damper = 500, Strength = 0;
  int BreakGroup = -1;
  bool IsCheckGlassBreak = false, IsGlassBreak = false;
  float alpha = 0, w1 = 0, w2 = 0, w = 0, w_plus_alpha_reverse = 0;
  bool isWithDamping = true;
  float maxLength = 0, minLength = 0;
  // Plastic limit of a non-deformable frame spring (SoftBodySolver::YieldOverstrainedSprings).
  bool yields = false;
  float yieldAbove = 0, yieldBelow = 0;
  int yieldChecks = 0;
  // Scratch.
  Vec3 grads{0};
  float len = 0, coef = 0, c = 0, s = 0;
  Vec3 result{0};
  Vertex* vertex1 = nullptr;
  Vertex* vertex2 = nullptr;
  Vec3 deltaVelocity{0}, project{0};

  void Init(float compliance, float dt);
  void Solve(float controlH, std::vector<BreakEdgesGroupConstraint*>& groups, const std::map<int, int>& breakBy);
  void Damping();
  void Yield();
};

class Wheel {
 public:
  int vertexID = -1, vertexBetweenAID = -1, vertexBetweenBID = -1;
  float motorForce = 0, brakeForce = 0, handbrakeForce = 0;
  Vec3 crossVector{0};
  Vec3 forceVector{0};  // of the last Execute
  void Execute(std::vector<Vertex*>& vertices, float controlV, float controlBreak, float controlHandbreak, float dt);
  // Half the drive force's opposite on each axle point.
  void React(std::vector<Vertex*>& vertices, float dt) const;
};

// A wheel's two rings: they turn about the axle between its two points as one.
class WheelRing {
 public:
  int pointA = -1, pointB = -1;
  std::vector<int> vertexIDs;
  int airSteps = SoftBodySolver::kRingAirSteps;  // steps since a vertex touched the world
  int Contact(const std::vector<Vertex*>& vertices) const;  // surface of the first touch, -1 none
  void Turn(std::vector<Vertex*>& vertices, float dt);
  // Its spin about the axle through the hub is kept by the spring pass while Turn leaves it alone
  // (SoftBodySolver::RingSpinsBeforeSpringPass).
  bool turned = false;  // by Turn, this step
  sbm::YawBalance spin;
  double spinOwed = 0;
  double Spin(const std::vector<Vertex*>& vertices, const std::vector<float>& massShares) const;
  void BeforeSpringPass(const std::vector<Vertex*>& vertices, const std::vector<float>& massShares);
  void CancelSpringPassSpin(std::vector<Vertex*>& vertices, const std::vector<float>& massShares);
};

class Solver {
 public:
  ~Solver();
  float Compliance = 10;
  int PhysicIterationsPerSecondCount = 1000;
  float fixedDeltaTime = 0.001f;
  Vec3 g{0, -9.8f, 0};
  float airDrag = 0, rollingCoefficient = 0;
  float ControlV = 0, ControlBreak = 0, ControlHandbreak = 0, ControlH = 0;
  std::vector<Vertex*> vertices;
  std::vector<SpringConstraint*> springConstraints;
  std::vector<BreakEdgesGroupConstraint*> breakEdgesGroupConstraints;
  std::map<int, int> breakGroupByBreakGroupsConstraint;
  std::vector<Wheel*> wheels;
  std::vector<WheelRing> rings;
  std::vector<float> massShares;
  double yawOwed = 0;  // see SoftBodySolver::yawOwed_
  int yieldClock = 0;  // steps since the plastic limits were last checked  // each vertex's part of the car's mass, 0 for immovable ones

  void Build(const SoftBodyVertexList& vertices, const SoftBodySpringList& springs, int breakGroupCount,
             const std::vector<const SoftBodyWheelDef*>& wheels);
  void Step();
  // Yaw of each island (vertices joined by unbroken springs) kept by the spring pass
  // (SoftBodySolver::IslandYawsBeforeSpringPass).
  std::vector<int> island;  // per vertex, -1 immovable
  int islandCount = 0;
  int islandBrokenGroups = -1;
  bool islandsApart = false;  // more than one island holds movable vertices (else the frame's balance is theirs)
  std::vector<sbm::YawBalance> islandYaws;
  std::vector<double> islandOwed;
  std::vector<float> yawShares;    // as SoftBodySolver::yawShare_
  std::vector<int> minorVertices;  // as SoftBodySolver::minorVertex_
  void FindIslands();
  void IslandYawsBeforeSpringPass();
  void CancelSpringPassIslandYaws();
  // The car's driving resistance (air drag and rolling) as an acceleration of its centre of mass.
  Vec3 Resistance() const;
};

}  // namespace reference
