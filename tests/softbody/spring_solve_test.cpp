// One spring between two unit masses, solved once: plastic deformation, support edges, steering,
// break groups and the glass watch.
#include <gtest/gtest.h>

#include <cfloat>

#include "softbody/soft_body_math.h"
#include "softbody/soft_body_solver.h"

namespace {

struct Pair {
  SoftBodyVertexList vertices;
  SoftBodySpringList springs;
  std::vector<std::shared_ptr<BreakEdgesGroup>> groups;
  std::vector<std::pair<BreakEdgesGroup*, BreakEdgesGroup*>> byPairs;
  SoftBodySolver solver;

  // Vertices at x = 0 and x = restLength; `edit` changes the spring before the build.
  template <class Edit>
  Pair(float restLength, Edit edit, int groupCount = 0) {
    for (float x : {0.0f, restLength}) {
      auto v = std::make_shared<SoftBodyVertex2>();
      v->Position = {x, 0, 0};
      vertices.push_back(v);
    }
    auto s = std::make_shared<SoftBodySpring2>();
    s->VertexA = vertices[0].get();
    s->VertexB = vertices[1].get();
    s->IDInGlobalList = 0;
    springs.push_back(s);
    for (int i = 0; i < groupCount; ++i)
      groups.push_back(std::make_shared<BreakEdgesGroup>(BreakEdgesGroup{"g" + std::to_string(i), i}));
    edit(*s);
    Build();
  }
  void Build() {
    SoftBodySolverSettings st;
    st.Compliance = 0;
    st.g = {0, 0, 0};
    solver.Build(vertices, springs, groups, byPairs, {}, eng::Mat4(1), st);
  }
  // Puts the second end at distance `len` and solves the one spring.
  void SolveAt(float len) {
    solver.Position[0] = eng::Vec3(0, 0, 0);
    solver.Position[1] = eng::Vec3(len, 0, 0);
    solver.SolveSprings();
  }
  float gap() const { return solver.Position[1].x - solver.Position[0].x; }
};

auto noEdit = [](SoftBodySpring2&) {};

}  // namespace

TEST(SpringSolve, PlasticDeformationFollowsTheShapeWithinLimits) {
  struct Case {
    float found, rest;
  } cases[] = {
      {1.5f, 1.5f * 0.98f},        // beyond 2 %: rest = length * 0.98
      {3.0f, 2.0f},                // limited to twice the load length
      {0.6f, 0.6f * 1.0204082f},   // shortened: rest = length / 0.98
      {0.3f, 0.5f},                // limited to half the load length
      {1.01f, 1.0f},               // within the band: unchanged
  };
  for (const Case& c : cases) {
    Pair p(1.0f, noEdit);
    p.SolveAt(c.found);
    EXPECT_FLOAT_EQ(p.solver.RestLength(0), c.rest) << "found " << c.found;
  }
  Pair rigid(1.0f, [](SoftBodySpring2& s) { s.IsDeform = false; });
  rigid.SolveAt(1.5f);
  EXPECT_FLOAT_EQ(rigid.solver.RestLength(0), 1.0f);
}

TEST(SpringSolve, DefaultsGiveFullStiffnessAndNoBreaking) {
  Pair p(1.0f, noEdit);
  EXPECT_FLOAT_EQ(p.solver.Stiffness(0), 1.0f);
  EXPECT_FLOAT_EQ(SoftBodySolver::StiffnessFactor(200000), 0.8f);
  // Compliance 0, equal masses: one solve closes the gap to the rest length.
  p.SolveAt(1.01f);
  EXPECT_NEAR(p.gap(), 1.0f, 1e-6f);
  EXPECT_EQ(p.solver.WithDamping(0), true);
}

TEST(SpringSolve, SupportEdgesOnlyPush) {
  Pair p(1.0f, [](SoftBodySpring2& s) {
    s.Type = 1;
    s.IsDeform = false;
  });
  p.SolveAt(1.01f);
  EXPECT_FLOAT_EQ(p.gap(), 1.01f);
  EXPECT_EQ(p.solver.WithDamping(0), false);
  p.SolveAt(0.99f);
  EXPECT_NEAR(p.gap(), 1.0f, 1e-6f);
}

TEST(SpringSolve, SteeringSetsRestLengthFromInput) {
  Pair p(1.0f, [](SoftBodySpring2& s) {
    s.SteeringMultiply = 0.1f;
    s.IsDeform = false;
  });
  p.solver.ControlH = 35.0f / 35.0f;
  p.SolveAt(1.0f);
  EXPECT_FLOAT_EQ(p.solver.RestLength(0), 1.1f);
  // Steering replaces a deformed rest length too.
  Pair d(1.0f, [](SoftBodySpring2& s) { s.SteeringMultiply = -0.2f; });
  d.solver.ControlH = 0.5f;
  d.SolveAt(1.5f);
  EXPECT_FLOAT_EQ(d.solver.RestLength(0), 0.9f);
}

TEST(SpringSolve, ZeroLengthAndImmovableSpringsAreSkipped) {
  Pair p(1.0f, noEdit);
  p.SolveAt(0.0f);
  EXPECT_EQ(p.gap(), 0.0f);
  EXPECT_EQ(p.solver.WithDamping(0), false);

  Pair heavy(1.0f, noEdit);
  for (auto& v : heavy.vertices) v->Mass = std::numeric_limits<float>::infinity();
  heavy.Build();
  heavy.SolveAt(1.5f);
  EXPECT_FLOAT_EQ(heavy.gap(), 1.5f);
}

