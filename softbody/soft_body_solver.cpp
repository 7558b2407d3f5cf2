#include "softbody/soft_body_solver.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "softbody/soft_body_math.h"

using eng::Vec3;
using sbm::Div;
using sbm::Dot;
using sbm::Mul;

float SoftBodySolver::StiffnessFactor(float spring) { return std::min(spring, 250000.0f) / 250000.0f; }

void SoftBodySolver::Clear() {
  *this = SoftBodySolver{};
}

void SoftBodySolver::Build(const SoftBodyVertexList& inVertices, const SoftBodySpringList& inSprings,
                           const std::vector<std::shared_ptr<BreakEdgesGroup>>& breakGroups,
                           const std::vector<std::pair<BreakEdgesGroup*, BreakEdgesGroup*>>& breakByPairs,
                           const std::vector<const SoftBodyWheelDef*>& inWheels, const eng::Mat4& worldToLocal,
                           const SoftBodySolverSettings& s) {
  settings = s;
  const int rate = std::max(1, settings.PhysicIterationsPerSecondCount);
  settings.PhysicIterationsPerSecondCount = rate;
  fixedDeltaTime = 1.0f / static_cast<float>(rate);
  const float dt = fixedDeltaTime;
  const float alpha = settings.Compliance / (dt * dt);

  const size_t n = inVertices.size();
  Position.assign(n, Vec3(0));
  SavedPosition.assign(n, Vec3(0));
  Velocity.assign(n, Vec3(0));
  Mass.assign(n, 1.0f);
  DefaultPosition.assign(n, Vec3(0));
  Friction.assign(n, 0.0f);
  IsWithCollision.assign(n, 1);
  MaterialType.assign(n, 0);
  IsNowCollided.assign(n, 0);
  NowCollidedSurfaceNormal.assign(n, Vec3(0));
  NowCollidedSpeedDirectionBySurfaceVector.assign(n, Vec3(0));
  NowCollidedSurfaceType.assign(n, 3);

  // The first occurrence of a record is its index, as a search of the snapshot would find it.
  std::unordered_map<const SoftBodyVertex2*, int> indexOf;
  indexOf.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    const SoftBodyVertex2& v = *inVertices[i];
    indexOf.emplace(&v, static_cast<int>(i));
    Mass[i] = v.Mass;
    DefaultPosition[i] = eng::TransformPoint(worldToLocal, v.Position);
    Position[i] = v.Position;
    Friction[i] = std::min(v.Friction / 2500.0f, 1.0f);
    IsWithCollision[i] = v.isCollision ? 1 : 0;
    MaterialType[i] = static_cast<uint8_t>(v.MaterialType);
  }
  auto find = [&](const SoftBodyVertex2* v) {
    auto it = v ? indexOf.find(v) : indexOf.end();
    return it == indexOf.end() ? -1 : it->second;
  };

  springs.assign(inSprings.size(), SpringHot{});
  springsCold.assign(inSprings.size(), SpringCold{});
  for (size_t i = 0; i < inSprings.size(); ++i) {
    const SoftBodySpring2& in = *inSprings[i];
    SpringHot& h = springs[i];
    SpringCold& c = springsCold[i];
    int a = find(in.VertexA), b = find(in.VertexB);
    h.flags = 0;
    float measured = 0;
    if (a < 0 || b < 0) {
      h.flags |= kInert;
      a = b = 0;
    } else {
      measured = sbm::Magnitude(in.VertexA->Position - in.VertexB->Position);
    }
    h.v1 = a;
    h.v2 = b;
    c.startLength = measured * in.StartScale;
    h.length = c.startLength;
    c.isDeformable = in.IsDeform;
    c.steeringMultiply = in.SteeringMultiply;
    c.type = in.Type;
    h.spring = StiffnessFactor(in.Spring);
    c.damper = in.Damper;
    h.damperK = in.Damper * 0.0001f;
    c.strength = in.Strength;
    c.breakGroup = in.BreakGroupID;
    if (c.breakGroup >= static_cast<int>(breakGroups.size())) c.breakGroup = -1;
    c.isCheckGlassBreak = in.IsCheckGlassBreak;
    c.isGlassBreak = false;
    // Constraint initialisation.
    h.w1 = 1.0f / Mass[a];
    h.w2 = 1.0f / Mass[b];
    const float w = h.w1 + h.w2;
    h.wPlusAlphaReverse = 1.0f / (w + alpha);
    if (c.isDeformable) {
      c.maxLength = 2.0f * c.startLength;
      c.minLength = 0.5f * c.startLength;
    } else {
      c.maxLength = c.minLength = 0;
    }
    if (w == 0) h.flags |= kInert;
    if (c.isDeformable) h.flags |= kDeformable;
    if (c.steeringMultiply != 0) h.flags |= kSteering;
    if (c.type == 1) h.flags |= kSupport;
    if (c.breakGroup != -1) h.flags |= kBreakGroup;
    if (c.isCheckGlassBreak) h.flags |= kGlassWatch;
    h.withDamping = (h.flags & kInert) ? 0 : 1;
  }

  const size_t groups = breakGroups.size();
  breakGroupBroken.assign(groups, 0);
  std::vector<std::vector<int32_t>> dependents(groups);
  for (const auto& [x, y] : breakByPairs) {
    if (!x || !y) continue;
    if (x->IDInList < 0 || y->IDInList < 0 || x->IDInList >= static_cast<int>(groups) ||
        y->IDInList >= static_cast<int>(groups))
      continue;
    dependents[y->IDInList].push_back(x->IDInList);
  }
  breakDependentsStart.assign(groups + 1, 0);
  breakDependents.clear();
  for (size_t gi = 0; gi < groups; ++gi) {
    breakDependentsStart[gi] = static_cast<int32_t>(breakDependents.size());
    breakDependents.insert(breakDependents.end(), dependents[gi].begin(), dependents[gi].end());
  }
  breakDependentsStart[groups] = static_cast<int32_t>(breakDependents.size());

  wheels.clear();
  for (const SoftBodyWheelDef* wd : inWheels) {
    if (!wd) continue;
    const int pa = find(wd->Point1), pb = find(wd->Point2);
    if (pa < 0 || pb < 0) continue;
    for (const SoftBodyVertex2* v : wd->Vertices) {
      const int vi = find(v);
      if (vi < 0) continue;
      wheels.push_back({vi, pa, pb, wd->MotorForce, wd->BrakeForce, wd->HandbrakeForce, Vec3(0)});
    }
  }
  bigCollisionVerticesCount = 0;
}

