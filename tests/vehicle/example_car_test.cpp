// The example car's body part through the loader's frame reader and model reader, then the vehicle
// bridge: every name its frame sections use exists in its model, and the wheels, lamps, glass and
// dashboard come out wired.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "carmods/vehicle_setup.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/lens_flare.h"
#include "engine/render/mesh_renderer.h"
#include "import/dae_loader2.h"
#include "import/model_folder.h"
#include "mods/mod_log.h"
#include "player/cam_car.h"
#include "softbody/soft_body_body_points.h"
#include "softbody/soft_body_deform_glass.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "vehicle/lights.h"
#include "vehicle/panel_lights.h"
#include "vehicle/soft_body_engine.h"
#include "vehicle/soft_body_wheel.h"
#include "vehicle/vehicle_effects.h"

namespace {

// Runs the body part of two example cars from the source tree through frame reading, model loading
// and SetBodySections, then checks what came out. BodyRig owns the world and the components that
// the sections fill in. It keeps the frame text, because the text is read twice: once by the model
// loader and once as XML for the sections. Some results land in the components, others in static
// lists of SoftBodyShaderSpringsController, so both places are checked. The first test goes on to
// initialise the lamps, panel and engine, in that order, and runs one step.
const std::string kCars = std::string(SOFTCAR_SOURCE_DIR) + "/assets/Mods/Cars/";
const std::string kCar = kCars + "CarModExample";

// A path that can't be opened gives an empty string and no error, so a wrong directory shows up
// only when the text is parsed. Binary mode keeps the line endings as they are in the file.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The section context the loader hands the body sections, over a plain directory.
CarSectionContext SectionContextFor(DirectoryModelFolder& folder, const VehicleEffects& fx,
                                    std::vector<eng::MaterialPtr>& materials, std::vector<eng::GameObject*>& loaded,
                                    SoftBodyEngine* engine, lights* lamps, PanelLights* panel, CamCar* cam) {
  // The context keeps pointers and reference captures to `materials`, `loaded` and `folder`, so
  // all three must outlive it.
  CarSectionContext ctx;
  ctx.materials = &materials;
  ctx.registerLoaded = [&loaded](eng::GameObject* g) { loaded.push_back(g); };
  ctx.engine = engine;
  ctx.lightsComponent = lamps;
  ctx.panelLights = panel;
  ctx.camCar = cam;
  ctx.exhaustPrefab = fx.exhaust;
  ctx.lightPrefab = fx.lamp;
  ctx.BrokeGlassParticlesPrefab = fx.brokeGlassParticles;
  ctx.BrokeGlassSound = fx.brokeGlassSound;
  ctx.loadCarTexture = [&folder](const std::string& file, bool& fromCache) {
    // A texture that is not a Texture2D becomes null here, the same result as no texture. The
    // loader fills in `fromCache` through the reference.
    return std::dynamic_pointer_cast<eng::Texture2D>(folder.LoadTexture(file, "Car", fromCache));
  };
  ctx.folderInfo = folder.Info();
  return ctx;
}

// A car root with the vehicle components and a camera, in a world of its own; the shared lists are
// cleared before and after.
struct BodyRig {
  eng::World world;
  eng::GameObject* car = nullptr;
  SoftBodyModelLoader* loader = nullptr;
  SoftBodyEngine* engine = nullptr;
  lights* lamps = nullptr;
  PanelLights* panel = nullptr;
  CamCar* cam = nullptr;
  std::string frameText;

  BodyRig() {
    eng::World::SetCurrent(&world);
    SoftBodyShaderSpringsController::ClearShared();
    ModLog::Clear();
    car = world.CreateObject("car");
    loader = car->AddComponent<SoftBodyModelLoader>();
    engine = car->AddComponent<SoftBodyEngine>();
    lamps = car->AddComponent<lights>();
    panel = car->AddComponent<PanelLights>();
    cam = world.CreateObject("camera")->AddComponent<CamCar>();
    loader->ClearForLoad();
  }
  // The destructor body runs before the members go, so the static lists are emptied while the
  // objects in `world` still exist.
  ~BodyRig() { SoftBodyShaderSpringsController::ClearShared(); }

