/*
 * Steps a car's springs and point masses by position-based dynamics: velocities predict positions,
 * springs and collisions correct them, and the corrected displacement becomes the next velocity.
 * Build turns the loader's records into flat arrays, and Schedule orders the springs into slots so
 * that four or eight independent ones run at once with the result of running them in list order.
 * Arrays indexed by slot belong together, and list_ leads from a slot back to its spring in
 * springsCold. The spring pass leaves withDamping_ for the next step's DampSprings, and
 * ApplyGravity reads the last step's contact flags before clearing them.
 */
#include "softbody/soft_body_solver.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "softbody/lanes4.h"
#include "softbody/soft_body_math.h"
#include "softbody/vertex_rows.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// This only makes the eight-lane kernels compile; whether they run is decided by
// LaneWidthSupported, which asks the processor.
#define SOFTBODY_AVX 1
#endif

using eng::Vec3;
using SV = SoftBodyVec3;
using sbm::Div;
using sbm::Dot;
using sbm::Mul;
#if SOFTBODY_SIMD
namespace l4 = lanes4;
using lanes4::F4;
#endif

// Maps a spring value to 0..1 for non-negative input: 125000 gives 0.5, and the default of
// infinity gives 1 because the cap comes before the division.
float SoftBodySolver::StiffnessFactor(float spring) { return std::min(spring, 250000.0f) / 250000.0f; }

void SoftBodySolver::Clear() {
  *this = SoftBodySolver{};
}

// The order of the parts matters. Vertex arrays, springsCold and the break-group tables come first
// because Schedule reads them; the slot arrays follow because Schedule decides how many slots
// there are and which spring sits in each. A second Build starts over from the records, so dents
// and broken groups do not survive it.
void SoftBodySolver::Build(const SoftBodyVertexList& inVertices, const SoftBodySpringList& inSprings,
                           const std::vector<std::shared_ptr<BreakEdgesGroup>>& breakGroups,
                           const std::vector<std::pair<BreakEdgesGroup*, BreakEdgesGroup*>>& breakByPairs,
                           const std::vector<const SoftBodyWheelDef*>& inWheels, const eng::Mat4& worldToLocal,
                           const SoftBodySolverSettings& s) {
  settings = s;
  // A rate below 1 is raised to 1, which keeps the time step finite and positive.
  const int rate = std::max(1, settings.PhysicIterationsPerSecondCount);
  settings.PhysicIterationsPerSecondCount = rate;
  fixedDeltaTime = 1.0f / static_cast<float>(rate);
  const float dt = fixedDeltaTime;
  // Compliance is divided by the squared time step, as in XPBD, so that softness does not depend
  // on the step rate. At 100 steps a second a compliance of 0.0001 would give an alpha of 1.
  const float alpha = settings.Compliance / (dt * dt);

  const size_t n = inVertices.size();
  Position.assign(n, SV());
  SavedPosition.assign(n, SV());
  Velocity.assign(n, SV());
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
    // Kept relative to the car, so ResetToDefault can put the frame back at whatever place and
    // heading it is given.
    DefaultPosition[i] = eng::TransformPoint(worldToLocal, v.Position);
    Position[i] = v.Position;
    // A raw friction of 200 becomes 0.08; 2500 and more become 1.
    Friction[i] = std::min(v.Friction / 2500.0f, 1.0f);
    IsWithCollision[i] = v.isCollision ? 1 : 0;
    MaterialType[i] = static_cast<uint8_t>(v.MaterialType);
  }
  // Gives -1 for a null pointer and for a vertex that is not in the list; the callers skip or
  // disable whatever refers to it.
  auto find = [&](const SoftBodyVertex2* v) {
    auto it = v ? indexOf.find(v) : indexOf.end();
    return it == indexOf.end() ? -1 : it->second;
  };

  // Spring data in list order first; Schedule then lays the per-slot arrays out.
  const size_t m = inSprings.size();
  std::vector<int32_t> v1(m), v2(m);
  std::vector<uint16_t> flags(m);
  std::vector<float> length(m), spring(m), w1(m), w2(m), wpar(m), damperK(m);
  springsCold.assign(m, SpringCold{});
  for (size_t i = 0; i < m; ++i) {
    const SoftBodySpring2& in = *inSprings[i];
    SpringCold& c = springsCold[i];
    int a = find(in.VertexA), b = find(in.VertexB);
    uint16_t f = 0;
    float measured = 0;
    if (a < 0 || b < 0) {
      // A spring with a missing end keeps its place, so that springsCold still matches the input
      // list index for index. Pointing both ends at vertex 0 keeps the array reads below in range,
      // and kInert keeps the spring from acting.
      f |= kInert;
      a = b = 0;
    } else {
      measured = sbm::Magnitude(in.VertexA->Position - in.VertexB->Position);
    }
    v1[i] = a;
    v2[i] = b;
    c.startLength = measured * in.StartScale;
    length[i] = c.startLength;
    c.isDeformable = in.IsDeform;
    c.steeringMultiply = in.SteeringMultiply;
    c.type = in.Type;
    spring[i] = StiffnessFactor(in.Spring);
    c.damper = in.Damper;
    // A damper of 500 becomes 0.05. DampOne changes both ends by that share of their relative
    // speed along the spring, so 10 % of that speed goes in a step.
    damperK[i] = in.Damper * 0.0001f;
    c.strength = in.Strength;
    c.breakGroup = in.BreakGroupID;
    // An id past the end of the group list would index breakGroupBroken out of range, so the
    // spring counts as one without a group.
    if (c.breakGroup >= static_cast<int>(breakGroups.size())) c.breakGroup = -1;
    c.isCheckGlassBreak = in.IsCheckGlassBreak;
    c.isGlassBreak = false;
    // Constraint initialisation.
    w1[i] = 1.0f / Mass[a];
    w2[i] = 1.0f / Mass[b];
    const float w = w1[i] + w2[i];
    // The divisor of the position correction, inverted once here. Two ends of 1 kg and an alpha of
    // 0 give 1 / (1 + 1) = 0.5, so both ends take half of the length error.
    wpar[i] = 1.0f / (w + alpha);
    if (c.isDeformable) {
      // Dents may at most double or halve the load length: a spring of 0.4 m stays between 0.2 m
      // and 0.8 m.
      c.maxLength = 2.0f * c.startLength;
      c.minLength = 0.5f * c.startLength;
    } else {
      c.maxLength = c.minLength = 0;
    }
    // The sum of the inverse masses is 0 when both masses are infinite. Neither end could move,
    // and with an alpha of 0 the inverse above would be infinite, so the spring is taken out.
    if (w == 0) f |= kInert;
    if (c.isDeformable) f |= kDeformable;
    if (c.steeringMultiply != 0) f |= kSteering;
    if (c.type == 1) f |= kSupport;
    if (c.breakGroup != -1) f |= kBreakGroup;
    if (c.isCheckGlassBreak) f |= kGlassWatch;
    flags[i] = f;
  }
  const size_t groups = breakGroups.size();
  breakGroupBroken.assign(groups, 0);
  std::vector<std::vector<int32_t>> dependents(groups);
  for (const auto& [x, y] : breakByPairs) {
    if (!x || !y) continue;
    if (x->IDInList < 0 || y->IDInList < 0 || x->IDInList >= static_cast<int>(groups) ||
        y->IDInList >= static_cast<int>(groups))
      continue;
    // The pair reads "x breaks when y breaks", so x is filed under y, the group whose break sets
    // it off.
    dependents[y->IDInList].push_back(x->IDInList);
  }
  // The dependents are packed into one array: those of group g lie from breakDependentsStart[g] up
  // to breakDependentsStart[g + 1]. If group 0 takes groups 2 and 3 with it and group 1 takes
  // none, the starts begin 0, 2, 2. The extra last entry closes the range of the last group.
  breakDependentsStart.assign(groups + 1, 0);
  breakDependents.clear();
  for (size_t gi = 0; gi < groups; ++gi) {
    breakDependentsStart[gi] = static_cast<int32_t>(breakDependents.size());
    breakDependents.insert(breakDependents.end(), dependents[gi].begin(), dependents[gi].end());
  }
  breakDependentsStart[groups] = static_cast<int32_t>(breakDependents.size());

  Schedule(v1, v2, flags);
  // Per-slot arrays; a padding slot (list index -1) is an inert spring on one vertex that no other
  // lane of its vector touches, so its lane writes back exactly what it read.
  const size_t slots = list_.size();
  // Copies a value from list order to slot order; padding slots get a value that has no effect in
  // the kernels.
  auto place = [&](std::vector<float>& dst, const std::vector<float>& src, float padding) {
    dst.resize(slots);
    for (size_t k = 0; k < slots; ++k) dst[k] = list_[k] >= 0 ? src[list_[k]] : padding;
  };
  // Padding lanes get a rest length of 1, not 0, so that the kernels' len / length stays an
  // ordinary number there.
  place(length_, length, 1);
  place(spring_, spring, 0);
  place(w1_, w1, 0);
  place(w2_, w2, 0);
  place(wPlusAlphaReverse_, wpar, 0);
  place(damperK_, damperK, 0);
  v1_.resize(slots);
  v2_.resize(slots);
  off1_.resize(slots);
  off2_.resize(slots);
  flags_.resize(slots);
  withDamping_.resize(slots);
  deformable_.resize(slots);
  support_.resize(slots);
  group_.resize(slots);
  breakK_.resize(slots);
  steering_.resize(slots);
  steerMul_.resize(slots);
  startLength_.resize(slots);
  glassHi_.resize(slots);
  glassLo_.resize(slots);
  constexpr float inf = std::numeric_limits<float>::infinity();
  for (size_t k = 0; k < slots; ++k) {
    const int i = list_[k];
    if (i < 0) {
      v1_[k] = v2_[k] = padVertex_[k];
      // When a vector falls back to scalar code, SolveOne is called on its padding slots too.
      // kInert makes it return before it would use list_[k], which is -1 here, as an index into
      // springsCold.
      flags_[k] = kInert;
      withDamping_[k] = deformable_[k] = support_[k] = steering_[k] = 0;
      group_[k] = -1;
      // No force is greater than infinity, so lanes without a break group pass the kernels' break
      // test without a mask of their own.
      breakK_[k] = inf;
      steerMul_[k] = startLength_[k] = 0;
      glassHi_[k] = inf;
      glassLo_[k] = -inf;
      continue;
    }
    const SpringCold& c = springsCold[i];
    v1_[k] = v1[i];
    v2_[k] = v2[i];
    flags_[k] = flags[i];
    // -1 has all 32 bits set, the form the lane kernels use as a mask. Live springs start switched
    // on because the first step damps them before a spring pass has run.
    withDamping_[k] = (flags[i] & kInert) ? 0 : -1;
    deformable_[k] = (flags[i] & kDeformable) ? -1 : 0;
    support_[k] = (flags[i] & kSupport) ? -1 : 0;
    group_[k] = (flags[i] & kBreakGroup) ? c.breakGroup : -1;
    // The same factor appears in SolveOne, and the two must stay equal or the result would depend
    // on the lane width. A strength of 1000000 gives a limit of 0.4.
    breakK_[k] = (flags[i] & kBreakGroup) ? c.strength * 0.0000004f : inf;
    steering_[k] = (flags[i] & kSteering) ? -1 : 0;
    steerMul_[k] = c.steeringMultiply;
    startLength_[k] = c.startLength;
    const bool glass = flags[i] & kGlassWatch;
    // The limits apply to the rest length, not to the current length: a 1 m spring marks its glass
    // once a dent has taken its rest length above 1.03 m or below 0.97 m, while elastic swinging
    // does not count.
    glassHi_[k] = glass ? c.startLength * 1.03f : inf;
    glassLo_[k] = glass ? c.startLength * 0.97f : -inf;
  }
  padVertex_.clear();
  padVertex_.shrink_to_fit();
  for (size_t k = 0; k < slots; ++k) {
    // Vertices as byte offsets for the eight-lane kernels: with 16 bytes per vertex, vertex 5 lies
    // at 80.
    off1_[k] = static_cast<uint32_t>(v1_[k]) * sizeof(SV);
    off2_[k] = static_cast<uint32_t>(v2_[k]) * sizeof(SV);
  }
  // One byte for a whole vector, stored at its first slot, tells the kernels which of the uncommon
  // cases its lanes hold, so the loads and tests for the others can be skipped.
  rare_.assign(slots, 0);
  auto markRare = [&](int k, int width) {
    uint8_t r = 0;
    for (int j = k; j < k + width; ++j) {
      if (group_[j] >= 0) r |= kRareBreak;
      if (steering_[j]) r |= kRareSteer;
      if (flags_[j] & kGlassWatch) r |= kRareGlass;
    }
    rare_[k] = r;
  };
  for (const Run& r : runs_)
    for (int k = r.begin; k < r.begin + r.lanes; k += laneWidth_) markRare(k, laneWidth_);

  wheels.clear();
  ringA_.clear();
  ringB_.clear();
  ringVertex_.clear();
  ringStart_.assign(1, 0);
  for (const SoftBodyWheelDef* wd : inWheels) {
    if (!wd) continue;
    const int pa = find(wd->Point1), pb = find(wd->Point2);
    // Without both axle points a wheel can neither be driven nor turn as a ring.
    if (pa < 0 || pb < 0) continue;
    for (const SoftBodyVertex2* v : wd->Vertices) {
      const int vi = find(v);
      if (vi < 0) continue;
      // A wheel gives one state per driven vertex, so a wheel with 32 listed vertices takes 32
      // entries, one after another.
      wheels.push_back({vi, pa, pb, wd->MotorForce, wd->BrakeForce, wd->HandbrakeForce});
    }
    // With one vertex at both ends the axle has no direction to turn about, so no ring is made;
    // the driving states above remain.
    if (pa == pb) continue;
    for (const SoftBodyVertex2* v : wd->Ring) {
      const int vi = find(v);
      // The axle points define the hub the ring turns about, so they are not members of it.
      if (vi >= 0 && vi != pa && vi != pb) ringVertex_.push_back(vi);
    }
    // No ring vertex was added for this wheel. Skipping it means that a stored ring has at least
    // one vertex and that ringA_, ringB_ and ringStart_ stay in step.
    if (static_cast<int32_t>(ringVertex_.size()) == ringStart_.back()) continue;
    ringA_.push_back(pa);
    ringB_.push_back(pb);
    ringStart_.push_back(static_cast<int32_t>(ringVertex_.size()));
  }
  // Starting at the cap makes a wheel count as airborne until its first contact.
  ringAirSteps_.assign(ringA_.size(), kRingAirSteps);
  ringSpin_.assign(ringA_.size(), sbm::YawBalance{});
  ringSpinOwed_.assign(ringA_.size(), 0.0);
  ringTurned_.assign(ringA_.size(), 0);
  ringDistinct_.assign(ringA_.size(), 1);
  for (size_t r = 0; r < ringA_.size(); ++r) {
    std::vector<int32_t> ids(ringVertex_.begin() + ringStart_[r], ringVertex_.begin() + ringStart_[r + 1]);
    std::sort(ids.begin(), ids.end());
    // Sorting brings equal ids together, so one look at neighbours tells whether a vertex was
    // listed twice in the ring.
    ringDistinct_[r] = std::adjacent_find(ids.begin(), ids.end()) == ids.end();
  }
  island_.assign(n, -1);
  islandParent_.assign(n, 0);
  islandYaw_.assign(n, sbm::YawBalance{});
  islandMass_.assign(n, 0.0f);
  islandOwed_.assign(n, 0.0);
  islandAfter_.assign(n, 0.0);
  islandTurn_.assign(n, 0.0f);
  // No count of broken groups can be -1, so the first step is sure to run FindIslands.
  islandBrokenGroups_ = -1;
  islandsApart_ = false;
  // Picks the springs that YieldOverstrainedSprings watches: those that do not deform in the
  // spring pass, steer or act as supports. The other kinds have rest lengths with rules of their
  // own or push in one direction.
  yieldSlot_.clear();
  yieldAbove_.clear();
  yieldBelow_.clear();
  for (size_t k = 0; k < slots; ++k) {
    float above = 0, below = 0;
    if (list_[k] < 0 || (flags_[k] & (kInert | kDeformable | kSteering | kSupport)) || !YieldBand(spring_[k], above, below))
      continue;
    yieldSlot_.push_back(static_cast<int32_t>(k));
    yieldAbove_.push_back(above);
    yieldBelow_.push_back(below);
  }
  yieldChecks_.assign(yieldSlot_.size(), 0);
  yieldClock_ = 0;
  yawOwed_ = 0;
  const size_t states = wheels.size();
  wheelCrossX.assign(states, 0);
  wheelCrossY.assign(states, 0);
  wheelCrossZ.assign(states, 0);
  wheelVertex_.resize(states);
  wheelA_.resize(states);
  wheelB_.resize(states);
  wheelMotor_.resize(states);
  wheelBrake_.resize(states);
  wheelHand_.resize(states);
  wheelForceX_.assign(states, 0);
  wheelForceY_.assign(states, 0);
  wheelForceZ_.assign(states, 0);
  // Lanes read their velocities before any of them writes. If two states drove the same vertex,
  // one push would be lost, and if a driven vertex were also an axle point, a later state would
  // miss the earlier change. Either case makes the wheels run one by one, in state order.
  std::vector<uint8_t> driven(n, 0), hub(n, 0);
  bool independent = true;
  for (size_t i = 0; i < states; ++i) {
    const WheelState& w = wheels[i];
    wheelVertex_[i] = w.vertexID;
    wheelA_[i] = w.vertexBetweenAID;
    wheelB_[i] = w.vertexBetweenBID;
    wheelMotor_[i] = w.motorForce;
    wheelBrake_[i] = w.brakeForce;
    wheelHand_[i] = w.handbrakeForce;
    if (driven[w.vertexID]) independent = false;
    driven[w.vertexID] = 1;
    hub[w.vertexBetweenAID] = 1;
    hub[w.vertexBetweenBID] = 1;
  }
  for (size_t v = 0; v < n; ++v)
    if (driven[v] && hub[v]) independent = false;
  wheelLanes_ = independent ? laneWidth_ : 1;
  // Vertices of infinite or non-positive mass stay out of the total and keep a share of 0, so they
  // cannot spoil the averages weighted by it. Masses of 1 and 3 give shares of 0.25 and 0.75.
  double totalMass = 0;
  for (float m : Mass)
    if (std::isfinite(m) && m > 0) totalMass += m;
  massShare_.assign(n, 0.0f);
  for (size_t v = 0; v < n; ++v)
    if (std::isfinite(Mass[v]) && Mass[v] > 0) massShare_[v] = static_cast<float>(Mass[v] / totalMass);
  yawShare_ = massShare_;
  minorVertex_.clear();
  minorVertex_.reserve(n);  // found again on every break: nothing allocated then
  bigCollisionVerticesCount = 0;
}

