// The collision pass of one solver step: the generated car against the generated city, resting on a
// street, driving along it at 20 m/s under a floating origin, and driving into a building wall. Each
// iteration restores the car's start-of-step and moved positions (a rigid pose, the body sinking 1 mm
// in the step) and runs the pass; BM_CollisionPass_RestoreOnly times the restore alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

#include "car_fixture.h"
#include "softbody/world_collisions.h"

using eng::Vec3;

namespace {

struct Scene {
  BenchCar car = MakeBenchCar();
  SoftBodyCollisionOctree tree;
  SoftBodyWorldCollisions collisions;
  std::vector<Vec3> Position, SavedPosition, Velocity;
  std::vector<float> Friction;
  std::vector<uint8_t> IsWithCollision, MaterialType, IsNowCollided;
  std::vector<Vec3> NowCollidedSurfaceNormal, NowCollidedSpeedDirectionBySurfaceVector;
  std::vector<int32_t> NowCollidedSurfaceType;

  Scene() {
    tree.Build(MakeBenchCity());
    const size_t n = car.positions.size();
    Position = SavedPosition = car.positions;
    Velocity.assign(n, Vec3(0));
    Friction.resize(n);
    MaterialType = car.rubber;
    for (size_t i = 0; i < n; ++i) Friction[i] = car.rubber[i] ? 1.0f : 0.08f;
    IsWithCollision.assign(n, 1);
    IsNowCollided.assign(n, 0);
    NowCollidedSurfaceNormal.assign(n, Vec3(0));
    NowCollidedSpeedDirectionBySurfaceVector.assign(n, Vec3(0));
    NowCollidedSurfaceType.assign(n, 3);
    std::vector<SoftBodyVerticesGroupCollider> groups;
    for (const auto& ids : car.partVertices)
      SoftBodyVerticesGroupCollider::AddNewSoftBodyVerticesGroupCollider(car.positions, ids, groups);
    collisions.SetGroups(std::move(groups), static_cast<int32_t>(n));
    collisions.SetTree(&tree);
  }

  // The car's rigid pose for a step: start at world `at`, move by `move`; solver = world + offset.
  void Pose(const Vec3& at, const Vec3& move, const Vec3& offset) {
    const Vec3 lift(0, -0.0059f, 0);  // lowest tyre vertices 0.1 mm above the ground
    for (size_t i = 0; i < Position.size(); ++i) {
      SavedPosition[i] = car.positions[i] + at + lift + offset;
      Position[i] = SavedPosition[i] + move;
      Velocity[i] = move * 1000.0f;
      IsNowCollided[i] = 0;
    }
  }
  int Pass(const Vec3& offset) { return collisions.MeshColliderConstraintsSolve(SoftBodyCollisionVertices::Of(*this), offset); }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

void Report(benchmark::State& state, Scene& s, int hard) {
  const auto& st = s.collisions.stats;
  state.counters["vertices"] = static_cast<double>(s.Position.size());
  state.counters["groups"] = static_cast<double>(s.collisions.groups().size());
  state.counters["world_triangles"] = static_cast<double>(s.tree.triangles().size());
  state.counters["tri_tests"] = static_cast<double>(st.trianglesTested);
  state.counters["segment_tests"] = static_cast<double>(st.segmentsTested);
  state.counters["hits"] = static_cast<double>(st.hits);
  state.counters["hard_hits"] = hard;
  int tyres = 0;
  for (uint8_t c : s.IsNowCollided) tyres += c;
  state.counters["tyre_contacts"] = tyres;
}

void BM_CollisionPass_Resting(benchmark::State& state) {
  Scene& s = TheScene();
  const Vec3 at(25, 0, 100), offset = -at;
  int hard = 0;
  for (auto _ : state) {
    s.Pose(at, Vec3(0, -0.001f, 0), offset);
    hard = s.Pass(offset);
  }
  Report(state, s, hard);
}
BENCHMARK(BM_CollisionPass_Resting)->Unit(benchmark::kMicrosecond);

void BM_CollisionPass_Driving(benchmark::State& state) {
  Scene& s = TheScene();
  float z = -700;
  int hard = 0;
  for (auto _ : state) {
    const Vec3 at(25, 0, z), offset = -at;  // the floating origin follows the car
    s.Pose(at, Vec3(0, -0.001f, 0.02f), offset);
    hard = s.Pass(offset);
    z = z < 700 ? z + 0.02f : -700;
  }
  Report(state, s, hard);
}
BENCHMARK(BM_CollisionPass_Driving)->Unit(benchmark::kMicrosecond);

void BM_CollisionPass_IntoWall(benchmark::State& state) {
  Scene& s = TheScene();
  // The building of the block at x and z in [30, 80] has its south wall at z = 36; the car drives
  // north into it at 20 m/s, its front 1 cm short of the wall at the start of the step.
  const Vec3 at(55, 0, 36 - 2.1f - 0.01f), offset = -at;
  int hard = 0;
  for (auto _ : state) {
    s.Pose(at, Vec3(0, -0.001f, 0.02f), offset);
    hard = s.Pass(offset);
  }
  Report(state, s, hard);
}
BENCHMARK(BM_CollisionPass_IntoWall)->Unit(benchmark::kMicrosecond);

void BM_CollisionPass_RestoreOnly(benchmark::State& state) {
  Scene& s = TheScene();
  const Vec3 at(25, 0, 100), offset = -at;
  for (auto _ : state) {
    s.Pose(at, Vec3(0, -0.001f, 0), offset);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CollisionPass_RestoreOnly)->Unit(benchmark::kMicrosecond);

void BM_CollisionTree_BuildCity(benchmark::State& state) {
  const auto city = MakeBenchCity();
  SoftBodyCollisionOctree tree;
  for (auto _ : state) tree.Build(city);
  state.counters["world_triangles"] = static_cast<double>(city.size());
  state.counters["nodes"] = static_cast<double>(tree.nodes().size());
  state.counters["leaf_entries"] = static_cast<double>(tree.refs().size());
}
BENCHMARK(BM_CollisionTree_BuildCity)->Unit(benchmark::kMillisecond);

}  // namespace
