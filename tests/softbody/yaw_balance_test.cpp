// The spring pass of a frame whose stiff springs cannot all reach their lengths: it must not turn the
// frame about the vertical (only the world's contacts may), nor move it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "softbody/soft_body_math.h"
#include "softbody/soft_body_solver.h"

namespace {

// `n` vertices round a circle of radius 1 about (x, 0.5, 0), level or standing in the x-y plane, each
// joined to the next two; the chords across are built 15 % too long, so every step the springs fight
// each other. Undamped, so the spring pass alone acts on the momentum. Non-deformable, so nothing dents
// the fight away within the run (it is shorter than the plastic limit's 0.2 s).
void AddFightingCircle(SoftBodyVertexList& vertices, SoftBodySpringList& springs, int n, float x, bool standing) {
  const size_t first = vertices.size();
  for (int i = 0; i < n; ++i) {
    auto v = std::make_shared<SoftBodyVertex2>();
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    v->Position = standing ? eng::Vec3(x + std::cos(a), 0.5f + std::sin(a), 0) : eng::Vec3(x + std::cos(a), 0.5f, std::sin(a));
    v->Mass = 0.1f + 0.05f * static_cast<float>(i % 3);
    vertices.push_back(v);
  }
  for (int i = 0; i < n; ++i)
    for (int step : {1, 2}) {
      auto s = std::make_shared<SoftBodySpring2>();
      s->VertexA = vertices[first + i].get();
      s->VertexB = vertices[first + (i + step) % n].get();
      s->IsDeform = false;
      s->StartScale = step == 2 ? 1.15f : 1.0f;
      s->Damper = 0;  // damping is not weighted by mass: it would move the frame of unequal masses
      springs.push_back(s);
    }
}

// A level fighting circle.
struct FightingFrame {
  SoftBodyVertexList vertices;
  SoftBodySpringList springs;
  SoftBodySolver solver;

  // `partBy`: a still, heavy square of four vertices that far along x (0: none), joined to the frame by
  // one spring of break group 0, broken from the start, when `partBroken`; else not joined at all.
  explicit FightingFrame(int n, float x = 0, float partBy = 0, bool partBroken = false) {
    AddFightingCircle(vertices, springs, n, x, false);
    std::vector<std::shared_ptr<BreakEdgesGroup>> groups;
    if (partBy != 0) AddStillPart(x + partBy, partBroken, groups);
    SoftBodySolverSettings st;
    st.Compliance = 0;
    solver.Build(vertices, springs, groups, {}, {}, eng::Mat4(1), st);
    if (partBroken) solver.breakGroupBroken[0] = 1;
  }

  void AddStillPart(float x, bool joined, std::vector<std::shared_ptr<BreakEdgesGroup>>& groups) {
    const int first = static_cast<int>(vertices.size());
    for (int i = 0; i < 4; ++i) {
      auto v = std::make_shared<SoftBodyVertex2>();
      v->Position = {x + (i % 2 ? 0.5f : -0.5f), 0.5f, i / 2 ? 0.5f : -0.5f};
      v->Mass = 2;
      vertices.push_back(v);
    }
    auto join = [&](int a, int b) {
      auto s = std::make_shared<SoftBodySpring2>();
      s->VertexA = vertices[a].get();
      s->VertexB = vertices[b].get();
      s->IsDeform = false;
      s->Damper = 0;
      springs.push_back(s);
      return s;
    };
    for (auto [a, b] : {std::pair{0, 1}, {1, 3}, {3, 2}, {2, 0}, {0, 3}, {1, 2}}) join(first + a, first + b);
    if (!joined) return;
    groups.push_back(std::make_shared<BreakEdgesGroup>());
    groups.back()->IDInList = 0;
    join(0, first)->BreakGroupID = 0;
  }

  // Turn of the part's first edge about the vertical since the start (radians).
  double PartTurn() const {
    const int first = static_cast<int>(vertices.size()) - 4;
    const eng::Vec3 now = solver.Position[first + 1] - solver.Position[first];
    const eng::Vec3 then = vertices[first + 1]->Position - vertices[first]->Position;
    return std::atan2(then.z * now.x - then.x * now.z, then.x * now.x + then.z * now.z);
  }

  // Angular momentum about the vertical through the centre of mass, and the horizontal momentum.
  void Momentum(double& yaw, double& horizontal) const {
    double m = 0, cx = 0, cz = 0, px = 0, pz = 0;
    for (int i = 0; i < solver.vertexCount(); ++i) {
      m += solver.Mass[i];
      cx += solver.Mass[i] * solver.Position[i].x;
      cz += solver.Mass[i] * solver.Position[i].z;
      px += solver.Mass[i] * solver.Velocity[i].x;
      pz += solver.Mass[i] * solver.Velocity[i].z;
    }
    yaw = 0;
    for (int i = 0; i < solver.vertexCount(); ++i) {
      const double rx = solver.Position[i].x - cx / m, rz = solver.Position[i].z - cz / m;
      yaw += solver.Mass[i] * (rz * solver.Velocity[i].x - rx * solver.Velocity[i].z);
    }
    horizontal = std::hypot(px, pz);
  }
};

// A standing fighting circle hung as a wheel ring on a level axle through its centre (two fixed axle
// points, each joined to every ring vertex, so the frame cannot tumble about the axle as a whole),
// braked, in the air without gravity.
struct FightingWheel {
  SoftBodyVertexList vertices;
  SoftBodySpringList springs;
  SoftBodyWheelDef wheel;
  SoftBodySolver solver;