// Works in three passes: find which earlier springs each spring has to wait for, measure how long
// a chain hangs on it, then fill vectors from the springs whose predecessors are done. Springs
// that share a vertex or a broken flag keep their list order, which is why the outcome equals that
// of a plain pass over the list.
void SoftBodySolver::Schedule(const std::vector<int32_t>& v1, const std::vector<int32_t>& v2,
                              const std::vector<uint16_t>& flags) {
  const size_t m = v1.size();
  laneWidth_ = requestedLaneWidth;
  // A requested width of 0 means the widest one supported; a width that is not supported falls
  // back to 1.
  if (laneWidth_ == 0) laneWidth_ = LaneWidthSupported(8) ? 8 : LaneWidthSupported(4) ? 4 : 1;
  if (!LaneWidthSupported(laneWidth_)) laneWidth_ = 1;
  // Predecessors of each spring: for everything it shares, the latest earlier spring sharing it. A
  // spring shares its two vertices; a break-group spring also the broken flags it reads and writes: its
  // group's and those of the groups that break with it (resources after the vertices, one per group).
  const size_t n = Position.size();
  std::vector<int32_t> last(n + breakGroupBroken.size(), -1);
  std::vector<int32_t> predStart(m + 1, 0), preds;
  std::vector<int32_t> level(m);  // length of the longest chain of predecessors
  depth_ = 0;
  for (size_t i = 0; i < m; ++i) {
    const int g = (flags[i] & kBreakGroup) ? springsCold[i].breakGroup : -1;
    auto eachResource = [&](auto&& f) {
      f(static_cast<size_t>(v1[i]));
      if (v2[i] != v1[i]) f(static_cast<size_t>(v2[i]));
      if (g < 0) return;
      f(n + g);
      for (int32_t k = breakDependentsStart[g]; k < breakDependentsStart[g + 1]; ++k) f(n + breakDependents[k]);
    };
    predStart[i] = static_cast<int32_t>(preds.size());
    int32_t w = 0;
    eachResource([&](size_t r) {
      const int32_t p = last[r];
      if (p < 0) return;
      // A predecessor met through more than one shared thing, such as a spring between the same
      // two vertices, is entered once.
      for (int32_t k = predStart[i]; k < static_cast<int32_t>(preds.size()); ++k)
        if (preds[k] == p) return;
      preds.push_back(p);
      w = std::max(w, level[p] + 1);
    });
    // Springs on the vertices 0-1, 1-2 and 3-4 get the levels 0, 1 and 0, and a depth_ of 2: the
    // second has to wait for the first, the third for none.
    level[i] = w;
    depth_ = std::max(depth_, w + 1);
    // Done in a second round, after all the reads; otherwise the spring would meet itself as its
    // own predecessor.
    eachResource([&](size_t r) { last[r] = static_cast<int32_t>(i); });
  }
  predStart[m] = static_cast<int32_t>(preds.size());
  std::vector<int32_t> succStart(m + 1, 0), succs(preds.size()), pending(m);
  // Turns the predecessor lists round into successor lists: count per spring, sum up to get the
  // starts, then fill. The copy of the starts serves as write positions, so the starts themselves
  // stay intact.
  for (int32_t p : preds) ++succStart[p + 1];
  for (size_t i = 0; i < m; ++i) succStart[i + 1] += succStart[i];
  {
    std::vector<int32_t> fill(succStart.begin(), succStart.end() - 1);
    for (size_t i = 0; i < m; ++i) {
      pending[i] = predStart[i + 1] - predStart[i];
      for (int32_t k = predStart[i]; k < predStart[i + 1]; ++k) succs[fill[preds[k]]++] = static_cast<int32_t>(i);
    }
  }
  // Height: the longest chain of springs from here to the end of the list; the schedule runs the
  // longest chains first.
  std::vector<int32_t> height(m, 1);
  // Runs backwards because a successor has a higher index than its predecessor, so its height is
  // final by the time it is read.
  for (size_t i = m; i-- > 0;)
    for (int32_t k = succStart[i]; k < succStart[i + 1]; ++k) height[i] = std::max(height[i], height[succs[k]] + 1);

  // Slots: a list of vectors of laneWidth independent springs, each after every vector holding a spring
  // it depends on, and springs that run one by one (immovable, or both ends on one vertex) where they
  // become due. A spring prefers a vector at least kLatency vectors after its predecessors' ones, so the
  // processor overlaps consecutive vectors. Vectors short of springs take padding lanes on a vertex none
  // of their springs uses; with too few vertices for that, the rest run one by one.
  const int width = laneWidth_;
  // A vector that needs padding holds at most width - 1 springs on 2 * (width - 1) vertices, and
  // one more vertex has to be free for the padding. Eight lanes need 15 vertices, four need 7.
  const bool canPad = width > 1 && n >= static_cast<size_t>(2 * width - 1);
  list_.clear();
  list_.reserve(m + m / 2);
  padVertex_.clear();
  runs_.clear();
  laneSprings_ = 0;
  std::vector<int32_t> readyAt(m, 0);  // vector index from which a spring is due without waiting
  std::vector<int32_t> lanePool, singles;
  // With a lane width of 1 no spring qualifies, so the whole list goes through the singles.
  auto laneable = [&](size_t i) { return !(flags[i] & kInert) && v1[i] != v2[i] && width > 1; };
  // Tells the successors of a placed spring that it is done. One that has no predecessor left
  // enters the pool that fits it; readyAt keeps the latest of the vector numbers its predecessors
  // asked for.
  auto release = [&](int32_t i, int32_t vector) {
    for (int32_t k = succStart[i]; k < succStart[i + 1]; ++k) {
      const int32_t s = succs[k];
      readyAt[s] = std::max(readyAt[s], vector);
      if (--pending[s] == 0) (laneable(s) ? lanePool : singles).push_back(s);
    }
  };
  for (size_t i = 0; i < m; ++i)
    if (pending[i] == 0) (laneable(i) ? lanePool : singles).push_back(static_cast<int32_t>(i));
  int32_t vectors = 0;
  Run run{0, 0, 0};
  // A run is a stretch of whole vectors followed by single springs, and the passes walk it in that
  // order. Closing it after the singles makes later vectors start a new run, so they cannot slip
  // in front of singles they depend on.
  auto closeRun = [&] {
    run.end = static_cast<int32_t>(list_.size());
    if (run.end > run.begin) runs_.push_back(run);
    run = Run{run.end, 0, run.end};
  };
  std::vector<int32_t> chosen;
  while (!lanePool.empty() || !singles.empty()) {
    if (!singles.empty()) {
      // Due springs that run alone go next, in list order (they are independent of each other).
      std::sort(singles.begin(), singles.end());
      // The batch is taken out first because release may put new springs into singles, and those
      // have to wait for their own round.
      const std::vector<int32_t> due = std::move(singles);
      singles.clear();
      for (int32_t i : due) list_.push_back(i);
      for (int32_t i : due) release(i, vectors);
      closeRun();
      continue;
    }
    // The next vector: due springs first, longest chain first, then list order.
    auto before = [&](int32_t a, int32_t b) {
      // readyAt is a preference and not a condition: when too few springs are due, others fill the
      // vector. That is correct because the pool holds just those springs whose predecessors
      // already sit in earlier vectors or runs.
      const bool da = readyAt[a] <= vectors, db = readyAt[b] <= vectors;
      if (da != db) return da;
      if (height[a] != height[b]) return height[a] > height[b];
      return a < b;
    };
    const size_t take = std::min(lanePool.size(), static_cast<size_t>(width));
    std::partial_sort(lanePool.begin(), lanePool.begin() + static_cast<std::ptrdiff_t>(take), lanePool.end(), before);
    chosen.assign(lanePool.begin(), lanePool.begin() + static_cast<std::ptrdiff_t>(take));
    lanePool.erase(lanePool.begin(), lanePool.begin() + static_cast<std::ptrdiff_t>(take));
    if (static_cast<int>(take) < width && !canPad) {
      // Too few vertices to pad: the rest run one by one.
      for (int32_t i : chosen) singles.push_back(i);
      continue;
    }
    std::sort(chosen.begin(), chosen.end());
    // Sixteen entries are enough. Where padding is needed, at most 14 vertices are taken, so one
    // of the numbers 0 to 14 is free, and canPad guarantees that this vertex exists. A full vector
    // may take all sixteen, but then u is not used.
    bool used[16] = {};
    for (int32_t i : chosen) {
      list_.push_back(i);
      for (int32_t e : {v1[i], v2[i]})
        if (e < 16) used[e] = true;
    }
    const int32_t u = static_cast<int32_t>(std::find(used, used + 16, false) - used);
    // Brings padVertex_ up to the length of list_ first, so that the padding vertices appended
    // below land at their own slots.
    padVertex_.resize(list_.size(), -1);
    for (size_t k = take; k < static_cast<size_t>(width); ++k) {
      list_.push_back(-1);
      padVertex_.push_back(u);
    }
    run.lanes += width;
    laneSprings_ += static_cast<int>(take);
    for (int32_t i : chosen) release(i, vectors + kLatency);
    ++vectors;
  }
  closeRun();
  vectorCount_ = vectors;
  padVertex_.resize(list_.size(), -1);
  // The way back from a spring to its slot, which ResetToDefault needs to restore rest lengths.
  slot_.assign(m, 0);
  for (size_t k = 0; k < list_.size(); ++k)
    if (list_[k] >= 0) slot_[list_[k]] = static_cast<int32_t>(k);
}

