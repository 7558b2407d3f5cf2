/*
 * Steps a soft body made of point masses joined by springs, with driven wheels, at a fixed rate.
 * Build copies the input lists into vertices, springs, wheels and rings that refer to each other
 * by index or pointer; Step then advances them all once. A step changes velocities first, predicts
 * positions from them, lets the springs correct those positions one after another, and derives the
 * new velocities from the distance moved. SavedPosition holds the start of the step and is the
 * base for the angular momentum sums that undo rotation added by the spring pass. Springs, break
 * groups and islands carry state from one step to the next, so the order of calls within Step
 * matters.
 */
#include "soft_body_reference.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "softbody/soft_body_math.h"
#include "softbody/yaw_balance.h"

namespace reference {

using sbm::Div;
using sbm::Dot;
using sbm::Mul;

// Needs both vertex pointers, StartLength and IsDeformable to be set already. An infinite mass
// gives weight 0, so that end never moves; with two such ends w is 0 and Solve skips the spring.
void SpringConstraint::Init(float compliance, float dt) {
  alpha = compliance / (dt * dt);
  w1 = 1.0f / vertex1->Mass;
  w2 = 1.0f / vertex2->Mass;
  w = w1 + w2;
  w_plus_alpha_reverse = 1.0f / (w + alpha);
  if (IsDeformable) {
    maxLength = 2.0f * StartLength;
    minLength = 0.5f * StartLength;
  }
}

void SpringConstraint::Solve(float controlH, std::vector<BreakEdgesGroupConstraint*>& groups,
                             const std::map<int, int>& breakBy) {
  // Cleared first so that every early return below also switches off this spring's damping in the
  // next step.
  isWithDamping = false;
  if (w == 0) return;
  grads = vertex1->Position - vertex2->Position;
  len = sbm::Magnitude(grads);
  if (len == 0) return;
  // Ends that nearly coincide give no usable direction. The zero gradient moves nothing, but the
  // length and break checks below still run.
  grads = len > 0.00001f ? Div(grads, len) : Vec3(0);
  // Plastic deformation: when the measured length strays too far from the rest length, the rest
  // length follows it, held between half and twice StartLength. A spring that started at 1 can
  // never settle outside 0.5 to 2.
  if (IsDeformable) {
    coef = len / Length;
    bool changed = false;
    if (coef > SoftBodySolver::deformValueReverse) {
      Length = len * SoftBodySolver::deformValue;
      changed = true;
    } else if (coef < SoftBodySolver::deformValue) {
      Length = len * SoftBodySolver::deformValueReverse;
      changed = true;
    }
    if (changed) {
      if (Length > maxLength)
        Length = maxLength;
      else if (Length < minLength)
        Length = minLength;
    }
  }
  // Replaces whatever the deformation above set. With SteeringMultiply 0.1 and controlH -1 the
  // rest length is 0.9 of StartLength, and with controlH 0 it is StartLength again.
  if (SteeringMultiply != 0) Length = StartLength * (SteeringMultiply * controlH + 1);
  // Type 1 springs push but do not pull: beyond their rest length they do nothing.
  if (Type == 1 && len > Length) return;
  c = len - Length;
  // Divides the length error by the combined weight. With two unit masses, alpha 0, Spring 1, len
  // 1.2 and Length 1, s is -0.1 and each end moves 0.1 towards the other, which restores length 1.
  s = -c * w_plus_alpha_reverse;
  result = Mul(grads, s * Spring);
  if (BreakGroup != -1) {
    if (groups[BreakGroup]->IsBroke) return;
    // s is positive only while the spring is shorter than its rest length, so with positive Spring
    // and Strength it is compression that breaks a group.
    if (s * Spring > Strength * 0.0000004f) {
      groups[BreakGroup]->IsBroke = true;
      // Groups mapped to the broken one break with it, one level deep: with 3 mapped to 1 and 5
      // mapped to 3, breaking 1 here also breaks 3 but not 5.
      for (const auto& [x, y] : breakBy)
        if (y == BreakGroup) groups[x]->IsBroke = true;
      return;
    }
  }
  if (IsCheckGlassBreak && (Length > StartLength * 1.03f || Length < StartLength * 0.97f)) IsGlassBreak = true;
  // Positions change at once, so the springs solved later in the pass see the moved ends.
  // Reordering springConstraints changes the result.
  vertex1->Position += Mul(result, w1);
  vertex2->Position -= Mul(result, w2);
  isWithDamping = true;
}

void SpringConstraint::Yield() {
  if (!yields) return;
  // Compares squared lengths, so the square root is taken only when the spring really yields.
  const float sq = sbm::SqrMagnitude(vertex1->Position - vertex2->Position);
  const float hi = Length * yieldAbove, lo = Length * yieldBelow;
  const bool stretched = sq > hi * hi;
  if (!(stretched || sq < lo * lo)) {
    yieldChecks = 0;
    return;
  }
  // The length must be outside the band on kYieldChecks checks in a row; one check inside it
  // starts the count again, so a short jolt leaves no mark.
  if (++yieldChecks < SoftBodySolver::kYieldChecks) return;
  yieldChecks = 0;
  len = std::sqrt(sq);
  Length = std::clamp(stretched ? len * SoftBodySolver::deformValue : len * SoftBodySolver::deformValueReverse,
                      0.5f * StartLength, 2.0f * StartLength);
}

// Runs before Solve within a step, so isWithDamping tells whether the spring acted in the previous
// step. Only relative velocity along the spring is damped: at a relative speed of 2 with Damper
// 1000, k is 0.1, each end changes by 0.2 and the relative speed falls to 1.6.
void SpringConstraint::Damping() {
  if (!isWithDamping) return;
  deltaVelocity = vertex2->Velocity - vertex1->Velocity;
  const Vec3 d = vertex2->Position - vertex1->Position;
  const float sq = Dot(d, d);
  if (sq < std::numeric_limits<float>::min())
    project = Vec3(0);
  else
    project = Div(Mul(d, Dot(deltaVelocity, d)), sq);
  const float k = Damper * 0.0001f;
  vertex1->Velocity += Mul(project, k);
  vertex2->Velocity -= Mul(project, k);
}

void Wheel::Execute(std::vector<Vertex*>& vertices, float controlV, float controlBreak, float controlHandbreak,
                    float dt) {
  Vertex* v = vertices[vertexID];
  Vertex* a = vertices[vertexBetweenAID];
  Vertex* b = vertices[vertexBetweenBID];
  const Vec3 deltaSpeed = v->Velocity - Mul(a->Velocity + b->Velocity, 0.5f);
  // Projects on the crossVector left by the previous call; the new one is computed on the next
  // line. Swapping the two lines would change the braking force.
  float speed = Dot(deltaSpeed, sbm::Normalized(crossVector));
  crossVector = sbm::Cross(a->Position - v->Position, b->Position - v->Position);
  // Below a speed of 1 the brake force grows with speed, and beyond that it stays constant. As it
  // fades with the speed, braking eases out near standstill.
  speed = std::clamp(speed, -1.0f, 1.0f);
  const float brake = brakeForce * controlBreak + handbrakeForce * controlHandbreak;
  forceVector = Mul(crossVector, motorForce * controlV) - Mul(crossVector, speed * brake);
  v->Velocity += Div(Mul(forceVector, dt), v->Mass);
}

// Gives the opposite impulse to the two axle points, half each, so the wheel's force adds no
// linear momentum to the body. It uses the forceVector stored by Execute and must follow it.
void Wheel::React(std::vector<Vertex*>& vertices, float dt) const {
  const Vec3 half = Mul(Mul(forceVector, dt), 0.5f);
  vertices[vertexBetweenAID]->Velocity -= Div(half, vertices[vertexBetweenAID]->Mass);
  vertices[vertexBetweenBID]->Velocity -= Div(half, vertices[vertexBetweenBID]->Mass);
}

// The ring's velocities relative to the axle's midpoint turn by the ring's turn over the step (see the
// game solver's TurnWheelRings).
int WheelRing::Contact(const std::vector<Vertex*>& vertices) const {
  // The first touching vertex in ring order decides the surface. It is clamped to 0 to 3 because
  // Resistance uses it as an index; -1 means that no vertex of the ring touches anything.
  for (int id : vertexIDs)
    if (vertices[id]->IsNowCollided) return std::clamp(vertices[id]->NowCollidedSurfaceType, 0, 3);
  return -1;
}

void WheelRing::Turn(std::vector<Vertex*>& vertices, float dt) {
  turned = false;
  // A ring that has been off the ground for kRingAirSteps steps is not turned. The flag stays
  // false, so BeforeSpringPass measures its spin instead.
  if (airSteps >= SoftBodySolver::kRingAirSteps) return;
  const Vertex* a = vertices[pointA];
  const Vertex* b = vertices[pointB];
  const Vec3 axle = sbm::Normalized(b->SavedPosition - a->SavedPosition);
  const Vec3 hub = Mul(a->SavedPosition + b->SavedPosition, 0.5f);
  const Vec3 hubVelocity = Mul(a->Velocity + b->Velocity, 0.5f);
  float spin = 0, inertia = 0;
  for (int id : vertexIDs) {
    const Vertex* v = vertices[id];
    const Vec3 d = v->SavedPosition - hub;
    const float along = Dot(d, axle);
    // Both sums leave out mass, so every ring vertex counts alike. Their quotient is the ring's
    // mean angular speed about the axle, taken relative to the moving hub.
    spin += Dot(sbm::Cross(d, v->Velocity - hubVelocity), axle);
    inertia += Dot(d, d) - along * along;
  }
  // Written as a negation so that NaN also returns here, like a ring whose vertices all lie on the
  // axle.
  if (!(inertia > 0)) return;
  const float sine = std::clamp(spin / inertia * dt, -1.0f, 1.0f);
  if (!(std::abs(sine) > SoftBodySolver::kRingTurnMin)) return;
  const float cosineLess1 = std::sqrt(1.0f - sine * sine) - 1.0f;
  turned = true;
  for (int id : vertexIDs) {
    Vertex* v = vertices[id];
    const Vec3 u = v->Velocity - hubVelocity;
    const Vec3 across = u - Mul(axle, Dot(axle, u));
    // The change that a rotation by this angle makes to the velocity across the axle; the part
    // along the axle stays as it is. A sine of 0.06 gives cosineLess1 of about -0.0018. Only the
    // position is changed, and the end of Step turns that into velocity.
    const Vec3 turn = Mul(across, cosineLess1) + Mul(sbm::Cross(axle, u), sine);
    v->Position += Mul(turn, dt);
  }
}

double WheelRing::Spin(const std::vector<Vertex*>& vertices, const std::vector<float>& massShares) const {
  const Vertex* a = vertices[pointA];
  const Vertex* b = vertices[pointB];
  // Taking the hub's own movement off each vertex keeps the travel of the whole wheel from being
  // counted as spin.
  const Vec3 hubMove = Mul(a->Position + b->Position, 0.5f) - Mul(a->SavedPosition + b->SavedPosition, 0.5f);
  sbm::YawLanes<double> s;  // lanes by the vertex's place in the ring, as the solver's
  for (size_t j = 0; j < vertexIDs.size(); ++j)
    if (const int id = vertexIDs[j]; massShares[id] > 0)
      s.Add(j, sbm::YawMomentumOf(spin, vertices[id]->Mass, vertices[id]->SavedPosition, vertices[id]->Position - hubMove));
  return s.Sum();
}

void WheelRing::BeforeSpringPass(const std::vector<Vertex*>& vertices, const std::vector<float>& massShares) {
  spin = sbm::YawBalance{};
  // A ring that Turn has rotated in this step keeps the default balance, with no axis, centre or
  // inertia filled in.
  if (turned) return;
  const Vertex* a = vertices[pointA];
  const Vertex* b = vertices[pointB];
  spin.axis = sbm::Normalized(b->SavedPosition - a->SavedPosition);
  spin.centre = Mul(a->SavedPosition + b->SavedPosition, 0.5f);
  sbm::YawLanes<double> inertia;
  for (size_t j = 0; j < vertexIDs.size(); ++j)
    if (const int id = vertexIDs[j]; massShares[id] > 0)
      inertia.Add(j, sbm::YawInertiaOf(spin, vertices[id]->Mass, vertices[id]->SavedPosition));
  spin.inertia = inertia.Sum();
  // Comes last because Spin reads the axis and centre set above.
  spin.momentum = Spin(vertices, massShares);
}

void WheelRing::CancelSpringPassSpin(std::vector<Vertex*>& vertices, const std::vector<float>& massShares) {
  if (!(spin.inertia > 0)) return;
  // spinOwed lives on between steps: what one step leaves uncorrected is handed to the next.
  spinOwed = sbm::YawExcess(spin, Spin(vertices, massShares), spinOwed);
  const float turn = sbm::YawTurn(spin, spinOwed);
  if (turn == 0) return;
  sbm::YawLanes<double> moved;
  for (size_t j = 0; j < vertexIDs.size(); ++j)
    if (const int id = vertexIDs[j]; massShares[id] > 0) {
      Vertex* v = vertices[id];
      const Vec3 from = v->Position;
      v->Position += sbm::YawMove(spin, turn, v->SavedPosition);
      // Measures the move as actually stored in float positions. If 5 was owed and the moves add
      // up to -4.9, the remaining 0.1 stays in spinOwed.
      moved.Add(j, sbm::YawMomentumOfMove(spin, v->Mass, v->SavedPosition, from, v->Position));
    }
  spinOwed += moved.Sum();
}

// Groups vertices still connected by springs, using union-find with path compression. Springs of
// broken groups and springs between two immovable vertices do not connect anything. Vertices
// without a mass share do link their neighbours, but get island -1 themselves.
void Solver::FindIslands() {
  const int n = static_cast<int>(vertices.size());
  std::vector<int> parent(n);
  for (int i = 0; i < n; ++i) parent[i] = i;
  std::function<int(int)> root = [&](int x) { return parent[x] == x ? x : parent[x] = root(parent[x]); };
  for (const SpringConstraint* s : springConstraints) {
    if (s->w == 0) continue;
    if (s->BreakGroup >= 0 && s->BreakGroup < static_cast<int>(breakEdgesGroupConstraints.size()) &&
        breakEdgesGroupConstraints[s->BreakGroup]->IsBroke)
      continue;
    parent[root(s->Vertex1ID)] = root(s->Vertex2ID);
  }
  std::map<int, int> label;
  island.assign(n, -1);
  for (int i = 0; i < n; ++i) {
    const int r = root(i);
    // The right side is evaluated before the new key is inserted, so labels start at 0 and follow
    // the lowest vertex index of each island.
    if (!label.count(r)) label[r] = static_cast<int>(label.size());
    if (massShares[i] > 0) island[i] = label[r];
  }
  islandCount = static_cast<int>(label.size());
  // Labels may now stand for other islands, so the old remainders no longer belong to anything and
  // are dropped.
  islandOwed.assign(islandCount, 0.0);
  std::vector<int> holding;
  for (int k : island)
    if (k >= 0 && std::find(holding.begin(), holding.end(), k) == holding.end()) holding.push_back(k);
  islandsApart = holding.size() > 1;
  // As the solver: the heaviest island in the frame's balance, the others one by one.
  yawShares = massShares;
  minorVertices.clear();
  // With a single island yawShares covers the whole body and minorVertices is empty, which makes
  // both island passes return early.
  if (!islandsApart) return;
  std::vector<double> mass(islandCount, 0.0);
  for (int i = 0; i < n; ++i)
    if (island[i] >= 0) mass[island[i]] += vertices[i]->Mass;
  int main = 0;
  for (int k = 1; k < islandCount; ++k)
    if (mass[k] > mass[main]) main = k;
  for (int i = 0; i < n; ++i) {
    // Shares are taken anew within the heaviest island so that they add up to 1: a vertex of mass
    // 6 in an island of mass 600 gets 0.01. On equal mass the lower label wins.
    yawShares[i] = island[i] == main ? static_cast<float>(vertices[i]->Mass / mass[main]) : 0.0f;
    if (island[i] >= 0 && island[i] != main) minorVertices.push_back(i);
  }
}

void Solver::IslandYawsBeforeSpringPass() {
  int broken = 0;
  for (const BreakEdgesGroupConstraint* g : breakEdgesGroupConstraints) broken += g->IsBroke ? 1 : 0;
  // Solve only ever sets IsBroke, so comparing the count is enough to notice a new break. A group
  // that breaks in this step's spring pass affects the islands from the next step on.
  if (broken != islandBrokenGroups) {
    islandBrokenGroups = broken;
    FindIslands();
  }
  if (minorVertices.empty()) return;
  islandYaws.assign(islandCount, sbm::YawBalance{});
  std::vector<float> mass(islandCount, 0.0f);
  for (sbm::YawBalance& b : islandYaws) b.axis = sbm::Normalized(g);
  for (int i : minorVertices) mass[island[i]] += vertices[i]->Mass;
  for (int i : minorVertices)
    sbm::AddToCentre(islandYaws[island[i]], vertices[i]->Mass / mass[island[i]], vertices[i]->SavedPosition);
  // A separate loop, because momentum and inertia are taken about the centre, which is complete
  // only after the loop above has seen all vertices.
  for (int i : minorVertices) {
    sbm::YawBalance& b = islandYaws[island[i]];
    b.momentum += sbm::YawMomentumOf(b, vertices[i]->Mass, vertices[i]->SavedPosition, vertices[i]->Position);
    b.inertia += sbm::YawInertiaOf(b, vertices[i]->Mass, vertices[i]->SavedPosition);
  }
}

void Solver::CancelSpringPassIslandYaws() {
  if (minorVertices.empty()) return;
  std::vector<double> after(islandCount, 0.0);
  for (int i : minorVertices)
    after[island[i]] += sbm::YawMomentumOf(islandYaws[island[i]], vertices[i]->Mass, vertices[i]->SavedPosition,
                                           vertices[i]->Position);
  std::vector<float> turn(islandCount, 0.0f);
  for (int k = 0; k < islandCount; ++k) {
    // Skips the heaviest island, which is balanced in Step and has had nothing added to its entry
    // here.
    if (!(islandYaws[k].inertia > 0)) continue;
    islandOwed[k] = sbm::YawExcess(islandYaws[k], after[k], islandOwed[k]);
    turn[k] = sbm::YawTurn(islandYaws[k], islandOwed[k]);
  }
  for (int i : minorVertices) {
    const int k = island[i];
    if (turn[k] == 0) continue;
    Vertex* v = vertices[i];
    const Vec3 from = v->Position;
    v->Position += sbm::YawMove(islandYaws[k], turn[k], v->SavedPosition);
    islandOwed[k] += sbm::YawMomentumOfMove(islandYaws[k], v->Mass, v->SavedPosition, from, v->Position);
  }
}

// The solver owns all of these. Springs merely point at vertices and do not free them.
Solver::~Solver() {
  for (auto* v : vertices) delete v;
  for (auto* s : springConstraints) delete s;
  for (auto* g : breakEdgesGroupConstraints) delete g;
  for (auto* w : wheels) delete w;
}

// Appends to the lists without clearing them, so it is meant for a solver that is still empty.
// Vertices keep their input order, which the indices depend on.
void Solver::Build(const SoftBodyVertexList& inVertices, const SoftBodySpringList& inSprings, int breakGroupCount,
                   const std::vector<const SoftBodyWheelDef*>& inWheels) {
  fixedDeltaTime = 1.0f / PhysicIterationsPerSecondCount;
  auto indexOf = [&](const SoftBodyVertex2* v) {
    for (size_t i = 0; i < inVertices.size(); ++i)
      if (inVertices[i].get() == v) return static_cast<int>(i);
    // Callers use the result as an index without a check, so every vertex named by a spring, wheel
    // or ring must be in inVertices, matched by address and not by value.
    return -1;
  };
  for (const auto& in : inVertices) {
    auto* v = new Vertex;
    v->Mass = in->Mass;
    v->DefaultPosition = in->Position;
    v->Position = in->Position;
    // Scales friction to at most 1: an input of 1250 becomes 0.5, and anything from 2500 up
    // becomes 1.
    v->Friction = std::min(in->Friction / 2500.0f, 1.0f);
    v->IsWithCollision = in->isCollision;
    v->MaterialType = static_cast<int>(in->MaterialType);
    vertices.push_back(v);
  }
  for (const auto& in : inSprings) {
    auto* s = new SpringConstraint;
    s->Vertex1ID = indexOf(in->VertexA);
    s->Vertex2ID = indexOf(in->VertexB);
    s->vertex1 = vertices[s->Vertex1ID];
    s->vertex2 = vertices[s->Vertex2ID];
    s->Length = s->StartLength = sbm::Magnitude(in->VertexA->Position - in->VertexB->Position) * in->StartScale;
    s->IsDeformable = in->IsDeform;
    s->SteeringMultiply = in->SteeringMultiply;
    s->Type = in->Type;
    s->Spring = SoftBodySolver::StiffnessFactor(in->Spring);
    s->Damper = in->Damper;
    s->Strength = in->Strength;
    s->BreakGroup = in->BreakGroupID;
    s->IsCheckGlassBreak = in->IsCheckGlassBreak;
    s->Init(Compliance, fixedDeltaTime);
    springConstraints.push_back(s);
  }
  for (int i = 0; i < breakGroupCount; ++i) breakEdgesGroupConstraints.push_back(new BreakEdgesGroupConstraint);
  for (const SoftBodyWheelDef* wd : inWheels)
    for (const SoftBodyVertex2* v : wd->Vertices) {
      auto* w = new Wheel;
      w->vertexID = indexOf(v);
      w->vertexBetweenAID = indexOf(wd->Point1);
      w->vertexBetweenBID = indexOf(wd->Point2);
      w->motorForce = wd->MotorForce;
      w->brakeForce = wd->BrakeForce;
      w->handbrakeForce = wd->HandbrakeForce;
      wheels.push_back(w);
    }
  double totalMass = 0;
  for (const Vertex* v : vertices)
    if (std::isfinite(v->Mass) && v->Mass > 0) totalMass += v->Mass;
  // Vertices with infinite or non-positive mass get share 0. The momentum sums test for this,
  // since one infinite mass would spoil the total.
  for (const Vertex* v : vertices)
    massShares.push_back(std::isfinite(v->Mass) && v->Mass > 0 ? static_cast<float>(v->Mass / totalMass) : 0.0f);
  for (const SoftBodyWheelDef* wd : inWheels) {
    WheelRing ring;
    ring.pointA = indexOf(wd->Point1);
    ring.pointB = indexOf(wd->Point2);
    for (const SoftBodyVertex2* v : wd->Ring) ring.vertexIDs.push_back(indexOf(v));
    // Rings without vertices are left out, so they do not count in the ring total that Resistance
    // divides by.
    if (ring.vertexIDs.empty()) continue;
    rings.push_back(ring);
  }
  // Runs after Init, which sets w. Deformable, steering and Type 1 springs are excluded, as Solve
  // already treats their length in its own way.
  for (SpringConstraint* s : springConstraints)
    s->yields = !s->IsDeformable && s->SteeringMultiply == 0 && s->Type != 1 && s->w != 0 &&
                SoftBodySolver::YieldBand(s->Spring, s->yieldAbove, s->yieldBelow);
}

// Returns one acceleration for the whole body, worked out from its mass-weighted mean velocity, so
// it slows the car without bending it.
Vec3 Solver::Resistance() const {
  if (airDrag == 0 && rollingCoefficient == 0) return Vec3(0);
  double totalMass = 0;
  for (const Vertex* v : vertices)
    if (std::isfinite(v->Mass) && v->Mass > 0) totalMass += v->Mass;
  Vec3 velocity(0);
  for (const Vertex* v : vertices)
    if (std::isfinite(v->Mass) && v->Mass > 0) velocity += Mul(v->Velocity, static_cast<float>(v->Mass / totalMass));
    else velocity += Mul(v->Velocity, 0.0f);
  // Drag grows with the square of speed: at 20 with airDrag 0.001 the deceleration is 0.4.
  Vec3 a = Mul(velocity, -airDrag * sbm::Magnitude(velocity));
  float grip = 0;
  for (const WheelRing& ring : rings)
    if (const int surface = ring.Contact(vertices); surface >= 0) grip += kRollingBySurface[surface];
  if (grip > 0) {
    const Vec3 down = sbm::Normalized(g);
    const Vec3 along = velocity - Mul(down, Dot(down, velocity));
    // Dividing by the number of rings scales the effect by contact: with two of four rings on the
    // same surface, half the full deceleration remains.
    const float decel = rollingCoefficient * sbm::Magnitude(g) * grip / static_cast<float>(rings.size());
    // Above kRollingFullSpeed the deceleration is constant; below it, it shrinks in proportion to
    // speed, so a car at rest is not pushed backwards.
    a = a - Mul(along, decel / std::max(sbm::Magnitude(along), kRollingFullSpeed));
  }
  return a;
}

void Solver::Step() {
  const float dt = fixedDeltaTime;
  const Vec3 resistance = Resistance();
  // Like Resistance, this reads the collision flags before the loop below clears them. The count
  // stops at kRingAirSteps, and one contact sets it back to 0.
  for (WheelRing& ring : rings)
    ring.airSteps = ring.Contact(vertices) >= 0 ? 0 : std::min(ring.airSteps + 1, SoftBodySolver::kRingAirSteps);
  for (Vertex* v : vertices) {
    v->Velocity += Mul(g + resistance, dt);
    v->IsNowCollided = false;
  }
  // All wheels apply their force before any reaction is given, so no wheel measures its speed
  // against an axle already pushed back by another.
  for (Wheel* w : wheels) w->Execute(vertices, ControlV, ControlBreak, ControlHandbreak, dt);
  for (Wheel* w : wheels) w->React(vertices, dt);
  for (SpringConstraint* s : springConstraints) s->Damping();
  for (Vertex* v : vertices) {
    // From here on velocity is not changed until the end of the step; corrections act on Position,
    // with SavedPosition as the fixed starting point.
    v->SavedPosition = v->Position;
    v->Position += Mul(v->Velocity, dt);
  }
  for (WheelRing& ring : rings) ring.Turn(vertices, dt);
  if (++yieldClock >= SoftBodySolver::kYieldEvery) {
    yieldClock = 0;
    for (SpringConstraint* s : springConstraints) s->Yield();
  }
  // The spring pass keeps the angular momentum about the vertical (softbody/yaw_balance.h): of the
  // heaviest island in four lanes, of any other island one by one.
  IslandYawsBeforeSpringPass();
  // Must follow the island call above, which may run FindIslands and rewrite yawShares.
  sbm::YawBalance yaw;
  yaw.axis = sbm::Normalized(g);
  sbm::YawLanes<Vec3> centre;
  for (size_t i = 0; i < vertices.size(); ++i)
    if (yawShares[i] > 0) sbm::AddToCentre(centre, i, yawShares[i], vertices[i]->SavedPosition);
  yaw.centre = centre.Sum();
  sbm::YawLanes<double> momentum, inertia;
  for (size_t i = 0; i < vertices.size(); ++i)
    if (yawShares[i] > 0) {
      momentum.Add(i, sbm::YawMomentumOf(yaw, vertices[i]->Mass, vertices[i]->SavedPosition, vertices[i]->Position));
      inertia.Add(i, sbm::YawInertiaOf(yaw, vertices[i]->Mass, vertices[i]->SavedPosition));
    }
  yaw.momentum = momentum.Sum();
  yaw.inertia = inertia.Sum();
  // Rings are measured right before the springs and corrected right after them, so that the
  // difference is the spin added by the spring pass alone.
  for (WheelRing& ring : rings) ring.BeforeSpringPass(vertices, massShares);
  for (SpringConstraint* s : springConstraints) s->Solve(ControlH, breakEdgesGroupConstraints, breakGroupByBreakGroupsConstraint);
  for (WheelRing& ring : rings) ring.CancelSpringPassSpin(vertices, massShares);
  CancelSpringPassIslandYaws();
  if (yaw.inertia > 0) {
    sbm::YawLanes<double> after;
    for (size_t i = 0; i < vertices.size(); ++i)
      if (yawShares[i] > 0) after.Add(i, sbm::YawMomentumOf(yaw, vertices[i]->Mass, vertices[i]->SavedPosition, vertices[i]->Position));
    // Measured after the ring corrections, so any yaw they added is cancelled here as well.
    // yawOwed carries the rest to the next step, as spinOwed does for a ring.
    yawOwed = sbm::YawExcess(yaw, after.Sum(), yawOwed);
    const float turn = sbm::YawTurn(yaw, yawOwed);
    if (turn != 0) {
      sbm::YawLanes<double> moved;
      for (size_t i = 0; i < vertices.size(); ++i)
        if (yawShares[i] > 0) {
          Vertex* v = vertices[i];
          const Vec3 from = v->Position;
          v->Position += sbm::YawMove(yaw, turn, v->SavedPosition);
          moved.Add(i, sbm::YawMomentumOfMove(yaw, v->Mass, v->SavedPosition, from, v->Position));
        }
      yawOwed += moved.Sum();
    }
  }
  // Spring, ring and yaw corrections reach the velocity only through this line. The rate is the
  // inverse of fixedDeltaTime, so an uncorrected vertex gets its old velocity back, apart from
  // rounding.
  for (Vertex* v : vertices) v->Velocity = Mul(v->Position - v->SavedPosition, static_cast<float>(PhysicIterationsPerSecondCount));
}

}  // namespace reference
