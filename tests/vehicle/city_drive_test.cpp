// The example car driven for 30 s on the example city's collision meshes, once on the world-collision
// tree and once on the octree it replaced (bench/softbody_contact/octree_baseline.h): the same drive
// gives the same contacts, dents and path. The tree tests each candidate once where the octree tested a
// triangle once per leaf it sat in, and a vertex left exactly on a plane can be caught again by that
// second test (a rounding of a few micrometres), so the comparison allows a drift: counts within 1 %,
// the path within 5 cm, no NaN. Drives that crash are left out: an impact turns such a rounding into a
// different crash. Engine and wheels run as the game runs them (see drive_test.cpp): the physics update
// every 0.02 s, 20 solver steps in between.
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

// The octree's pass behind the solver's hook, counting its hits.
struct OctreeHook {
  BaselineOctreeCollisions pass;
  int64_t hits = 0;
  static void Run(void* ctx, SoftBodySolver& solver, float) {
    auto* h = static_cast<OctreeHook*>(ctx);
    solver.bigCollisionVerticesCount +=
        h->pass.MeshColliderConstraintsSolve(SoftBodyCollisionVertices::Of(solver), solver.OffsetVector);
    h->hits += h->pass.stats.hits;
  }
};

// Throttle and steering held for a time.
struct Segment {
  float seconds, ver, hor;
};

struct Sample {
  Vec3 centre{0};
  int64_t hits = 0, tyreContacts = 0;
  int dents = 0;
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

  // Drives the segments on the tree (or the octree), sampling every 0.5 s.
  std::vector<Sample> Drive(const std::vector<Segment>& drive, bool octree) {
    LoadCar();
    SoftBodyCollisionTree tree;
    SoftBodyWorldCollisions collisions;
    BaselineOctree oldTree;
    OctreeHook hook;
    if (octree) {
      oldTree.Build(City().triangles);
      std::vector<SoftBodyVerticesGroupCollider> groups = loader->softBodyVerticesGroupColliders;
      hook.pass.Set(&oldTree, std::move(groups));
      solver->collisionFn = OctreeHook::Run;
      solver->collisionCtx = &hook;
    } else {
      tree.Build(City().triangles);
      collisions.SetGroups(loader->softBodyVerticesGroupColliders, solver->vertexCount());
      collisions.SetTree(&tree);
      solver->collisionFn = SoftBodyWorldCollisionsHook;
      solver->collisionCtx = &collisions;
    }
    std::vector<Sample> out;
    int64_t tyres = 0;
    int tick = 0;
    for (const Segment& s : drive) {
      engine->Ver = s.ver;
      engine->Hor = s.hor;
      for (int i = 0; i < static_cast<int>(s.seconds / 0.02f + 0.5f); ++i, ++tick) {
        Tick();
        for (uint8_t c : solver->IsNowCollided) tyres += c;
        if (tick % 25 != 24) continue;
        Sample m;
        m.centre = Vec3(solver->Position[C::orientationCenterVertexID]);
        m.hits = octree ? hook.hits : collisions.total.hits;
        m.tyreContacts = tyres;
        for (int k = 0; k < solver->springCount(); ++k) {
          const float start = solver->springsCold[k].startLength;
          if (start > 0 && std::abs(solver->RestLength(k) - start) > 0.01f * start) ++m.dents;
        }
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

TEST_F(CityDrive, TreeGivesTheOctreesContactsDentsAndPath) {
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
    const std::vector<Sample> tree = Drive(c.drive, false), octree = Drive(c.drive, true);
    ASSERT_EQ(tree.size(), octree.size()) << c.what;
    ASSERT_GE(tree.size(), 59u) << c.what;
    for (size_t i = 0; i < tree.size(); ++i) {
      const Sample &a = tree[i], &b = octree[i];
      const std::string at = std::string(c.what) + " at " + std::to_string(0.5 * (i + 1)) + " s";
      ASSERT_FALSE(a.nan) << at;
      EXPECT_TRUE(Within(a.hits, b.hits, 0.01, 0)) << at << ": hits " << a.hits << " vs " << b.hits;
      EXPECT_TRUE(Within(a.tyreContacts, b.tyreContacts, 0.01, 0))
          << at << ": tyre contacts " << a.tyreContacts << " vs " << b.tyreContacts;
      EXPECT_TRUE(Within(a.dents, b.dents, 0.01, 1)) << at << ": dents " << a.dents << " vs " << b.dents;
      EXPECT_LT(glm::distance(a.centre, b.centre), 0.05f) << at;
    }
    EXPECT_GT(tree.back().hits, 100000) << c.what << ": the tyres stay on the ground";
    EXPECT_GT(glm::distance(tree.back().centre, City().spawn), 20) << c.what << ": the car went somewhere";
  }
}
