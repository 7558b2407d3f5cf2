// The committed example mods' headers read with no red line, and give the values the examples set.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "mods/tagged_texture_cache.h"

namespace fs = std::filesystem;

TEST(ExampleHeaders, ReadWithoutRedLines) {
  struct Case {
    const char* dir;
    bool car;
    const char* title;
  };
  const fs::path mods = fs::path(SOFTCAR_SOURCE_DIR) / "assets" / "Mods";
  eng::World world;
  // The world is a local, so the current pointer must be set back to null before the test ends.
  // The checks in the loop are EXPECT rather than ASSERT, which lets a failure still reach that
  // cleanup.
  eng::World::SetCurrent(&world);
  eng::Log::SetStderr(false);
  for (const Case& c : {Case{"Cars/CarModExample", true, "Example Hatchback"},
                        Case{"Cars/CarModExampleLight", true, "Example Hatchback Light"},
                        Case{"Maps/CityMapModExample", false, "Example City"},
                        Case{"Maps/TestMapModExample", false, "Test Ground"}}) {
    SCOPED_TRACE(c.dir);
    // Starts the log afresh for each mod, so the red line count and the text printed on failure
    // belong to this mod alone.
    ModLog::Clear();
    auto folder = FolderPath::MakeDefault((mods / c.dir).string());
    if (c.car) {
      folder->UpdateDataVariablesForCar();
      EXPECT_FLOAT_EQ(folder->CameraDistantion, 5.0f);
    } else {
      folder->UpdateDataVariablesForMap();
    }
    EXPECT_EQ(folder->Title, c.title);
    EXPECT_TRUE(folder->Preview != nullptr);
    EXPECT_EQ(ModLog::RedLines(), 0) << ModLog::Text();
  }
  // Both menu tags are cleared, for cars and for maps, while the world is still the current one.
  TaggedTextureCache::DestroyLoadedCustomImages("CarModesMenu");
  TaggedTextureCache::DestroyLoadedCustomImages("MapModesMenu");
  world.Clear();
  eng::World::SetCurrent(nullptr);
  eng::Log::SetStderr(true);
}