// The first three calls change velocities, Integrate turns them into predicted positions, and the
// later calls correct those positions. UpdateVelocities then overwrites the velocities with the
// distance moved, so a velocity written after Integrate would be lost; a correction has to move
// Position instead. The "before" and "cancel" calls enclose SolveSprings because they compare the
// rotation before and after it.
void SoftBodySolver::Step() {
  ApplyGravity();
  DriveWheels();
  DampSprings();
  Integrate();
  YieldOverstrainedSprings();
  IslandYawsBeforeSpringPass();
  const sbm::YawBalance yaw = YawBeforeSpringPass();
  RingSpinsBeforeSpringPass();
  SolveSprings();
  CancelSpringPassRingSpins();
  CancelSpringPassIslandYaws();
  CancelSpringPassYaw(yaw);
  Collide();
  PlayCrashSound();
  UpdateVelocities();
}

// Returns the surface under the first touching vertex in ring order, or -1 when the ring touches
// nothing. The clamp makes the result usable as an index into kRollingBySurface.
int SoftBodySolver::RingContact(size_t r) const {
  for (int32_t k = ringStart_[r]; k < ringStart_[r + 1]; ++k)
    if (const int i = ringVertex_[k]; IsNowCollided[i]) return std::clamp(NowCollidedSurfaceType[i], 0, 3);
  return -1;
}

Vec3 SoftBodySolver::ResistanceAcceleration() const {
  if (settings.airDrag == 0 && settings.rollingCoefficient == 0) return Vec3(0);
  Vec3 v(0);
  // Velocities weighted by mass share add up to the velocity of the centre of mass.
  for (size_t i = 0; i < massShare_.size(); ++i) v += Mul(Velocity[i], massShare_[i]);
  // Air drag grows with the square of the speed and points against it: with an airDrag of 0.00035,
  // 30 m/s give 0.00035 * 900 = 0.315 m/s^2.
  Vec3 a = Mul(v, -settings.airDrag * sbm::Magnitude(v));
  const size_t rings = ringA_.size();
  float grip = 0;
  for (size_t r = 0; r < rings; ++r)
    if (const int surface = RingContact(r); surface >= 0) grip += kRollingBySurface[surface];
  if (grip > 0) {
    const Vec3 down = sbm::Normalized(settings.g);
    // Rolling resistance acts along the ground, so the part of the velocity in the direction of
    // gravity is taken out.
    const Vec3 along = v - Mul(down, Dot(down, v));
    // Dividing by the number of rings makes lifted wheels count as 0. If two of four rings touch a
    // surface of factor 1, half of the full deceleration remains.
    const float decel = settings.rollingCoefficient * sbm::Magnitude(settings.g) * grip / static_cast<float>(rings);
    // Above kRollingFullSpeed the division leaves the bare direction and the deceleration is
    // constant. Below it the force shrinks with the speed, so it fades out at rest instead of
    // pushing the car backwards.
    a = a - Mul(along, decel / std::max(sbm::Magnitude(along), kRollingFullSpeed));
  }
  return a;
}

void SoftBodySolver::ApplyGravity() {
  // One acceleration for the whole frame: gravity and resistance change all vertices alike and put
  // no strain on the springs.
  const Vec3 gdt = Mul(settings.g + ResistanceAcceleration(), fixedDeltaTime);
  const size_t n = Position.size();
  SV* vel = Velocity.data();
#if SOFTBODY_SIMD
  // Whole 16-byte vertices: the padding lane adds 0 and stays 0.
  const F4 g4 = l4::Make(gdt.x, gdt.y, gdt.z, 0);
  for (size_t i = 0; i < n; ++i) l4::Store(&vel[i].x, l4::Add(l4::Load(&vel[i].x), g4));
#else
  for (size_t i = 0; i < n; ++i) vel[i] += gdt;
#endif
  // Counts the steps since a ring last touched something. The cap keeps the counter from running
  // on, and reaching it is what TurnWheelRings takes as being in the air.
  for (size_t r = 0; r < ringA_.size(); ++r)
    ringAirSteps_[r] = RingContact(r) >= 0 ? 0 : std::min<int32_t>(ringAirSteps_[r] + 1, kRingAirSteps);
  // This has to come last, because the resistance and the counters above still read the contacts
  // of the step before.
  std::fill(IsNowCollided.begin(), IsNowCollided.end(), 0);
}

// Pushes one driven vertex along the cross product of its lines to the two axle points. That
// vector is tangential to the wheel, and its length is the axle length times the vertex's distance
// from the axle: 0.2 m and 0.3 m give 0.06. Force thus grows with both, without a separate lever
// arm.
inline void SoftBodySolver::DriveWheel(int i) {
  SV* vel = Velocity.data();
  const SV* pos = Position.data();
  const int v = wheelVertex_[i], a = wheelA_[i], b = wheelB_[i];
  const Vec3 deltaSpeed = vel[v] - Mul(vel[a] + vel[b], 0.5f);
  // The direction for the slip speed is the cross product stored in the previous step; the new one
  // is stored for the next step and used for the force. After a Build the stored vector is 0, so
  // it names no direction in the first step.
  const Vec3 u = sbm::Normalized(Vec3(wheelCrossX[i], wheelCrossY[i], wheelCrossZ[i]));
  float speed = Dot(deltaSpeed, u);
  const Vec3 pi = pos[v];
  const Vec3 cross = sbm::Cross(pos[a] - pi, pos[b] - pi);
  wheelCrossX[i] = cross.x;
  wheelCrossY[i] = cross.y;
  wheelCrossZ[i] = cross.z;
  // Braking is proportional to the slip speed up to 1 m/s and constant beyond it. Near standstill
  // it therefore fades out and does not throw the wheel into reverse.
  speed = std::clamp(speed, -1.0f, 1.0f);
  const float brake = wheelBrake_[i] * ControlBreak + wheelHand_[i] * ControlHandbreak;
  const Vec3 force = Mul(cross, wheelMotor_[i] * ControlV) - Mul(cross, speed * brake);
  // Kept for ApplyWheelReactions, which applies the opposite push once all states have been
  // driven.
  wheelForceX_[i] = force.x;
  wheelForceY_[i] = force.y;
  wheelForceZ_[i] = force.z;
  vel[v] += Div(Mul(force, fixedDeltaTime), Mass[v]);
}

