// Binding of a car's meshes: the game's binding against the plain transcription (binding_reference.h)
// in the same run, from the same input. The game's run checks that both give the same bytes in every
// binding record and every channel, and reports its speed-up over the baseline. Argument 0 is the
// example car mod (its body parts and generated wheels), 1 the larger generated car of car_fixture.h.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <cstring>

#include "binding_reference.h"
#include "car_fixture.h"
#include "example_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bindings = std::vector<std::vector<VerticesAdditionalParameters>>;

// Null (with the reason in `error`) when the example mod cannot be read.
const BenchCar* CarFor(int which, std::string* error = nullptr) {
  // Both cars are built on the first call, whichever one is asked for, and live until the program
  // ends, so the returned pointers stay valid.
  static const BenchCar generated = MakeBenchCar();
  // Kept beside the car so that every later caller can be given the reason, not just the one that
  // triggered the load.
  static std::string exampleError;
  static const BenchCar example = [] {
    BenchCar c;
    // Whatever a failed load left in the parts is dropped, so that an empty list marks the failure
    // for the test below.
    if (!LoadExampleCar(ExampleCarFolder(), c, exampleError)) c.parts.clear();
    return c;
  }();
  if (which == 1) return &generated;
  if (error) *error = exampleError;
  return example.parts.empty() ? nullptr : &example;
}
// Dereferences unchecked because CarFor(1) never returns null.
const BenchCar& Car() { return *CarFor(1); }

// Derives the triangles anew for each part, so a clock around this call covers both stages. A part
// without a bindable triangle ends with an empty list.
Bindings BindReference(const BenchCar& car) {
  Bindings out(car.parts.size());
  for (size_t p = 0; p < car.parts.size(); ++p) {
    const auto& part = car.parts[p];
    const auto tris = SoftBodyBindingReference::GetFullTrianglesFromSprings(part.frame->positions, part.frame->springs);
    SoftBodyBindingReference::BindVertices(part.frame->positions, tris, part.x, part.normalPoints, part.tangentPoints,
                                           part.tangentW, out[p]);
  }
  return out;
}

// Copying positions, ids and springs into the new frame counts towards the game's time; the
// baseline reads them in place.
Bindings BindGame(const BenchCar& car) {
  Bindings out(car.parts.size());
  for (size_t p = 0; p < car.parts.size(); ++p) {
    const auto& part = car.parts[p];
    SoftBodyPartFrame frame;  // fresh: triangles and search tree are part of the cost
    frame.positions = part.frame->positions;
    frame.globalIDs = part.frame->globalIDs;
    frame.springs = part.frame->springs;
    SoftBodyBinding::BindVertices(frame, part.x, part.normalPoints, part.tangentPoints, part.tangentW, out[p]);
  }
  return out;
}

struct Baseline {
  Bindings bindings;
  double seconds = 0;
};
// The first request for a car binds and times it, later ones get the stored result, so the
// benchmarks share one baseline whichever runs first. The car pointer is not checked here, so
// callers must have passed CarOrSkip; which must be 0 or 1 to stay inside the arrays.
const Baseline& Reference(int which) {
  static Baseline b[2];
  static bool done[2] = {false, false};
  if (!done[which]) {
    const auto t0 = Clock::now();
    b[which].bindings = BindReference(*CarFor(which));
    b[which].seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    done[which] = true;
  }
  return b[which];
}

// Compares bits, not values: 0.0f and -0.0f count as different, and any padding in T counts too.
// The empty test keeps memcmp away from the null pointer that data() may return for an empty
// vector.
template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The records are compared first, then the channels made from each side with the same global ids.
// One differing byte in any part is enough for false.
bool Identical(const BenchCar& car, const Bindings& a, const Bindings& b) {
  if (a.size() != b.size()) return false;
  for (size_t p = 0; p < a.size(); ++p) {
    if (!SameBytes(a[p], b[p])) return false;
    const auto ca = SoftBodyBinding::MakeChannels(a[p], car.parts[p].frame->globalIDs);
    const auto cb = SoftBodyBinding::MakeChannels(b[p], car.parts[p].frame->globalIDs);
    if (!SameBytes(ca.position, cb.position) || !SameBytes(ca.normal, cb.normal) ||
        !SameBytes(ca.tangent, cb.tangent) || !SameBytes(ca.color, cb.color))
      return false;
  }
  return true;
}

// Call it after the timed loop, so that asking the frames for their triangles stays out of the
// measurement. It reads range(0), so it suits only benchmarks registered with an Arg.
void SetSizes(benchmark::State& state, const BenchCar& car) {
  state.SetLabel(state.range(0) == 0 ? "example car" : "generated car");
  state.counters["frame_vertices"] = static_cast<double>(car.positions.size());
  state.counters["mesh_vertices"] = static_cast<double>(car.meshVertices);
  size_t triangles = 0;
  for (const auto& p : car.parts) triangles += p.frame->Triangles().size();
  state.counters["frame_triangles"] = static_cast<double>(triangles);
}

// SkipWithError only marks the run as failed and does not leave the benchmark function, so the
// caller must return by itself on null.
const BenchCar* CarOrSkip(benchmark::State& state) {
  std::string error;
  const BenchCar* car = CarFor(static_cast<int>(state.range(0)), &error);
  if (!car) state.SkipWithError(("example car not readable: " + error).c_str());
  return car;
}

