/*
 * Builds a test car in memory, or reads one from a mod folder, and hands it to the solver side as
 * plain record lists. MakeSampleCar lays out vertices, then springs, then wheels, and later steps
 * find earlier records by their list index, so the order of appending matters. InstallSampleCar
 * copies such a car into the springs controller's static lists, which LoadCarModRecords also uses
 * as its channel and leaves cleared. GroundPlaneCollision works on the running solver's arrays
 * instead, and LowestTyreY gives a ground height from the records.
 */
#include "softbody/testing/sample_car_frame.h"

#include <algorithm>
#include <cmath>

#include <chrono>
#include <thread>

#include "carmods/soft_body_model_loader.h"
#include "carmods/soft_body_wheel_builder.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "mods/folder_path.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "softbody/soft_body_solver.h"

using eng::Vec3;

SampleCar MakeSampleCar(const SampleCarOptions& o) {
  SampleCar car;
  // At least two points per axis keep the divisions by nx - 1, ny - 1 and nz - 1 away from zero.
  // The defaults give 6 x 4 x 14 points.
  const int nx = std::max(2, static_cast<int>(std::lround(o.width / o.spacing)) + 1);
  const int ny = std::max(2, static_cast<int>(std::lround(o.height / o.spacing)) + 1);
  const int nz = std::max(2, static_cast<int>(std::lround(o.length / o.spacing)) + 1);
  // The pitch is recomputed from the rounded counts, so the lattice spans the requested size
  // exactly: width 1.0 at spacing 0.3 gives 4 points 0.333 apart.
  const float sx = o.width / (nx - 1), sy = o.height / (ny - 1), sz = o.length / (nz - 1);
  // Must match the nesting of the loop below, x fastest and z slowest, because its result is used
  // as an index into car.vertices.
  auto idx = [&](int x, int y, int z) { return (z * ny + y) * nx + x; };
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) {
        auto v = std::make_shared<SoftBodyVertex2>();
        v->Position = Vec3(x * sx - o.width / 2, o.floorHeight + y * sy, z * sz - o.length / 2);
        v->Mass = o.vertexMass;
        v->Friction = 200;
        car.vertices.push_back(v);
      }
  // Springs grouped by their first vertex: 13 forward neighbours of the 26.
  std::vector<std::pair<int, int>> edges;
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x)
        for (int dz = -1; dz <= 1; ++dz)
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int key = (dz * 3 + dy) * 3 + dx;
              // Opposite offsets have opposite keys, so keeping the positive ones makes each pair
              // once and drops the vertex itself: (-1, 1, 0) has key 2 and is kept, (1, -1, 0) has
              // -2 and is skipped.
              if (key <= 0) continue;
              const int X = x + dx, Y = y + dy, Z = z + dz;
              if (X < 0 || Y < 0 || Z < 0 || X >= nx || Y >= ny || Z >= nz) continue;
              edges.emplace_back(idx(x, y, z), idx(X, Y, Z));
            }
  // Hubs: one point outside each floor corner column, braced to the four nearest lattice points.
  struct Hub {
    int outer, inner;
  };
  std::vector<Hub> hubs;
  const int axleZ[2] = {1, nz - 2};
  for (int zi = 0; zi < 2; ++zi)
    for (int side = 0; side < 2; ++side) {
      const int x = side == 0 ? 0 : nx - 1, z = axleZ[zi];
      const int inner = idx(x, 0, z);
      auto hub = std::make_shared<SoftBodyVertex2>();
      const float out = side == 0 ? -0.2f : 0.2f;
      hub->Position = car.vertices[inner]->Position + Vec3(out, 0, 0);
      hub->Mass = o.vertexMass;
      hub->Friction = 200;
      hub->isCollision = false;
      const int h = static_cast<int>(car.vertices.size());
      car.vertices.push_back(hub);
      // The braces reach two heights and three z positions in the side plane, and the hub lies
      // outside that plane, so they hold it in all three directions.
      for (int n : {inner, idx(x, 1, z), idx(x, 0, z - 1), idx(x, 0, z + 1), idx(x, 1, z - 1), idx(x, 1, z + 1)})
        edges.emplace_back(h, n);
      hubs.push_back({h, inner});
    }
  // Taken after the hubs and before the wheels, so hub points count as frame: 336 + 4 = 340 with
  // the defaults.
  car.frameVertexCount = static_cast<int>(car.vertices.size());

  std::vector<std::pair<int, int>> ordered = edges;
  if (o.interleavedOrder) {
    // Eight streams read round-robin: neighbours in the list come from distant parts of the frame.
    const size_t lanes = 32, n = edges.size(), chunk = (n + lanes - 1) / lanes;
    ordered.clear();
    for (size_t i = 0; i < chunk; ++i)
      for (size_t l = 0; l < lanes; ++l)
        if (l * chunk + i < n) ordered.push_back(edges[l * chunk + i]);
  }
  for (auto [a, b] : ordered) {
    auto s = std::make_shared<SoftBodySpring2>();
    s->VertexA = car.vertices[a].get();
    s->VertexB = car.vertices[b].get();
    s->Spring = 200000;
    s->IDInGlobalList = static_cast<int>(car.springs.size());
    car.springs.push_back(s);
  }
  car.frameSpringCount = static_cast<int>(car.springs.size());

  const eng::Mat4 identity(1.0f);
  for (size_t w = 0; w < hubs.size(); ++w) {
    // These pointers survive the push_back calls below, since the list holds shared pointers and
    // growing it does not move the records.
    SoftBodyVertex2* p1 = car.vertices[hubs[w].outer].get();
    SoftBodyVertex2* p2 = car.vertices[hubs[w].inner].get();
    SoftBodyWheelParams prm;
    // Hubs were added axle by axle, so 0 and 1 sit at z = 1, while 2 and 3 sit at z = nz - 2 and
    // take the torque and handbrake.
    prm.torqueRatio = w < 2 ? 0 : o.torqueRatio;
    prm.brakeRatio = 1;
    prm.handbrakeRatio = w < 2 ? 0 : 1;
    SoftBodyGeneratedWheel gw = GenerateSoftBodyWheel(identity, p1->Position, p2->Position, p1, p2, prm);
    for (auto& v : gw.vertices) car.vertices.push_back(v);
    for (auto& s : gw.springs) car.springs.push_back(s);
    car.wheels.push_back(std::make_shared<SoftBodyWheelDef>(gw.def));
  }
  // Runs after the wheels are appended, so wheel vertices too get an ID equal to their list index.
  for (size_t i = 0; i < car.vertices.size(); ++i) car.vertices[i]->IDInGlobalList = static_cast<int>(i);
  // The three markers share one x column: front differs from centre only in z and up only in y, so
  // the two differences are perpendicular.
  car.centerVertex = idx(nx / 2, 0, nz / 2);
  car.frontVertex = idx(nx / 2, 0, nz - 1);
  car.upVertex = idx(nx / 2, ny - 1, nz / 2);
  return car;
}