// The drive and the brakes push a tyre vertex against its axle: half the reaction on each axle point, so
// they turn the wheel against the car and never push the car as a whole (a wreck's bent wheel does not
// drive it, and a spinning launch does not twist the axle one way). Applied after every state has read
// the axle velocities, in state order.
void SoftBodySolver::ApplyWheelReactions() {
  SV* vel = Velocity.data();
  for (size_t i = 0; i < wheels.size(); ++i) {
    // If the drive gave the vertex an impulse of 2, each axle point loses 1, so the three together
    // keep their momentum.
    const Vec3 half = Mul(Mul(Vec3(wheelForceX_[i], wheelForceY_[i], wheelForceZ_[i]), fixedDeltaTime), 0.5f);
    vel[wheelA_[i]] -= Div(half, Mass[wheelA_[i]]);
    vel[wheelB_[i]] -= Div(half, Mass[wheelB_[i]]);
  }
}

// The lane kernels take whole groups and the scalar loop the rest: with eight lanes, 30 states run
// as 24 in vectors and 6 one by one. The reactions wait until the end because the states read the
// axle velocities that they change.
void SoftBodySolver::DriveWheels() {
  int i = 0;
#if SOFTBODY_AVX
  if (wheelLanes_ == 8) {
    DriveWheels8();
    i = static_cast<int>(wheels.size()) / 8 * 8;
  }
#endif
#if SOFTBODY_SIMD
  if (wheelLanes_ == 4) {
    DriveWheelsFour();
    i = static_cast<int>(wheels.size()) / 4 * 4;
  }
#endif
  for (const int n = static_cast<int>(wheels.size()); i < n; ++i) DriveWheel(i);
  ApplyWheelReactions();
}

inline void SoftBodySolver::DampOne(int k) {
  // The last spring pass decides this: springs that were slack supports, broken or of zero length
  // exert no force and get no damping either.
  if (!withDamping_[k]) return;
  SV* vel = Velocity.data();
  const SV* pos = Position.data();
  const int a = v1_[k], b = v2_[k];
  const Vec3 dv = vel[b] - vel[a];
  const Vec3 d = pos[b] - pos[a];
  const float sq = Dot(d, d);
  Vec3 p(0);
  // Projects the relative velocity onto the spring. The bound is the smallest normal float, so a
  // spring of no measurable length gets no damping instead of a division by 0.
  if (sq >= std::numeric_limits<float>::min()) p = Div(Mul(d, Dot(dv, d)), sq);
  // With a damperK_ of 0.05 and the ends separating at 2 m/s, one end gains 0.1 and the other
  // loses 0.1, leaving 1.8 m/s.
  const Vec3 pk = Mul(p, damperK_[k]);
  vel[a] += pk;
  vel[b] -= pk;
}

bool SoftBodySolver::LaneWidthSupported(int width) {
  switch (width) {
    case 1:
      return true;
#if SOFTBODY_SIMD
    case 4:
      return true;
#endif
#if SOFTBODY_AVX
    case 8:
      // The eight-lane functions are compiled for AVX whatever the rest of the program is built
      // for, so the processor has to be asked at run time.
      return __builtin_cpu_supports("avx");
#endif
    default:
      return false;
  }
}

// Springs sharing a vertex see each other's changes, so the slot order is part of the result.
// Vectors of a run come before its single springs, as Schedule laid them out.
void SoftBodySolver::DampSprings() {
#if SOFTBODY_AVX
  if (laneWidth_ == 8) return DampSprings8();
#endif
  for (const Run& r : runs_) {
    int k = r.begin;
#if SOFTBODY_SIMD
    for (const int lanesEnd = r.begin + r.lanes; k < lanesEnd; k += 4) DampFour(k);
#endif
    for (; k < r.end; ++k) DampOne(k);
  }
}

// SavedPosition keeps the place at the start of the step. UpdateVelocities and the rotation
// balances measure from it, so it must not be written again before the step ends.
void SoftBodySolver::Integrate() {
  const float dt = fixedDeltaTime;
  const size_t n = Position.size();
  SV* pos = Position.data();
  SV* saved = SavedPosition.data();
  const SV* vel = Velocity.data();
#if SOFTBODY_SIMD
  const F4 dt4 = l4::Splat(dt);
  for (size_t i = 0; i < n; ++i) {
    const F4 p = l4::Load(&pos[i].x);
    l4::Store(&saved[i].x, p);
    l4::Store(&pos[i].x, l4::Add(p, l4::Mul(l4::Load(&vel[i].x), dt4)));
  }
#else
  for (size_t i = 0; i < n; ++i) {
    saved[i] = pos[i];
    pos[i] += Mul(vel[i], dt);
  }
#endif
  // Comes after the plain step and adds to it the difference between the turned and the straight
  // motion.
  TurnWheelRings();
}

// A vertex of a spinning ring that moves straight along its velocity leaves the ring outwards, and the
// spring pass pulls it back radially, shortening its arc: the ring lost a share of about (omega dt)^2 of
// its spin every step, a drag growing with the cube of the speed. Here each ring's velocities relative to
// its hub (the axle's midpoint) turn about the axle by the ring's own turn over the step, so a ring that
// spins rigidly lands exactly on its next position and the spring pass has nothing to undo. The turn
// comes from the ring's angular velocity: with the velocities being the last step's chords, omega * dt is
// the sine of the last step's turn, so cos follows without trigonometry. Only a wheel that touched the
// ground within the last kRingAirSteps steps turns so, and only above kRingTurnMin: the contact holds a
// rolling ring to its spin, while a wheel spinning freely on its flexible mounting (in the air) starts to
// whirl above about 60 rad/s without the old loss, so it keeps the plain step and slows as before.
void SoftBodySolver::TurnWheelRings() {
  const float dt = fixedDeltaTime;
  SV* pos = Position.data();
  const SV* saved = SavedPosition.data();
  const SV* vel = Velocity.data();
  for (size_t r = 0; r < ringA_.size(); ++r) {
    ringTurned_[r] = 0;
    if (ringAirSteps_[r] >= kRingAirSteps) continue;
    const int a = ringA_[r], b = ringB_[r];
    const Vec3 axle = sbm::Normalized(saved[b] - saved[a]);
    const Vec3 hub = Mul(saved[a] + saved[b], 0.5f);
    const Vec3 hubVelocity = Mul(vel[a] + vel[b], 0.5f);
    float spin = 0, inertia = 0;
    for (int32_t k = ringStart_[r]; k < ringStart_[r + 1]; ++k) {
      const int i = ringVertex_[k];
      const Vec3 d = saved[i] - hub;
      const float along = Dot(d, axle);
      // Angular momentum and inertia about the axle with all masses taken as 1. Their quotient is
      // the ring's mean angular velocity.
      spin += Dot(sbm::Cross(d, vel[i] - hubVelocity), axle);
      inertia += Dot(d, d) - along * along;
    }
    // Written as a negated comparison so that a NaN ends here too, as does a ring whose vertices
    // all lie on the axle.
    if (!(inertia > 0)) continue;
    const float sine = std::clamp(spin / inertia * dt, -1.0f, 1.0f);
    if (!(std::abs(sine) > kRingTurnMin)) continue;
    // At 50 rad/s and a step of 0.002 s the sine is 0.1 and this is about -0.005. Taking the
    // cosine less 1 gives the change of the velocity directly.
    const float cosineLess1 = std::sqrt(1.0f - sine * sine) - 1.0f;
    ringTurned_[r] = 1;
    for (int32_t k = ringStart_[r]; k < ringStart_[r + 1]; ++k) {
      const int i = ringVertex_[k];
      const Vec3 u = vel[i] - hubVelocity;
      const Vec3 across = u - Mul(axle, Dot(axle, u));
      // Rodrigues' rotation of u about the axle, less u itself, because Integrate has already
      // moved the vertex by the unturned velocity. Motion along the axle is not changed.
      const Vec3 turn = Mul(across, cosineLess1) + Mul(sbm::Cross(axle, u), sine);
      pos[i] += Mul(turn, dt);
    }
  }
}

// Corrects positions spring after spring, so that a later spring works on what the earlier ones
// left. Vectors may run at once because Schedule puts no two springs sharing a vertex or a broken
// flag into one.
void SoftBodySolver::SolveSprings() {
#if SOFTBODY_AVX
  if (laneWidth_ == 8) return SolveSprings8();
#endif
  for (const Run& r : runs_) {
    int k = r.begin;
#if SOFTBODY_SIMD
    for (const int lanesEnd = r.begin + r.lanes; k < lanesEnd; k += 4) SolveFour(k);
#endif
    for (; k < r.end; ++k) SolveOne(k);
  }
}

// Gives the factors of the rest length beyond which a rigid spring counts as overstrained. A
// softer spring is allowed more: half the stiffness doubles the strain. For an allowed strain of
// 0.05 the factors are 1.05 and 0.95.
bool SoftBodySolver::YieldBand(float stiffness, float& above, float& below) {
  // Rejects 0 and NaN, for which the quotient would be useless.
  if (!(stiffness > 0)) return false;
  const float strain = kYieldStress / stiffness;
  above = 1.0f + strain;
  // Where the allowed strain reaches 1 the lower factor is 0. No squared length lies below that,
  // so such a spring yields when stretched but not when compressed.
  below = std::max(1.0f - strain, 0.0f);
  return true;
}

// Gives rigid springs a new rest length when they stay overstrained. The check runs once in
// kYieldEvery steps and has to find a spring outside its band kYieldChecks times in a row, so a
// short jolt leaves no dent.
void SoftBodySolver::YieldOverstrainedSprings() {
  if (++yieldClock_ < kYieldEvery) return;
  yieldClock_ = 0;
  const SV* pos = Position.data();
  for (size_t j = 0; j < yieldSlot_.size(); ++j) {
    const int k = yieldSlot_[j];
    const float sq = sbm::SqrMagnitude(pos[v1_[k]] - pos[v2_[k]]);
    float& length = length_[k];
    const float hi = length * yieldAbove_[j], lo = length * yieldBelow_[j];
    // Comparing squares saves the square root for the springs that are within their band.
    const bool stretched = sq > hi * hi;
    if (!(stretched || sq < lo * lo)) {
      // One check within the band starts the count over, so separate jolts do not add up.
      yieldChecks_[j] = 0;
      continue;
    }
    if (++yieldChecks_[j] < kYieldChecks) continue;
    yieldChecks_[j] = 0;
    const float len = std::sqrt(sq);
    const float start = springsCold[list_[k]].startLength;
    // The new rest length stops a little short of the current one, on the side of the old, so some
    // tension remains. With a deformValue of 0.9, a spring stretched to 1.2 m would get 1.08 m.
    // Half and twice the load length are the limits here too.
    length = std::clamp(stretched ? len * deformValue : len * deformValueReverse, 0.5f * start, 2.0f * start);
  }
}

