// The frame driver: steps due per frame with the cap, first frame and pause; publishing to the array
// and the vertex texture; floating origin; special ids; glass panes; reset.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "softbody/testing/sample_car_frame.h"

using C = SoftBodyShaderSpringsController;

namespace {

// Counts the calls to DestroyGlass, so a test can tell a pane broken once from one broken again on
// every frame. Without a group set it stands for a pane that belongs to none.
struct FakePane : SoftBodyGlassPane {
  const GlassBreakGroup* group = nullptr;
  bool broke = false;
  int destroyed = 0;
  bool IsBroke() const override { return broke; }
  const GlassBreakGroup* glassBreakGroup() const override { return group; }
  void DestroyGlass() override {
    broke = true;
    ++destroyed;
  }
  void RestoreGlass() override { broke = false; }
};

// The driver keeps its vertex lists, ids and car root in static members, so they are cleared both
// before and after each test; otherwise one test's car would leak into the next.
struct FrameDriver : ::testing::Test {
  eng::World world;
  eng::GameObject* root = nullptr;
  SoftBodyPBDController* pbd = nullptr;
  C* driver = nullptr;

  void SetUp() override {
    eng::World::SetCurrent(&world);
    C::ClearShared();
    C::carRoot = nullptr;
    ModLog::Clear();
    root = world.CreateObject("car");
    pbd = root->AddComponent<SoftBodyPBDController>();
    driver = root->AddComponent<C>();
  }
  void TearDown() override {
    C::ClearShared();
    C::carRoot = nullptr;
  }
  // A square of four free vertices (no springs) on the floor.
  void LoadSquare(int count = 4) {
    // Vertex i sits at x = i % 2, z = i / 2, one unit up: vertex 3 is (1, 1, 1) and a fifth,
    // vertex 4, is (0, 1, 2). The list has to be full before Init, which builds from it.
    for (int i = 0; i < count; ++i) {
      auto v = std::make_shared<SoftBodyVertex2>();
      v->Position = {float(i % 2), 1, float(i / 2)};
      v->IDInGlobalList = i;
      C::SoftBodyVerticesStatic.push_back(v);
    }
    driver->Init();
  }
  // Reads what the driver publishes, which differs from the solver's own position by the floating
  // origin's offset.
  eng::Vec3 Published(int i) const {
    const auto& v = driver->verticesArray[i];
    return {v.x, v.y, v.z};
  }
};

}  // namespace

TEST_F(FrameDriver, StepsDuePerFrame) {
  LoadSquare();
  // First frame: nothing stepped, nothing published.
  const auto version = C::GlobalVerticesTexture->version();
  // The first call takes its time as the starting point, so two seconds on the clock do not count
  // as 2000 steps due.
  pbd->IterationAt(2.0);
  EXPECT_EQ(pbd->ThisFramePhysicIterationsCount(), 0);
  EXPECT_EQ(C::GlobalVerticesTexture->version(), version);
  EXPECT_DOUBLE_EQ(pbd->lastTime, 2.0);

  // A step is 0.001 s and each row starts from the lastTime the row before left. From 2.1 to
  // 2.1012 one step is due, so lastTime becomes 2.101 and 0.0002 s stays for later. At 2.1342
  // there are 33.2 steps due: 33 run and lastTime moves by exactly 0.033.
  struct Frame {
    double time;
    int steps;
    double lastTime;
  } frames[] = {
      {2.1, 33, 2.1},        // a 0.1 s frame runs the cap; the surplus is dropped, not carried
      {2.1004, 0, 2.1},      // less than a step: accounted later
      {2.1012, 1, 2.101},
      {2.1012, 0, 2.101},    // pause: the same game time
      {2.1342, 33, 2.134},
  };
  long total = 0;
  for (const Frame& f : frames) {
    pbd->IterationAt(f.time);
    total += f.steps;
    EXPECT_EQ(pbd->ThisFramePhysicIterationsCount(), f.steps) << f.time;
    EXPECT_NEAR(pbd->lastTime, f.lastTime, 1e-9) << f.time;
  }
  // Only steps really run are counted, 33 + 0 + 1 + 0 + 33 = 67, not the ones the cap dropped.
  EXPECT_EQ(pbd->PhysicIterationsAfterStartCount(), total);
}

