// World collisions from 5 thousand to 2 million triangles: the bounding-volume tree beside the octree
// it replaced (octree_baseline.h), with the example car. Per map: the build on 1 and 4 threads (the
// octree builds on one) with its memory per triangle, and the collision pass of one solver step with the
// car resting, driving at 20 m/s under a floating origin, and crashing (city: into a building wall at
// 20 m/s; terrain, which has no walls: a landing at 20 m/s). Maps: the example city, and generated
// cities and terrains (world_maps.h). Each pass iteration restores the car's start-of-step and moved
// positions (a rigid pose whose lowest vertex starts 0.1 mm above the ground) and runs the pass;
// CollisionPass_RestoreOnly times the restore alone. Maps are made when first used and dropped when the
// next one is, so a run holds one at a time.
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <cfloat>
#include <memory>

#include "example_fixture.h"
#include "octree_baseline.h"
#include "softbody/world_collisions.h"
#include "world_maps.h"

using eng::Vec3;

namespace {

// The example car's arrays under the solver's names, and its rest pose on a map.
struct Car {
  std::vector<Vec3> rest;  // world positions, turned to the map's heading and standing at its start
  std::vector<Vec3> Position, SavedPosition, Velocity;
  std::vector<float> Friction;
  std::vector<uint8_t> IsWithCollision, MaterialType, IsNowCollided;
  std::vector<Vec3> NowCollidedSurfaceNormal, NowCollidedSpeedDirectionBySurfaceVector;
  std::vector<int32_t> NowCollidedSurfaceType;
  std::vector<SoftBodyVerticesGroupCollider> groups;
  float front = 0;  // the front's distance ahead of the root

