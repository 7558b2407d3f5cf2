// The soft-body step: the game's solver against the straightforward transcription on the example cars
// as the game loads them (car 0 "CarModExample", car 1 "CarModExampleLight"; with no world, a fixed
// ground plane under the tyres), and the spring passes (damping, integration, solve) per spring for the
// file's order and for an order that keeps each vertex's springs together. Before timing, main checks
// that both solvers give bit-identical positions after 1000 steps and prints the speed-up of one run, and
// the speed-up of the vector lanes over one lane.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "soft_body_reference.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_solver.h"
#include "softbody/testing/sample_car_frame.h"

namespace {

const char* kCars[2] = {"CarModExample", "CarModExampleLight"};

// The example car's records; `adjacent` re-sorts the frame springs by their lower vertex index, so
// springs that share a vertex follow each other (the wheels' springs keep their table order at the end).
const SampleCar& LoadCar(int kind, bool adjacent = false) {
  static SampleCar cache[2][2];
  static bool loaded[2][2] = {};
  SampleCar& car = cache[kind][adjacent];
  if (!loaded[kind][adjacent]) {
    if (!LoadCarModRecords(std::string(SOFTCAR_SOURCE_DIR) + "/assets/Mods/Cars/" + kCars[kind], car)) {
      std::fprintf(stderr, "%s did not load\n", kCars[kind]);
      std::exit(1);
    }
    if (adjacent) {
      auto frameEnd = std::stable_partition(car.springs.begin(), car.springs.end(),
                                            [](const auto& s) { return s->IDInGlobalList >= 0; });
      std::stable_sort(car.springs.begin(), frameEnd, [](const auto& a, const auto& b) {
        return std::min(a->VertexA->IDInGlobalList, a->VertexB->IDInGlobalList) <
               std::min(b->VertexA->IDInGlobalList, b->VertexB->IDInGlobalList);
      });
    }
    loaded[kind][adjacent] = true;
  }
  return car;
}


struct Car {
  const SampleCar& car;
  std::vector<const SoftBodyWheelDef*> wheels;
  explicit Car(int kind, bool adjacent = false) : car(LoadCar(kind, adjacent)) {
    for (auto& w : car.wheels) wheels.push_back(w.get());
  }
  void BuildFast(SoftBodySolver& s) const {
    SoftBodySolverSettings st;
    st.Compliance = SoftBodyPBDController::kDefaultCompliance;
    s.Build(car.vertices, car.springs, car.breakGroups, car.breakByPairs, wheels, eng::Mat4(1), st);
    s.ControlV = 1;
  }
  void BuildReference(reference::Solver& r) const {
    r.Compliance = SoftBodyPBDController::kDefaultCompliance;
    r.Build(car.vertices, car.springs, static_cast<int>(car.breakGroups.size()), wheels);
    for (const auto& [x, y] : car.breakByPairs) r.breakGroupByBreakGroupsConstraint[x->IDInList] = y->IDInList;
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
  Car c(static_cast<int>(state.range(0)));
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
  Car c(static_cast<int>(state.range(0)));
  reference::Solver r;
  c.BuildReference(r);
  for (auto _ : state) {
    r.Step();
    benchmark::DoNotOptimize(r.vertices.data());
  }
  SetCounters(state, c.car);
}
BENCHMARK(BM_StepReference)->ArgName("car")->Arg(0)->Arg(1);

// Damping, integration and solve of the full car; arg: 0 the file's order, 1 adjacent.
void BM_SpringPasses(benchmark::State& state) {
  Car c(0, state.range(0) != 0);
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
BENCHMARK(BM_SpringPasses)->ArgName("adjacent")->Arg(0)->Arg(1);

template <class S>
double SecondsOf800Steps(S& solver) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 800; ++i) solver.Step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Bit-identical check and one timed comparison; false when the positions differ.
bool CheckAgainstReference(int kind) {
  Car c(kind);
  SoftBodySolver s;
  reference::Solver r;
  c.BuildFast(s);
  c.BuildReference(r);
  // 200 steps warm the caches, the timed 800 complete the 1000 of the check.
  for (int i = 0; i < 200; ++i) {
    s.Step();
    r.Step();
  }
  const double fast = SecondsOf800Steps(s);
  const double ref = SecondsOf800Steps(r);
  int differ = 0;
  for (int i = 0; i < s.vertexCount(); ++i)
    if (std::memcmp(&s.Position[i], &r.vertices[i]->Position, sizeof(eng::Vec3)) != 0) ++differ;
  std::printf("%s: chains of up to %d springs; %d of %d springs in %d vectors of %d lanes\n", kCars[kind],
              s.chainDepth(), s.laneSpringCount(), s.springCount(), s.vectorCount(), s.laneWidth());
  std::printf("%s: %zu vertices, %zu springs; after 1000 steps, last 800 timed: solver %.1f ms, reference %.1f ms, %.2fx; "
              "positions differing: %d\n",
              kCars[kind], c.car.vertices.size(), c.car.springs.size(), fast * 1e3, ref * 1e3,
              ref / fast, differ);
  return differ == 0;
}

// The solver's step at every lane width the processor runs against one lane, timed over the same 800
// steps after 200 (one run; under an emulator only the ratio means anything).
void CompareLaneWidths(int kind) {
  Car c(kind);
  double oneLane = 0;
  for (int width : {1, 4, 8}) {
    if (!SoftBodySolver::LaneWidthSupported(width)) continue;
    SoftBodySolver::requestedLaneWidth = width;
    SoftBodySolver s;
    c.BuildFast(s);
    for (int i = 0; i < 200; ++i) s.Step();
    const double t = SecondsOf800Steps(s);
    if (width == 1) oneLane = t;
    std::printf("%s: %d lane%s: %.1f us per step, %.2fx the one-lane step's speed\n", kCars[kind], width,
                width == 1 ? "" : "s", t / 800 * 1e6, oneLane / t);
  }
  SoftBodySolver::requestedLaneWidth = 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool ok = CheckAgainstReference(0) && CheckAgainstReference(1);
  if (!ok) {
    std::fprintf(stderr, "solver and reference differ\n");
    return 1;
  }
  CompareLaneWidths(0);
  CompareLaneWidths(1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