// Runs once: its result is the reference the game's run compares with.
void BM_BindCar_Baseline(benchmark::State& state) {
  const BenchCar* car = CarOrSkip(state);
  if (!car) return;
  for (auto _ : state) benchmark::DoNotOptimize(Reference(static_cast<int>(state.range(0))));
  SetSizes(state, *car);
}
// One iteration only, since a second would just fetch the stored baseline and pull the average
// down. Real time is used because the binding spreads over worker threads, whose work the main
// thread's CPU time would miss.
BENCHMARK(BM_BindCar_Baseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_BindCar_Game(benchmark::State& state) {
  const BenchCar* carp = CarOrSkip(state);
  if (!carp) return;
  const BenchCar& car = *carp;
  // Fetched before the loop, so a baseline that still has to be computed does not count as the
  // game's time.
  const Baseline& ref = Reference(static_cast<int>(state.range(0)));
  Bindings last;
  double seconds = 0;
  for (auto _ : state) {
    // A clock of its own, because the speed-up needs the elapsed seconds inside this function.
    const auto t0 = Clock::now();
    last = BindGame(car);
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  // Only the last iteration's bindings are checked, outside the timed loop.
  const bool same = Identical(car, last, ref.bindings);
  if (!same) state.SkipWithError("bindings differ from the baseline");
  SetSizes(state, car);
  state.counters["identical"] = same ? 1 : 0;
  state.counters["baseline_ms"] = ref.seconds * 1e3;
  // Baseline seconds over the game's mean per iteration: a baseline of 2 s against 0.5 s summed
  // over 10 iterations is 2 / 0.05 = 40.
  state.counters["speedup"] = ref.seconds / (seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BindCar_Game)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where the game's time goes: frame triangles and search trees of every part (serial, per part as the
// loader binds), then the parallel binding of the mesh vertices.
void BM_BindCar_GameStages(benchmark::State& state) {
  const BenchCar* car = CarOrSkip(state);
  if (!car) return;
  double prepare = 0, bind = 0;
  for (auto _ : state) {
    // Destroyed at the end of each iteration, after both clocks are read, so freeing the frames
    // shows in the benchmark's own time but in neither stage.
    std::vector<std::unique_ptr<SoftBodyPartFrame>> frames;
    const auto t0 = Clock::now();
    for (const auto& part : car->parts) {
      auto f = std::make_unique<SoftBodyPartFrame>();
      f->positions = part.frame->positions;
      f->globalIDs = part.frame->globalIDs;
      f->springs = part.frame->springs;
      // Asked for here so that the tree is ready before t1; otherwise its cost would land in the
      // bind stage.
      f->Index();
      frames.push_back(std::move(f));
    }
    const auto t1 = Clock::now();
    for (size_t p = 0; p < car->parts.size(); ++p) {
      const auto& part = car->parts[p];
      std::vector<VerticesAdditionalParameters> out;
      SoftBodyBinding::BindVertices(*frames[p], part.x, part.normalPoints, part.tangentPoints, part.tangentW, out);
      benchmark::DoNotOptimize(out.data());
    }
    prepare += std::chrono::duration<double>(t1 - t0).count();
    bind += std::chrono::duration<double>(Clock::now() - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  // Mean per iteration in milliseconds: 0.03 s summed over 10 iterations gives 3.
  state.counters["prepare_ms"] = prepare / n * 1e3;
  state.counters["bind_ms"] = bind / n * 1e3;
  SetSizes(state, *car);
}
BENCHMARK(BM_BindCar_GameStages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two stages on the body shell alone.
void BM_BodyTriangles_Baseline(benchmark::State& state) {
  const auto& f = *Car().parts[0].frame;
  for (auto _ : state) benchmark::DoNotOptimize(SoftBodyBindingReference::GetFullTrianglesFromSprings(f.positions, f.springs));
  state.counters["springs"] = static_cast<double>(f.springs.size());
  // The count comes from the frame's own triangles, not from the list built in the loop, and is
  // read after the timing.
  state.counters["triangles"] = static_cast<double>(f.Triangles().size());
}
BENCHMARK(BM_BodyTriangles_Baseline)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_BodyTriangles_Game(benchmark::State& state) {
  const auto& f = *Car().parts[0].frame;
  // Calls the free function directly, so the search runs in each iteration whatever the frame may
  // hold already.
  for (auto _ : state) benchmark::DoNotOptimize(GetFullTrianglesFromSprings(f.positions, f.springs));
  state.counters["springs"] = static_cast<double>(f.springs.size());
}
BENCHMARK(BM_BodyTriangles_Game)->Unit(benchmark::kMillisecond)->UseRealTime();

// Nearest-triangle search per mesh vertex of the body, single-threaded.
void BM_BodyNearest_Scan(benchmark::State& state) {
  const auto& part = Car().parts[0];
  // Taken before the loop, so the timing holds the search alone.
  const auto& tris = part.frame->Triangles();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SoftBodyNearestTriangle::NearestByScan(part.frame->positions, tris, part.x[i]));
    // Each iteration queries the next mesh vertex and wraps at the end, so the result is a mean
    // over many positions; the part must have at least one vertex.
    i = (i + 1) % part.x.size();
  }
}
BENCHMARK(BM_BodyNearest_Scan)->Unit(benchmark::kMicrosecond);

void BM_BodyNearest_Tree(benchmark::State& state) {
  const auto& part = Car().parts[0];
  // Obtained before the loop to keep building the tree out of the timing. The queries then follow
  // the same vertex order as the scan, which keeps the two comparable.
  const auto& index = part.frame->Index();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(index.Nearest(part.x[i]));
    i = (i + 1) % part.x.size();
  }
}
BENCHMARK(BM_BodyNearest_Tree)->Unit(benchmark::kMicrosecond);

}  // namespace
