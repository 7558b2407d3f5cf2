// 64 wheel-collider cars driving on a 100k-triangle static mesh: the cost of one fixed step, reported
// per car. The cars are the tests' car (tests/physics/physics_scenes.h) on a gently hilly grid.
#include <benchmark/benchmark.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/physics/physics_scenes.h"

namespace {

constexpr int kCars = 64;

void BM_WheelCarsFixedStep(benchmark::State& state) {
  eng::Time::Reset();
  eng::World world;
  eng::World::SetCurrent(&world);
  // 224 x 224 cells of 2 m, two triangles each: 100,352 triangles over 448 m.
  physics_scenes::Ground(world, 224, 2.0f, 1.5f);
  std::vector<physics_scenes::Car> cars;
  std::vector<eng::Vec3> starts;
  for (int i = 0; i < kCars; ++i) {
    const float x = float(i % 8) * 24.0f - 84.0f, z = float(i / 8) * 24.0f - 84.0f;
    starts.emplace_back(x, 3.0f, z);
    cars.push_back(physics_scenes::MakeCar(world, starts.back(), float(i * 45)));
  }
  eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(world);
  for (int i = 0; i < 100; ++i) physics.Step(eng::Time::fixedDeltaTime);  // land and settle
  int step = 0;
  for (auto _ : state) {
    // Throttle and a slow weave, so wheels, contacts and the broadphase all keep working.
    if (step % 50 == 0) {
      for (int i = 0; i < kCars; ++i) {
        cars[i].Drive(300, ((step / 50 + i) % 3 - 1) * 15.0f, 0);
        // Cars that near the edge of the ground go back to their start, as the traffic pool does.
        const eng::Vec3 p = cars[i].root->transform()->position();
        if (std::fabs(p.x) > 200 || std::fabs(p.z) > 200 || p.y < -10) {
          cars[i].root->transform()->SetPositionAndRotation(starts[i], eng::Euler(0, float(i * 45), 0));
          cars[i].body->SetVelocity(eng::Vec3(0));
          cars[i].body->SetAngularVelocity(eng::Vec3(0));
        }
      }
    }
    physics.Step(eng::Time::fixedDeltaTime);
    ++step;
  }
  float speed = 0;
  int upright = 0;
  for (auto& c : cars) {
    speed += std::fabs(c.speed());
    upright += c.root->transform()->up().y > 0.7f;
  }
  state.counters["cars"] = kCars;
  state.counters["upright"] = upright;
  state.counters["mean_speed_mps"] = speed / kCars;
  state.counters["step_per_car"] =
      benchmark::Counter(kCars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WheelCarsFixedStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