// Islands: vertices joined by springs that are not broken, numbered in order of their first vertex, so
// the numbering depends on the frame alone. Union-find over the scratch array, nothing allocated.
void SoftBodySolver::FindIslands() {
  const int32_t n = vertexCount();
  int32_t* parent = islandParent_.data();
  for (int32_t i = 0; i < n; ++i) parent[i] = i;
  auto root = [parent](int32_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  for (size_t k = 0; k < list_.size(); ++k) {
    if (list_[k] < 0 || (flags_[k] & kInert)) continue;
    if (group_[k] >= 0 && breakGroupBroken[group_[k]]) continue;
    const int32_t a = root(v1_[k]), b = root(v2_[k]);
    // The lower index becomes the root: springs 0-3 and 3-5 put the vertices 0, 3 and 5 under root
    // 0.
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
  // A parent is never above its child, so a pass in index order points every vertex at its root and
  // the next numbers each root before its members.
  for (int32_t i = 0; i < n; ++i) parent[i] = parent[parent[i]];
  islandCount_ = 0;
  for (int32_t i = 0; i < n; ++i) island_[i] = parent[i] == i ? islandCount_++ : island_[parent[i]];
  islandsApart_ = false;
  int32_t first = -1;
  for (int32_t i = 0; i < n; ++i) {
    // A vertex without a mass share joins its neighbours above but gets no island itself, since it
    // must not count in a balance of momentum.
    if (!(massShare_[i] > 0)) {
      island_[i] = -1;
      continue;
    }
    if (first < 0) first = island_[i];
    islandsApart_ = islandsApart_ || island_[i] != first;
  }
  // The numbers may now stand for other islands, so what was owed under the old ones no longer
  // applies.
  std::fill(islandOwed_.begin(), islandOwed_.end(), 0.0);
  minorVertex_.clear();
  // With a single island minorVertex_ stays empty, which makes both island passes return at once.
  if (!islandsApart_) {
    yawShare_ = massShare_;
    return;
  }
  // The heaviest island (the first of equals) keeps the frame's four-lane balance; the rest are few
  // vertices, balanced island by island.
  std::vector<double>& mass = islandAfter_;  // scratch until the step's passes use it
  std::fill(mass.begin(), mass.begin() + islandCount_, 0.0);
  for (int32_t i = 0; i < n; ++i)
    if (island_[i] >= 0) mass[island_[i]] += Mass[i];
  int32_t main = 0;
  for (int32_t k = 1; k < islandCount_; ++k)
    if (mass[k] > mass[main]) main = k;
  for (int32_t i = 0; i < n; ++i) {
    // Shares now refer to the main island alone and are 0 elsewhere. In a main island of 900 kg a
    // vertex of 9 kg gets 0.01, whatever has broken off.
    yawShare_[i] = island_[i] == main ? static_cast<float>(Mass[i] / mass[main]) : 0.0f;
    if (island_[i] >= 0 && island_[i] != main) minorVertex_.push_back(i);
  }
  std::fill(islandMass_.begin(), islandMass_.begin() + islandCount_, 0.0f);
  for (int32_t i : minorVertex_) islandMass_[island_[i]] += Mass[i];
}

// Records the momentum about the vertical axis that each broken-off island has before the springs
// run, for CancelSpringPassIslandYaws to compare with. Springs pull their ends equally and
// oppositely and should not set an island turning as a whole.
void SoftBodySolver::IslandYawsBeforeSpringPass() {
  // Islands change only when a group breaks (or a reset mends them all): counted, so whatever broke or
  // mended them, they are found again.
  int32_t broken = 0;
  for (uint8_t b : breakGroupBroken) broken += b != 0;
  if (broken != islandBrokenGroups_) {
    islandBrokenGroups_ = broken;
    FindIslands();
  }
  if (minorVertex_.empty()) return;  // one island: the frame's balance keeps it
  const SV* saved = SavedPosition.data();
  const SV* pos = Position.data();
  const Vec3 axis = sbm::Normalized(settings.g);
  for (int32_t k = 0; k < islandCount_; ++k) {
    islandYaw_[k] = sbm::YawBalance{};
    islandYaw_[k].axis = axis;
  }
  // Two loops, because momentum and inertia are measured about the island's centre and that is
  // complete only after the first.
  for (int32_t i : minorVertex_) {
    const int32_t k = island_[i];
    sbm::AddToCentre(islandYaw_[k], Mass[i] / islandMass_[k], saved[i]);
  }
  for (int32_t i : minorVertex_) {
    sbm::YawBalance& b = islandYaw_[island_[i]];
    b.momentum += sbm::YawMomentumOf(b, Mass[i], saved[i], pos[i]);
    b.inertia += sbm::YawInertiaOf(b, Mass[i], saved[i]);
  }
}

void SoftBodySolver::CancelSpringPassIslandYaws() {
  if (minorVertex_.empty()) return;
  const SV* saved = SavedPosition.data();
  SV* pos = Position.data();
  std::fill(islandAfter_.begin(), islandAfter_.begin() + islandCount_, 0.0);
  for (int32_t i : minorVertex_) {
    const int32_t k = island_[i];
    islandAfter_[k] += sbm::YawMomentumOf(islandYaw_[k], Mass[i], saved[i], pos[i]);
  }
  for (int32_t k = 0; k < islandCount_; ++k) {
    const sbm::YawBalance& b = islandYaw_[k];
    islandTurn_[k] = 0;
    if (!(b.inertia > 0)) continue;
    // What could not be corrected is carried from step to step in islandOwed_, so small remainders
    // do not add up to a slow turn.
    islandOwed_[k] = sbm::YawExcess(b, islandAfter_[k], islandOwed_[k]);
    islandTurn_[k] = sbm::YawTurn(b, islandOwed_[k]);
  }
  for (int32_t i : minorVertex_)
    if (const int32_t k = island_[i]; islandTurn_[k] != 0) {
      const Vec3 from = pos[i];
      pos[i] += sbm::YawMove(islandYaw_[k], islandTurn_[k], saved[i]);
      // Books the momentum that the move really made after rounding to float, measured from the
      // positions before and after it; the remainder stays owed.
      islandOwed_[k] += sbm::YawMomentumOfMove(islandYaw_[k], Mass[i], saved[i], from, pos[i]);
    }
}

// Breaks the group and its direct dependents, not the dependents of those. Schedule counts the
// same set of flags as shared between springs, so following longer chains here would also need a
// change there.
void SoftBodySolver::BreakGroup(int group) {
  breakGroupBroken[group] = 1;
  for (int32_t k = breakDependentsStart[group]; k < breakDependentsStart[group + 1]; ++k)
    breakGroupBroken[breakDependents[k]] = 1;
}

// The reference for the lane kernels, which have to give the same result bit for bit. It also runs
// the springs that cannot share a vector, and whole vectors in which a group is broken or about to
// break.
void SoftBodySolver::SolveOne(int k) {
  // Off until the correction has been made, so each early return below also leaves the spring
  // undamped in the next step.
  withDamping_[k] = 0;
  const uint16_t flags = flags_[k];
  if (flags & kInert) return;
  SV* pos = Position.data();
  Vec3& p1 = pos[v1_[k]];
  Vec3& p2 = pos[v2_[k]];
  const Vec3 d = p1 - p2;
  const float len = sbm::Magnitude(d);
  // Two ends in one place give no direction to push in, and the rest length is left alone as well.
  if (len == 0) return;
  // Below this length the direction would be mostly rounding error. The correction then becomes 0,
  // but the rest length is still updated below.
  const Vec3 n = len > 0.00001f ? Div(d, len) : Vec3(0);
  float& length = length_[k];
  SpringCold& c = springsCold[list_[k]];
  if (flags & kDeformable) {
    // The ratio of current to rest length. Beyond the band the rest length follows the current
    // one, which is what leaves a lasting dent.
    const float coef = len / length;
    if (coef > deformValueReverse || coef < deformValue) {
      length = coef > deformValueReverse ? len * deformValue : len * deformValueReverse;
      if (length > c.maxLength)
        length = c.maxLength;
      else if (length < c.minLength)
        length = c.minLength;
    }
  }
  // Set anew from the load length in each pass, so steering does not build up: 0.5 m with a
  // multiplier of 0.1 and a ControlH of 1 gives 0.55 m, and a ControlH of -1 gives 0.45 m.
  if (flags & kSteering) length = c.startLength * (c.steeringMultiply * ControlH + 1);
  // A support pushes but does not pull. The test follows the updates of the rest length because it
  // depends on them.
  if ((flags & kSupport) && len > length) return;
  const float C = len - length;
  // With a rest length of 1, a length of 1.1, ends of 1 kg, an alpha of 0 and a stiffness of 1, C
  // is 0.1 and the force value -0.05; each end moves 0.05 towards the other and the length is 1
  // again.
  const float sv = -C * wPlusAlphaReverse_[k];
  const float f = sv * spring_[k];
  const Vec3 result = Mul(n, f);
  if (flags & kBreakGroup) {
    if (breakGroupBroken[c.breakGroup]) return;
    // The force value is positive when the spring is shorter than its rest length, so it is
    // compression that reaches this limit. The spring that breaks the group makes no correction
    // itself.
    if (f > c.strength * 0.0000004f) {
      BreakGroup(c.breakGroup);
      return;
    }
  }
  if ((flags & kGlassWatch) && (length > c.startLength * 1.03f || length < c.startLength * 0.97f))
    c.isGlassBreak = true;
  p1 += Mul(result, w1_[k]);
  p2 -= Mul(result, w2_[k]);
  withDamping_[k] = -1;
}

#if SOFTBODY_SIMD
namespace {

using lanes4::Select;

using vertex_rows::Gather;
using vertex_rows::Rows;
using vertex_rows::Scatter;

struct Lanes {
  F4 x, y, z;
};
inline Lanes Sub(const Rows& a, const Rows& b) {
  return {l4::Sub(a.x, b.x), l4::Sub(a.y, b.y), l4::Sub(a.z, b.z)};
}
// (x*x' + y*y') + z*z', the scalar Dot's order.
inline F4 DotLanes(const Lanes& a, const Lanes& b) {
  return l4::Add(l4::Add(l4::Mul(a.x, b.x), l4::Mul(a.y, b.y)), l4::Mul(a.z, b.z));
}
// The integers 0 and -1 are loaded as raw bits. As floats the set lanes would be NaN, so the
// result is meant for bitwise operations and sign tests, not for arithmetic.
inline F4 MaskOf(const int32_t* m) { return l4::LoadU(reinterpret_cast<const float*>(m)); }

}  // namespace

__attribute__((always_inline)) inline void SoftBodySolver::DampFour(int k) {
  const F4 on = MaskOf(&withDamping_[k]);
  // If no lane is on, the vector would write back what it read, so the loads are saved.
  if (l4::SignBits(on) == 0) return;
  const int32_t* i1 = &v1_[k];
  const int32_t* i2 = &v2_[k];
  SV* vel = Velocity.data();
  const SV* pos = Position.data();
  const Rows v1 = Gather(vel, i1), v2 = Gather(vel, i2);
  const Lanes d = Sub(Gather(pos, i2), Gather(pos, i1));
  const Lanes dv = Sub(v2, v1);
  const F4 sq = DotLanes(d, d);
  const F4 dot = DotLanes(dv, d);
  const F4 ok = l4::GreaterEqual(sq, l4::Splat(std::numeric_limits<float>::min()));
  const F4 kk = l4::LoadU(&damperK_[k]);
  // Where the length is too small the division may give NaN or infinity; the mask turns that into
  // 0, as the scalar test does.
  const F4 px = l4::Mul(l4::And(ok, l4::Div(l4::Mul(d.x, dot), sq)), kk);
  const F4 py = l4::Mul(l4::And(ok, l4::Div(l4::Mul(d.y, dot), sq)), kk);
  const F4 pz = l4::Mul(l4::And(ok, l4::Div(l4::Mul(d.z, dot), sq)), kk);
  Scatter(vel, i1, {Select(on, l4::Add(v1.x, px), v1.x), Select(on, l4::Add(v1.y, py), v1.y),
                    Select(on, l4::Add(v1.z, pz), v1.z), v1.w});
  Scatter(vel, i2, {Select(on, l4::Sub(v2.x, px), v2.x), Select(on, l4::Sub(v2.y, py), v2.y),
                    Select(on, l4::Sub(v2.z, pz), v2.z), v2.w});
}

// Handles the lanes whose rest length has just changed. Padding lanes are never deformable, so
// their bits are clear and their list index of -1 is not used.
void SoftBodySolver::ClampToDeformLimits(float* lengths, int mask, int slot) const {
  for (int j = 0; mask >> j; ++j) {
    if (!(mask & (1 << j))) continue;
    const SpringCold& c = springsCold[list_[slot + j]];
    if (lengths[j] > c.maxLength)
      lengths[j] = c.maxLength;
    else if (lengths[j] < c.minLength)
      lengths[j] = c.minLength;
  }
}

// The kernels do not look at the broken flags themselves. One broken group among the lanes is
// enough to send the whole vector through SolveOne, which checks them spring by spring.
bool SoftBodySolver::BreakLanesNeedScalar(int k, int width) const {
  for (int j = 0; j < width; ++j) {
    const int g = group_[k + j];
    if (g >= 0 && breakGroupBroken[g]) return true;
  }
  return false;
}

void SoftBodySolver::MarkGlassLanes(int k, int mask) {
  for (int j = 0; mask; ++j, mask >>= 1)
    if (mask & 1) springsCold[list_[k + j]].isGlassBreak = true;
}

namespace {
// A rest length's deformation band without the division: when len <= length * kInsideHi and
// len >= length * kInsideLo (float products, len in (0.00001, 2^120]), the exact len / length lies
// within [deformValue, deformValueReverse], however both products and the quotient round.
constexpr float kInsideHi = SoftBodySolver::deformValueReverse * (1.0f - 0x1p-20f);
// The margin is about one part in a million and larger than the rounding errors of the products. A
// lane so close to the edge counts as outside here and is decided by the exact quotient.
constexpr float kInsideLo = SoftBodySolver::deformValue * (1.0f + 0x1p-20f);
constexpr float kInsideMaxLen = 0x1p120f;
}  // namespace

// SolveOne for four springs. Tests become masks, and lanes that would have returned early write
// back the values they read. Neither positions nor rest lengths are stored before the break test,
// so that the scalar code can still start the vector afresh.
__attribute__((always_inline)) inline void SoftBodySolver::SolveFour(int k) {
  const int32_t* i1 = &v1_[k];
  const int32_t* i2 = &v2_[k];
  const uint8_t rare = rare_[k];
  const bool breaking = rare & kRareBreak;
  if (breaking && BreakLanesNeedScalar(k, 4)) {
    for (int j = 0; j < 4; ++j) SolveOne(k + j);
    return;
  }
  SV* pos = Position.data();
  const Rows p1 = Gather(pos, i1), p2 = Gather(pos, i2);
  const Lanes d = Sub(p1, p2);
  const F4 len = l4::Sqrt(DotLanes(d, d));
  // The comparison is also true for NaN, so such a length goes on through the kernel just as it
  // passes the scalar test for 0.
  const F4 moving = l4::NotEqual(len, l4::Zero());
  const F4 big = l4::Greater(len, l4::Splat(0.00001f));
  const F4 nx = l4::And(big, l4::Div(d.x, len));
  const F4 ny = l4::And(big, l4::Div(d.y, len));
  const F4 nz = l4::And(big, l4::Div(d.z, len));

  F4 length = l4::LoadU(&length_[k]);
  const F4 deformable = l4::And(MaskOf(&deformable_[k]), moving);
  const F4 inside =
      l4::And(l4::And(l4::LessEqual(len, l4::Mul(length, l4::Splat(kInsideHi))),
                            l4::GreaterEqual(len, l4::Mul(length, l4::Splat(kInsideLo)))),
                 l4::And(big, l4::LessEqual(len, l4::Splat(kInsideMaxLen))));
  int changedMask = 0;
  // Most work is saved here: the quotient is needed only if a deformable lane lies outside the
  // cautious band.
  if (l4::SignBits(l4::AndNot(inside, deformable))) {
    const F4 coef = l4::Div(len, length);
    const F4 up = l4::Greater(coef, l4::Splat(deformValueReverse));
    const F4 down = l4::Less(coef, l4::Splat(deformValue));
    const F4 changed = l4::And(deformable, l4::Or(up, down));
    changedMask = l4::SignBits(changed);
    if (changedMask) {
      const F4 moved =
          Select(up, l4::Mul(len, l4::Splat(deformValue)), l4::Mul(len, l4::Splat(deformValueReverse)));
      alignas(16) float l[4];
      l4::Store(l, Select(changed, moved, length));
      ClampToDeformLimits(l, changedMask, k);
      length = l4::Load(l);
    }
  }
  bool store = changedMask != 0;
  if (rare & kRareSteer) {
    const F4 steer = l4::And(MaskOf(&steering_[k]), moving);
    const F4 h = l4::Add(l4::Mul(l4::LoadU(&steerMul_[k]), l4::Splat(ControlH)), l4::Splat(1.0f));
    length = Select(steer, l4::Mul(l4::LoadU(&startLength_[k]), h), length);
    store = true;
  }
  // Support edges longer than their rest length stop here (the rest length keeps its update).
  const F4 active = l4::AndNot(l4::And(MaskOf(&support_[k]), l4::Greater(len, length)), moving);
  const F4 C = l4::Sub(len, length);
  // Flipping the sign bit is the exact counterpart of the scalar minus, including for 0.
  const F4 sv = l4::Mul(l4::Xor(C, l4::Splat(-0.0f)), l4::LoadU(&wPlusAlphaReverse_[k]));
  const F4 f = l4::Mul(sv, l4::LoadU(&spring_[k]));
  if (breaking && l4::SignBits(l4::And(active, l4::Greater(f, l4::LoadU(&breakK_[k]))))) {
    // A lane breaks its group: nothing is written yet, so the springs run one by one instead.
    for (int j = 0; j < 4; ++j) SolveOne(k + j);
    return;
  }
  // A steered vector is stored each time because its rest length follows ControlH; otherwise a
  // store happens only after a dent.
  if (store) l4::StoreU(&length_[k], length);
  if (rare & kRareGlass) {
    const F4 out = l4::Or(l4::Greater(length, l4::LoadU(&glassHi_[k])),
                                 l4::Less(length, l4::LoadU(&glassLo_[k])));
    if (const int glass = l4::SignBits(l4::And(active, out))) MarkGlassLanes(k, glass);
  }
  const F4 rx = l4::Mul(nx, f), ry = l4::Mul(ny, f), rz = l4::Mul(nz, f);
  const F4 w1 = l4::LoadU(&w1_[k]);
  const F4 w2 = l4::LoadU(&w2_[k]);
  Scatter(pos, i1, {Select(active, l4::Add(p1.x, l4::Mul(rx, w1)), p1.x),
                    Select(active, l4::Add(p1.y, l4::Mul(ry, w1)), p1.y),
                    Select(active, l4::Add(p1.z, l4::Mul(rz, w1)), p1.z), p1.w});
  Scatter(pos, i2, {Select(active, l4::Sub(p2.x, l4::Mul(rx, w2)), p2.x),
                    Select(active, l4::Sub(p2.y, l4::Mul(ry, w2)), p2.y),
                    Select(active, l4::Sub(p2.z, l4::Mul(rz, w2)), p2.z), p2.w});
  // The mask itself is the stored value: all bits set is -1 and none is 0, the two values SolveOne
  // writes.
  l4::StoreU(reinterpret_cast<float*>(&withDamping_[k]), active);
}

// DriveWheel for four states at once. It relies on Build having found that no driven vertex occurs
// twice or serves as an axle point; leftover states are done by the scalar loop.
void SoftBodySolver::DriveWheelsFour() {
  SV* vel = Velocity.data();
  const SV* pos = Position.data();
  const F4 eps = l4::Splat(0.00001f), lo = l4::Splat(-1.0f), hi = l4::Splat(1.0f);
  const F4 brake0 = l4::Splat(ControlBreak), hand = l4::Splat(ControlHandbreak);
  const F4 drive = l4::Splat(ControlV), dt = l4::Splat(fixedDeltaTime);
  const float* mass = Mass.data();
  for (int k = 0, n = static_cast<int>(wheels.size()) / 4 * 4; k < n; k += 4) {
    const int32_t* iv = &wheelVertex_[k];
    const int32_t* ia = &wheelA_[k];
    const Rows vv = Gather(vel, iv);
    const Rows va = Gather(vel, ia), vb = Gather(vel, &wheelB_[k]);
    const F4 half = l4::Splat(0.5f);
    const Lanes ds{l4::Sub(vv.x, l4::Mul(l4::Add(va.x, vb.x), half)),
                   l4::Sub(vv.y, l4::Mul(l4::Add(va.y, vb.y), half)),
                   l4::Sub(vv.z, l4::Mul(l4::Add(va.z, vb.z), half))};
    // Still the vectors of the previous step, which give the slip direction; they are replaced
    // further down.
    const Lanes c{l4::LoadU(&wheelCrossX[k]), l4::LoadU(&wheelCrossY[k]), l4::LoadU(&wheelCrossZ[k])};
    const F4 m = l4::Sqrt(DotLanes(c, c));
    const F4 big = l4::Greater(m, eps);
    const Lanes u{l4::And(big, l4::Div(c.x, m)), l4::And(big, l4::Div(c.y, m)),
                  l4::And(big, l4::Div(c.z, m))};
    F4 speed = DotLanes(ds, u);
    const Rows pv = Gather(pos, iv);
    const Lanes a = Sub(Gather(pos, ia), pv), b = Sub(Gather(pos, &wheelB_[k]), pv);
    const Lanes x{l4::Sub(l4::Mul(a.y, b.z), l4::Mul(a.z, b.y)),
                  l4::Sub(l4::Mul(a.z, b.x), l4::Mul(a.x, b.z)),
                  l4::Sub(l4::Mul(a.x, b.y), l4::Mul(a.y, b.x))};
    l4::StoreU(&wheelCrossX[k], x.x);
    l4::StoreU(&wheelCrossY[k], x.y);
    l4::StoreU(&wheelCrossZ[k], x.z);
    // std::clamp: below -1 gives -1, else above 1 gives 1, else the value (NaN included).
    speed = Select(l4::Less(speed, lo), lo, Select(l4::Less(hi, speed), hi, speed));
    const F4 brake =
        l4::Add(l4::Mul(l4::LoadU(&wheelBrake_[k]), brake0), l4::Mul(l4::LoadU(&wheelHand_[k]), hand));
    const F4 motor = l4::Mul(l4::LoadU(&wheelMotor_[k]), drive);
    const F4 sb = l4::Mul(speed, brake);
    const F4 mv = l4::Make(mass[iv[0]], mass[iv[1]], mass[iv[2]], mass[iv[3]]);
    auto add = [&](F4 v, F4 xc, float* forceOut) {
      const F4 force = l4::Sub(l4::Mul(xc, motor), l4::Mul(xc, sb));
      l4::StoreU(forceOut, force);
      return l4::Add(v, l4::Div(l4::Mul(force, dt), mv));
    };
    Scatter(vel, iv, {add(vv.x, x.x, &wheelForceX_[k]), add(vv.y, x.y, &wheelForceY_[k]),
                      add(vv.z, x.z, &wheelForceZ_[k]), vv.w});
  }
}
#endif

#if SOFTBODY_AVX
// Eight lanes with AVX: the same operations as the four-lane kernels on 256-bit vectors. Only "avx" is
// enabled (no FMA), so every lane rounds exactly as the scalar code does.
#define AVX_FN __attribute__((target("avx"), always_inline)) inline
namespace {

struct Rows8 {
  __m256 x, y, z, w;
};

// Takes a where the mask bits are set and b elsewhere, so lanes have to be all ones or all zeros.
AVX_FN __m256 Select8(__m256 mask, __m256 a, __m256 b) { return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b)); }

// The offsets are read again where they are used next instead of being held in registers (fewer spills).
AVX_FN void Reload(const uint32_t*& a, const uint32_t*& b) { __asm__("" : "+r"(a), "+r"(b)); }

// A vertex by index, or by byte offset (index * 16, so the address needs no scaling).
AVX_FN const float* At(const SV* v, int32_t i) { return &v[i].x; }
AVX_FN const float* At(const SV* v, uint32_t offset) {
  return reinterpret_cast<const float*>(reinterpret_cast<const char*>(v) + offset);
}
AVX_FN float* At(SV* v, int32_t i) { return &v[i].x; }
AVX_FN float* At(SV* v, uint32_t offset) { return reinterpret_cast<float*>(reinterpret_cast<char*>(v) + offset); }

template <class I>
AVX_FN __m256 Pair(const SV* v, I lo, I hi) {
  // Loads two whole vertices, lo into the lower and hi into the upper half. These loads require
  // vertices aligned to 16 bytes.
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(At(v, lo))), _mm_load_ps(At(v, hi)), 1);
}