TEST(SpringSolve, CompressionBreaksTheGroupAndOneLevelOfDependents) {
  // Groups: 0 is the spring's; 1 breaks with 0; 2 breaks with 1 (not in the same call).
  Pair p(1.0f, [](SoftBodySpring2& s) {
    s.BreakGroupID = 0;
    s.Strength = 1000;  // threshold 0.0004 of correction
    s.IsDeform = false;
  }, 3);
  p.byPairs = {{p.groups[1].get(), p.groups[0].get()}, {p.groups[2].get(), p.groups[1].get()}};
  p.Build();

  p.SolveAt(1.0002f);  // stretched: s negative, never breaks
  EXPECT_EQ(p.solver.breakGroupBroken, (std::vector<uint8_t>{0, 0, 0}));
  p.SolveAt(0.9998f);  // correction 0.0002 * 0.5 per end, below the threshold
  EXPECT_EQ(p.solver.breakGroupBroken, (std::vector<uint8_t>{0, 0, 0}));
  p.SolveAt(0.99f);
  EXPECT_EQ(p.solver.breakGroupBroken, (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_FLOAT_EQ(p.gap(), 0.99f);  // the breaking solve moves nothing
  p.SolveAt(0.9f);                  // a broken group's springs are inert
  EXPECT_FLOAT_EQ(p.gap(), 0.9f);

  Pair strong(1.0f, [](SoftBodySpring2& s) { s.BreakGroupID = 0; }, 1);
  strong.SolveAt(0.5f);
  EXPECT_EQ(strong.solver.breakGroupBroken[0], 0);
}

TEST(SpringSolve, GlassWatchMarksRestLengthLeavingTheBand) {
  struct Case {
    float found;
    bool marked;
  } cases[] = {{1.031f / 0.98f, true}, {1.029f / 0.98f, false}, {0.969f / 1.0204082f, true}, {1.0f, false}};
  for (const Case& c : cases) {
    Pair p(1.0f, [](SoftBodySpring2& s) { s.IsCheckGlassBreak = true; });
    p.SolveAt(c.found);
    EXPECT_EQ(p.solver.springsCold[0].isGlassBreak, c.marked) << c.found;
  }
}

// A non-deformable spring held at a length: every step's plastic-limit pass sees it there.
void HoldFor(Pair& p, float len, int steps) {
  for (int i = 0; i < steps; ++i) {
    p.solver.Position[0] = eng::Vec3(0, 0, 0);
    p.solver.Position[1] = eng::Vec3(len, 0, 0);
    p.solver.YieldOverstrainedSprings();
  }
}

TEST(SpringSolve, NonDeformableSpringYieldsOnlyWhenHeldBeyondItsPlasticLimit) {
  const int held = SoftBodySolver::kYieldEvery * SoftBodySolver::kYieldChecks;  // 0.2 s of steps
  struct Case {
    const char* name;
    float spring;  // raw stiffness
    float found;   // length held (rest length 1)
    int steps;
    float rest;  // afterwards
  } cases[] = {
      // The default spring's limit is a stress of 0.07 / 0.8: 8.75 % of strain.
      {"stretched beyond, 0.2 s", 200000, 1.10f, held, 1.10f * 0.98f},
      {"compressed beyond, 0.2 s", 200000, 0.90f, held, 0.90f * 1.0204082f},
      {"stretched beyond, just short of 0.2 s", 200000, 1.10f, held - 1, 1.0f},
      {"within the limit", 200000, 1.08f, 3 * held, 1.0f},
      {"crushed past half, clamped", 250000, 0.30f, held, 0.5f},
      // A soft coil spring never reaches the stress.
      {"soft spring stretched by half", 3000, 1.5f, 3 * held, 1.0f},
  };
  for (const Case& c : cases) {
    Pair p(1.0f, [&](SoftBodySpring2& s) {
      s.IsDeform = false;
      s.Spring = c.spring;
    });
    HoldFor(p, c.found, c.steps);
    EXPECT_FLOAT_EQ(p.solver.RestLength(0), c.rest) << c.name;
  }
  // A blow that passes and comes back (a kerb's edge, then the next) starts the count again.
  Pair p(1.0f, [](SoftBodySpring2& s) { s.IsDeform = false; });
  HoldFor(p, 1.10f, held - SoftBodySolver::kYieldEvery);
  HoldFor(p, 1.0f, SoftBodySolver::kYieldEvery);
  HoldFor(p, 1.10f, held - SoftBodySolver::kYieldEvery);
  EXPECT_FLOAT_EQ(p.solver.RestLength(0), 1.0f);
  // Steering and support springs keep their own rules.
  for (auto edit : {+[](SoftBodySpring2& s) { s.SteeringMultiply = 0.1f; }, +[](SoftBodySpring2& s) { s.Type = 1; }}) {
    Pair q(1.0f, [&](SoftBodySpring2& s) {
      s.IsDeform = false;
      edit(s);
    });
    HoldFor(q, 0.8f, held);
    EXPECT_FLOAT_EQ(q.solver.RestLength(0), 1.0f);
  }
}
