// The map loader on a small map: what each section of "parameters.xml" and each object name does to
// the level, the messages of broken entries, and the loads that cannot apply anything.
#include <gtest/gtest.h>

#include "engine/core/tasks.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "environment/planar_water.h"
#include "map_fixture.h"
#include "softbody/soft_body_mesh_collider.h"

namespace {

using mapfix::Logged;
using mapfix::RedLines;

// Builds a parameters.xml from section strings, loads the small map with it and checks the
// resulting objects, materials, render settings and red log lines. Params wraps the sections in a
// valid document, WriteMap stores and publishes it, and Load runs the loader and then ends the
// frame. Tests that must look at markers before they are destroyed call LoadMapModNow and end the
// frame themselves. Render settings and the current map id are static, so the base SetUp resets
// them before each load.
std::string Params(const std::string& sections) {
  return "<?xml version=\"1.0\"?><parameters><title>Test</title>" + sections + "</parameters>";
}

// The lookups go by object or material name and return null when the object or the component is
// missing, so a test can check for absence as well as presence.
class MapModLoaderTest : public mapfix::MapLevel {
 protected:
  SoftBodyMeshCollider* Collider(const std::string& name) const {
    eng::GameObject* go = Find(name);
    return go ? go->GetComponent<SoftBodyMeshCollider>() : nullptr;
  }
  eng::MeshRenderer* Renderer(const std::string& name) const {
    eng::GameObject* go = Find(name);
    return go ? go->GetComponent<eng::MeshRenderer>() : nullptr;
  }
  eng::MaterialPtr Mat(const std::string& name) const {
    // Searches the materials the loader keeps, whose names are the ones used in the model, such as
    // "asph" for the ground.
    for (const auto& m : loader->materials)
      if (m->name == name) return m;
    return nullptr;
  }
};

TEST_F(MapModLoaderTest, ParametersWithoutMapSectionsUseEveryDefault) {
  WriteMap(Params(""));
  Load();
  EXPECT_TRUE(loader->IsLoaded());
  for (const char* name : {"Ground", "Trees", "Leaf", "Fence", "Glass"}) {
    ASSERT_NE(Collider(name), nullptr) << name;
    // Surface type 3 is what a material gets when no entry names it.
    EXPECT_EQ(Collider(name)->SurfaceType, 3) << name;
    EXPECT_NE(Find(name)->GetComponent<eng::MeshCollider>(), nullptr) << name;
    EXPECT_TRUE(Renderer(name)->enabled()) << name;
  }
  ASSERT_NE(eng::RenderSettings::skybox, nullptr);
  EXPECT_EQ(eng::RenderSettings::skybox->shader()->name(), "Mobile/Skybox");
  EXPECT_TRUE(light->enabled());
  EXPECT_EQ(light->color, eng::Color(1, 0.96f, 0.84f, 1));
  EXPECT_FLOAT_EQ(light->intensity, 1);
  EXPECT_NE(light->flare, nullptr);
  EXPECT_FLOAT_EQ(eng::RenderSettings::ambientIntensity, 0.3f);
  EXPECT_TRUE(eng::RenderSettings::fog);
  EXPECT_EQ(eng::RenderSettings::fogColor, eng::Color(0.63f, 0.63f, 0.63f, 1));
  EXPECT_FLOAT_EQ(eng::RenderSettings::fogStartDistance, 1);
  EXPECT_FLOAT_EQ(eng::RenderSettings::fogEndDistance, 700);
  // The whole list is compared, so order counts too. The missing <environment> and
  // <skybox_settings> sections must add no line of their own.
  EXPECT_EQ(RedLines(), (std::vector<std::string>{"Not found <material_surface_types> in parameters.xml",
                                                  "Not found <objects_without_collision> in parameters.xml",
                                                  "Not found <invisible_objects> in parameters.xml",
                                                  "Not found <material_settings> in parameters.xml"}));
}

TEST_F(MapModLoaderTest, SunOffDisablesTheLightWithoutReadingItsAttributes) {
  WriteMap(Params("<environment is_sun_active=\"false\" sun_intensity=\"bright\" is_sun_with_flare=\"no\""
                  " environment_lighting_intensity=\"0.5\" is_environment_fog_active=\"true\"/>"));
  // Set before the load to a value that differs from the default 1, so an untouched intensity can
  // be told from a defaulted one.
  light->intensity = 2;
  Load();
  EXPECT_FALSE(light->enabled());
  EXPECT_FLOAT_EQ(light->intensity, 2);
  EXPECT_NE(light->flare, nullptr);
  EXPECT_FLOAT_EQ(eng::RenderSettings::ambientIntensity, 0.5f);
  // "bright" is no number and would be reported if it were read, so no red line may mention the
  // sun.
  for (const std::string& l : RedLines()) EXPECT_EQ(l.find("sun"), std::string::npos) << l;
  // Fog on, its attributes missing: each one reported and defaulted.
  EXPECT_TRUE(Logged("Not found or error in 'environment_fog_color_r' in <environment> in parameters.xml"));
  EXPECT_TRUE(Logged("Not found or error in 'environment_fog_end_distance' in <environment> in parameters.xml"));
  EXPECT_FLOAT_EQ(eng::RenderSettings::fogEndDistance, 700);
}

TEST_F(MapModLoaderTest, EnvironmentValuesAndFlareOffReachTheScene) {
  WriteMap(Params("<environment is_sun_active=\"true\" sun_lighting_color_r=\"0.5\" sun_lighting_color_g=\"nan\""
                  " sun_lighting_color_b=\"0.25\" sun_intensity=\"2\" is_sun_with_flare=\"TRUE\""
                  " environment_lighting_intensity=\"0.1\" is_environment_fog_active=\"false\""
                  " environment_fog_end_distance=\"x\"/>"));
  Load();
  EXPECT_TRUE(light->enabled());
  // A NaN colour channel is unreadable: reported, default kept.
  EXPECT_EQ(light->color, eng::Color(0.5f, 0.96f, 0.25f, 1));
  EXPECT_TRUE(Logged("Not found or error in 'sun_lighting_color_g' in <environment> in parameters.xml"));
  EXPECT_FLOAT_EQ(light->intensity, 2);
  EXPECT_EQ(light->flare, nullptr);  // only the exact text "true" is on
  EXPECT_FALSE(eng::RenderSettings::fog);
  // With fog off its attributes are not read, so the broken end distance "x" goes unreported.
  EXPECT_FALSE(Logged("Not found or error in 'environment_fog_end_distance' in <environment> in parameters.xml"));
}

TEST_F(MapModLoaderTest, SurfaceTypesAndTheirBrokenEntries) {
  WriteMap(Params(
      "<material_surface_types>"
      "<material_surface_type material=\"asph\" type=\"sand\"/>"
      "<material_surface_type material=\"asph\" type=\"grass\"/>"
      "<material_surface_type material=\"leaf\" type=\"ice\"/>"
      "<material_surface_type material=\"fence\" type=\"dirt\"/>"
      "<material_surface_type type=\"grass\"/>"
      "<material_surface_type material=\"glass\"/>"
      "<material_surface_type material=\"\" type=\"grass\"/>"
      "</material_surface_types>"));
  Load();
  // "asph" is listed twice and the first entry, sand, wins with 1. Dirt gives 2. The unknown
  // "ice", the entry without a type and the unlisted "fence2" all stay at the default 3.
  struct Case {
    const char* object;
    int surface;
  } cases[] = {{"Ground", 1}, {"Leaf", 3}, {"Fence", 2}, {"Glass", 3}, {"Fence2", 3}};
  for (const Case& c : cases) {
    ASSERT_NE(Collider(c.object), nullptr) << c.object;
    EXPECT_EQ(Collider(c.object)->SurfaceType, c.surface) << c.object;
  }
  // A broken entry is reported and skipped, and the entries around it still apply.
  for (const char* line : {"Duplicate in 'name' in <material_surface_type> in parameters.xml",
                           "Wrong type 'ice' in <material_surface_type> in <material_surface_types> in parameters.xml",
                           "Not found or error in 'material' in <material_surface_type> in parameters.xml",
                           "Not found or error in 'type' in <material_surface_type> in parameters.xml"})
    EXPECT_TRUE(Logged(line)) << line;
}

TEST_F(MapModLoaderTest, NoCollisionAndInvisibleListsCoverWholeSubtrees) {
  WriteMap(Params("<objects_without_collision><object_without_collision name=\"Trees\"/>"
                  "<object_without_collision/></objects_without_collision>"
                  "<invisible_objects><invisible_object name=\"Trees\"/></invisible_objects>"));
  Load();
  // Only "Trees" is named in the lists; "Leaf" is its child and must follow it.
  for (const char* name : {"Trees", "Leaf"}) {
    EXPECT_EQ(Collider(name), nullptr) << name;
    EXPECT_EQ(Find(name)->GetComponent<eng::MeshCollider>(), nullptr) << name;
    EXPECT_FALSE(Renderer(name)->enabled()) << name;
  }
  // The ground uses the same mesh as the trees, so this shows that the lists go by object and not
  // by mesh.
  EXPECT_NE(Collider("Ground"), nullptr);
  EXPECT_TRUE(Renderer("Ground")->enabled());
  // The entry without a name is reported but does not cancel the valid one before it.
  EXPECT_TRUE(Logged("Not found or error in 'name' in <object_without_collision> in parameters.xml"));
}

TEST_F(MapModLoaderTest, SpawnPointNeedsTheExactNameWhileAReplacementPrefixMatches) {
  eng::GameObject* lamp = world.CreateObject("LampTemplate");
  // The box collider serves as a mark: the objects with one, apart from the template, are counted
  // below as its copies.
  lamp->AddComponent<eng::BoxCollider>();
  // "SpawnPoint_" is a prefix of "SpawnPoint_A" but not of "SpawnPoint", so only the first marker
  // is replaced.
  loader->replaceObjects.push_back({"SpawnPoint_", lamp});
  loader->replaceObjects.push_back({"Lamp", lamp});
  WriteMap(Params(""));
  // The frame is not ended yet, because the lamp marker must still exist to be inspected.
  loader->LoadMapModNow();
  eng::GameObject* marker = Find("SpawnPoint");
  ASSERT_NE(marker, nullptr);
  eng::GameObject* lampMarker = Find("Lamp_01");
  ASSERT_NE(lampMarker, nullptr);
  // Copied now, since the marker is gone once the frame has ended.
  const eng::Vec3 lampAt = lampMarker->transform()->position();
  // The marker's colliders go at once, the marker itself at the end of the frame.
  EXPECT_EQ(lampMarker->GetComponent<SoftBodyMeshCollider>(), nullptr);
  world.EndOfFrame();

  // "SpawnPoint_A" comes first in the model and stands elsewhere, so a prefix match for the spawn
  // point would fail this distance check.
  EXPECT_LT(glm::distance(spawn->transform()->position(), marker->transform()->position()), 1e-5f);
  // The spawn object takes the marker's rotation with a further -90 degrees about the marker's own
  // x axis.
  const eng::Quat expected = marker->transform()->rotation() * eng::AngleAxis(-90, eng::Vec3(1, 0, 0));
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_GT(std::fabs(glm::dot(spawn->transform()->rotation(), expected)), 0.99999f);

  int copies = 0;
  for (eng::GameObject* go : world.AllObjects()) {
    // Destroyed objects, the template itself and everything without the box collider are left out
    // of the count.
    if (go->destroyed() || go == lamp || !go->GetComponent<eng::BoxCollider>()) continue;
    ++copies;
    // A copy carries the name of the marker it replaces and stands in its place.
    if (go->name() == "Lamp_01") EXPECT_LT(glm::distance(go->transform()->position(), lampAt), 1e-5f);
    else EXPECT_EQ(go->name(), "SpawnPoint_A");
  }
  // One copy for "SpawnPoint_A" and one for "Lamp_01".
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(Find("Sun"), nullptr);  // the sun marker is gone
}

TEST_F(MapModLoaderTest, SunMarkerTurnsTheSunAndBarriersAreHidden) {
  WriteMap(Params(""));
  // The marker's rotation has to be read before the end of the frame destroys it.
  loader->LoadMapModNow();
  const eng::Quat markerRot = Find("Sun")->transform()->rotation();
  world.EndOfFrame();
  // The sun is turned by +90 degrees about x, the opposite sign to the spawn point.
  const eng::Quat expected = markerRot * eng::AngleAxis(90, eng::Vec3(1, 0, 0));
  EXPECT_GT(std::fabs(glm::dot(sun->transform()->rotation(), expected)), 0.99999f);
  EXPECT_FALSE(Renderer("Barrier_1")->enabled());
  // A barrier is only invisible; its collider stays, so it still blocks.
  EXPECT_NE(Collider("Barrier_1"), nullptr);
}

TEST_F(MapModLoaderTest, NormalMapIsConvertedOnceAndOnlySpecularMaterialsTakeIt) {
  // An image of a single colour, so that checking one pixel is enough.
  root.Write("maps/Test/n.png", fixture::Png(200, 100, 50));
  WriteMap(Params(
      "<material_settings>"
      "<material_setting material=\"fence\" type=\"WithNormalMap\" normalmap_texture=\"n.png\""
      " is_normalmap_revert_r=\"false\" is_normalmap_revert_g=\"true\"/>"
      "<material_setting material=\"fence2\" type=\"WithNormalMap\" normalmap_texture=\"n.png\""
      " is_normalmap_revert_r=\"false\" is_normalmap_revert_g=\"true\"/>"
      "<material_setting material=\"glass\" type=\"WithNormalMap\" normalmap_texture=\"n.png\"/>"
      "</material_settings>"));
  Load();
  auto fence = Mat("fence"), fence2 = Mat("fence2"), glass = Mat("glass");
  ASSERT_TRUE(fence && fence2 && glass);
  EXPECT_EQ(fence->shader()->name(), "Bumped Specular");
  EXPECT_EQ(fence2->shader()->name(), "Bumped Specular");
  auto tex = std::dynamic_pointer_cast<eng::Texture2D>(fence->GetTexture("_BumpMap"));
  ASSERT_NE(tex, nullptr);
  // Both materials name the same file with the same flags, so they must share one converted
  // texture object.
  EXPECT_EQ(fence2->GetTexture("_BumpMap"), tex);
  // With the red flag false and the green flag true, the pixel (200, 100, 50) becomes 255 - 200 =
  // 55, 255 - 100 = 155 and an unchanged 50.
  EXPECT_EQ(tex->GetPixel32(0, 0), eng::Color32(55, 155, 50, 255));
  // Glass is transparent, so it keeps its own shader and does not switch to the bumped one.
  EXPECT_EQ(glass->shader()->name(), "Transparent/Specular");
  EXPECT_TRUE(Logged("Not found or error in 'is_normalmap_revert_r' in <material_setting> with name='glass' in "
                     "<material_settings> in parameters.xml"));
}

TEST_F(MapModLoaderTest, MaterialSettingsAndTheirMessages) {
  WriteMap(Params(
      "<material_settings>"
      "<material_setting material=\"asph\" type=\"Diffuse\"/>"
      "<material_setting material=\"leaf\" type=\"WithAlpha\"/>"
      "<material_setting material=\"glass\" type=\"AlphaSelfIllumination\"/>"
      "<material_setting material=\"fence\" type=\"Specular\" specular_color_r=\"0.1\" specular_color_g=\"0.2\""
      " specular_color_b=\"0.3\"/>"
      "<material_setting material=\"fence2\" type=\"Shiny\"/>"
      "<material_setting material=\"nothing\" type=\"Diffuse\"/>"
      "<material_setting material=\"asph\"/>"
      "<material_setting type=\"Diffuse\"/>"
      "<material_setting material=\"fence2\" type=\"WithNormalMap\" normalmap_texture=\"missing.png\"/>"
      "</material_settings>"));
  Load();
  // The later entry for "asph" has no type; it is reported and leaves this shader as the first
  // entry set it.
  EXPECT_EQ(Mat("asph")->shader()->name(), "Legacy Shaders/Diffuse");
  EXPECT_EQ(Mat("leaf")->shader()->name(), "Legacy Shaders/Transparent/Diffuse");
  EXPECT_EQ(Mat("glass")->shader()->name(), "Custom/selfillum+alpha");
  EXPECT_EQ(Mat("fence")->shader()->name(), "Specular");
  // Only red, green and blue are given; alpha is 1.
  EXPECT_EQ(Mat("fence")->GetColor("_SpecColor"), eng::Color(0.1f, 0.2f, 0.3f, 1));
  // The entry has no shininess, so it is reported and 0.3 is used.
  EXPECT_FLOAT_EQ(Mat("fence")->GetFloat("_Shininess"), 0.3f);
  // Neither the unknown type nor the normal map with a missing file changes this material's
  // shader.
  EXPECT_EQ(Mat("fence2")->shader()->name(), "Specular");
  for (const std::string& line : std::vector<std::string>{
           "Not found or error in 'shininess' in <material_setting> with material='fence' in <material_settings> in "
        "parameters.xml",
        "Wrong type 'Shiny' in <material_setting> with name 'fence2' in <material_settings> in parameters.xml",
        "<material_setting> - Not found material with name 'nothing' in 3D model",
        "Not found or error in 'type' in <material_setting> with name='asph' in <material_settings> in parameters.xml",
        "Not found or error in 'material' in <material_setting> in parameters.xml",
        "<material_setting> with name 'fence2' - Texture not found: missing.png in " + mapDir})
    EXPECT_TRUE(Logged(line)) << line;
}

TEST_F(MapModLoaderTest, SkyFacesFromTheMapOrTheDefaults) {
  // One texture stands in for two default faces, so a face taken from the map is recognised by
  // being a different object.
  auto def = std::make_shared<eng::Texture2D>(2, 2);
  loader->_skyboxDefaultFrontTexture = loader->_skyboxDefaultUpTexture = def;
  root.Write("maps/Test/up.png", fixture::Png(0, 0, 255));
  WriteMap(Params("<skybox_settings skybox_up_texture=\"up.png\" skybox_front_texture=\"none.png\"/>"));
  MapModLoader::SkyFaces passed;
  // Keeps the faces the loader hands on, to compare them with those set on the sky material.
  loader->GlobalReflectionCubemapController = [&](const MapModLoader::SkyFaces& f) { passed = f; };
  Load();
  const auto& sky = *eng::RenderSettings::skybox;
  EXPECT_EQ(sky.GetTexture("_FrontTex"), def);
  auto up = std::dynamic_pointer_cast<eng::Texture2D>(sky.GetTexture("_UpTex"));
  ASSERT_NE(up, nullptr);
  EXPECT_NE(up, def);
  // Clamping keeps the edge pixels of one side from blending with the opposite side, which would
  // show as seams in the sky.
  EXPECT_EQ(up->wrapMode, eng::TextureWrapMode::Clamp);
  // In the passed array, index 4 is the up face and index 0 the front.
  EXPECT_EQ(passed[4], up);
  EXPECT_EQ(passed[0], def);
  // A named file that does not exist gives the same message as an attribute that is absent.
  EXPECT_TRUE(Logged("Not found or error in 'skybox_front_texture' in <skybox_settings> in parameters.xml"));
  EXPECT_TRUE(Logged("Not found or error in 'skybox_back_texture' in <skybox_settings> in parameters.xml"));
  EXPECT_FALSE(Logged("Not found or error in 'skybox_up_texture' in <skybox_settings> in parameters.xml"));
}

TEST_F(MapModLoaderTest, WaterFollowsTheWaterSetting) {
  // Setting 0 gives the low material without the water effect; 1 and 2 share the high material and
  // differ only in the mode of the effect.
  struct Case {
    int setting;
    bool high, effect;
    PlanarWater::WaterMode mode;
  } cases[] = {{0, false, false, {}},
               {1, true, true, PlanarWater::WaterMode::Simple},
               {2, true, true, PlanarWater::WaterMode::Refractive}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // Each setting gets a cleared world and a new loader, so the water of one round cannot be
    // found in the next.
    SetUp();
    loader->WaterMaterialLow = PlanarWater::CreateLowMaterial();
    loader->WaterMaterialHight = PlanarWater::CreateHighMaterial();
    // Must come after SetUp, which sets the water setting to 1.
    menuoptions::water = c.setting;
    WriteMap(Params(""));
    Load();
    eng::GameObject* water = Find("Water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->GetComponent<SoftBodyMeshCollider>(), nullptr);
    EXPECT_EQ(water->GetComponent<eng::MeshCollider>(), nullptr);
    EXPECT_EQ(Renderer("Water")->sharedMaterial(), c.high ? loader->WaterMaterialHight : loader->WaterMaterialLow);
    auto* effect = water->GetComponent<PlanarWater>();
    // Fatal on a mismatch, so the lines below use the effect only when it is expected and present.
    ASSERT_EQ(effect != nullptr, c.effect);
    if (!effect) continue;
    EXPECT_EQ(effect->waterMode, c.mode);
    EXPECT_EQ(effect->textureSize, 512);
    EXPECT_FLOAT_EQ(effect->clipPlaneOffset, 0.07f);
    EXPECT_EQ(effect->reflectLayers, 0u);
    EXPECT_EQ(effect->refractLayers, 0u);
  }
}

TEST_F(MapModLoaderTest, LoadsThatApplyNothingStillComplete) {
  // The two flags say which files exist, and the message is the start of the single red line
  // expected; the map's folder follows it.
  struct Case {
    const char* what;
    bool model, parameters;
    std::string message;
  } cases[] = {{"missing model", false, true, "File not found: "},
               {"missing parameters", true, false, "File parameters.xml not loaded from "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The file a case lacks is removed explicitly, because an earlier round may have written it;
    // removing an absent file is no error.
    if (c.model) root.Write("maps/Test/map.dae", mapfix::MapDae().Text());
    else std::filesystem::remove(root.path / "maps/Test/map.dae");
    if (c.parameters) root.Write("maps/Test/parameters.xml", Params(""));
    else std::filesystem::remove(root.path / "maps/Test/parameters.xml");
    Publish({mapDir});
    bool ended = false;
    loader->LoadMapModNow([&] { ended = true; });
    // The end callback has to run after a failed load as well, or a caller waiting for it would
    // never go on.
    EXPECT_TRUE(ended);
    EXPECT_TRUE(loader->IsLoaded());
    ASSERT_FALSE(RedLines().empty());
    // rfind with position 0 only matches at the start, so this checks how the line begins.
    EXPECT_EQ(RedLines()[0].rfind(c.message + mapDir, 0), 0u) << RedLines()[0];
    EXPECT_EQ(RedLines().size(), 1u);  // no section was read
    // The base SetUp has reset the render settings, so a skybox here could only come from this
    // load.
    EXPECT_EQ(eng::RenderSettings::skybox, nullptr);
    EXPECT_EQ(world.FindObjectOfType<SoftBodyMeshCollider>(true), nullptr);
  }
}

TEST_F(MapModLoaderTest, BackgroundLoadDestroysPlaceholdersAndEndsOnTheMainThread) {
  WriteMap(Params(""));
  // With -1 no map is chosen, so the loader falls back to _defaultMapID and stores that id in
  // currentMapID, as checked below.
  MapModLoader::currentMapID = -1;
  loader->_defaultMapID = 0;
  bool ended = false;
  loader->LoadMapMod([&] { ended = true; });
  // LoadMapMod returns while the load is still under way.
  EXPECT_FALSE(loader->IsLoaded());
  // Updates let the loader go on and the end of each frame carries out deferred destruction. The
  // limit of 5000 rounds with a 1 ms sleep makes a stuck load fail instead of hanging the run.
  for (int frame = 0; frame < 5000 && !ended; ++frame) {
    world.RunUpdate();
    world.EndOfFrame();
    eng::Tasks::SleepMs(1);
  }
  ASSERT_TRUE(ended);
  EXPECT_TRUE(loader->IsLoaded());
  EXPECT_EQ(MapModLoader::currentMapID, 0);
  EXPECT_EQ(Find("placeholder"), nullptr);
  EXPECT_NE(Collider("Ground"), nullptr);
  // Waits for the background tasks, so that none is still running when the fixture is torn down.
  eng::Tasks::JoinAll();
}

TEST_F(MapModLoaderTest, IdOutsideTheCatalogueFailsAfterThePlaceholdersAreGone) {
  WriteMap(Params(""));
  // One map is published, so 0 is the only valid id.
  MapModLoader::currentMapID = 3;
  bool ended = false;
  loader->LoadMapModNow([&] { ended = true; });
  world.EndOfFrame();
  EXPECT_TRUE(ended);
  // The placeholder is destroyed even though no map takes its place.
  EXPECT_EQ(Find("placeholder"), nullptr);
  ASSERT_EQ(RedLines().size(), 1u);
  // The message gives both the id and the size of the catalogue.
  EXPECT_EQ(RedLines()[0], "Error: Map id 3 is not in the map catalogue (1 maps)");
}

TEST_F(MapModLoaderTest, ASecondLoaderDestroysItself) {
  auto* second = world.CreateObject("second")->AddComponent<MapModLoader>();
  // The fixture's loader is already registered as Instance, so this one must give way and leave
  // Instance unchanged.
  second->Init();
  // Destruction is deferred, so the object is only gone once the frame has ended.
  world.EndOfFrame();
  EXPECT_EQ(MapModLoader::Instance, loader);
  EXPECT_EQ(Find("second"), nullptr);
}

}  // namespace