void InstallSampleCar(const SampleCar& car) {
  using C = SoftBodyShaderSpringsController;
  C::ClearShared();
  // The lists copy shared pointers, so the car and the controller refer to the same vertex
  // records, and a change through one shows in the other.
  C::SoftBodyVerticesStatic = car.vertices;
  C::SoftBodySpringsStatic = car.springs;
  C::SoftBodyWheelsStatic = car.wheels;
  C::orientationCenterVertexID = car.centerVertex;
  C::orientationFrontVertexID = car.frontVertex;
  C::orientationUpVertexID = car.upVertex;
}

void GroundPlaneCollision(void* ctx, SoftBodySolver& solver, float /*dt*/) {
  // Solver positions carry OffsetVector, so the world height is shifted by it before comparing:
  // plane 0 with an offset of 2 is tested at y = 2.
  const float plane = (ctx ? *static_cast<const float*>(ctx) : 0.0f) + solver.OffsetVector.y;
  const int n = solver.vertexCount();
  for (int i = 0; i < n; ++i) {
    if (!solver.IsWithCollision[i]) continue;
    Vec3& p = solver.Position[i];
    if (p.y >= plane) continue;
    p.y = plane;
    // Restoring x and z cancels the slide made during the step. Other materials are only lifted
    // and keep their sideways motion, and they do not set IsNowCollided here.
    if (solver.MaterialType[i] == 1) {
      p.x = solver.SavedPosition[i].x;
      p.z = solver.SavedPosition[i].z;
      solver.IsNowCollided[i] = 1;
    }
  }
}

bool LoadCarModRecords(const std::string& folder, SampleCar& out) {
  using C = SoftBodyShaderSpringsController;
  // Kept so that the caller's world is current again on return, after the temporary one has been
  // destroyed at the end of the block.
  eng::World* previous = eng::World::Current();
  bool ok = false;
  {
    eng::World world;
    eng::World::SetCurrent(&world);
    eng::GameObject* car = world.CreateObject("car");
    car->transform()->Rotate(eng::Vec3(1, 0, 0), -90);  // as the spawn point turns the car root
    car->AddComponent<SoftBodyPBDController>();
    car->AddComponent<C>();
    auto* loader = car->AddComponent<SoftBodyModelLoader>();
    loader->Init();
    loader->folder = FolderPath::MakeDefault(folder);
    loader->Load();
    // Updating the world lets the load progress. There is no time limit, so the call blocks until
    // the loader stops reporting that it is loading.
    while (loader->loading()) {
      world.RunUpdate();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ok = SoftBodyModelLoader::IsLoaded;
    // Clears whatever the caller passed in, even when the load failed. The records must be copied
    // out before ClearShared below empties the shared lists.
    out = SampleCar{};
    out.vertices = C::SoftBodyVerticesStatic;
    out.springs = C::SoftBodySpringsStatic;
    out.wheels = C::SoftBodyWheelsStatic;
    out.breakGroups = C::BreakEdgesGroupsList;
    out.breakByPairs = C::BreakGroupByBreakGroupsList;
    out.centerVertex = C::orientationCenterVertexID;
    out.frontVertex = C::orientationFrontVertexID;
    out.upVertex = C::orientationUpVertexID;
    SoftBodyModelLoader::IsLoaded = false;
    world.Clear();
    C::ClearShared();
  }
  eng::World::SetCurrent(previous);
  return ok;
}

float LowestTyreY(const SampleCar& car) {
  // Returned unchanged when the car has no rubber vertex, so a caller must not take 1e30 for a
  // ground height.
  float y = 1e30f;
  for (const auto& v : car.vertices)
    if (v->MaterialType == VertexMaterialTypeEnum::Rubber) y = std::min(y, v->Position.y);
  return y;
}