void SoftBodySolver::Step() {
  ApplyGravity();
  DriveWheels();
  DampSprings();
  Integrate();
  SolveSprings();
  Collide();
  PlayCrashSound();
  UpdateVelocities();
}

void SoftBodySolver::ApplyGravity() {
  const Vec3 gdt = Mul(settings.g, fixedDeltaTime);
  const size_t n = Position.size();
  Vec3* vel = Velocity.data();
  for (size_t i = 0; i < n; ++i) vel[i] += gdt;
  std::fill(IsNowCollided.begin(), IsNowCollided.end(), 0);
}

void SoftBodySolver::DriveWheels() {
  const float dt = fixedDeltaTime;
  const float brake0 = ControlBreak, hand = ControlHandbreak, drive = ControlV;
  Vec3* vel = Velocity.data();
  const Vec3* pos = Position.data();
  for (WheelState& w : wheels) {
    const Vec3 deltaSpeed = vel[w.vertexID] - vel[w.vertexBetweenAID];
    const Vec3 u = sbm::Normalized(w.crossVector);
    float speed = Dot(deltaSpeed, u);
    const Vec3& pi = pos[w.vertexID];
    w.crossVector = sbm::Cross(pos[w.vertexBetweenAID] - pi, pos[w.vertexBetweenBID] - pi);
    speed = std::clamp(speed, -1.0f, 1.0f);
    const float brake = w.brakeForce * brake0 + w.handbrakeForce * hand;
    const Vec3 force = Mul(w.crossVector, w.motorForce * drive) - Mul(w.crossVector, speed * brake);
    vel[w.vertexID] += Div(Mul(force, dt), Mass[w.vertexID]);
  }
}

void SoftBodySolver::DampSprings() {
  Vec3* vel = Velocity.data();
  const Vec3* pos = Position.data();
  for (const SpringHot& s : springs) {
    if (!s.withDamping) continue;
    const Vec3 dv = vel[s.v2] - vel[s.v1];
    const Vec3 d = pos[s.v2] - pos[s.v1];
    const float sq = Dot(d, d);
    Vec3 p(0);
    if (sq >= std::numeric_limits<float>::min()) p = Div(Mul(d, Dot(dv, d)), sq);
    const Vec3 pk = Mul(p, s.damperK);
    vel[s.v1] += pk;
    vel[s.v2] -= pk;
  }
}

void SoftBodySolver::Integrate() {
  const float dt = fixedDeltaTime;
  const size_t n = Position.size();
  Vec3* pos = Position.data();
  Vec3* saved = SavedPosition.data();
  const Vec3* vel = Velocity.data();
  for (size_t i = 0; i < n; ++i) {
    saved[i] = pos[i];
    pos[i] += Mul(vel[i], dt);
  }
}

