// The soft-body step: the game's solver against the straightforward transcription on a braced car
// frame ("full": 0.2 m lattice, "light": 0.3 m lattice, four generated wheels each), and the spring
// passes (damping, integration, solve) per spring for the interleaved order of the example frames and
// for an order that keeps each vertex's springs together. Before timing, main checks that both solvers
// give bit-identical positions after 1000 steps and prints the speed-up of one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "soft_body_reference.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_solver.h"
#include "softbody/testing/sample_car_frame.h"

namespace {

SampleCarOptions Options(int kind, bool interleaved = true) {
  SampleCarOptions o;
  o.spacing = kind == 0 ? 0.2f : 0.3f;
  o.interleavedOrder = interleaved;
  return o;
}

struct Car {
  SampleCar car;
  std::vector<const SoftBodyWheelDef*> wheels;
  explicit Car(const SampleCarOptions& o) : car(MakeSampleCar(o)) {
    for (auto& w : car.wheels) wheels.push_back(w.get());
  }
  void BuildFast(SoftBodySolver& s) const {
    SoftBodySolverSettings st;
    st.Compliance = SoftBodyPBDController::kDefaultCompliance;
    s.Build(car.vertices, car.springs, {}, {}, wheels, eng::Mat4(1), st);
    s.ControlV = 1;
  }
  void BuildReference(reference::Solver& r) const {
    r.Compliance = SoftBodyPBDController::kDefaultCompliance;
    r.Build(car.vertices, car.springs, 0, wheels);
    r.ControlV = 1;
  }
};

// Time per spring and per vertex of one step (printed in seconds with SI prefixes, e.g. "7.5n").
void SetCounters(benchmark::State& state, const SampleCar& car) {
  const auto perItem = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
  state.counters["vertices"] = static_cast<double>(car.vertices.size());
  state.counters["springs"] = static_cast<double>(car.springs.size());
  state.counters["per_spring"] = benchmark::Counter(static_cast<double>(car.springs.size()), perItem);
  state.counters["per_vertex"] = benchmark::Counter(static_cast<double>(car.vertices.size()), perItem);
}

void BM_Step(benchmark::State& state) {
  Car c(Options(static_cast<int>(state.range(0))));
  SoftBodySolver s;
  c.BuildFast(s);
  for (auto _ : state) {
    s.Step();
    benchmark::DoNotOptimize(s.Position.data());
  }
  SetCounters(state, c.car);
}
BENCHMARK(BM_Step)->ArgName("car")->Arg(0)->Arg(1);  // car 0 full, 1 light

void BM_StepReference(benchmark::State& state) {
  Car c(Options(static_cast<int>(state.range(0))));
  reference::Solver r;
  c.BuildReference(r);
  for (auto _ : state) {
    r.Step();
    benchmark::DoNotOptimize(r.vertices.data());
  }
  SetCounters(state, c.car);
}
BENCHMARK(BM_StepReference)->ArgName("car")->Arg(0)->Arg(1);

// Damping, integration and solve of the full car's frame springs; arg: 1 interleaved, 0 adjacent.
void BM_SpringPasses(benchmark::State& state) {
  Car c(Options(0, state.range(0) != 0));
  SoftBodySolver s;
  c.BuildFast(s);
  for (int i = 0; i < 200; ++i) s.Step();
  for (auto _ : state) {
    s.DampSprings();
    s.Integrate();
    s.SolveSprings();
    benchmark::DoNotOptimize(s.Position.data());
  }
  SetCounters(state, c.car);
}
BENCHMARK(BM_SpringPasses)->ArgName("interleaved")->Arg(1)->Arg(0);

// Bit-identical check and one timed comparison; false when the positions differ.
bool CheckAgainstReference(int kind) {
  Car c(Options(kind));
  SoftBodySolver s;
  reference::Solver r;
  c.BuildFast(s);
  c.BuildReference(r);
  using clock = std::chrono::steady_clock;
  auto t0 = clock::now();
  for (int i = 0; i < 1000; ++i) s.Step();
  auto t1 = clock::now();
  for (int i = 0; i < 1000; ++i) r.Step();
  auto t2 = clock::now();
  int differ = 0;
  for (int i = 0; i < s.vertexCount(); ++i)
    if (std::memcmp(&s.Position[i], &r.vertices[i]->Position, sizeof(eng::Vec3)) != 0) ++differ;
  const double fast = std::chrono::duration<double>(t1 - t0).count();
  const double ref = std::chrono::duration<double>(t2 - t1).count();
  std::printf("%s car: %zu vertices, %zu springs; 1000 steps: solver %.1f ms, reference %.1f ms, %.2fx; "
              "positions differing: %d\n",
              kind == 0 ? "full" : "light", c.car.vertices.size(), c.car.springs.size(), fast * 1e3, ref * 1e3,
              ref / fast, differ);
  return differ == 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool ok = CheckAgainstReference(0) && CheckAgainstReference(1);
  if (!ok) {
    std::fprintf(stderr, "solver and reference differ\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
