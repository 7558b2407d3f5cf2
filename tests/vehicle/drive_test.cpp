// The example car's frame (every body part, through the loader's frame reader) on an asphalt floor,
// driven by the engine through the solver: it rests on its wheels, accelerates under throttle, turns
// with the steering, and stops under the brake. Engine and wheels run as the game runs them: the
// physics update every 0.02 s, the solver's 20 steps in between, the wheels' frame update after them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numeric>
#include <sstream>

#include "carmods/car_body_sections.h"
#include "carmods/soft_body_model_loader.h"
#include "carmods/vehicle_setup.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "mods/mod_log.h"
#include "softbody/collision_tree.h"
#include "softbody/soft_body_mesh_collider.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "softbody/world_collisions.h"
#include "softbody/world_collisions_hook.h"
#include "ui/menuoptions.h"
#include "vehicle/soft_body_engine.h"
#include "vehicle/soft_body_wheel.h"
#include "vehicle/vehicle_gate.h"

using eng::Vec3;
using C = SoftBodyShaderSpringsController;

namespace {

const std::string kCar = std::string(SOFTCAR_SOURCE_DIR) + "/assets/Mods/Cars/CarModExample/";

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct DriveTest : ::testing::Test {
  eng::World world;
  SoftBodyModelLoader* loader = nullptr;
  SoftBodyEngine* engine = nullptr;
  std::vector<SoftBodyWheel*> wheels;
  SoftBodySolver solver;
  SoftBodyCollisionTree tree;
  std::vector<SoftBodyMeshCollider::Triangle> floorTriangles;
  SoftBodyWorldCollisions collisions;
  long steps = 0;
  float floorY = 0;

  void SetUp() override {
    eng::World::SetCurrent(&world);
    ModLog::Clear();
    menuoptions::gear = 0;
    menuoptions::rulen = 0;  // arcade steering: narrower with speed
    eng::GameObject* car = world.CreateObject("car");
    // The car root turned as the spawn point turns it, so the z-up car files stand upright.
    car->transform()->Rotate(Vec3(1, 0, 0), -90);
    loader = car->AddComponent<SoftBodyModelLoader>();
    loader->ClearForLoad();
    loader->carRootMatrix = car->transform()->localToWorldMatrix();
    const char* parts[] = {"body",
                           "hood",
                           "bumper_front",
                           "bumper_back",
                           "trunk",
                           "fender_left",
                           "fender_right",
                           "door_front_left",
                           "door_front_right",
                           "door_back_left",
                           "door_back_right",
                           "mirror_left",
                           "mirror_right"};
    for (const char* p : parts)
      ASSERT_TRUE(loader->LoadFrameText(ReadFile(kCar + p + ".qmpfrm"), p, std::string(p) + ".qmpfrm"));

    // The body's glass groups: their edges are watched from the solver build on (the body is the first
    // part, so its edge ids index the global list).
    eng::XDocument doc;
    std::string error;
    ASSERT_TRUE(doc.LoadString(ReadFile(kCar + "body.qmpfrm"), error)) << error;
    CarSectionContext ctx;
    SetGlassBreakGroups(doc.Root(), "body", C::SoftBodySpringsStatic, "body.qmpfrm", ctx);

    // Asphalt floor 2 cm below the lowest vertex, 300 m square.
    float low = 1e9f;
    for (const auto& v : C::SoftBodyVerticesStatic) low = std::min(low, v->Position.y);
    floorY = low - 0.02f;
    std::vector<Vec3> points;
    std::vector<uint32_t> indices;
    const int n = 60;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) points.push_back(Vec3(i * 5.0f - 150, floorY, j * 5.0f - 150));
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t j = 0; j < n; ++j) {
        const uint32_t a = i * (n + 1) + j;
        indices.insert(indices.end(), {a, a + 1, a + n + 1, a + n + 1, a + 1, a + n + 2});
      }
    SoftBodyMeshCollider floor;
    floor.SurfaceType = 3;
    floor.InitFromTriangles(points, indices);
    floorTriangles = floor.Triangles;
    tree.Build(floorTriangles);

