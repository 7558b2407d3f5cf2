// The car load task: a load started while another runs cancels it and loads the new folder only; a
// body mesh's binding comes from the cache when the same mod loads again; shutdown ends a running load
// before the world is cleared and a level that ends takes its car with it; a loaded car's engine is
// heard from its engine-sound vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "carmods/soft_body_model_loader.h"
#include "engine/audio/audio_source.h"
#include "engine/core/tasks.h"
#include "engine/core/world.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_mesh.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "vehicle/soft_body_engine.h"
#include "vehicle/vehicle_effects.h"

namespace fs = std::filesystem;
using C = SoftBodyShaderSpringsController;

namespace {

class LoadTask : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::SetCurrent(&world);
    C::ClearShared();
    ModLog::Clear();
    car = world.CreateObject("car");
    car->AddComponent<SoftBodyPBDController>();
    driver = car->AddComponent<C>();
    loader = car->AddComponent<SoftBodyModelLoader>();
    // The level's engine-sound object and built-in sounds.
    engine = loader->SoftBodyEngineComponent = car->AddComponent<SoftBodyEngine>();
    engine->audio1 = world.CreateObject("EngineSound");
    source = engine->audio1->AddComponent<eng::AudioSource>();
    driver->engineSoundObject = engine->audio1->transform();
    effects = BuildVehicleEffects(world, std::string(SOFTCAR_SOURCE_DIR) + "/assets/sounds");
    loader->effects = &effects;
    loader->Init();
  }
  void TearDown() override {
    eng::Tasks::CancelAll();
    world.Clear();
    SoftBodyModelLoader::IsLoaded = false;
    C::ClearShared();
    for (const fs::path& d : copies) fs::remove_all(d);
  }

  // A private copy of an example car: the binding cache is keyed by the folder.
  std::shared_ptr<FolderPath> Copy(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) /
                         (name + "_task_" + std::to_string(::getpid()) + "_" + std::to_string(copies.size()));
    fs::remove_all(dir);
    fs::copy(fs::path(SOFTCAR_SOURCE_DIR) / "assets/Mods/Cars" / name, dir, fs::copy_options::recursive);
    copies.push_back(dir);
    return FolderPath::MakeDefault(dir.string());
  }
  void Start(const std::shared_ptr<FolderPath>& f, int tag) {
    loader->folder = f;
    loader->Load([this, tag] { ended.push_back(tag); });
  }
  void Frames(int n) {
    for (int i = 0; i < n && loader->loading(); ++i) {
      world.RunUpdate();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Wait() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (loader->loading() && std::chrono::steady_clock::now() < deadline) Frames(1);
    ASSERT_FALSE(loader->loading());
  }
  std::vector<SoftBodyMesh*> Meshes() { return world.FindObjectsOfType<SoftBodyMesh>(true); }

  eng::World world;
  eng::GameObject* car = nullptr;
  C* driver = nullptr;
  SoftBodyModelLoader* loader = nullptr;
  SoftBodyEngine* engine = nullptr;
  eng::AudioSource* source = nullptr;
  VehicleEffects effects;
  std::vector<int> ended;
  std::vector<fs::path> copies;
};

}  // namespace

TEST_F(LoadTask, ASecondLoadCancelsTheRunningOneAndLoadsOnlyItsOwnFolder) {
  // The second load comes at once, after a few frames, and late in the first (mesh binding).
  for (int framesBefore : {0, 3, 40, 400}) {
    SCOPED_TRACE(framesBefore);
    const auto full = Copy("CarModExample"), light = Copy("CarModExampleLight");
    ended.clear();
    ModLog::Clear();
    Start(full, 1);
    Frames(framesBefore);
    // A machine this fast finished already: nothing to cancel. The task counts as running until its
    // thread returns, a moment after the load's last main-thread step, so ask whether that step ran.
    if (!loader->loading() || SoftBodyModelLoader::IsLoaded) continue;
    Start(light, 2);
    Wait();
    ASSERT_TRUE(SoftBodyModelLoader::IsLoaded);
    EXPECT_EQ(ended, std::vector<int>{2});
    EXPECT_EQ(loader->lastFolder, light);
    EXPECT_EQ(loader->loadedParts.size(), 1u);
    EXPECT_EQ(ModLog::RedLines(), 0) << ModLog::Text();
    EXPECT_NE(ModLog::Text().find("Car load cancelled"), std::string::npos);
    // Nothing of the cancelled car is left in the scene: every body mesh is the light car's.
    for (SoftBodyMesh* m : Meshes())
      EXPECT_NE(std::find(loader->allLoadedObjects.begin(), loader->allLoadedObjects.end(), m->gameObject()),
                loader->allLoadedObjects.end())
          << m->gameObject()->name();
  }
}

