// The frame's input records, filled by the car loader and read once by the solver build. These are the
// mod-defined layer: plain records with defaults, linked by pointers because the loader builds them part
// by part. The solver never touches them per step; it copies what it needs into its own arrays.
#pragma once

#include <cfloat>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

enum class VertexMaterialTypeEnum : int { Metal = 0, Rubber = 1 };

class SoftBodyVertex2 {
 public:
  eng::Vec3 Position{0, 0, 0};  // world position at load time
  float Mass = 1;               // kg
  float Friction = 0;           // raw: 200 frame and rim, 2500 tyre; the solver uses min(F / 2500, 1)
  bool isCollision = true;
  VertexMaterialTypeEnum MaterialType = VertexMaterialTypeEnum::Metal;
  int IDInList = -1;        // index in its body part's list
  int IDInGlobalList = -1;  // index in SoftBodyVerticesStatic == solver vertex index
};

class SoftBodySpring2 {
 public:
  SoftBodyVertex2* VertexA = nullptr;
  SoftBodyVertex2* VertexB = nullptr;
  float Spring = std::numeric_limits<float>::infinity();  // the solver uses min(Spring, 250000) / 250000
  float Damper = 500;
  bool IsDeform = true;
  float SteeringMultiply = 0;  // non-zero: steering actuator
  float StartScale = 1;        // rest length = measured length * StartScale
  float Strength = FLT_MAX;    // break threshold (break-group springs only)
  bool HasBreakGroup = false;  // BreakGroup is set (the frame file named one)
  std::string BreakGroup;      // name local to the body part
  int BreakGroupID = -1;       // index in BreakEdgesGroupsList, -1 none
  int Type = 0;                // 0 ordinary, 1 support (pushes only)
  bool IsCheckGlassBreak = false;
  int IDInGlobalList = -1;  // index in SoftBodySpringsStatic; wheel springs keep -1
};

struct BreakEdgesGroup {
  std::string GroupName;  // part name + "_" + group name
  int IDInList = -1;
};

struct GlassBreakGroup {
  std::string GroupName;
  std::vector<SoftBodySpring2*> EdgesList;
  bool IsBroke = false;
};

// A window pane tied to a glass break group. The solver destroys unbroken panes of broken groups at the
// start of a frame and restores them all on a respawn; the pane component implements the effects.
class SoftBodyGlassPane {
 public:
  virtual ~SoftBodyGlassPane() = default;
  virtual bool IsBroke() const = 0;
  virtual const GlassBreakGroup* glassBreakGroup() const = 0;  // null: never breaks
  virtual void DestroyGlass() = 0;
  virtual void RestoreGlass() = 0;
};

// What the solver needs of one soft-body wheel: the axle points and the driven vertices.
struct SoftBodyWheelDef {
  SoftBodyVertex2* Point1 = nullptr;
  SoftBodyVertex2* Point2 = nullptr;
  std::vector<SoftBodyVertex2*> Vertices;  // 32: rim and tyre vertices of the even angle steps
  std::vector<SoftBodyVertex2*> Ring;      // all 64 rim and tyre vertices: they turn about the axle as one
  float MotorForce = 0;
  float BrakeForce = 0;
  float HandbrakeForce = 0;
};

// The car's "aerodynamics" section: what slows a real car that the frame does not model. The frame's
// point masses are light stand-ins, so drag is figured for the real car's `mass` and applied as the
// deceleration it gives; rolling resistance is a share of the weight, whatever the mass.
struct SoftBodyAerodynamics {
  static constexpr float kAirDensity = 1.2f;  // kg/m^3
  float dragArea = 0.7f;             // m^2: drag coefficient times frontal area
  float rollingCoefficient = 0.012f;  // rolling resistance / weight on asphalt
  float mass = 1200;                 // kg
  float AirDrag() const { return kAirDensity * dragArea / (2 * mass); }  // deceleration per (m/s)^2
};

using SoftBodyVertexList = std::vector<std::shared_ptr<SoftBodyVertex2>>;
using SoftBodySpringList = std::vector<std::shared_ptr<SoftBodySpring2>>;