  Car(const BenchCar& car, const BenchMap& map) {
    const eng::Quat yaw = eng::LookRotation(map.forward, Vec3(0, 1, 0));
    float low = FLT_MAX;
    for (const Vec3& p : car.positions) low = std::min(low, p.y);
    for (const Vec3& p : car.positions) {
      rest.push_back(map.start + yaw * p + Vec3(0, 0.0001f - low, 0));
      front = std::max(front, glm::dot(yaw * p, map.forward));
    }
    const size_t n = rest.size();
    Position = SavedPosition = rest;
    Velocity.assign(n, Vec3(0));
    MaterialType = car.rubber;
    Friction.resize(n);
    for (size_t i = 0; i < n; ++i) Friction[i] = car.rubber[i] ? 1.0f : 0.08f;
    IsWithCollision.assign(n, 1);
    IsNowCollided.assign(n, 0);
    NowCollidedSurfaceNormal.assign(n, Vec3(0));
    NowCollidedSpeedDirectionBySurfaceVector.assign(n, Vec3(0));
    NowCollidedSurfaceType.assign(n, 3);
    for (const auto& ids : car.partVertices)
      SoftBodyVerticesGroupCollider::AddNewSoftBodyVerticesGroupCollider(rest, ids, groups);
  }
  // Start of step at the rest pose shifted by `shift`, moved by `move` in the step; solver = world + offset.
  void Pose(const Vec3& shift, const Vec3& move, const Vec3& offset) {
    for (size_t i = 0; i < Position.size(); ++i) {
      SavedPosition[i] = rest[i] + shift + offset;
      Position[i] = SavedPosition[i] + move;
      Velocity[i] = move * 1000.0f;
      IsNowCollided[i] = 0;
    }
  }
  SoftBodyCollisionVertices Vertices() { return SoftBodyCollisionVertices::Of(*this); }
};

// The two structures behind one face.
struct TreeWorld {
  static constexpr const char* kName = "tree";
  SoftBodyCollisionTree tree;
  SoftBodyWorldCollisions pass;
  void Build(const std::vector<SoftBodyMeshCollider::Triangle>& t) { tree.Build(t); }
  void Attach(const Car& car) {
    pass.SetGroups(car.groups, static_cast<int32_t>(car.rest.size()));
    pass.SetTree(&tree);
  }
  int Solve(Car& car, const Vec3& offset) { return pass.MeshColliderConstraintsSolve(car.Vertices(), offset); }
  const SoftBodyWorldCollisions::Stats& stats() const { return pass.stats; }
  size_t bytes() const { return tree.bytes(); }
  size_t nodes() const { return tree.nodes().size(); }
};

struct OctreeWorld {
  static constexpr const char* kName = "octree";
  BaselineOctree tree;
  BaselineOctreeCollisions pass;
  void Build(const std::vector<SoftBodyMeshCollider::Triangle>& t) { tree.Build(t); }
  void Attach(const Car& car) { pass.Set(&tree, car.groups); }
  int Solve(Car& car, const Vec3& offset) { return pass.MeshColliderConstraintsSolve(car.Vertices(), offset); }
  const SoftBodyWorldCollisions::Stats& stats() const { return pass.stats; }
  size_t bytes() const { return tree.bytes(); }
  size_t nodes() const { return tree.nodes().size(); }
};

const BenchCar* ExampleCar(std::string& error) {
  static BenchCar car;
  static bool loaded = LoadExampleCar(ExampleCarFolder(), car, error);
  return loaded ? &car : nullptr;
}

BenchMap MakeMap(const std::string& name) {
  if (name != "example_city") {
    const size_t n = name.back() == 'M' ? std::stoul(name.substr(name.find('_') + 1)) * 1000000
                                        : std::stoul(name.substr(name.find('_') + 1)) * 1000;
    return name.rfind("city", 0) == 0 ? MakeCityMap(n) : MakeTerrainMap(n);
  }
  BenchMap m;
  m.name = name;
  ExampleCity city;
  std::string error;
  if (!LoadExampleCity(ExampleCityFolder(), city, error)) return m;
  m.triangles = std::move(city.triangles);
  m.start = city.spawn;  // the map's road at the spawn marker is flat; the car stands on y = 0 there
  m.start.y = 0;
  m.forward = city.forward;
  m.driveLength = 300;
  m.ground = [](float, float) { return 0.0f; };
  m.crashAt = m.start + m.forward * 2.0f;
  return m;
}

// The map of the running benchmark with its car and, once asked for, each structure.
struct MapScene {
  BenchMap map;
  std::unique_ptr<Car> car;
  std::unique_ptr<TreeWorld> tree;
  std::unique_ptr<OctreeWorld> octree;
  template <class World>
  World& Get();
};
template <>
TreeWorld& MapScene::Get<TreeWorld>() {
  if (!tree) (tree = std::make_unique<TreeWorld>())->Build(map.triangles), tree->Attach(*car);
  return *tree;
}
template <>
OctreeWorld& MapScene::Get<OctreeWorld>() {
  if (!octree) (octree = std::make_unique<OctreeWorld>())->Build(map.triangles), octree->Attach(*car);
  return *octree;
}

MapScene* SceneFor(benchmark::State& state, const std::string& name) {
  static std::unique_ptr<MapScene> current;
  std::string error;
  const BenchCar* car = ExampleCar(error);
  if (!car) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  if (!current || current->map.name != name) {
    current.reset();
    current = std::make_unique<MapScene>();
    current->map = MakeMap(name);
    if (current->map.triangles.empty()) {
      state.SkipWithError("map not readable");
      current.reset();
      return nullptr;
    }
    current->car = std::make_unique<Car>(*car, current->map);
  }
  return current.get();
}

template <class World>
void Build(benchmark::State& state, std::string name, int threads) {
  MapScene* s = SceneFor(state, name);
  if (!s) return;
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  World w;
  for (auto _ : state) w.Build(s->map.triangles);
  const double n = static_cast<double>(s->map.triangles.size());
  state.counters["triangles"] = n;
  state.counters["nodes"] = static_cast<double>(w.nodes());
  state.counters["MB"] = w.bytes() / 1e6;
  state.counters["bytes_per_tri"] = w.bytes() / n;
}

enum class Motion { Resting, Driving, Crashing };

template <class World>
void Pass(benchmark::State& state, std::string name, Motion motion) {
  MapScene* s = SceneFor(state, name);
  if (!s) return;
  World& w = s->Get<World>();
  Car& car = *s->car;
  const BenchMap& m = s->map;
  const Vec3 start = car.rest.empty() ? Vec3(0) : m.start;
  float travelled = 0;
  int hard = 0;
  for (auto _ : state) {
    Vec3 shift(0), move(0, -0.001f, 0);
    if (motion == Motion::Driving) {  // 20 m/s along the street, the origin following the car
      const Vec3 at = start + m.forward * travelled;
      shift = at - start + Vec3(0, m.ground(at.x, at.z) - start.y, 0);
      move += m.forward * 0.02f;
      travelled = travelled + 0.02f < m.driveLength ? travelled + 0.02f : 0;
    } else if (motion == Motion::Crashing && m.crashIntoWall) {  // the front 1 cm short of the wall
      shift = Vec3(m.crashAt.x, start.y, m.crashAt.z - car.front - 0.01f) - start;
      move += m.forward * 0.02f;
    } else if (motion == Motion::Crashing) {  // 1 cm above the ground, falling 2 cm in the step
      shift = Vec3(m.crashAt.x, m.ground(m.crashAt.x, m.crashAt.z) + 0.01f, m.crashAt.z) - start;
      move = Vec3(0, -0.02f, 0.01f);
    }
    const Vec3 offset = -(start + shift);
    car.Pose(shift, move, offset);
    hard = w.Solve(car, offset);
  }
  const auto& st = w.stats();
  state.counters["triangles"] = static_cast<double>(m.triangles.size());
  state.counters["groups"] = static_cast<double>(car.groups.size());
  state.counters["tri_tests"] = static_cast<double>(st.trianglesTested);
  state.counters["segment_tests"] = static_cast<double>(st.segmentsTested);
  state.counters["hits"] = static_cast<double>(st.hits);
  state.counters["hard_hits"] = hard;
  int tyres = 0;
  for (uint8_t c : car.IsNowCollided) tyres += c;
  state.counters["tyre_contacts"] = tyres;
}

void RestoreOnly(benchmark::State& state) {
  MapScene* s = SceneFor(state, "example_city");
  if (!s) return;
  for (auto _ : state) {
    s->car->Pose(Vec3(0), Vec3(0, -0.001f, 0), -s->map.start);
    benchmark::ClobberMemory();
  }
}

template <class World>
void RegisterMap(const std::string& map, bool large) {
  const std::string base = map + "/" + World::kName;
  for (int threads : {1, 4}) {
    if (threads == 4 && std::string(World::kName) == "octree") continue;  // its build is serial
    benchmark::RegisterBenchmark(("CollisionBuild/" + base + "/threads:" + std::to_string(threads)).c_str(),
                                 Build<World>, map, threads)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(large ? 2 : 10)
        ->UseRealTime();
  }
  const std::pair<const char*, Motion> motions[] = {
      {"resting", Motion::Resting}, {"driving", Motion::Driving}, {"crashing", Motion::Crashing}};
  for (const auto& [label, motion] : motions)
    benchmark::RegisterBenchmark(("CollisionPass/" + base + "/" + label).c_str(), Pass<World>, map, motion)
        ->Unit(benchmark::kMicrosecond);
}

const bool registered = [] {
  benchmark::RegisterBenchmark("CollisionPass_RestoreOnly", RestoreOnly)->Unit(benchmark::kMicrosecond);
  std::vector<std::string> maps = {"example_city"};
  for (const char* kind : {"city_", "terrain_"})
    for (const char* size : {"5k", "57k", "200k", "1M", "2M"}) maps.push_back(std::string(kind) + size);
  for (const auto& m : maps) {
    const bool large = m.back() == 'M';
    RegisterMap<TreeWorld>(m, large);
    RegisterMap<OctreeWorld>(m, large);
  }
  return true;
}();

}  // namespace
