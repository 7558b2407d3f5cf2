// The car load task: a load started while another runs cancels it and loads the new folder only; a
// body mesh's binding comes from the cache when the same mod loads again; shutdown ends a running load
// before the world is cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "carmods/soft_body_model_loader.h"
#include "engine/core/tasks.h"
#include "engine/core/world.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_mesh.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"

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
    car->AddComponent<C>();
    loader = car->AddComponent<SoftBodyModelLoader>();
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
  SoftBodyModelLoader* loader = nullptr;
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
    if (!loader->loading()) continue;  // a machine this fast finished already: nothing to cancel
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
  Start(Copy("CarModExample"), 1);
  Frames(5);
  ASSERT_TRUE(loader->loading());
  eng::Tasks::CancelAll();  // the main thread drains nothing from here
  EXPECT_FALSE(loader->loading());
  EXPECT_EQ(eng::Tasks::Running(), 0);
  EXPECT_FALSE(SoftBodyModelLoader::IsLoaded);
  EXPECT_TRUE(ended.empty());
  world.Clear();
}
