// Particle emission, bursts, lifetime, given particles and colour over lifetime.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"

namespace eng {
namespace {

struct Particles : ::testing::Test {
  World world;
  ParticleSystem* ps = nullptr;
  void SetUp() override {
    World::SetCurrent(&world);
    ps = world.CreateObject("fx")->AddComponent<ParticleSystem>();
    // Far longer than the simulated times below, so nothing dies during a test unless that test
    // sets a shorter lifetime.
    ps->startLifetime = 100;
  }
  void Run(float seconds, float dt = 0.01f) {
    // The small margin absorbs rounding in the summed t: 1 s at 0.01 takes 100 steps, where a sum
    // ending just under 1 would otherwise add another.
    for (float t = 0; t < seconds - 1e-6f; t += dt) ps->Simulate(dt);
  }
};

TEST_F(Particles, RateAndBurstsPerCycle) {
  // A burst is a time within the cycle and a count. With a duration of 1 and a run of 3.5, cycles
  // start at 0, 1, 2 and 3, so {0, 10} fires four times and {0.25, 1} four times: 40 + 4 = 44.
  struct Case {
    const char* name;
    float rate;
    std::vector<ParticleBurst> bursts;
    float duration;
    bool loop;
    float run;
    int expected;
  } cases[] = {
      {"rate only", 20, {}, 5, true, 1.0f, 20},
      {"burst at start", 0, {{0, 30}}, 5, true, 1.0f, 30},
      {"burst later in the cycle", 0, {{0.5f, 7}}, 5, true, 0.4f, 0},
      {"burst repeats each cycle", 0, {{0, 10}, {0.25f, 1}}, 1, true, 3.5f, 44},
      {"no loop: one cycle only", 0, {{0, 10}}, 1, false, 3.5f, 10},
      {"no loop: rate stops with the cycle", 10, {}, 1, false, 3.0f, 10},
  };
  for (const Case& c : cases) {
    // The cases share one system, so the particles of the previous case must be gone before Play
    // or the counts would add up.
    ps->Stop(true);
    ps->emissionRate = c.rate;
    ps->bursts = c.bursts;
    ps->duration = c.duration;
    ps->loop = c.loop;
    ps->Play();
    Run(c.run);
    // A rate builds up over float steps and may land one particle off, while bursts have to match
    // exactly.
    EXPECT_NEAR(ps->particleCount(), c.expected, c.rate > 0 ? 1 : 0) << c.name;
  }
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
  ps->emissionRate = 0;
  ps->startLifetime = 0.5f;
  ps->Emit(5);
  EmitParams longer;
  longer.startLifetime = 2.0f;
  ps->Emit(longer, 3);
  // Runs add up: at 0.45 s all 8 live, at 0.55 s the five with 0.5 s are gone, and at 2.05 s so
  // are the three with 2 s.
  Run(0.45f);
  EXPECT_EQ(ps->particleCount(), 8);
  Run(0.1f);
  EXPECT_EQ(ps->particleCount(), 3);
  Run(1.5f);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, GivenParticlesKeepTheirValuesAndFallUnderGravity) {
  ps->emissionRate = 0;
  ps->gravityModifier = 1;
  EmitParams p;
  p.position = Vec3(1, 2, 3);
  p.velocity = Vec3(0, 10, 0);
  p.startSize = 0.03f;
  p.startColor = Color(0.2f, 0.4f, 0.6f, 1);
  ps->Emit(p, 1);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_EQ(ps->particles()[0].position, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(ps->particles()[0].startSize, 0.03f);
  EXPECT_EQ(ps->particles()[0].color, Color(0.2f, 0.4f, 0.6f, 1));
  // Stepping velocity and then position is off by about g * t * dt / 2. That is 0.005 with these 1
  // ms steps, but 0.049 with the default 10 ms, beyond the 0.02 allowed.
  Run(1.0f, 0.001f);
  // v0 t - g t^2 / 2 with g = 9.81
  EXPECT_NEAR(ps->particles()[0].position.y, 2 + 10 - 9.81f / 2, 0.02f);
}

TEST_F(Particles, ColourFadesAndSizeGrowsOverLifetime) {
  ps->emissionRate = 0;
  ps->startLifetime = 1;
  ps->startSize = 2;
  ps->sizeOverLifetimeEnd = 3;
  ps->startColor = Color(1, 0.5f, 0, 1);
  ps->colorOverLifetimeEnabled = true;
  // Alpha keys are value then time, so alpha falls from 1 to 0 and is 0.75 after a quarter of the
  // life. The white key leaves green at its start value of 0.5.
  ps->colorOverLifetime.SetKeys({{Color::White(), 0}}, {{1, 0}, {0, 1}});
  ps->Emit(1);
  Run(0.25f);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.color.a, 0.75f, 0.02f);
  EXPECT_FLOAT_EQ(p.color.g, 0.5f);
  EXPECT_NEAR(p.size, 3, 0.04f);  // a quarter of the way from 2 to 6
  Mesh m;
  ps->BuildMesh(Vec3(1, 0, 0), Vec3(0, 1, 0), m);
  EXPECT_NEAR(m.bounds().size().x, 3, 0.04f) << "the quad is drawn at the grown size";
}

TEST_F(Particles, CappedAtMaxParticlesAndPausedSystemsStandStill) {
  // The cap applies to explicit Emit calls too: of 25 requested, 10 are made.
  ps->maxParticles = 10;
  ps->Emit(25);
  EXPECT_EQ(ps->particleCount(), 10);
  const Vec3 before = ps->particles()[0].position;
  ps->Pause();
  // Run calls Simulate directly, so Simulate itself has to honour the pause.
  Run(1.0f);
  EXPECT_EQ(ps->particles()[0].position, before);
}

TEST_F(Particles, MeshHasOneCameraFacingQuadPerParticle) {
  ps->emissionRate = 0;
  EmitParams p;
  p.position = Vec3(0, 0, 5);
  p.startSize = 2;
  ps->Emit(p, 3);
  Mesh m;
  ps->BuildMesh(Vec3(1, 0, 0), Vec3(0, 1, 0), m);
  ASSERT_EQ(m.vertices().size(), 12u);
  EXPECT_EQ(m.triangleCount(), 6u);
  // The axes passed in are the camera's right and up. Size 2 reaches 1 each way from the centre,
  // so vertices 0 and 2 are opposite corners, and the first quad owns vertices 0 to 3.
  EXPECT_EQ(m.vertices()[0], Vec3(-1, -1, 5));
  EXPECT_EQ(m.vertices()[2], Vec3(1, 1, 5));
}

}  // namespace
}  // namespace eng