  // The body part's frame of the car in `dir` through the loader's frame reader.
  bool LoadFrame(const std::string& dir) {
    // Stored in the rig because the tests parse the same text again for the body sections.
    frameText = ReadFile(dir + "/body.qmpfrm");
    return loader->LoadFrameText(frameText, "body", "body.qmpfrm");
  }
  // The body model under the car root; its renderers' materials go to `materials`.
  eng::GameObject* LoadModel(DirectoryModelFolder& folder, std::vector<eng::MaterialPtr>& materials) {
    std::vector<eng::MaterialPtr> mats;
    eng::GameObject* model = DaeLoader2::LoadFile(folder, "body.dae", mats, false);
    // Returns before `materials` is touched, so a failed load leaves the caller's list as it was.
    if (!model) return nullptr;
    model->transform()->SetParent(car->transform(), false);
    // The list is filled from materials() and not from `mats`. The dashboard check below relies on
    // this when it looks for a name ending in "(Instance)".
    for (auto* r : model->GetComponentsInChildren<eng::MeshRenderer>(true))
      for (auto& m : r->materials()) materials.push_back(m);
    return model;
  }
};

TEST(ExampleCar, BodyPartWiresTheVehicleSystems) {
  BodyRig rig;
  eng::World& world = rig.world;
  eng::GameObject* car = rig.car;
  SoftBodyModelLoader* loader = rig.loader;
  SoftBodyEngine* engine = rig.engine;
  lights* lamps = rig.lamps;
  PanelLights* panel = rig.panel;
  CamCar* cam = rig.cam;
  ASSERT_TRUE(rig.LoadFrame(kCar));
  ASSERT_EQ(loader->loadedWheels.size(), 4u);

  VehicleEffects fx = BuildVehicleEffects(world, std::string(SOFTCAR_SOURCE_DIR) + "/assets/sounds");
  const SoftBodyWheelAssets assets = fx.wheelAssets();
  std::vector<eng::GameObject*> loaded;
  // The wheels are registered in `loaded` first, so the list already holds four objects when the
  // body sections add theirs.
  auto wheels = AddSoftBodyWheels(car, loader->loadedWheels, &assets, loaded);
  ASSERT_EQ(wheels.size(), 4u);
  EXPECT_EQ(loaded.size(), 4u);
  int driven = 0;
  for (SoftBodyWheel* w : wheels) {
    EXPECT_NEAR(w->Radius, 0.32f, 1e-3f) << "the tyre ring";
    EXPECT_NE(w->vertexForRPM, nullptr);
    // The comparison adds 1 for each wheel with a positive MotorForce, so the sum is the number of
    // driven wheels.
    driven += w->MotorForce > 0;
  }
  EXPECT_EQ(driven, 2) << "rear-wheel drive";

  DirectoryModelFolder folder(kCar);
  std::vector<eng::MaterialPtr> materials;
  eng::GameObject* model = rig.LoadModel(folder, materials);
  ASSERT_NE(model, nullptr);
  auto* points = model->AddComponent<SoftBodyBodyPoints>();

  CarSectionContext ctx = SectionContextFor(folder, fx, materials, loaded, engine, lamps, panel, cam);

  eng::XDocument doc;
  std::string error;
  ASSERT_TRUE(doc.LoadString(rig.frameText, error)) << error;
  // The log may already hold red lines from the steps before, so only the growth during
  // SetBodySections counts.
  const int redBefore = ModLog::RedLines();
  SetBodySections(doc.Root(), "body", model, points, SoftBodyShaderSpringsController::SoftBodySpringsStatic,
                  "body.qmpfrm", "body.dae", ctx);
  EXPECT_EQ(ModLog::RedLines(), redBefore) << ModLog::Text();

  EXPECT_NE(cam->CameraFrontTransform(), nullptr);
  EXPECT_NE(cam->CameraBackTransform(), nullptr);
  EXPECT_NE(cam->CameraCabinTransform(), nullptr);
  EXPECT_NE(engine->rul, nullptr);
  EXPECT_NE(panel->speedNeedle.object.get(), nullptr);
  EXPECT_NE(panel->tahomNeedle.object.get(), nullptr);
  EXPECT_NE(panel->fuelNeedle.object.get(), nullptr);
  EXPECT_EQ(panel->indicatorObjects[PanelLights::Handbrake].size(), 1u);
  ASSERT_EQ(SoftBodyShaderSpringsController::GlassBreakGroupsList.size(), 1u);
  // This number comes from the car's own frame file: changing the edges of its glass group means
  // changing it here too.
  EXPECT_EQ(SoftBodyShaderSpringsController::GlassBreakGroupsList[0]->EdgesList.size(), 63u);
  ASSERT_EQ(SoftBodyShaderSpringsController::DeformGlassList.size(), 1u);
  // The pane must have found its group by name; a pane with a null group would never break.
  EXPECT_NE(SoftBodyShaderSpringsController::DeformGlassList[0]->glassBreakGroup(), nullptr);

  lamps->Init();
  panel->Init();
  // Both links are expected to be in place before engine->Init() runs.
  EXPECT_EQ(engine->lightControl, lamps);
  EXPECT_EQ(engine->panelLightsControl, panel);
  EXPECT_EQ(lamps->ListOfFlare[static_cast<int>(LightType::SvetBlizhAndDaln)].size(), 2u);
  EXPECT_EQ(lamps->ListOfFlare[static_cast<int>(LightType::TurnLeft)].size(), 1u);
  EXPECT_FALSE(lamps->ListOfMaterial[static_cast<int>(LightType::SvetBlizhAndDaln)].empty());

  engine->Init();
  EXPECT_EQ(engine->wheelsArray.size(), 4u);
  // Headlights on (mode 2 by default) and the turn signal blinking reach lamps and dashboard.
  engine->isUnderControl = false;
  // 1 asks for the left signal. Blinking starts with the lit phase, so a single 0.02 s step is
  // enough to find the lamp on.
  lamps->povorot = 1;
  engine->Drive(0.02f);
  EXPECT_TRUE(lamps->ListOfFlare[static_cast<int>(LightType::SvetBlizhAndDaln)][0]->gameObject()->activeSelf());
  EXPECT_TRUE(lamps->ListOfFlare[static_cast<int>(LightType::TurnLeft)][0]->gameObject()->activeSelf());
  // The lamps are checked right after Drive, the dashboard indicator only after FrameStep.
  engine->FrameStep(0.02f);
  EXPECT_TRUE(panel->indicatorObjects[PanelLights::TurnLeft][0]->activeSelf());
  // Instrument lighting: with the lights on the dial face and the needles, as drawn, glow.
  auto glows = [](const eng::Material* m) {
    // A null material or one without the property counts as dark. The value is a float used as a
    // switch, 0 or 1, hence the threshold halfway.
    return m && m->HasProperty("_isSelfIllumination") && m->GetFloat("_isSelfIllumination") > 0.5f;
  };
  auto face = std::find_if(materials.begin(), materials.end(), [](const auto& m) { return m->name == "dashboard (Instance)"; });
  ASSERT_NE(face, materials.end());
  EXPECT_TRUE(glows(face->get())) << (*face)->shader()->name();
  for (const PanelLights::Needle* n : {&panel->speedNeedle, &panel->tahomNeedle, &panel->fuelNeedle}) {
    // The needles are checked through their renderers, not the collected list, so the material
    // tested is the one the renderer holds at this moment. A needle without an object gives a null
    // `r`, which fails the assertion below before anything is read through it.
    auto* r = n->object ? n->object->GetComponentInChildren<eng::MeshRenderer>() : nullptr;
    ASSERT_TRUE(r && !r->sharedMaterials.empty());
    EXPECT_TRUE(glows(r->sharedMaterials[0].get())) << n->object->name() << " " << r->sharedMaterials[0]->shader()->name();
  }
}

// The light example car's body: its frame sections find every name in its model too.
TEST(ExampleCar, LightCarBodySectionsFindTheirObjects) {
  BodyRig rig;
  const std::string dir = kCars + "CarModExampleLight";
  ASSERT_TRUE(rig.LoadFrame(dir));

  VehicleEffects fx = BuildVehicleEffects(rig.world, std::string(SOFTCAR_SOURCE_DIR) + "/assets/sounds");
  DirectoryModelFolder folder(dir);
  std::vector<eng::MaterialPtr> materials;
  eng::GameObject* model = rig.LoadModel(folder, materials);
  ASSERT_NE(model, nullptr);
  std::vector<eng::GameObject*> loaded;
  // No wheels are added in this test, so `loaded` starts empty and the last check sees only
  // objects registered by the body sections.
  CarSectionContext ctx = SectionContextFor(folder, fx, materials, loaded, rig.engine, rig.lamps, rig.panel, rig.cam);
  eng::XDocument doc;
  std::string error;
  ASSERT_TRUE(doc.LoadString(rig.frameText, error)) << error;
  const int redBefore = ModLog::RedLines();
  SetBodySections(doc.Root(), "body", model, model->AddComponent<SoftBodyBodyPoints>(),
                  SoftBodyShaderSpringsController::SoftBodySpringsStatic, "body.qmpfrm", "body.dae", ctx);
  EXPECT_EQ(ModLog::RedLines(), redBefore) << ModLog::Text();
  EXPECT_FALSE(SoftBodyShaderSpringsController::DeformGlassList.empty());
  EXPECT_FALSE(loaded.empty());
}

}  // namespace
