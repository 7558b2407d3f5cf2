// The spring pass of a frame whose stiff springs cannot all reach their lengths: it must not turn the
// frame about the vertical (only the world's contacts may), nor move it.
#include <gtest/gtest.h>

#include <cmath>

#include "softbody/soft_body_math.h"
#include "softbody/soft_body_solver.h"

namespace {

// A flat, level frame of `n` vertices round a circle, each joined to the next two; the chords across
// are built 15 % too long, so every step the springs fight each other. Undamped, so the spring pass
// alone acts on the momentum. Non-deformable, so nothing
// dents the fight away within the run (it is shorter than the plastic limit's 0.2 s).
struct FightingFrame {
  SoftBodyVertexList vertices;
  SoftBodySpringList springs;
  SoftBodySolver solver;

  explicit FightingFrame(int n, float x = 0) {
    for (int i = 0; i < n; ++i) {
      auto v = std::make_shared<SoftBodyVertex2>();
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
      v->Position = {x + std::cos(a), 0.5f, std::sin(a)};
      v->Mass = 0.1f + 0.05f * static_cast<float>(i % 3);
      vertices.push_back(v);
    }
    for (int i = 0; i < n; ++i)
      for (int step : {1, 2}) {
        auto s = std::make_shared<SoftBodySpring2>();
        s->VertexA = vertices[i].get();
        s->VertexB = vertices[(i + step) % n].get();
        s->IsDeform = false;
        s->StartScale = step == 2 ? 1.15f : 1.0f;
        s->Damper = 0;  // damping is not weighted by mass: it would move the frame of unequal masses
        springs.push_back(s);
      }
    SoftBodySolverSettings st;
    st.Compliance = 0;
    solver.Build(vertices, springs, {}, {}, {}, eng::Mat4(1), st);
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
