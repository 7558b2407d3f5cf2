// Both example maps load headless the way the map level loads them, with no red line in the mod log.
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "environment/planar_water.h"
#include "map_fixture.h"
#include "softbody/soft_body_mesh_collider.h"

namespace {

class ExampleMapLoad : public mapfix::MapLevel {};

TEST_F(ExampleMapLoad, LoadWithoutErrors) {
  for (const char* name : {"CityMapModExample", "TestMapModExample"}) {
    SCOPED_TRACE(name);
    SetUp();
    menuoptions::water = 2;
    loader->WaterMaterialLow = PlanarWater::CreateLowMaterial();
    loader->WaterMaterialHight = PlanarWater::CreateHighMaterial();
    Publish({std::string(SOFTCAR_SOURCE_DIR "/assets/Mods/Maps/") + name});
    MapModLoader::currentMapID = 0;
    Load();
    EXPECT_TRUE(loader->IsLoaded());
    EXPECT_EQ(mapfix::RedLines(), std::vector<std::string>{});
    ASSERT_NE(loader->mapRoot.get(), nullptr);
    size_t triangles = 0;
    auto colliders = world.FindObjectsOfType<SoftBodyMeshCollider>(true);
    for (SoftBodyMeshCollider* c : colliders) {
      c->Init();
      triangles += c->Triangles.size();
    }
    EXPECT_GT(colliders.size(), 0u);
    EXPECT_GT(triangles, 0u);
    // The spawn point left the origin for the map's marker, and every barrier is hidden.
    EXPECT_GT(glm::length(spawn->transform()->position()), 0.01f);
    for (eng::GameObject* go : world.AllObjects())
      if (go->name().rfind("Barrier_", 0) == 0) {
        EXPECT_FALSE(go->GetComponent<eng::MeshRenderer>()->enabled());
      }
  }
}

}  // namespace