TEST_F(LoadTask, BodyMeshesTakeTheirBindingFromTheCacheWheelsNever) {
  const auto full = Copy("CarModExample"), light = Copy("CarModExampleLight");
  auto load = [&](const std::shared_ptr<FolderPath>& f) {
    Start(f, 0);
    Wait();
    ASSERT_TRUE(SoftBodyModelLoader::IsLoaded);
  };
  load(full);
  for (SoftBodyMesh* m : Meshes()) EXPECT_FALSE(m->lastInitUsedCache) << m->gameObject()->name();
  load(light);
  load(full);
  EXPECT_EQ(ModLog::RedLines(), 0) << ModLog::Text();
  int body = 0, wheels = 0;
  for (SoftBodyMesh* m : Meshes()) {
    const bool wheel = m->frame && m->frame->springs.size() == 320;
    (wheel ? wheels : body)++;
    EXPECT_EQ(m->lastInitUsedCache, !wheel) << m->gameObject()->name();
    EXPECT_EQ(m->PartName.empty(), wheel) << m->gameObject()->name();
  }
  EXPECT_GT(body, 0);
  EXPECT_GT(wheels, 0);
}

TEST_F(LoadTask, ShutdownEndsARunningLoadBeforeTheWorldIsCleared) {
  int stopped = 0;
  for (int framesBefore : {5, 60, 300}) {
    SCOPED_TRACE(framesBefore);
    ended.clear();
    Start(Copy("CarModExample"), 1);
    Frames(framesBefore);
    if (!loader->loading()) continue;  // finished already on this machine
    eng::Tasks::CancelAll();  // the main thread drains nothing from here
    ++stopped;
    EXPECT_FALSE(loader->loading());
    EXPECT_EQ(eng::Tasks::Running(), 0);
    EXPECT_FALSE(SoftBodyModelLoader::IsLoaded);
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(ModLog::RedLines(), 0) << "an ending load is no fault of the mod\n" << ModLog::Text();
    world.Clear();
    SetUp();  // a fresh level: shutdown closed its queues for good
  }
  EXPECT_GT(stopped, 0);
}

TEST_F(LoadTask, EngineSoundLoopsAtItsVertexWithTheCarsClipOrTheBuiltInOne) {
  const auto own = Copy("CarModExample"), none = Copy("CarModExampleLight");
  {  // the light copy has no sound of its own
    const fs::path params = fs::path(none->Info()) / "parameters.xml";
    std::stringstream text;
    text << std::ifstream(params).rdbuf();
    std::string xml = text.str();
    const std::string from = "is_custom_engine_sound=\"true\"";
    ASSERT_NE(xml.find(from), std::string::npos);
    xml.replace(xml.find(from), from.size(), "is_custom_engine_sound=\"false\"");
    std::ofstream(params) << xml;
  }
  ASSERT_NE(effects.engineSound, nullptr);
  struct Case {
    std::shared_ptr<FolderPath> folder;
    bool ownClip;
  };
  for (const Case& c : {Case{own, true}, Case{none, false}, Case{own, true}}) {
    SCOPED_TRACE(c.folder->Info());
    Start(c.folder, 0);
    Wait();
    ASSERT_TRUE(SoftBodyModelLoader::IsLoaded);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->spatialBlend, 1.0f);
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip == effects.engineSound, !c.ownClip) << source->clip->name;
    for (int i = 0; i < 5; ++i) {
      world.RunFixedUpdate();
      world.RunUpdate();
    }
    const int v = driver->UsableID(C::engineSoundVertexID);
    ASSERT_NE(v, -1);
    EXPECT_LT(glm::length(source->transform()->position() - eng::Vec3(driver->verticesArray[v])), 1e-5f);
    EXPECT_GT(source->pitch, 0.1f);
    EXPECT_EQ(source->pitch, engine->zvukaccel);
  }
}

TEST_F(LoadTask, TheNextLevelsEngineWaitsForItsOwnCar) {
  Start(Copy("CarModExampleLight"), 0);
  Wait();
  ASSERT_TRUE(SoftBodyModelLoader::IsLoaded);
  world.DestroyImmediate(car);  // the level ends (the pause menu's Garage)
  EXPECT_FALSE(SoftBodyModelLoader::IsLoaded);
  // The next level's engine runs while its map loads, before any car: nothing to warn about.
  ModLog::Clear();
  eng::GameObject* next = world.CreateObject("car");
  next->AddComponent<SoftBodyEngine>();
  for (int i = 0; i < 3; ++i) world.RunFixedUpdate();
  EXPECT_EQ(ModLog::Text().find("no driven wheels"), std::string::npos) << ModLog::Text();
}

TEST_F(LoadTask, LeavingTheLevelEndsItsCarLoadFirst) {
  world.RegisterScene(1, [](eng::World&) {});
  Start(Copy("CarModExample"), 1);
  Frames(20);
  ASSERT_TRUE(loader->loading());
  world.LoadSceneNow(1);  // the pause menu's Garage
  EXPECT_EQ(eng::Tasks::Running(), 0);
  EXPECT_EQ(SoftBodyModelLoader::Instance, nullptr);
  EXPECT_FALSE(SoftBodyModelLoader::IsLoaded);
  EXPECT_TRUE(ended.empty());
}