TEST_F(FrameDriver, AHugeFrameGetsFewerStepsAFrameAndAnOrangeLine) {
  // 60000 vertices: three times the full-rate size, so a third of the steps (11 of 33).
  LoadSquare(60000);
  EXPECT_EQ(pbd->MaxStepsPerFrame(), 11);
  pbd->IterationAt(2.0);
  // 0.1 s makes 100 steps due, so the count below shows the lowered cap at work and not a short
  // frame.
  pbd->IterationAt(2.1);
  EXPECT_EQ(pbd->ThisFramePhysicIterationsCount(), 11);
  EXPECT_NE(ModLog::Text().find("<color=orange>The car's frame has 60000 vertices and 0 springs, more than the 20000 "
                                "the frame time allows: it runs at most 11 solver steps a frame"),
            std::string::npos)
      << ModLog::Text();
}

TEST_F(FrameDriver, PausedFrameRepublishesUnchangedPositions) {
  LoadSquare();
  pbd->IterationAt(0);
  pbd->IterationAt(0.02);
  const eng::Vec3 before = Published(3);
  EXPECT_LT(before.y, 1.0f);  // fell for 20 steps
  const auto version = C::GlobalVerticesTexture->version();
  // The same game time again: no step is due, yet the texture version still rises, unlike on the
  // very first frame, which publishes nothing.
  pbd->IterationAt(0.02);
  EXPECT_EQ(pbd->ThisFramePhysicIterationsCount(), 0);
  EXPECT_GT(C::GlobalVerticesTexture->version(), version);
  EXPECT_EQ(Published(3), before);
}

TEST(VertexTexture, SideIsSmallestPowerOfTwoHoldingEveryVertex) {
  // The side never goes below 2, even for no vertices. 1025 needs 64 because a side of 32 holds
  // 1024, one too few.
  const std::pair<int, int> cases[] = {{0, 2}, {1, 2}, {4, 2}, {5, 4}, {16, 4}, {17, 8}, {1025, 64}};
  for (auto [count, side] : cases) EXPECT_EQ(C::TextureSideFor(count), side) << count;
}

