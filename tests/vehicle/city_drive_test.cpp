// The example car driven for 30 s on the example city's collision meshes with the world-collision tree,
// and in every solver step the octree it replaced (bench/softbody_contact/octree_baseline.h) run on the
// same vertices first, its result kept aside: the tree gives the octree's contacts and positions step
// by step. The tree tests each candidate once where the octree tested a triangle once per leaf it sat
// in, and a vertex left exactly on a plane can be caught again by that second test (a rounding of a
// few micrometres); a vertex caught by one pass only is moved by its depth, so the comparison allows
// counts within 1 % and a vertex within 5 mm. Comparing two whole drives instead let such a rounding
// grow into a different path once the car was fast, without any crash. Engine and wheels run as the
// game runs them (see drive_test.cpp): the physics update every 0.02 s, 20 solver steps in between.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "bench/softbody_contact/example_fixture.h"
#include "bench/softbody_contact/octree_baseline.h"
#include "carmods/soft_body_model_loader.h"
#include "carmods/vehicle_setup.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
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

// The solver's collision hook for both passes: the octree's on a copy of the step's vertex state, then
// the tree's on the state itself, which drives the car; what the two made of the same vertices is
// compared vertex by vertex.
struct LockstepHook {
  BaselineOctreeCollisions octree;
  SoftBodyWorldCollisions* tree = nullptr;
  int64_t octreeHits = 0, treeContacts = 0, octreeContacts = 0, contactsApart = 0;
  float farthest = 0;  // metres between the passes' results for one vertex, the most seen

  static void Run(void* ctx, SoftBodySolver& s, float dt) {
    auto* h = static_cast<LockstepHook*>(ctx);
    const auto position = s.Position;
    const auto collided = s.IsNowCollided;
    const auto normal = s.NowCollidedSurfaceNormal;
    const auto along = s.NowCollidedSpeedDirectionBySurfaceVector;
    const auto surface = s.NowCollidedSurfaceType;
    const int big = s.bigCollisionVerticesCount;
    h->octree.MeshColliderConstraintsSolve(SoftBodyCollisionVertices::Of(s), s.OffsetVector);
    h->octreeHits += h->octree.stats.hits;
    const auto octreePosition = s.Position;
    const auto octreeCollided = s.IsNowCollided;
    s.Position = position;
    s.IsNowCollided = collided;
    s.NowCollidedSurfaceNormal = normal;
    s.NowCollidedSpeedDirectionBySurfaceVector = along;
    s.NowCollidedSurfaceType = surface;
    s.bigCollisionVerticesCount = big;
    SoftBodyWorldCollisionsHook(h->tree, s, dt);
    for (int k = 0; k < s.vertexCount(); ++k) {
      h->farthest = std::max(h->farthest, glm::distance(Vec3(s.Position[k]), Vec3(octreePosition[k])));
      h->treeContacts += s.IsNowCollided[k] != 0;
      h->octreeContacts += octreeCollided[k] != 0;
      h->contactsApart += (s.IsNowCollided[k] != 0) != (octreeCollided[k] != 0);
    }
  }
};

// Throttle and steering held for a time.
struct Segment {
  float seconds, ver, hor;
};

struct Sample {
  Vec3 centre{0};
  int64_t hits = 0, octreeHits = 0, contacts = 0, octreeContacts = 0, contactsApart = 0;
  float farthest = 0;
  bool nan = false;
};

// The city's triangles, read once.
const ExampleCity& City() {
  static ExampleCity city;
  static std::string error;
  static bool read = LoadExampleCity(ExampleCityFolder(), city, error);
  EXPECT_TRUE(read) << error;
  return city;
}

struct CityDrive : ::testing::Test {
  eng::World world;
  SoftBodyModelLoader* loader = nullptr;
  SoftBodyEngine* engine = nullptr;
  std::vector<SoftBodyWheel*> wheels;
  eng::GameObject* car = nullptr;
  std::unique_ptr<SoftBodySolver> owned;
  SoftBodySolver* solver = nullptr;
  long steps = 0;

  // The car at the city's spawn marker, heading along it.
  void LoadCar() {
    eng::World::SetCurrent(&world);
    ModLog::Clear();
    menuoptions::gear = 0;
    menuoptions::rulen = 0;
    car = world.CreateObject("car");
    car->transform()->SetPosition(City().spawn);
    car->transform()->SetRotation(eng::LookRotation(City().forward, Vec3(0, 1, 0)) *
                                  eng::AngleAxis(-90, Vec3(1, 0, 0)));
    loader = car->AddComponent<SoftBodyModelLoader>();
    loader->ClearForLoad();
    loader->carRootMatrix = car->transform()->localToWorldMatrix();
    for (const char* p :
         {"body", "hood", "bumper_front", "bumper_back", "trunk", "fender_left", "fender_right", "door_front_left",
          "door_front_right", "door_back_left", "door_back_right", "mirror_left", "mirror_right"})
      ASSERT_TRUE(loader->LoadFrameText(ReadFile(kCar + p + ".qmpfrm"), p, std::string(p) + ".qmpfrm"));
    SoftBodySolverSettings st;
    st.Compliance = SoftBodyPBDController::kDefaultCompliance;
    std::vector<const SoftBodyWheelDef*> defs;
    for (auto& w : C::SoftBodyWheelsStatic) defs.push_back(w.get());
    owned = std::make_unique<SoftBodySolver>();
    solver = owned.get();
    solver->Build(C::SoftBodyVerticesStatic, C::SoftBodySpringsStatic, C::BreakEdgesGroupsList,
                  C::BreakGroupByBreakGroupsList, defs, eng::Mat4(1), st);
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
    return glm::normalize(
        Vec3(solver->Position[C::orientationFrontVertexID] - solver->Position[C::orientationCenterVertexID]));
  }
  void Tick() {
    const float kmh = glm::dot(Vec3(solver->Velocity[C::orientationCenterVertexID]), Forward()) * 3.6f;
    engine->SetRealSpeed(kmh);
    engine->Drive(0.02f);
    engine->WorkSteering(0.02f);
    solver->ControlV = engine->mottorq;
    solver->ControlBreak = engine->brktorq * 1.25f;
    solver->ControlHandbreak = engine->sptorq * 1.25f;
    solver->ControlH = engine->strangl / 35;
    for (int i = 0; i < 20; ++i) solver->Step();
    steps += 20;
    for (SoftBodyWheel* w : wheels)
      w->UpdateFrom(*solver, solver->OffsetVector, steps, SoftBodyPBDController::kSurfaceFrictions);
  }