// Lanes 0..3 in the low half, 4..7 in the high half, each half a 4x4 transpose.
template <class I>
AVX_FN Rows8 Gather8(const SV* v, const I* idx) {
  const __m256 r0 = Pair(v, idx[0], idx[4]), r1 = Pair(v, idx[1], idx[5]);
  const __m256 r2 = Pair(v, idx[2], idx[6]), r3 = Pair(v, idx[3], idx[7]);
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
  const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
  return {_mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0)), _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2)),
          _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0)), _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2))};
}

// The reverse of Gather8. It writes 16 bytes per vertex, padding component included, so callers
// pass 0 there to keep it at 0. In a padded vector several lanes store to the same vertex, but
// they all store the value it had.
template <class I>
AVX_FN void Scatter8(SV* v, const I* idx, const Rows8& r) {
  const __m256 t0 = _mm256_unpacklo_ps(r.x, r.y), t1 = _mm256_unpackhi_ps(r.x, r.y);
  const __m256 t2 = _mm256_unpacklo_ps(r.z, r.w), t3 = _mm256_unpackhi_ps(r.z, r.w);
  const __m256 v0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0)), v1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 v2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0)), v3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
  _mm_store_ps(At(v, idx[0]), _mm256_castps256_ps128(v0));
  _mm_store_ps(At(v, idx[1]), _mm256_castps256_ps128(v1));
  _mm_store_ps(At(v, idx[2]), _mm256_castps256_ps128(v2));
  _mm_store_ps(At(v, idx[3]), _mm256_castps256_ps128(v3));
  _mm_store_ps(At(v, idx[4]), _mm256_extractf128_ps(v0, 1));
  _mm_store_ps(At(v, idx[5]), _mm256_extractf128_ps(v1, 1));
  _mm_store_ps(At(v, idx[6]), _mm256_extractf128_ps(v2, 1));
  _mm_store_ps(At(v, idx[7]), _mm256_extractf128_ps(v3, 1));
}