void SoftBodySolver::SolveSprings() {
  for (SpringHot& s : springs) SolveSpring(s);
}

void SoftBodySolver::BreakGroup(int group) {
  breakGroupBroken[group] = 1;
  for (int32_t k = breakDependentsStart[group]; k < breakDependentsStart[group + 1]; ++k)
    breakGroupBroken[breakDependents[k]] = 1;
}

inline void SoftBodySolver::SolveSpring(SpringHot& s) {
  s.withDamping = 0;
  if (s.flags & kInert) return;
  Vec3* pos = Position.data();
  Vec3& p1 = pos[s.v1];
  Vec3& p2 = pos[s.v2];
  const Vec3 d = p1 - p2;
  const float len = sbm::Magnitude(d);
  if (len == 0) return;
  const Vec3 n = len > 0.00001f ? Div(d, len) : Vec3(0);
  const uint16_t flags = s.flags;
  if (flags & kDeformable) {
    const float coef = len / s.length;
    if (coef > deformValueReverse || coef < deformValue) {
      SpringCold& c = springsCold[&s - springs.data()];
      s.length = coef > deformValueReverse ? len * deformValue : len * deformValueReverse;
      if (s.length > c.maxLength)
        s.length = c.maxLength;
      else if (s.length < c.minLength)
        s.length = c.minLength;
    }
  }
  if (flags & (kSteering | kBreakGroup | kGlassWatch | kSupport)) {
    SpringCold& c = springsCold[&s - springs.data()];
    if (flags & kSteering) s.length = c.startLength * (c.steeringMultiply * ControlH + 1);
    if ((flags & kSupport) && len > s.length) return;
    const float C = len - s.length;
    const float sv = -C * s.wPlusAlphaReverse;
    const float f = sv * s.spring;
    const Vec3 result = Mul(n, f);
    if (flags & kBreakGroup) {
      if (breakGroupBroken[c.breakGroup]) return;
      if (f > c.strength * 0.0000004f) {
        BreakGroup(c.breakGroup);
        return;
      }
    }
    if ((flags & kGlassWatch) && (s.length > c.startLength * 1.03f || s.length < c.startLength * 0.97f))
      c.isGlassBreak = true;
    p1 += Mul(result, s.w1);
    p2 -= Mul(result, s.w2);
    s.withDamping = 1;
    return;
  }
  const float C = len - s.length;
  const float sv = -C * s.wPlusAlphaReverse;
  const Vec3 result = Mul(n, sv * s.spring);
  p1 += Mul(result, s.w1);
  p2 -= Mul(result, s.w2);
  s.withDamping = 1;
}

void SoftBodySolver::Collide() {
  bigCollisionVerticesCount = 0;
  if (collisionFn) collisionFn(collisionCtx, *this, fixedDeltaTime);
}

void SoftBodySolver::PlayCrashSound() {
  if (bigCollisionVerticesCount <= 0 || !crashSoundFn) return;
  if (orientationCenterVertexID < 0 || orientationCenterVertexID >= vertexCount()) return;
  const float volume = std::min(0.1f * static_cast<float>(bigCollisionVerticesCount), 1.0f);
  crashSoundFn(crashSoundCtx, Position[orientationCenterVertexID] - OffsetVector, volume);
}

void SoftBodySolver::UpdateVelocities() {
  const float rate = static_cast<float>(settings.PhysicIterationsPerSecondCount);
  const size_t n = Position.size();
  const Vec3* pos = Position.data();
  const Vec3* saved = SavedPosition.data();
  Vec3* vel = Velocity.data();
  for (size_t i = 0; i < n; ++i) vel[i] = Mul(pos[i] - saved[i], rate);
}

void SoftBodySolver::ApplyOffsetChange() {
  const Vec3 delta = OffsetVector - LastOffsetVector;
  for (Vec3& p : Position) p += delta;
  LastOffsetVector = OffsetVector;
}

void SoftBodySolver::ResetToDefault(const eng::Mat4& localToWorld) {
  for (size_t i = 0; i < Position.size(); ++i) {
    Position[i] = eng::TransformPoint(localToWorld, DefaultPosition[i]) + OffsetVector;
    Velocity[i] = Vec3(0);
  }
  for (size_t i = 0; i < springs.size(); ++i) {
    springs[i].length = springsCold[i].startLength;
    springsCold[i].isGlassBreak = false;
  }
  std::fill(breakGroupBroken.begin(), breakGroupBroken.end(), 0);
}