  // Drives the segments, both passes in every step, sampling every 0.5 s.
  std::vector<Sample> Drive(const std::vector<Segment>& drive) {
    LoadCar();
    SoftBodyCollisionTree tree;
    SoftBodyWorldCollisions collisions;
    BaselineOctree oldTree;
    LockstepHook hook;
    oldTree.Build(City().triangles);
    std::vector<SoftBodyVerticesGroupCollider> groups = loader->softBodyVerticesGroupColliders;
    hook.octree.Set(&oldTree, std::move(groups));
    tree.Build(City().triangles);
    collisions.SetGroups(loader->softBodyVerticesGroupColliders, solver->vertexCount());
    collisions.SetTree(&tree);
    hook.tree = &collisions;
    solver->collisionFn = LockstepHook::Run;
    solver->collisionCtx = &hook;
    std::vector<Sample> out;
    int tick = 0;
    for (const Segment& s : drive) {
      engine->Ver = s.ver;
      engine->Hor = s.hor;
      for (int i = 0; i < static_cast<int>(s.seconds / 0.02f + 0.5f); ++i, ++tick) {
        Tick();
        if (tick % 25 != 24) continue;
        Sample m;
        m.centre = Vec3(solver->Position[C::orientationCenterVertexID]);
        m.hits = collisions.total.hits;
        m.octreeHits = hook.octreeHits;
        m.contacts = hook.treeContacts;
        m.octreeContacts = hook.octreeContacts;
        m.contactsApart = hook.contactsApart;
        m.farthest = hook.farthest;
        for (int k = 0; k < solver->vertexCount(); ++k) m.nan |= !eng::IsFinite(Vec3(solver->Position[k]));
        out.push_back(m);
      }
    }
    world.DestroyImmediate(car);
    TearDown();
    steps = 0;
    return out;
  }
};

bool Within(double a, double b, double share, double slack) {
  return std::abs(a - b) <= share * std::max(a, b) + slack;
}

}  // namespace

TEST_F(CityDrive, TreeGivesTheOctreesContactsInEveryStep) {
  struct Case {
    const char* what;
    std::vector<Segment> drive;
  };
  const Case cases[] = {
      {"down the street, brake, pull away, brake",
       {{0.5f, 0, 0},
        {5.5f, 1, 0},
        {3, 0, 0},
        {2.5f, -1, 0},
        {2.5f, 0, 0},
        {2, 1, 0},
        {4, 0, 0},
        {3, -1, 0},
        {7, 0, 0}}},
      {"weaving down the street",
       {{0.5f, 0, 0},
        {3, 1, 0},
        {2, 0.3f, 0.4f},
        {2, 0.3f, -0.4f},
        {2, 0.3f, 0.4f},
        {2, 0.3f, -0.4f},
        {3, -1, 0},
        {15.5f, 0, 0}}},
      {"half lock, slow", {{0.5f, 0, 0}, {1.5f, 0.6f, 0.5f}, {28, 0.15f, 0.5f}}},
  };
  for (const auto& c : cases) {
    const std::vector<Sample> run = Drive(c.drive);
    ASSERT_GE(run.size(), 59u) << c.what;
    for (size_t i = 0; i < run.size(); ++i) {
      const Sample& a = run[i];
      const std::string at = std::string(c.what) + " at " + std::to_string(0.5 * (i + 1)) + " s";
      ASSERT_FALSE(a.nan) << at;
      EXPECT_TRUE(Within(a.hits, a.octreeHits, 0.01, 0)) << at << ": hits " << a.hits << " vs " << a.octreeHits;
      EXPECT_TRUE(Within(a.contacts, a.octreeContacts, 0.01, 0))
          << at << ": contacts " << a.contacts << " vs " << a.octreeContacts;
      EXPECT_LE(a.contactsApart, 0.01 * a.contacts) << at << ": contacts in one pass only";
      EXPECT_LT(a.farthest, 0.005f) << at;
    }
    const Sample& last = run.back();
    RecordProperty(std::string(c.what) + ": farthest_m", std::to_string(last.farthest));
    EXPECT_GT(last.hits, 100000) << c.what << ": the tyres stay on the ground";
    EXPECT_GT(glm::distance(last.centre, City().spawn), 20) << c.what << ": the car went somewhere";
  }
}