TEST_F(FrameDriver, TextureHoldsVertexIAtColumnIOverSideRowIModSide) {
  // Five vertices are one more than a side of 2 can hold, so the side becomes 4 and columns and
  // rows can be told apart.
  LoadSquare(5);
  ASSERT_EQ(C::GlobalVerticesTextureSize, 4);
  EXPECT_FLOAT_EQ(C::GlobalVerticesTextureSizeDivide, 0.25f);
  EXPECT_EQ(eng::Material::GetGlobalTexture("_globalVerticesTexture"), C::GlobalVerticesTexture);
  EXPECT_FLOAT_EQ(eng::Material::GetGlobalFloat("_globalVerticesTextureSize"), 4.0f);
  EXPECT_FLOAT_EQ(eng::Material::GetGlobalFloat("_globalVerticesTextureSizeDivide"), 0.25f);
  // Pixels lie row by row with four floats each: x, y, z and a 1. For vertex 4, 4 / 4 = 1 is the
  // column and 4 % 4 = 0 the row, so its floats start at index 4; vertex 3 starts at index 48.
  const auto& px = C::GlobalVerticesTexture->floatPixels();
  // Vertex 4 (0, 1, 2): column 1, row 0. Vertex 3 (1, 1, 1): column 0, row 3.
  auto pixel = [&](int x, int y) { return &px[(y * 4 + x) * 4]; };
  EXPECT_EQ((std::vector<float>(pixel(1, 0), pixel(1, 0) + 4)), (std::vector<float>{0, 1, 2, 1}));
  EXPECT_EQ((std::vector<float>(pixel(0, 3), pixel(0, 3) + 4)), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(FrameDriver, FloatingOriginShiftsSolverNotPublishedPositions) {
  LoadSquare();
  pbd->IterationAt(0);
  pbd->OffsetVector = {100, -5, 20};
  pbd->IterationAt(0);  // no step: only the shift
  // The solver moves by the offset, (1, 1, 1) + (100, -5, 20), and publishing takes it off again,
  // so what is drawn does not jump when the origin shifts.
  EXPECT_EQ(pbd->solver.Position[3], eng::Vec3(101, -4, 21));
  EXPECT_EQ(Published(3), eng::Vec3(1, 1, 1));
  EXPECT_EQ(pbd->LastOffsetVector, pbd->OffsetVector);
}

TEST_F(FrameDriver, CameraTargetFollowsAndOrientsWithTheFrame) {
  // The ids are set before LoadSquare, since its Init is what checks them against the vertex list.
  C::cameraTargetVertexID = 0;
  C::orientationCenterVertexID = 0;
  C::orientationFrontVertexID = 2;  // +z of vertex 0
  C::orientationUpVertexID = 1;     // +x: the car lies on its side
  eng::GameObject* target = world.CreateObject("cameraTarget");
  C::cameraTarget = target->transform();
  LoadSquare();
  driver->doShaderStuffPBD();
  EXPECT_EQ(target->transform()->position(), eng::Vec3(0, 1, 0));
  EXPECT_NEAR(glm::length(target->transform()->forward() - eng::Vec3(0, 0, 1)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(target->transform()->up() - eng::Vec3(1, 0, 0)), 0, 1e-5f);
  // The offset is the followed vertex's position (0, 1, 0) negated, which would bring that vertex
  // to the origin.
  EXPECT_EQ(pbd->OffsetVector, eng::Vec3(0, -1, 0));
  EXPECT_EQ(driver->GetOrientationVectorFromCenterToFront(), eng::Vec3(0, 0, 1));
}

TEST_F(FrameDriver, SystemIdsOutsideTheListSwitchTheirFeatureOffWithOneRedLine) {
  // The list holds ids 0 to 3, so 4 is the first one outside it.
  C::cameraTargetVertexID = 4;
  C::orientationCenterVertexID = 99;
  C::orientationFrontVertexID = 1;
  C::engineSoundVertexID = -1;
  eng::GameObject* target = world.CreateObject("cameraTarget");
  C::cameraTarget = target->transform();
  LoadSquare();
  EXPECT_EQ(ModLog::RedLines(), 1);
  EXPECT_NE(ModLog::Text().find("center_camera_vertex \"4\""), std::string::npos);
  EXPECT_EQ(C::orientationCenterVertexID, 99);  // stored as written
  pbd->IterationAt(0);
  driver->doShaderStuffPBD();
  EXPECT_EQ(target->transform()->position(), eng::Vec3(0));
  EXPECT_EQ(driver->GetVelocityOfOrientationCenterVertex(), eng::Vec3(0));
  // The front vertex 1 is valid, but without a valid centre the direction falls back to +z instead
  // of pointing at it.
  EXPECT_EQ(driver->GetOrientationVectorFromCenterToFront(), eng::Vec3(0, 0, 1));
}

TEST_F(FrameDriver, BrokenGlassGroupDestroysItsPaneNextFrameAndResetRestoresIt) {
  SampleCar car = MakeSampleCar({.spacing = 0.5f});
  InstallSampleCar(car);
  auto group = std::make_shared<GlassBreakGroup>();
  group->GroupName = "body_front";
  // A plain pointer into the sample car, which therefore has to outlive the group's use of it.
  SoftBodySpring2* watched = car.springs[0].get();
  watched->IsCheckGlassBreak = true;
  group->EdgesList.push_back(watched);
  C::GlassBreakGroupsList.push_back(group);
  FakePane pane, other;
  pane.group = group.get();
  C::DeformGlassList = {&pane, &other};
  driver->Init();

  pbd->IterationAt(0);
  pbd->solver.springsCold[0].isGlassBreak = true;  // as a step that bent the edge leaves it
  EXPECT_EQ(pane.destroyed, 0);
  // One step later the driver passes the spring's flag on to the group and from there to the pane
  // that has this group.
  pbd->IterationAt(0.001);
  EXPECT_TRUE(group->IsBroke);
  EXPECT_EQ(pane.destroyed, 1);
  EXPECT_EQ(other.destroyed, 0);  // a pane without a group never breaks
  // The group is still broken on this frame, but the pane is not destroyed a second time.
  pbd->IterationAt(0.002);
  EXPECT_EQ(pane.destroyed, 1);

  pbd->ResetVerticesAndSpringsToDefault();
  // The two calls go together: this test expects the springs, the group and the pane all to be
  // whole again afterwards.
  pbd->RestoreGlasses();
  EXPECT_FALSE(group->IsBroke);
  EXPECT_FALSE(pane.broke);
  EXPECT_FALSE(pbd->solver.springsCold[0].isGlassBreak);
}

TEST_F(FrameDriver, ResetReturnsTheRestShapeAtTheRootsPlacement) {
  SampleCar car = MakeSampleCar({.spacing = 0.5f});
  InstallSampleCar(car);
  C::carRoot = root->transform();
  driver->Init();
  pbd->IterationAt(0);
  for (int f = 1; f <= 30; ++f) pbd->IterationAt(f * 0.033);
  // A changed rest length and a broken group are set by hand, so the reset has both to undo
  // whatever the steps did.
  pbd->solver.SetRestLength(5, 0.1f);
  pbd->solver.breakGroupBroken.assign(1, 1);

  // Moved only after the build, so the reset has to use the root's placement of now and not the
  // one the car was built at.
  root->transform()->SetPosition({10, 0, -3});
  root->transform()->SetRotation(eng::Euler(0, 90, 0));
  pbd->ResetVerticesAndSpringsToDefault();
  // The first vertex, another one of the frame, and one past frameVertexCount, so vertices beyond
  // the frame are covered too.
  for (int i : {0, 17, car.frameVertexCount + 3}) {
    const eng::Vec3 expected = root->transform()->TransformPoint(car.vertices[i]->Position);
    EXPECT_NEAR(glm::length(Published(i) - expected), 0, 1e-4f) << i;
    EXPECT_EQ(pbd->solver.Velocity[i], eng::Vec3(0));
  }
  EXPECT_EQ(pbd->solver.RestLength(5), pbd->solver.springsCold[5].startLength);
  EXPECT_EQ(pbd->solver.breakGroupBroken[0], 0);
}

TEST_F(FrameDriver, StepsOnlyWhileTheCarIsLoaded) {
  LoadSquare();
  pbd->IterationAt(0);
  eng::Time::time = 0.02;
  std::atomic<bool> loaded{false};
  // The driver gets a pointer to a local flag, so it is set back to null before the test ends. The
  // game clock is global as well and goes back to 0.
  C::carLoaded = &loaded;
  driver->Update();
  EXPECT_EQ(pbd->PhysicIterationsAfterStartCount(), 0);
  loaded = true;
  driver->Update();
  // The updates made while loading did not use up the time: all 20 steps of the 0.02 s are still
  // due.
  EXPECT_EQ(pbd->PhysicIterationsAfterStartCount(), 20);
  C::carLoaded = nullptr;
  eng::Time::time = 0;
}

namespace {
struct Hits {
  int count;
};
struct Sound {
  int plays = 0;
  eng::Vec3 at{0};
  float volume = 0;
};
}  // namespace

TEST(CrashSound, OncePerStepAtTheCentreWithVolumeByHardHits) {
  // Five hits give half volume and thirty give 1, the loudest. There are two vertices, so the
  // centres -1 and 7 are outside the list and stay silent whatever the hits.
  struct Case {
    int hits, centre, plays;
    float volume;
  } cases[] = {{0, 0, 0, 0}, {5, 0, 1, 0.5f}, {30, 1, 1, 1.0f}, {5, -1, 0, 0}, {5, 7, 0, 0}};
  for (const Case& c : cases) {
    SoftBodyVertexList vertices;
    for (int i = 0; i < 2; ++i) {
      vertices.push_back(std::make_shared<SoftBodyVertex2>());
      vertices.back()->Position = {float(i), 2, 0};
    }
    SoftBodySolver s;
    SoftBodySolverSettings st;
    // Without gravity the vertices stay where they are during the step, so the sound's position
    // can be compared exactly.
    st.g = {0, 0, 0};
    s.Build(vertices, {}, {}, {}, {}, eng::Mat4(1), st);
    s.OffsetVector = {10, 0, 0};  // solver coordinates: the sound goes to the world position
    // Build placed the vertices without the offset, so they are moved by hand to match it. Centre
    // 1 is then at x = 11 in the solver and the sound is expected at 11 - 10 = 1.
    for (auto& p : s.Position) p += s.OffsetVector;
    Hits hits{c.hits};
    Sound sound;
    s.collisionCtx = &hits;
    // Stands in for the collision pass and only reports the hit count. The lambda captures
    // nothing, so that it converts to a plain function pointer; its data comes through the context
    // pointer.
    s.collisionFn = [](void* ctx, SoftBodySolver& solver, float) {
      solver.bigCollisionVerticesCount = static_cast<Hits*>(ctx)->count;
    };
    s.crashSoundCtx = &sound;
    s.crashSoundFn = [](void* ctx, const eng::Vec3& at, float volume) {
      auto* snd = static_cast<Sound*>(ctx);
      ++snd->plays;
      snd->at = at;
      snd->volume = volume;
    };
    s.orientationCenterVertexID = c.centre;
    s.Step();
    EXPECT_EQ(sound.plays, c.plays) << c.hits << " " << c.centre;
    // A silent case leaves the volume and position at their defaults, so they are compared only
    // when a sound played.
    if (c.plays) {
      EXPECT_FLOAT_EQ(sound.volume, c.volume);
      EXPECT_EQ(sound.at, eng::Vec3(float(c.centre), 2, 0));
    }
  }
}
