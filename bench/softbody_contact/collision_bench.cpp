// The collision pass of one solver step: a car against a city, resting on the ground, driving through
// the city at 20 m/s under a floating origin, and (generated city) driving into a building wall. Two
// worlds: the example car on the example city map at its spawn marker (argument 0) and the larger
// generated car in the generated 1.5 km city (argument 1). Each iteration restores the car's
// start-of-step and moved positions (a rigid pose whose lowest vertex starts 0.1 mm above the ground and
// sinks 1 mm in the step) and runs the pass; BM_CollisionPass_RestoreOnly times the restore alone.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <memory>

#include "car_fixture.h"
#include "example_fixture.h"
#include "softbody/soft_body_geometry.h"
#include "softbody/world_collisions.h"

using eng::Vec3;
namespace geo = SoftBodyFromPointToTriangle;

namespace {

// Height of the highest upward-facing triangle under (x, z) no higher than `below`; -FLT_MAX if none.
float GroundHeight(const std::vector<SoftBodyMeshCollider::Triangle>& tris, float x, float z, float below) {
  float best = -FLT_MAX;
  for (const auto& t : tris) {
    const Vec3 n = geo::Cross(t.VertexID2 - t.VertexID1, t.VertexID3 - t.VertexID1);
    if (!(n.y > 0.5f * std::sqrt(geo::Dot(n, n)))) continue;
    auto side = [&](const Vec3& a, const Vec3& b) { return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x); };
    const float s1 = side(t.VertexID1, t.VertexID2), s2 = side(t.VertexID2, t.VertexID3), s3 = side(t.VertexID3, t.VertexID1);
    if (!((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))) continue;
    const float y = t.VertexID1.y - (n.x * (x - t.VertexID1.x) + n.z * (z - t.VertexID1.z)) / n.y;
    if (y <= below && y > best) best = y;
  }
  return best;
}

struct Scene {
  SoftBodyCollisionTree tree;
  SoftBodyWorldCollisions collisions;
  std::vector<Vec3> rest;  // the car's start pose in world space
  Vec3 start{0}, forward{0, 0, 1};
  std::vector<Vec3> Position, SavedPosition, Velocity;
  std::vector<float> Friction;
  std::vector<uint8_t> IsWithCollision, MaterialType, IsNowCollided;
  std::vector<Vec3> NowCollidedSurfaceNormal, NowCollidedSpeedDirectionBySurfaceVector;
  std::vector<int32_t> NowCollidedSurfaceType;

  // The car turned to `dir` and standing at `at` (x, z) on the ground below at.y + 2.
  std::vector<SoftBodyMeshCollider::Triangle> world;
  Scene(const BenchCar& car, std::vector<SoftBodyMeshCollider::Triangle> triangles, Vec3 at, Vec3 dir)
      : forward(dir), world(std::move(triangles)) {
    const float ground = GroundHeight(world, at.x, at.z, at.y + 2);
    tree.Build(world);
    const eng::Quat yaw = eng::LookRotation(dir, Vec3(0, 1, 0));
    float low = FLT_MAX;
    for (const Vec3& p : car.positions) low = std::min(low, p.y);
    start = Vec3(at.x, (ground > -FLT_MAX ? ground : 0) - low + 0.0001f, at.z);
    for (const Vec3& p : car.positions) rest.push_back(start + yaw * p);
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
    std::vector<SoftBodyVerticesGroupCollider> groups;
    for (const auto& ids : car.partVertices)
      SoftBodyVerticesGroupCollider::AddNewSoftBodyVerticesGroupCollider(rest, ids, groups);
    collisions.SetGroups(std::move(groups), static_cast<int32_t>(n));
    collisions.SetTree(&tree);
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
  int Pass(const Vec3& offset) { return collisions.MeshColliderConstraintsSolve(SoftBodyCollisionVertices::Of(*this), offset); }
};

// Null when the example mods cannot be read.
Scene* SceneFor(benchmark::State& state) {
  static std::unique_ptr<Scene> scenes[2];
  static std::string error;
  const int which = static_cast<int>(state.range(0));
  if (!scenes[which] && error.empty()) {
    if (which == 1) {
      scenes[1] = std::make_unique<Scene>(MakeBenchCar(), MakeBenchCity(), Vec3(25, 0, 100), Vec3(0, 0, 1));
    } else {
      BenchCar car;
      ExampleCity city;
      if (LoadExampleCar(ExampleCarFolder(), car, error) && LoadExampleCity(ExampleCityFolder(), city, error))
        scenes[0] = std::make_unique<Scene>(car, std::move(city.triangles), city.spawn, city.forward);
      else if (error.empty())
        error = "example mods not readable";
    }
  }
  if (!scenes[which]) state.SkipWithError(error.c_str());
  state.SetLabel(which == 0 ? "example car, example city" : "generated car, generated city");
  return scenes[which].get();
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
  Scene* s = SceneFor(state);
  if (!s) return;
  const Vec3 offset = -s->start;
  int hard = 0;
  for (auto _ : state) {
    s->Pose(Vec3(0), Vec3(0, -0.001f, 0), offset);
    hard = s->Pass(offset);
  }
  Report(state, *s, hard);
}
BENCHMARK(BM_CollisionPass_Resting)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CollisionPass_Driving(benchmark::State& state) {
  Scene* s = SceneFor(state);
  if (!s) return;
  float travelled = 0;
  int hard = 0;
  for (auto _ : state) {
    const Vec3 shift = s->forward * travelled, offset = -(s->start + shift);  // the origin follows the car
    s->Pose(shift, Vec3(0, -0.001f, 0) + s->forward * 0.02f, offset);
    hard = s->Pass(offset);
    travelled = travelled < 400 ? travelled + 0.02f : 0;
  }
  Report(state, *s, hard);
}
BENCHMARK(BM_CollisionPass_Driving)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CollisionPass_IntoWall(benchmark::State& state) {
  Scene* s = SceneFor(state);
  if (!s) return;
  // Generated city: the building of the block at x and z in [30, 80] has its south wall at z = 36; the
  // car (front 2.1 m ahead of its root) drives north into it, 1 cm short of the wall at the start.
  const Vec3 shift = Vec3(55, 0, 36 - 2.1f - 0.01f) - s->start, offset = -(s->start + shift);
  int hard = 0;
  for (auto _ : state) {
    s->Pose(shift, Vec3(0, -0.001f, 0.02f), offset);
    hard = s->Pass(offset);
  }
  Report(state, *s, hard);
}
BENCHMARK(BM_CollisionPass_IntoWall)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CollisionPass_RestoreOnly(benchmark::State& state) {
  Scene* s = SceneFor(state);
  if (!s) return;
  for (auto _ : state) {
    s->Pose(Vec3(0), Vec3(0, -0.001f, 0), -s->start);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CollisionPass_RestoreOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CollisionTree_Build(benchmark::State& state) {
  Scene* s = SceneFor(state);
  if (!s) return;
  const auto& triangles = s->world;
  SoftBodyCollisionTree tree;
  for (auto _ : state) tree.Build(triangles);
  state.counters["world_triangles"] = static_cast<double>(triangles.size());
  state.counters["nodes"] = static_cast<double>(tree.nodes().size());
}
BENCHMARK(BM_CollisionTree_Build)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
