// The example car mods load headless with every body part, no red line, and the records the generator
// laid out; loading the same folder again reads no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <filesystem>
#include <thread>

#include "carmods/soft_body_model_loader.h"
#include "engine/core/world.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_mesh.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"

namespace fs = std::filesystem;
using C = SoftBodyShaderSpringsController;

namespace {

struct Case {
  const char* name;
  size_t parts;
};

class ExampleCars : public ::testing::TestWithParam<Case> {};

// Body parts named in the folder's "parameters.xml".
size_t PartsInParameters(const fs::path& dir) {
  eng::XDocument doc;
  std::string error;
  if (!doc.LoadFile((dir / "parameters.xml").string(), error)) return 0;
  return eng::GetChildsByName(eng::GetChildByName(doc.Root(), "body_parts"), "body_part").size();
}

}  // namespace

TEST_P(ExampleCars, LoadEveryPartWithoutARedLine) {
  const fs::path source = fs::path(SOFTCAR_SOURCE_DIR) / "assets/Mods/Cars" / GetParam().name;
  const fs::path dir = fs::path(::testing::TempDir()) / (std::string("example_") + GetParam().name + "_" +
                                                         std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(source, dir, fs::copy_options::recursive);
  ASSERT_EQ(PartsInParameters(dir), GetParam().parts);

  eng::World world;
  eng::World::SetCurrent(&world);
  C::ClearShared();
  ModLog::Clear();
  eng::GameObject* car = world.CreateObject("car");
  auto* pbd = car->AddComponent<SoftBodyPBDController>();
  car->AddComponent<C>();
  auto* loader = car->AddComponent<SoftBodyModelLoader>();
  loader->Init();
  int ended = 0;
  loader->folder = FolderPath::MakeDefault(dir.string());
  loader->Load([&] { ++ended; });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (loader->loading() && std::chrono::steady_clock::now() < deadline) {
    world.RunUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(SoftBodyModelLoader::IsLoaded);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(ModLog::RedLines(), 0) << ModLog::Text();
  EXPECT_EQ(loader->loadedParts.size(), GetParam().parts);
  EXPECT_EQ(loader->loadedWheels.size(), 4u);
  EXPECT_EQ(pbd->solver.wheels.size(), 4u * 32u);
  // Every vertex in exactly one collider; each wheel's 64 together.
  size_t inColliders = 0;
  for (const auto& c : loader->softBodyVerticesGroupColliders) inColliders += c.Vertices.size();
  EXPECT_EQ(inColliders, static_cast<size_t>(pbd->solver.vertexCount()));
  // Wheel springs keep -1; all others are numbered in list order.
  int wheelSprings = 0;
  for (int i = 0; i < static_cast<int>(C::SoftBodySpringsStatic.size()); ++i) {
    const int id = C::SoftBodySpringsStatic[i]->IDInGlobalList;
    if (id == -1)
      ++wheelSprings;
    else
      EXPECT_EQ(id, i);
  }
  EXPECT_EQ(wheelSprings, 4 * 320);
  EXPECT_EQ(pbd->solver.springCount(), static_cast<int>(C::SoftBodySpringsStatic.size()));
  for (int id : {C::cameraTargetVertexID, C::orientationCenterVertexID, C::orientationFrontVertexID,
                 C::orientationUpVertexID})
    EXPECT_GE(id, 0);
  // Every wheel's model is drawn on its own tyre: its meshes are bound to that wheel's vertices only.
  std::vector<std::set<int32_t>> wheelVertices;
  for (const SoftBodyLoadedWheel& w : loader->loadedWheels) {
    std::set<int32_t> ids;
    for (const SoftBodySpring2* s : w.springs) ids.insert({s->VertexA->IDInGlobalList, s->VertexB->IDInGlobalList});
    wheelVertices.push_back(std::move(ids));
  }
  std::set<size_t> drawnWheels;
  for (SoftBodyMesh* m : world.FindObjectsOfType<SoftBodyMesh>(true)) {
    if (!m->frame || m->frame->springs.size() != 320) continue;
    ASSERT_TRUE(m->verticesAdditionalParameters) << m->gameObject()->name();
    ASSERT_FALSE(m->cornerGlobalIDs.empty());
    for (size_t i = 0; i < wheelVertices.size(); ++i)
      if (std::all_of(m->cornerGlobalIDs.begin(), m->cornerGlobalIDs.end(),
                      [&](int32_t id) { return wheelVertices[i].count(id) > 0; }))
        drawnWheels.insert(i);
  }
  EXPECT_EQ(drawnWheels.size(), 4u);

  // The same folder again: nothing is read (the files are gone), the frame is reset.
  fs::remove_all(dir);
  ModLog::Clear();
  loader->Load([&] { ++ended; });
  EXPECT_FALSE(loader->loading());
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(ModLog::RedLines(), 0);
  SoftBodyModelLoader::IsLoaded = false;
  C::ClearShared();
}

INSTANTIATE_TEST_SUITE_P(Cars, ExampleCars,
                         ::testing::Values(Case{"CarModExample", 13}, Case{"CarModExampleLight", 1}),
                         [](const auto& info) { return std::string(info.param.name); });