// The sum is formed in the same order as in the scalar Dot, because another order could round
// differently.
AVX_FN __m256 Dot8(__m256 ax, __m256 ay, __m256 az, __m256 bx, __m256 by, __m256 bz) {
  return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(ax, bx), _mm256_mul_ps(ay, by)), _mm256_mul_ps(az, bz));
}

// Takes any pointer so that integer masks can be loaded as raw bits; alignment is not needed.
AVX_FN __m256 Load8(const void* p) { return _mm256_loadu_ps(static_cast<const float*>(p)); }

// One component of a tyre vertex's velocity after its drive: v + ((c * motor - c * (speed * brake)) * dt) / m;
// the force goes to forceOut for the axle's reaction.
AVX_FN __m256 WheelPush8(__m256 v, __m256 c, __m256 motor, __m256 sb, __m256 dt, __m256 m, float* forceOut) {
  // The two products are kept apart as in DriveWheel. Factoring out c would save a multiplication
  // but change the rounding.
  const __m256 force = _mm256_sub_ps(_mm256_mul_ps(c, motor), _mm256_mul_ps(c, sb));
  _mm256_storeu_ps(forceOut, force);
  return _mm256_add_ps(v, _mm256_div_ps(_mm256_mul_ps(force, dt), m));
}

}  // namespace

// DampOne for eight springs, skipping vectors without an active lane. The single springs of a run
// still go through DampOne after its vectors.
__attribute__((target("avx"))) void SoftBodySolver::DampSprings8() {
  SV* vel = Velocity.data();
  const SV* pos = Position.data();
  const __m256 tiny = _mm256_set1_ps(std::numeric_limits<float>::min());
  const __m256 zero = _mm256_setzero_ps();
  for (const Run& r : runs_) {
    int k = r.begin;
    for (const int lanesEnd = r.begin + r.lanes; k < lanesEnd; k += 8) {
      const __m256 on = Load8(&withDamping_[k]);
      if (_mm256_movemask_ps(on) == 0) continue;
      const uint32_t* i1 = &off1_[k];
      const uint32_t* i2 = &off2_[k];
      const Rows8 p1 = Gather8(pos, i1), p2 = Gather8(pos, i2);
      Reload(i1, i2);
      const Rows8 a = Gather8(vel, i1), b = Gather8(vel, i2);
      const __m256 dx = _mm256_sub_ps(p2.x, p1.x), dy = _mm256_sub_ps(p2.y, p1.y), dz = _mm256_sub_ps(p2.z, p1.z);
      const __m256 vx = _mm256_sub_ps(b.x, a.x), vy = _mm256_sub_ps(b.y, a.y), vz = _mm256_sub_ps(b.z, a.z);
      const __m256 sq = Dot8(dx, dy, dz, dx, dy, dz);
      const __m256 dot = Dot8(vx, vy, vz, dx, dy, dz);
      const __m256 ok = _mm256_cmp_ps(sq, tiny, _CMP_GE_OQ);
      const __m256 kk = Load8(&damperK_[k]);
      const __m256 px = _mm256_mul_ps(_mm256_and_ps(ok, _mm256_div_ps(_mm256_mul_ps(dx, dot), sq)), kk);
      const __m256 py = _mm256_mul_ps(_mm256_and_ps(ok, _mm256_div_ps(_mm256_mul_ps(dy, dot), sq)), kk);
      const __m256 pz = _mm256_mul_ps(_mm256_and_ps(ok, _mm256_div_ps(_mm256_mul_ps(dz, dot), sq)), kk);
      Reload(i1, i2);
      Scatter8(vel, i1, {Select8(on, _mm256_add_ps(a.x, px), a.x), Select8(on, _mm256_add_ps(a.y, py), a.y),
                         Select8(on, _mm256_add_ps(a.z, pz), a.z), zero});
      Scatter8(vel, i2, {Select8(on, _mm256_sub_ps(b.x, px), b.x), Select8(on, _mm256_sub_ps(b.y, py), b.y),
                         Select8(on, _mm256_sub_ps(b.z, pz), b.z), zero});
    }
    for (; k < r.end; ++k) DampOne(k);
  }
}