  FightingWheel() {
    AddFightingCircle(vertices, springs, 12, 0, true);
    for (float z : {-0.15f, 0.15f}) {
      auto p = std::make_shared<SoftBodyVertex2>();
      p->Position = {0, 0.5f, z};
      p->Mass = std::numeric_limits<float>::infinity();
      for (const auto& v : vertices) {
        auto s = std::make_shared<SoftBodySpring2>();
        s->VertexA = p.get();
        s->VertexB = v.get();
        s->IsDeform = false;
        s->Damper = 0;
        springs.push_back(s);
      }
      vertices.push_back(p);
    }
    wheel.Point1 = vertices[12].get();
    wheel.Point2 = vertices[13].get();
    for (int i = 0; i < 12; ++i) {
      wheel.Ring.push_back(vertices[i].get());
      wheel.Vertices.push_back(vertices[i].get());
    }
    wheel.BrakeForce = 1;
    SoftBodySolverSettings st;
    st.Compliance = 0;
    st.g = eng::Vec3(0);
    solver.Build(vertices, springs, {}, {}, {&wheel}, eng::Mat4(1), st);
    solver.ControlBreak = 1;
  }

  // The ring's angular momentum about the axle (kg m^2/s).
  double Spin() const {
    const eng::Vec3 hub = sbm::Mul(solver.Position[12] + solver.Position[13], 0.5f);
    const eng::Vec3 axle = sbm::Normalized(solver.Position[13] - solver.Position[12]);
    double l = 0;
    for (int i = 0; i < 12; ++i) l += solver.Mass[i] * sbm::Dot(sbm::Cross(solver.Position[i] - hub, solver.Velocity[i]), axle);
    return l;
  }
};

}  // namespace

TEST(SpringPass, FightingSpringsNeitherTurnNorMoveTheFrame) {
  for (int n : {5, 12}) {
    FightingFrame f(n);
    double moved = 0;  // how far the fight shakes the vertices: it must really fight
    for (int step = 0; step < 190; ++step) {
      const eng::Vec3 before = f.solver.Position[0];
      f.solver.Step();
      moved = std::max(moved, static_cast<double>(sbm::Magnitude(f.solver.Position[0] - before)));
    }
    double yaw = 0, horizontal = 0;
    f.Momentum(yaw, horizontal);
    EXPECT_GT(moved, 1e-3) << n;
    // Unbalanced, the pass spins these frames up to about 200 (kg m^2/s) within the run; what is left
    // is rounding.
    EXPECT_NEAR(yaw, 0, 1e-3) << n;
    EXPECT_NEAR(horizontal, 0, 5e-3) << n;
  }
}

// Long after the start, a frame that fights at rest a few metres from the origin: each step's turn-back
// is about a float position's rounding step there, and what rounding kept must not add up to a turn.
// Without the carry of what rounding kept, the frame at 40 m ends at -0.016. The momentum read from float
// velocities is itself only so fine: at 40 m a position's step is 3.8e-6 m, a velocity's 3.8e-3 m/s,
// which makes about 1e-3 of noise in this frame's momentum.
TEST(SpringPass, FightingSpringsAwayFromTheOriginDoNotTurnTheFrameOverTime) {
  const struct {
    float x;
    double limit;
  } cases[] = {{0.0f, 1e-3}, {3.0f, 1e-3}, {40.0f, 3e-3}};
  for (const auto& c : cases) {
    FightingFrame f(12, c.x);
    for (int step = 0; step < 3000; ++step) f.solver.Step();
    double yaw = 0, horizontal = 0;
    f.Momentum(yaw, horizontal);
    EXPECT_NEAR(yaw, 0, c.limit) << c.x;
  }
}

// A part lying apart from the fighting frame (never joined, or joined by a spring whose group broke):
// no spring joins the two, so the frame's fight must not turn the part the other way.
TEST(SpringPass, FightingSpringsDoNotTurnAPartTheyAreNotJoinedTo) {
  for (const bool broken : {false, true}) {
    FightingFrame f(12, 0, 3, broken);
    for (int step = 0; step < 190; ++step) f.solver.Step();
    // Turned back with the whole frame, the part turned by 1.35 rad within the run.
    EXPECT_NEAR(f.PartTurn(), 0, 1e-5) << (broken ? "broken off" : "apart");
  }
}

// No spring turns a ring about its axle, so a wheel's fighting ring in the air stays still (and the
// brakes, which take a ring's spin out against nothing, find no spin to take out of the car).
TEST(SpringPass, FightingSpringsDoNotSpinAWheelRingInTheAir) {
  FightingWheel w;
  double fastest = 0;
  for (int step = 0; step < 190; ++step) {
    w.solver.Step();
    fastest = std::max(fastest, std::abs(w.Spin()));
  }
  // Unkept, the pass spins this ring up to about 230 (kg m^2/s) within the run.
  EXPECT_LT(fastest, 0.05);
}
