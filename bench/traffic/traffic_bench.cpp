// Traffic costs, per bot:
// - BotPhysicsStep/N: N plain-bodied bots driving side by side down a flat road, one 20 ms frame per
//   iteration (one fixed step of Bullet with four wheel rays each, then the bots' driver with three
//   sensor rays, engine and wheels); the per_bot counter is the frame divided by N.
// - BotContact/N: the car-against-bot pass of one solver step on a car-sized cloud of 906 collidable
//   vertices (the example car's count) with N bot boxes, each overlapping the cloud's front by 5 cm;
//   per_bot is the step divided by N.
// Run pinned to a core for steady figures: taskset -c 2 build/bin/bench_traffic
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "tests/traffic/vertex_arrays.h"
#include "traffic/bot_ai.h"
#include "traffic/bot_contact_pass.h"
#include "traffic/bot_template.h"

namespace {

void BotPhysicsStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  eng::World world;
  eng::World::SetCurrent(&world);
  eng::GameObject* ground = world.CreateObject("ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<eng::BoxCollider>()->SetSize({2000, 1, 20000});
  eng::GameObject* templ = BuildBotTemplate(world, nullptr, "bot");
  std::vector<pointNext*> targets;
  for (int k = 0; k < n; ++k) {
    const float x = (k - n / 2) * 4.0f;
    eng::GameObject* bot = world.Instantiate(templ, {x, 0, 0}, eng::Quat(1, 0, 0, 0));
    bot->SetActive(true);
    auto* p = world.CreateObject("target")->AddComponent<pointNext>();
    p->pos = {x, 0, 9000};
    p->maxspeed = 40;
    bot->GetComponent<bot_AI>()->target = p;
  }
  for (int f = 0; f < 100; ++f) eng::FrameLoop::Instance().RunFrame(world, 0.02);  // up to speed
  for (auto _ : state) eng::FrameLoop::Instance().RunFrame(world, 0.02);
  // Seconds per bot per iteration (printed with an SI prefix: "u" is microseconds).
  state.counters["per_bot"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  eng::World::SetCurrent(nullptr);
}
BENCHMARK(BotPhysicsStep)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);

// A car-sized cloud of vertices moving forward at 50 km/h.
VertexArrays Cloud(int count) {
  VertexArrays cloud;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-0.9f, 0.9f), y(0.1f, 1.5f), z(-2.2f, 2.2f);
  for (int i = 0; i < count; ++i) {
    const eng::Vec3 p(x(rng), y(rng), z(rng));
    cloud.Add(p - eng::Vec3(0, 0, 0.014f), p, 0.001f, true, 0.5f, 0.1f);
  }
  return cloud;
}

void BotContact(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  VertexArrays cloud = Cloud(906);
  const std::vector<eng::Vec3> start = cloud.Position;
  std::vector<BotBox> boxes(n);
  for (int k = 0; k < n; ++k) {
    boxes[k].centre = {(k % 3 - 1) * 0.5f, 0.8f, 2.2f + 2.15f};  // front faces 5 cm into the cloud
    boxes[k].half = {0.9f, 0.7f, 2.2f};
    boxes[k].mass = 1000;
  }
  for (auto _ : state) {
    state.PauseTiming();
    cloud.Position = start;
    for (auto& b : boxes) b.velocity = b.moved = eng::Vec3(0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        SolveBotContacts(SoftBodyCollisionVertices::Of(cloud), cloud.Mass.data(), eng::Vec3(0), boxes.data(), n, 0.001f));
  }
  state.counters["per_bot"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BotContact)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