// The steps are those of SolveFour, with the loop over the runs inside so that the constants are
// set up once.
__attribute__((target("avx"))) void SoftBodySolver::SolveSprings8() {
  SV* pos = Position.data();
  const __m256 zero = _mm256_setzero_ps();
  const __m256 eps = _mm256_set1_ps(0.00001f);
  const __m256 dv = _mm256_set1_ps(deformValue), dvr = _mm256_set1_ps(deformValueReverse);
  const __m256 insideHi = _mm256_set1_ps(kInsideHi), insideLo = _mm256_set1_ps(kInsideLo);
  const __m256 insideMax = _mm256_set1_ps(kInsideMaxLen);
  const __m256 sign = _mm256_set1_ps(-0.0f);
  for (const Run& r : runs_) {
    int k = r.begin;
    for (const int lanesEnd = r.begin + r.lanes; k < lanesEnd; k += 8) {
      const uint32_t* i1 = &off1_[k];
      const uint32_t* i2 = &off2_[k];
      const uint8_t rare = rare_[k];
      const bool breaking = rare & kRareBreak;
      // Nothing has been written for this vector yet, so its springs can run in slot order from
      // the beginning, padding slots included, which return at once.
      if (breaking && BreakLanesNeedScalar(k, 8)) {
        for (int j = 0; j < 8; ++j) SolveOne(k + j);
        continue;
      }
      const Rows8 p1 = Gather8(pos, i1), p2 = Gather8(pos, i2);
      const __m256 dx = _mm256_sub_ps(p1.x, p2.x), dy = _mm256_sub_ps(p1.y, p2.y), dz = _mm256_sub_ps(p1.z, p2.z);
      const __m256 len = _mm256_sqrt_ps(Dot8(dx, dy, dz, dx, dy, dz));
      const __m256 moving = _mm256_cmp_ps(len, zero, _CMP_NEQ_UQ);
      const __m256 big = _mm256_cmp_ps(len, eps, _CMP_GT_OQ);
      const __m256 nx = _mm256_and_ps(big, _mm256_div_ps(dx, len));
      const __m256 ny = _mm256_and_ps(big, _mm256_div_ps(dy, len));
      const __m256 nz = _mm256_and_ps(big, _mm256_div_ps(dz, len));
      __m256 length = Load8(&length_[k]);
      const __m256 deformable = _mm256_and_ps(Load8(&deformable_[k]), moving);
      const __m256 inside = _mm256_and_ps(
          _mm256_and_ps(_mm256_cmp_ps(len, _mm256_mul_ps(length, insideHi), _CMP_LE_OQ),
                        _mm256_cmp_ps(len, _mm256_mul_ps(length, insideLo), _CMP_GE_OQ)),
          _mm256_and_ps(big, _mm256_cmp_ps(len, insideMax, _CMP_LE_OQ)));
      int changedMask = 0;
      // Skips the division when no deformable lane is outside the band.
      if (_mm256_movemask_ps(_mm256_andnot_ps(inside, deformable))) {
        const __m256 coef = _mm256_div_ps(len, length);
        const __m256 up = _mm256_cmp_ps(coef, dvr, _CMP_GT_OQ);
        const __m256 down = _mm256_cmp_ps(coef, dv, _CMP_LT_OQ);
        const __m256 changed = _mm256_and_ps(deformable, _mm256_or_ps(up, down));
        changedMask = _mm256_movemask_ps(changed);
        if (changedMask) {
          const __m256 moved = Select8(up, _mm256_mul_ps(len, dv), _mm256_mul_ps(len, dvr));
          alignas(32) float l[8];
          _mm256_store_ps(l, Select8(changed, moved, length));
          ClampToDeformLimits(l, changedMask, k);
          length = _mm256_load_ps(l);
        }
      }
      bool store = changedMask != 0;
      if (rare & kRareSteer) {
        const __m256 steer = _mm256_and_ps(Load8(&steering_[k]), moving);
        const __m256 h =
            _mm256_add_ps(_mm256_mul_ps(Load8(&steerMul_[k]), _mm256_set1_ps(ControlH)), _mm256_set1_ps(1.0f));
        length = Select8(steer, _mm256_mul_ps(Load8(&startLength_[k]), h), length);
        store = true;
      }
      const __m256 active =
          _mm256_andnot_ps(_mm256_and_ps(Load8(&support_[k]), _mm256_cmp_ps(len, length, _CMP_GT_OQ)), moving);
      const __m256 C = _mm256_sub_ps(len, length);
      const __m256 sv = _mm256_mul_ps(_mm256_xor_ps(C, sign), Load8(&wPlusAlphaReverse_[k]));
      const __m256 f = _mm256_mul_ps(sv, Load8(&spring_[k]));
      if (breaking &&
          _mm256_movemask_ps(_mm256_and_ps(active, _mm256_cmp_ps(f, Load8(&breakK_[k]), _CMP_GT_OQ)))) {
        for (int j = 0; j < 8; ++j) SolveOne(k + j);
        continue;
      }
      // Has to stay after the break test: had the rest lengths been stored before, SolveOne would
      // apply its dent rule to lengths already changed.
      if (store) _mm256_storeu_ps(&length_[k], length);
      if (rare & kRareGlass) {
        const __m256 out = _mm256_or_ps(_mm256_cmp_ps(length, Load8(&glassHi_[k]), _CMP_GT_OQ),
                                        _mm256_cmp_ps(length, Load8(&glassLo_[k]), _CMP_LT_OQ));
        if (const int glass = _mm256_movemask_ps(_mm256_and_ps(active, out))) MarkGlassLanes(k, glass);
      }
      const __m256 rx = _mm256_mul_ps(nx, f), ry = _mm256_mul_ps(ny, f), rz = _mm256_mul_ps(nz, f);
      const __m256 w1 = Load8(&w1_[k]), w2 = Load8(&w2_[k]);
      Reload(i1, i2);
      Scatter8(pos, i1, {Select8(active, _mm256_add_ps(p1.x, _mm256_mul_ps(rx, w1)), p1.x),
                         Select8(active, _mm256_add_ps(p1.y, _mm256_mul_ps(ry, w1)), p1.y),
                         Select8(active, _mm256_add_ps(p1.z, _mm256_mul_ps(rz, w1)), p1.z), zero});
      Scatter8(pos, i2, {Select8(active, _mm256_sub_ps(p2.x, _mm256_mul_ps(rx, w2)), p2.x),
                         Select8(active, _mm256_sub_ps(p2.y, _mm256_mul_ps(ry, w2)), p2.y),
                         Select8(active, _mm256_sub_ps(p2.z, _mm256_mul_ps(rz, w2)), p2.z), zero});
      _mm256_storeu_ps(reinterpret_cast<float*>(&withDamping_[k]), active);
    }
    for (; k < r.end; ++k) SolveOne(k);
  }
}

// DriveWheel for eight states, under the same condition of independent vertices as the four-lane
// kernel. The cross products and forces are stored for the next step and for ApplyWheelReactions.
__attribute__((target("avx"))) void SoftBodySolver::DriveWheels8() {
  SV* vel = Velocity.data();
  const SV* pos = Position.data();
  const __m256 eps = _mm256_set1_ps(0.00001f), lo = _mm256_set1_ps(-1.0f), hi = _mm256_set1_ps(1.0f);
  const __m256 brake0 = _mm256_set1_ps(ControlBreak), hand = _mm256_set1_ps(ControlHandbreak);
  const __m256 drive = _mm256_set1_ps(ControlV), dt = _mm256_set1_ps(fixedDeltaTime);
  const float* mass = Mass.data();
  for (int k = 0, n = static_cast<int>(wheels.size()) / 8 * 8; k < n; k += 8) {
    const int32_t* iv = &wheelVertex_[k];
    const int32_t* ia = &wheelA_[k];
    const Rows8 vv = Gather8(vel, iv), va = Gather8(vel, ia), vb = Gather8(vel, &wheelB_[k]);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 sx = _mm256_sub_ps(vv.x, _mm256_mul_ps(_mm256_add_ps(va.x, vb.x), half));
    const __m256 sy = _mm256_sub_ps(vv.y, _mm256_mul_ps(_mm256_add_ps(va.y, vb.y), half));
    const __m256 sz = _mm256_sub_ps(vv.z, _mm256_mul_ps(_mm256_add_ps(va.z, vb.z), half));
    const __m256 cx = Load8(&wheelCrossX[k]), cy = Load8(&wheelCrossY[k]), cz = Load8(&wheelCrossZ[k]);
    const __m256 m = _mm256_sqrt_ps(Dot8(cx, cy, cz, cx, cy, cz));
    const __m256 big = _mm256_cmp_ps(m, eps, _CMP_GT_OQ);
    const __m256 ux = _mm256_and_ps(big, _mm256_div_ps(cx, m)), uy = _mm256_and_ps(big, _mm256_div_ps(cy, m)),
                 uz = _mm256_and_ps(big, _mm256_div_ps(cz, m));
    __m256 speed = Dot8(sx, sy, sz, ux, uy, uz);
    const Rows8 pv = Gather8(pos, iv), pa = Gather8(pos, ia), pb = Gather8(pos, &wheelB_[k]);
    const __m256 ax = _mm256_sub_ps(pa.x, pv.x), ay = _mm256_sub_ps(pa.y, pv.y), az = _mm256_sub_ps(pa.z, pv.z);
    const __m256 bx = _mm256_sub_ps(pb.x, pv.x), by = _mm256_sub_ps(pb.y, pv.y), bz = _mm256_sub_ps(pb.z, pv.z);
    const __m256 xx = _mm256_sub_ps(_mm256_mul_ps(ay, bz), _mm256_mul_ps(az, by));
    const __m256 xy = _mm256_sub_ps(_mm256_mul_ps(az, bx), _mm256_mul_ps(ax, bz));
    const __m256 xz = _mm256_sub_ps(_mm256_mul_ps(ax, by), _mm256_mul_ps(ay, bx));
    _mm256_storeu_ps(&wheelCrossX[k], xx);
    _mm256_storeu_ps(&wheelCrossY[k], xy);
    _mm256_storeu_ps(&wheelCrossZ[k], xz);
    speed = Select8(_mm256_cmp_ps(speed, lo, _CMP_LT_OQ), lo, Select8(_mm256_cmp_ps(hi, speed, _CMP_LT_OQ), hi, speed));
    const __m256 brake = _mm256_add_ps(_mm256_mul_ps(Load8(&wheelBrake_[k]), brake0),
                                       _mm256_mul_ps(Load8(&wheelHand_[k]), hand));
    const __m256 motor = _mm256_mul_ps(Load8(&wheelMotor_[k]), drive);
    const __m256 sb = _mm256_mul_ps(speed, brake);
    const __m256 mv = _mm256_setr_ps(mass[iv[0]], mass[iv[1]], mass[iv[2]], mass[iv[3]], mass[iv[4]], mass[iv[5]],
                                     mass[iv[6]], mass[iv[7]]);
    Scatter8(vel, iv,
             {WheelPush8(vv.x, xx, motor, sb, dt, mv, &wheelForceX_[k]), WheelPush8(vv.y, xy, motor, sb, dt, mv, &wheelForceY_[k]),
              WheelPush8(vv.z, xz, motor, sb, dt, mv, &wheelForceZ_[k]), _mm256_setzero_ps()});
  }
}
#endif

// The counter starts at 0 in each step, so PlayCrashSound sees the impacts of the current step
// alone. Without a collision function the frame meets no world at all.
void SoftBodySolver::Collide() {
  bigCollisionVerticesCount = 0;
  if (collisionFn) collisionFn(collisionCtx, *this, fixedDeltaTime);
}

void SoftBodySolver::PlayCrashSound() {
  if (bigCollisionVerticesCount <= 0 || !crashSoundFn) return;
  if (orientationCenterVertexID < 0 || orientationCenterVertexID >= vertexCount()) return;
  // Each counted vertex adds a tenth: 3 give a volume of 0.3, and 10 or more give 1.
  const float volume = std::min(0.1f * static_cast<float>(bigCollisionVerticesCount), 1.0f);
  // Subtracting the offset turns the solver position into a world position for the sound.
  crashSoundFn(crashSoundCtx, Position[orientationCenterVertexID] - OffsetVector, volume);
}

// The velocity is the whole distance moved in the step times the step rate, so spring, yaw and
// contact corrections enter it by themselves. A move of 0.01 m at 1000 steps a second gives 10
// m/s.
void SoftBodySolver::UpdateVelocities() {
  const float rate = static_cast<float>(settings.PhysicIterationsPerSecondCount);
  const size_t n = Position.size();
  const SV* pos = Position.data();
  const SV* saved = SavedPosition.data();
  SV* vel = Velocity.data();
#if SOFTBODY_SIMD
  const F4 rate4 = l4::Splat(rate);
  for (size_t i = 0; i < n; ++i)
    l4::Store(&vel[i].x, l4::Mul(l4::Sub(l4::Load(&pos[i].x), l4::Load(&saved[i].x)), rate4));
#else
  for (size_t i = 0; i < n; ++i) vel[i] = Mul(pos[i] - saved[i], rate);
#endif
}

// Shifts the frame by the change of the offset, so published world positions stay where they were.
// SavedPosition is not shifted, so this belongs between steps: inside one, UpdateVelocities would
// take the shift for motion.
void SoftBodySolver::ApplyOffsetChange() {
  const Vec3 delta = OffsetVector - LastOffsetVector;
  for (SV& p : Position) p += delta;
  LastOffsetVector = OffsetVector;
}

// Puts the frame back at its load shape, at rest, at the place the matrix gives. The arrays keep
// their sizes and the slot order stays, so no new Build is needed.
void SoftBodySolver::ResetToDefault(const eng::Mat4& localToWorld) {
  yawOwed_ = 0;
  std::fill(ringSpinOwed_.begin(), ringSpinOwed_.end(), 0.0);
  for (size_t i = 0; i < Position.size(); ++i) {
    // The matrix gives a world position, and adding the offset takes it into solver space.
    Position[i] = eng::TransformPoint(localToWorld, DefaultPosition[i]) + OffsetVector;
    Velocity[i] = Vec3(0);
  }
  std::fill(yieldChecks_.begin(), yieldChecks_.end(), 0);
  yieldClock_ = 0;
  for (size_t i = 0; i < springsCold.size(); ++i) {
    // length_ is in slot order and springsCold in list order, hence the way through slot_.
    length_[slot_[i]] = springsCold[i].startLength;
    springsCold[i].isGlassBreak = false;
  }
  // If groups were broken, the changed count makes the next step find the islands again, so the
  // mended parts are balanced as one.
  std::fill(breakGroupBroken.begin(), breakGroupBroken.end(), 0);
}
