// The generated soft-body wheel: two rings of 32 vertices (rim and tyre on alternating sides) around
// the axle between two frame vertices, 320 springs in a fixed table order, and the drive forces.
// Pure geometry and records, no engine objects: the wheel reader calls it with the car root's matrix.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "softbody/soft_body_records.h"

struct SoftBodyWheelParams {
  float torqueRatio = 0;
  float brakeRatio = 0;
  float handbrakeRatio = 0;
  float width = 0.16f;
  float discRadius = 0.22f;
  float tireRadius = 0.32f;  // must be > 0 and finite (the reader replaces others by the default)
};

struct SoftBodyGeneratedWheel {
  std::vector<std::shared_ptr<SoftBodyVertex2>> vertices;  // W(0)..W(63)
  std::vector<std::shared_ptr<SoftBodySpring2>> springs;   // 320, table order
  SoftBodyWheelDef def;
};

// A vertex at matrix * localPosition with the given mass, friction and material (in no list).
std::shared_ptr<SoftBodyVertex2> CreateNewVertex(const eng::Mat4& transformMatrix, const eng::Vec3& localPosition,
                                                 float mass, float friction, VertexMaterialTypeEnum materialType);
// A spring between two vertices with the given stiffness and deformation flag, every other field at its
// default (IDInGlobalList stays -1).
std::shared_ptr<SoftBodySpring2> CreateNewEdge(SoftBodyVertex2* point1, SoftBodyVertex2* point2, float spring,
                                               bool isDeform);

// Turning sign of the ring: -360 when the first axle point has the smaller x, else +360.
float WheelTurningSign(const eng::Vec3& p1, const eng::Vec3& p2);
// Force factor 0.32 / tire_radius applied to the three ratios.
float WheelForceFactor(float tireRadius);
// End indices (into W, modulo 64; -1 = P1, -2 = P2) and stiffness of the 20 springs of step k.
struct WheelSpringRow {
  int a, b;
  bool rigid;  // Spring +infinity; otherwise 150000
};
std::array<WheelSpringRow, 20> WheelSpringRows(int k);

// Builds the wheel around axle points p1 and p2 given in car-root local space; localToWorld places the
// generated vertices in the world. point1 and point2 are the axle's frame vertex records.
SoftBodyGeneratedWheel GenerateSoftBodyWheel(const eng::Mat4& localToWorld, const eng::Vec3& p1, const eng::Vec3& p2,
                                             SoftBodyVertex2* point1, SoftBodyVertex2* point2,
                                             const SoftBodyWheelParams& params);