    SoftBodySolverSettings st;
    st.Compliance = SoftBodyPBDController::kDefaultCompliance;
    std::vector<const SoftBodyWheelDef*> defs;
    for (auto& w : C::SoftBodyWheelsStatic) defs.push_back(w.get());
    solver.Build(C::SoftBodyVerticesStatic, C::SoftBodySpringsStatic, C::BreakEdgesGroupsList,
                 C::BreakGroupByBreakGroupsList, defs, eng::Mat4(1), st);
    collisions.SetGroups(loader->softBodyVerticesGroupColliders, solver.vertexCount());
    collisions.SetTree(&tree);
    solver.collisionFn = SoftBodyWorldCollisionsHook;
    solver.collisionCtx = &collisions;

    std::vector<eng::GameObject*> loaded;
    wheels = AddSoftBodyWheels(car, loader->loadedWheels, nullptr, loaded);
    engine = car->AddComponent<SoftBodyEngine>();
    ApplyEngineSettings(*engine, loader->engineSettings);
    engine->Init();
    engine->isUnderControl = false;
  }
  void TearDown() override {
    C::ClearShared();
    VehicleGate::IsLoaded = nullptr;
  }

  Vec3 Forward() const {
    const Vec3 f = solver.Position[C::orientationFrontVertexID] - solver.Position[C::orientationCenterVertexID];
    return glm::normalize(f);
  }
  float Heading() const {
    const Vec3 f = Forward();
    return std::atan2(f.x, f.z) * eng::kRad2Deg;
  }
  // One physics update of the engine and the solver steps up to the next one.
  void Tick() {
    const float kmh = glm::dot(Vec3(solver.Velocity[C::orientationCenterVertexID]), Forward()) * 3.6f;
    engine->SetRealSpeed(kmh);
    engine->Drive(0.02f);
    engine->WorkSteering(0.02f);
    solver.ControlV = engine->mottorq;
    solver.ControlBreak = engine->brktorq * 1.25f;
    solver.ControlHandbreak = engine->sptorq * 1.25f;
    solver.ControlH = engine->strangl / 35;
    for (int i = 0; i < 20; ++i) solver.Step();
    steps += 20;
    for (SoftBodyWheel* w : wheels)
      w->UpdateFrom(solver, solver.OffsetVector, steps, SoftBodyPBDController::kSurfaceFrictions);
  }
  void Run(float seconds, float ver, float hor = 0) {
    engine->Ver = ver;
    engine->Hor = hor;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) Tick();
  }
};

TEST_F(DriveTest, RestsAcceleratesTurnsAndStops) {
  ASSERT_EQ(wheels.size(), 4u);
  ASSERT_NE(C::orientationCenterVertexID, -1);
  Run(1.5f, 0);
  const Vec3 rest = solver.Position[C::orientationCenterVertexID];
  for (SoftBodyWheel* w : wheels) EXPECT_EQ(w->IsNowCollidedCount, 1) << "every wheel on the ground";
  EXPECT_LT(std::fabs(engine->realSpeed), 1.0f);
  float lowest = 1e9f;
  for (int i = 0; i < solver.vertexCount(); ++i) lowest = std::min(lowest, solver.Position[i].y);
  EXPECT_GT(lowest, floorY - 0.02f) << "nothing sank through the floor";

  Run(3, 1);
  EXPECT_GT(engine->realSpeed, 10) << "throttle drives the car forward";
  EXPECT_GE(engine->gear, 3) << "the automatic gearbox shifts up";
  EXPECT_GT(engine->srspd, 5);
  EXPECT_GT(glm::dot(solver.Position[C::orientationCenterVertexID] - rest, Forward()), 5.0f);

  const float heading = Heading();
  Run(1, 0.3f, 0.5f);
  const float turned = eng::DeltaAngle(heading, Heading());
  EXPECT_GT(turned, 5) << "right input turns the car to the right";
  EXPECT_LT(turned, 90);
  EXPECT_GT(engine->realSpeed, 10);

  // Full brake: the car stops (after which the automatic gearbox would take the pedal as reverse).
  float slowest = std::fabs(engine->realSpeed);
  for (int i = 0; i < 200 && slowest >= 1; ++i) {
    Run(0.02f, -1);
    EXPECT_TRUE(engine->stopsign || engine->gear <= 1);
    slowest = std::min(slowest, std::fabs(engine->realSpeed));
  }
  EXPECT_LT(slowest, 1) << "the brake stops the car within 4 s";
  for (int i = 0; i < solver.vertexCount(); ++i) ASSERT_TRUE(eng::IsFinite(Vec3(solver.Position[i])));
  for (const SoftBodySpring2* e : C::GlassBreakGroupsList.at(0)->EdgesList)
    EXPECT_FALSE(solver.springsCold[e->IDInGlobalList].isGlassBreak) << "ordinary driving breaks no glass";
}

