// Spawning and respawning against a stand-in car loader.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "player/cam_car.h"
#include "player/control.h"
#include "player/spawn.h"
#include "ui/menupause.h"

using namespace eng;

namespace {

// Checks where the spawn component puts cars, how it paints them and what it records, with a small
// struct answering in place of the car loader. SetUp fills the static colour and camera tables,
// connects the loader's callbacks to the struct and calls Init before any test spawns. Results are
// read from control's slot lists, from the folder the struct was given and from the loader
// object's transform. Those lists and tables are static, so TearDown empties them.
struct FakeLoader {
  GameObject* object = nullptr;
  GameObject* target = nullptr;  // the camera-target object of the "loaded" car
  int folder = -1;
  int loads = 0;
  Vec3 defaultPos{10, 0, 20};
  Quat defaultRot = Euler(0, 90, 0);
};

struct SpawnTest : ::testing::Test {
  World world;
  FakeLoader fake;
  spawn* s = nullptr;
  void SetUp() override {
    menupause::bodyColors = {{Color::Red(), Color::Blue()}, {Color::Green(), Color::Black()}};
    menupause::defaultCameraDistantions = {5, 7};
    // Must not decide the first car: FirstSpawn is expected to load folder 0 although this says 3.
    spawn::numbcar = 3;  // whatever the garage chose
    fake.object = world.CreateObject("loader");
    fake.target = world.CreateObject("target");
    GameObject* sp = world.CreateObject("spawn");
    sp->transform()->SetPosition({1, 2, 3});
    s = sp->AddComponent<spawn>();
    CarLoaderPort& p = s->loader;
    // The callbacks capture the fixture and read the struct when called, so a test may move the
    // target after SetUp and the next spawn sees it.
    p.loaderTransform = [this] { return fake.object->transform(); };
    p.setFolder = [this](int id) { fake.folder = id; };
    // The end callback runs inside load, so tests can check the slots as soon as a spawn call
    // returns, without running frames.
    p.load = [this](std::function<void()> end) {
      ++fake.loads;
      end();
    };
    p.defaultSpawnPosition = [this] { return fake.defaultPos; };
    p.defaultSpawnRotation = [this] { return fake.defaultRot; };
    p.cameraTargetVertex = [this](Vec3& v) {
      v = fake.target->transform()->position();
      return true;
    };
    p.cameraTargetObject = [this] { return fake.target; };
    s->Init();
  }
  void TearDown() override {
    control::ClearSlots();
    menupause::bodyColors.clear();
    menupause::defaultCameraDistantions.clear();
  }
};

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST_F(SpawnTest, FirstSpawnIsCarZeroAtTheSpawnObject) {
  s->FirstSpawn();
  EXPECT_EQ(fake.folder, 0);
  ASSERT_EQ(control::carsIDList.size(), 1u);
  EXPECT_EQ(control::currentCarNumber, 0);
  ExpectNear(control::carsPositionList[0], {1, 2, 3});
  EXPECT_EQ(control::carsColorBody1[0], Color::Red());
  EXPECT_EQ(control::CurrentCar(), fake.target);  // the slot now names the loaded car
}

TEST_F(SpawnTest, SecondCarStandsTwoMetresToTheRight) {
  // A yaw of 90 turns forward to +X and right to -Z, so two metres to the right of the origin is z
  // = -2. The expected height of 0.25 is a lift added to the target's 0.
  fake.target->transform()->SetPositionAndRotation({0, 0, 0}, Euler(0, 90, 0));
  s->FirstSpawn();
  s->SpawnCar(1, Color::Green(), Color::Black());
  ASSERT_EQ(control::carsIDList.size(), 2u);
  EXPECT_EQ(control::currentCarNumber, 1);
  // Facing +X, the car's right is -Z.
  ExpectNear(control::carsPositionList[1], {0, 0.25f, -2});
}

TEST_F(SpawnTest, RespawnAtStartShiftsBySlot) {
  s->FirstSpawn();
  s->SpawnCar(0, Color::Red(), Color::Blue());
  s->SpawnCar(1, Color::Green(), Color::Black());
  ASSERT_EQ(control::currentCarNumber, 2);
  // The argument is the car to load, not the slot; the current slot stays 2 and sets the sideways
  // shift of 2 * 2 m.
  s->RespawnCarDefaultPosition(1);
  // Start pose faces +X; its right is -Z: slot 2 is 4 m along it.
  ExpectNear(control::carsPositionList[2], fake.defaultPos + Vec3(0, 0, -4));
  // The loader's own object has to move along with the recorded slot: (10, 0, 20) becomes (10, 0,
  // 16).
  ExpectNear(fake.object->transform()->position(), fake.defaultPos + Vec3(0, 0, -4));
  EXPECT_EQ(control::carsIDList[2], 1);
}

TEST_F(SpawnTest, RespawnHereComesBackUprightWhereAnUprightCarWouldStand) {
  s->FirstSpawn();
  CamCar* cam = world.CreateObject("cam")->AddComponent<CamCar>();
  cam->SetCar(fake.target);
  // The camera target sits 1.2 m above the car's origin and 0.4 m ahead of it (loader frame: the
  // target's turned -90 about x, so its +Z is the car's up and -Y its forward).
  const Vec3 offset{0.1f, -0.4f, 1.2f};
  const Vec3 where{5, 1, 5};
  const Quat heading = Euler(0, 30, 0);
  // The -90 turn about x brings the loader's +Z to world up while the heading's yaw of 30 stays.
  const Quat upright = heading * Euler(-90, 0, 0);
  // The car's origin is the target point minus the turned offset, then lifted by 0.3. For the
  // height that is 1 - 1.2 + 0.3 = 0.1, as the literal check below confirms.
  const Vec3 expected = where + upright * -offset + Vec3(0, 0.3f, 0);
  ExpectNear(expected, {5 - 0.1f * std::cos(glm::radians(30.0f)) - 0.4f * std::sin(glm::radians(30.0f)), 0.1f,
                        5 + 0.1f * std::sin(glm::radians(30.0f)) - 0.4f * std::cos(glm::radians(30.0f))});
  struct Case {
    const char* what;
    Quat targetRotation;
  };
  // Roll and pitch differ but the yaw is 30 in each case, so all four must end in the same upright
  // pose.
  for (const Case& c : {Case{"upright", heading}, Case{"on its roof", heading * Euler(0, 0, 180)},
                        Case{"on its side", heading * Euler(0, 0, 90)}, Case{"nose down", heading * Euler(50, 0, 0)}}) {
    SCOPED_TRACE(c.what);
    fake.target->transform()->SetPositionAndRotation(where, c.targetRotation);
    s->_offsetFromSpawnPoint = offset;  // as the last load measured it (each reload measures again)
    s->RespawnCarHere(0);
    ExpectNear(control::carsPositionList[0], expected);
    const Quat q = control::carsRotationList[0];
    EXPECT_NEAR(glm::dot(q * kForward, kUp), 1.0f, 1e-3f);  // the loader's +Z is world up
    // The loader's +Y must point backwards, since its -Y is the car's forward.
    EXPECT_NEAR(glm::dot(q * kUp, heading * kForward), -1.0f, 1e-3f);
  }
  world.DestroyImmediate(cam->gameObject());
}

TEST_F(SpawnTest, PaintingMatchesExactNames) {
  GameObject* car = world.CreateObject("car");
  auto* r = car->AddComponent<MeshRenderer>();
  auto mk = [](const std::string& n) {
    auto m = std::make_shared<Material>("Specular");
    m->name = n;
    // White marks a material as untouched, so a wrong match shows up as red or blue.
    m->SetColor(Color::White());
    return m;
  };
  // Only the exact suffix " (Instance)" is ignored. A capital B or a lower-case "(instance)" makes
  // a different name, and those materials keep their white.
  r->sharedMaterials = {mk("body1"), mk("body2 (Instance)"), mk("Body1"), mk("body1 (instance)"), mk("glass")};
  // With a null car the paint must still reach the renderer created above.
  spawn::SetCarColor(nullptr, Color::Red(), Color::Blue());
  EXPECT_EQ(r->sharedMaterials[0]->color(), Color::Red());
  EXPECT_EQ(r->sharedMaterials[1]->color(), Color::Blue());
  EXPECT_EQ(r->sharedMaterials[2]->color(), Color::White());
  EXPECT_EQ(r->sharedMaterials[3]->color(), Color::White());
  EXPECT_EQ(r->sharedMaterials[4]->color(), Color::White());
}
