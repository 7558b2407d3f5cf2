// Every model of the example mods loads with no red line in the mod log.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "import/dae_loader2.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"

namespace fs = std::filesystem;

TEST(DaeExamples, EveryExampleModelLoads) {
  const fs::path mods = fs::path(SOFTCAR_SOURCE_DIR) / "assets" / "Mods";
  std::vector<fs::path> models;
  // With an error code a missing directory counts as having no models, which leads to the skip
  // below and not to an exception.
  std::error_code ec;
  if (fs::is_directory(mods, ec))
    for (const auto& e : fs::recursive_directory_iterator(mods, ec))
      if (e.is_regular_file() && e.path().extension() == ".dae") models.push_back(e.path());
  if (models.empty()) GTEST_SKIP() << "no example models under assets/Mods";
  // Comes after the skip, which leaves the test at once and would miss the line that turns the
  // output back on.
  eng::Log::SetStderr(false);
  for (const fs::path& p : models) {
    SCOPED_TRACE(p.string());
    // Cleared for each model so that the count of red lines belongs to this model alone.
    ModLog::Clear();
    eng::World world;
    auto folder = FolderPath::MakeDefault(p.parent_path().string());
    std::vector<eng::MaterialPtr> mats;
    const bool isMap = p.filename() == "map.dae";
    eng::GameObject* root = nullptr;
    // A reader error is recorded as a failure and the loop goes on, so one run covers all the
    // models.
    try {
      root = DaeLoader2::LoadFile(*folder, p.filename().string(), mats, isMap);
    } catch (const DaeLoader2::Error& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_NE(root, nullptr);
    EXPECT_EQ(ModLog::RedLines(), 0) << ModLog::Text();
  }
  DaeLoader2::DestroyLoadedCarImages();
  DaeLoader2::DestroyLoadedMapImages();
  eng::Log::SetStderr(true);
}