// 50 km/h into a wall: the front dents, the windscreen's watched edges leave their band, and the frame
// holds together (nothing flies off, nothing turns to NaN).
TEST_F(DriveTest, CrashIntoAWallDentsAndBreaksTheWindscreen) {
  ASSERT_FALSE(C::GlassBreakGroupsList.empty());
  const auto& windscreen = *C::GlassBreakGroupsList[0];

  // The floor plus a wall 2 m ahead of the front, facing the car, 12 m wide and 3 m high.
  Run(0.5f, 0);
  const Vec3 f = Forward(), side = glm::normalize(glm::cross(Vec3(0, 1, 0), f));
  float front = -1e9f;
  for (int i = 0; i < solver.vertexCount(); ++i) front = std::max(front, glm::dot(Vec3(solver.Position[i]), f));
  const Vec3 base = f * (front + 2.0f) + Vec3(0, floorY, 0);
  std::vector<Vec3> points;
  std::vector<uint32_t> indices;
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 3; ++j) points.push_back(base + side * (i - 6.0f) + Vec3(0, j * 1.0f, 0));
  for (uint32_t i = 0; i < 12; ++i)
    for (uint32_t j = 0; j < 3; ++j) {
      const uint32_t a = i * 4 + j, b = a + 4;
      indices.insert(indices.end(), {a, a + 1, b, b, a + 1, b + 1});  // one winding
      indices.insert(indices.end(), {a, b, a + 1, b, b + 1, a + 1});  // and the other: the face towards the car
    }
  SoftBodyMeshCollider wall;
  wall.SurfaceType = 3;
  wall.InitFromTriangles(points, indices);
  std::vector<SoftBodyMeshCollider::Triangle> all = floorTriangles;
  all.insert(all.end(), wall.Triangles.begin(), wall.Triangles.end());
  tree.Build(all);
  collisions.SetTree(&tree);

  for (auto& v : solver.Velocity) v = SoftBodyVec3(f * (50 / 3.6f));
  Run(1.5f, 0);

  int dented = 0;
  for (int i = 0; i < solver.springCount(); ++i) {
    const auto& c = solver.springsCold[i];
    if (c.isDeformable && std::fabs(solver.RestLength(i) / c.startLength - 1) > 0.03f) ++dented;
  }
  EXPECT_GT(dented, 10) << "the front dents";
  bool broken = false;
  for (const SoftBodySpring2* e : windscreen.EdgesList) broken |= solver.springsCold[e->IDInGlobalList].isGlassBreak;
  EXPECT_TRUE(broken) << "the windscreen's group breaks";
  Vec3 centre(0);
  for (int i = 0; i < solver.vertexCount(); ++i) centre += Vec3(solver.Position[i]);
  centre /= static_cast<float>(solver.vertexCount());
  for (int i = 0; i < solver.vertexCount(); ++i) {
    ASSERT_TRUE(eng::IsFinite(Vec3(solver.Position[i])));
    ASSERT_LT(glm::distance(Vec3(solver.Position[i]), centre), 20) << "vertex " << i;
  }
}

}  // namespace
