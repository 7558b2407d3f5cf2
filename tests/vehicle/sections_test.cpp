// The car's body sections on a small hand-built model: marker replacement, lamps, glass, dashboard,
// the steering wheel and special materials, with their messages word for word.
#include <gtest/gtest.h>

#include "carmods/car_body_sections.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/lens_flare.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "mods/mod_log.h"
#include "player/cam_car.h"
#include "softbody/soft_body_body_points.h"
#include "softbody/soft_body_deform_glass.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "vehicle/lamp_effects.h"
#include "vehicle/lights.h"
#include "vehicle/panel_lights.h"
#include "vehicle/soft_body_engine.h"

using eng::GameObject;

namespace {

// Feeds short XML fragments to the functions that read a car's body sections and checks the
// objects, components, materials and log lines that result. The fixture builds a car with a model
// under it, inactive lamp and exhaust templates, and a context that points at all of them. Each
// test adds the named children or materials it needs, parses its fragment with Root and calls one
// section function or more. Bad entries are mixed with good ones throughout, because an error must
// be logged without stopping the entries after it.
const std::string kFrame = "body.qmpfrm", kMesh = "body.dae";

// Members are initialised in declaration order, so `world` comes first, then the car, the model
// under it and the components on both. The context holds pointers to other members, which is sound
// as they all live as long as the fixture. `camCar`, `softBodyMeshes` and the texture loader are
// set only by the tests that need them.
struct SectionsTest : ::testing::Test {
  eng::World world;
  GameObject* car = world.CreateObject("car");
  GameObject* model = world.CreateObject("body", car->transform());
  SoftBodyBodyPoints* points = model->AddComponent<SoftBodyBodyPoints>();
  SoftBodyEngine* engine = car->AddComponent<SoftBodyEngine>();
  lights* lamps = car->AddComponent<lights>();
  PanelLights* panel = car->AddComponent<PanelLights>();
  GameObject* lampTemplate = world.CreateObject("lamp");
  GameObject* exhaustTemplate = world.CreateObject("exhaust");
  std::vector<eng::MaterialPtr> materials;
  std::vector<GameObject*> loaded;
  CarSectionContext ctx;
  eng::XDocument doc;

  void SetUp() override {
    // The body shaders by name (registered here when the renderer does not have them yet).
    for (const char* n : {"SoftBody/SoftBodySpecular", "SoftBody/SoftBodyTransparentSpecular", "SoftBody/SoftBodyAlpha",
                          "SoftBody/SoftBodyAlphaSelfillum", "SoftBody/SoftBodySpecularBumped"})
      if (!eng::Shader::Exists(n)) {
        // SetUp runs before every test and nothing here removes a shader again, so a name is
        // registered only the first time.
        eng::ShaderDesc d;
        d.name = n;
        d.program = "soft_body_test";
        eng::Shader::Register(d);
      }
    ModLog::Clear();
    SoftBodyShaderSpringsController::ClearShared();
    // The template carries the three components that a light point fills in: the lamp type, the
    // size and the flare colour.
    lampTemplate->AddComponent<LightFlareObject>();
    lampTemplate->AddComponent<lightsSkr>();
    lampTemplate->AddComponent<eng::LensFlare>();
    lampTemplate->SetActive(false);
    exhaustTemplate->AddComponent<glushit>();
    // Templates stay inactive, so an object made from one has to be switched on by the section
    // code; the exhaust test checks that.
    exhaustTemplate->SetActive(false);
    ctx.materials = &materials;
    // Objects are appended as they are registered, so the tests can index `loaded` in the order of
    // the XML entries.
    ctx.registerLoaded = [this](GameObject* g) { loaded.push_back(g); };
    ctx.engine = engine;
    ctx.lightsComponent = lamps;
    ctx.panelLights = panel;
    ctx.lightPrefab = lampTemplate;
    ctx.exhaustPrefab = exhaustTemplate;
  }
  void TearDown() override { SoftBodyShaderSpringsController::ClearShared(); }

  GameObject* Child(const std::string& name, GameObject* parent = nullptr) {
    return world.CreateObject(name, (parent ? parent : model)->transform());
  }
  eng::MaterialPtr Material(const std::string& name, const std::string& shader) {
    auto m = std::make_shared<eng::Material>(eng::Shader::Find(shader));
    // The suffix is part of the stored name, while the XML gives the bare name. A lookup has to
    // match "lamp_red" with "lamp_red (Instance)".
    m->name = name + " (Instance)";
    materials.push_back(m);
    return m;
  }
  eng::XElement Root(const std::string& xml) {
    std::string error;
    // EXPECT and not ASSERT, because ASSERT macros can't be used in a function that returns a
    // value. `doc` is a member, so the document is still there after the return; the next call
    // loads a new one into it.
    EXPECT_TRUE(doc.LoadString("<root>" + xml + "</root>", error)) << error;
    return doc.Root();
  }
  // Searches the whole log since the last Clear for a part of a line, so a negative check also
  // covers earlier calls in the same test.
  static bool Logged(const std::string& line) { return ModLog::Text().find(line) != std::string::npos; }
};

TEST_F(SectionsTest, ExhaustReplacesTheFirstObjectDepthFirst) {
  GameObject* a = Child("group");
  // This one sits a level deeper than `second` but under the earlier child. A depth-first search
  // meets it first, while a search level by level would pick `second`.
  GameObject* first = Child("Exhaust", a);
  GameObject* second = Child("Exhaust");
  first->transform()->SetLocalPosition(eng::Vec3(1, 2, 3));
  // Three entries: one that is found, one whose object is not in the model and one without a name.
  // The last two only add a log line each, so one object is made.
  SetSystemPoints(Root(R"(<system_points><exhaust_point name="Exhaust"/><exhaust_point name="Pipe"/>
                          <exhaust_point/></system_points>)"),
                  model, points, kFrame, kMesh, ctx);
  EXPECT_TRUE(first->destroyed() ||
              world.AllObjects().end() == std::find(world.AllObjects().begin(), world.AllObjects().end(), first));
  EXPECT_FALSE(second->destroyed());
  ASSERT_EQ(loaded.size(), 1u);
  GameObject* made = loaded[0];
  EXPECT_EQ(made->name(), "Exhaust");
  // The new object takes over the marker's name, parent and local position, so it sits exactly
  // where the marker was modelled.
  EXPECT_EQ(made->transform()->parent(), a->transform());
  EXPECT_EQ(made->transform()->localPosition(), eng::Vec3(1, 2, 3));
  EXPECT_TRUE(made->activeSelf());
  EXPECT_EQ(made->GetComponent<glushit>()->SKRengine, engine);
  ASSERT_EQ(points->Points.size(), 1u);
  EXPECT_EQ(points->Points[0], made->transform());
  EXPECT_TRUE(Logged("<exhaust_point> in <system_points> - Not found object with name 'Pipe' in 3D model - body.dae"));
  EXPECT_TRUE(Logged("Not found or error in 'name' in <exhaust_point> in <system_points> in body.qmpfrm"));
}

TEST_F(SectionsTest, CameraPointsOfAnEarlierPartStay) {
  auto* cam = world.CreateObject("camera")->AddComponent<CamCar>();
  ctx.camCar = cam;
  Child("cam_front");
  const auto xml = R"(<system_points><camera_front_point name="cam_front"/><camera_back_point name="cam_back"/>
                      </system_points>)";
  SetSystemPoints(Root(xml), model, points, kFrame, kMesh, ctx);
  ASSERT_NE(cam->CameraFrontTransform(), nullptr);
  EXPECT_EQ(cam->CameraFrontTransform()->name(), "cam_front");
  // One line for the back point, which has no object in the model; finding the front point logs
  // nothing.
  EXPECT_EQ(ModLog::RedLines(), 1);
  EXPECT_TRUE(
      Logged("<camera_back_point> in <system_points> - Not found object with name 'cam_back' in 3D model - body.dae"));

  // A later part without the front point keeps the first part's and reports nothing for it.
  GameObject* front = cam->CameraFrontTransform();
  // The second part has neither camera object. The front point was already set by the first part,
  // so its absence goes unreported, but the back point is still unset and is reported again, now
  // with the door's file name.
  GameObject* other = world.CreateObject("door", car->transform());
  // Cleared so that the checks below see only the second call.
  ModLog::Clear();
  SetSystemPoints(Root(xml), other, points, "door.qmpfrm", "door.dae", ctx);
  EXPECT_EQ(cam->CameraFrontTransform(), front);
  EXPECT_FALSE(Logged("<camera_front_point>"));
  EXPECT_TRUE(
      Logged("<camera_back_point> in <system_points> - Not found object with name 'cam_back' in 3D model - door.dae"));
}

TEST_F(SectionsTest, LightPointWithoutTypeIsAMarkerLamp) {
  Child("HeadL");
  Child("Brake");
  // HeadL has no type and an unreadable color_g: the lamp becomes a marker lamp, the bad channel
  // ends up as 1, and both are logged. Fog and Missing have no object in the model, so only two
  // lamps are made.
  SetLightPoints(Root(R"(<light_points><light_point name="HeadL" size="2" color_r="0.5" color_g="x" color_b="0"/>
                         <light_point name="Brake" type="brake"/><light_point name="Fog" type="fog"/>
                         <light_point name="Missing"/></light_points>)"),
                 model, points, kFrame, ctx);
  ASSERT_EQ(loaded.size(), 2u);
  GameObject* head = loaded[0];
  EXPECT_EQ(head->GetComponent<LightFlareObject>()->Type, LightType::SvetGabarit);
  EXPECT_EQ(head->GetComponent<lightsSkr>()->size, 2);
  EXPECT_EQ(head->GetComponent<eng::LensFlare>()->color, eng::Color(0.5f, 1, 0, 1));
  EXPECT_EQ(loaded[1]->GetComponent<LightFlareObject>()->Type, LightType::Stop);
  EXPECT_TRUE(
      Logged("Not found or error in 'type' in <light_point> with name='HeadL' in <light_points> in body.qmpfrm"));
  EXPECT_TRUE(
      Logged("Not found or error in 'color_g' in <light_point> with name='HeadL' in <light_points> in body.qmpfrm"));
  EXPECT_TRUE(Logged("<light_points> - Not found object with name 'Fog' in 3D model"));
  EXPECT_FALSE(Logged("Wrong type 'fog'")) << "a lamp not found reads no attributes";
}

TEST_F(SectionsTest, GlassGroupsAndPanes) {
  SoftBodySpringList edges;
  // Six edges give the valid ids 0 to 5.
  for (int i = 0; i < 6; ++i) edges.push_back(std::make_shared<SoftBodySpring2>());
  // The double space in "3  4" yields an empty id between the two, which is logged while 3 and 4
  // are kept. In "5 9 a" only 5 is usable: 9 is past the end and "a" is no number. A group without
  // edge_ids is not created, so two of the three remain.
  SetGlassBreakGroups(Root(R"(<glass_break_groups><glass_break_group name="front"><edge_ids>3  4</edge_ids>
                              </glass_break_group><glass_break_group name="rear"><edge_ids>5 9 a</edge_ids>
                              </glass_break_group><glass_break_group name="side"/></glass_break_groups>)"),
                      "body", edges, kFrame, ctx);
  auto& groups = SoftBodyShaderSpringsController::GlassBreakGroupsList;
  ASSERT_EQ(groups.size(), 2u);
  // The part name is put in front, so groups with the same name in different parts stay apart. The
  // glass objects below say just "front" and still find "body_front", as they are given the same
  // part name.
  EXPECT_EQ(groups[0]->GroupName, "body_front");
  ASSERT_EQ(groups[0]->EdgesList.size(), 2u);
  EXPECT_EQ(groups[0]->EdgesList[0], edges[3].get());
  EXPECT_EQ(groups[0]->EdgesList[1], edges[4].get());
  EXPECT_TRUE(edges[3]->IsCheckGlassBreak && edges[4]->IsCheckGlassBreak && edges[5]->IsCheckGlassBreak);
  EXPECT_FALSE(edges[0]->IsCheckGlassBreak);
  const std::string prefix = "<edge_ids> in <glass_break_group> in <glass_break_groups> in body.qmpfrm - edge id ";
  EXPECT_TRUE(Logged(prefix + "\"\" not found or incorrect"));
  EXPECT_TRUE(Logged(prefix + "\"9\" not found or incorrect"));
  EXPECT_TRUE(Logged(prefix + "\"a\" not found or incorrect"));
  EXPECT_TRUE(Logged("Not found <edge_ids> in <glass_break_group> in <glass_break_groups> in body.qmpfrm"));

  Child("Windscreen");
  GameObject* lamp = Child("HeadL");
  lamp->AddComponent<eng::LensFlare>();
  // The groups must be read before this call, since a pane looks its group up by name here.
  SetGlassObjects(Root(R"(<glass_objects><glass_object name="Windscreen" color_r="0.8" color_g="0.9" color_b="1"
                              glass_break_group_name="front"><destroy_light_point name="HeadL"/>
                              <destroy_light_point name="HeadR"/><destroy_light_point/></glass_object>
                          <glass_object name="Roof" glass_break_group_name="front"/></glass_objects>)"),
                  "body", model, kFrame, ctx);
  auto& panes = SoftBodyShaderSpringsController::DeformGlassList;
  ASSERT_EQ(panes.size(), 1u);
  auto* pane = static_cast<SoftBodyDeformGlass*>(panes[0]);
  EXPECT_EQ(pane->glassBreakGroup(), groups[0].get());
  EXPECT_EQ(pane->Color, eng::Color(0.8f, 0.9f, 1, 1));
  // Three light points are listed and two entries come out, the second one empty. Code that walks
  // GameObjLights has to test each entry.
  ASSERT_EQ(pane->GameObjLights.size(), 2u);
  EXPECT_EQ(pane->GameObjLights[0].get(), lamp->GetComponent<eng::LensFlare>());
  EXPECT_FALSE(pane->GameObjLights[1]);
  EXPECT_TRUE(
      Logged("<destroy_light_point> in <glass_object> - Not found light_point with name 'HeadR' - body.qmpfrm"));
  EXPECT_TRUE(
      Logged("Not found or error in 'name' in <destroy_light_point> in <glass_object> with name='Windscreen' "
             "in <glass_objects> in body.qmpfrm"));
  EXPECT_TRUE(Logged("<glass_objects> - Not found object with name 'Roof' in 3D model - body.qmpfrm"));
}

TEST_F(SectionsTest, SteeringWheelWithoutSoftBodyMeshIsDetachedAndTurns) {
  GameObject* wheel = Child("Wheel");
  wheel->transform()->SetLocalPosition(eng::Vec3(0.3f, 0.5f, 1));
  auto mat = std::make_shared<eng::Material>(eng::Shader::Find("SoftBody/SoftBodySpecular"));
  wheel->AddComponent<eng::MeshRenderer>()->sharedMaterials = {mat};
  // Taken before the wheel gets its new parent, to prove that detaching does not move it in the
  // world.
  const eng::Vec3 world0 = wheel->transform()->position();
  // Both entries name the same object. The second has an unknown type, so it is logged and leaves
  // the first one's setup alone.
  SetSteeringWheel(Root(R"(<system_objects><system_object name="Wheel" type="steering_wheel" angle_multiplier="2"/>
                           <system_object name="Wheel" type="gear_lever"/></system_objects>)"),
                   model, points, kFrame, kMesh, ctx);
  ASSERT_EQ(loaded.size(), 1u);
  GameObject* root = loaded[0];
  EXPECT_EQ(root->name(), "Wheel_root");
  // The new root has no parent, so the wheel no longer hangs under the model. The root, not the
  // wheel, is what goes into `loaded` and the body points.
  EXPECT_EQ(root->transform()->parent(), nullptr);
  EXPECT_EQ(wheel->transform()->parent(), root->transform());
  EXPECT_NEAR(glm::distance(wheel->transform()->position(), world0), 0, 1e-5f);
  EXPECT_EQ(points->Points.back(), root->transform());
  EXPECT_EQ(mat->shader()->name(), eng::Shader::Find("SoftBody/SoftBodySpecular")->name())
      << "no soft-body mesh: shaders kept";
  EXPECT_EQ(engine->rul, wheel->transform());
  EXPECT_EQ(engine->rulStepen, 2);
  EXPECT_TRUE(
      Logged("Wrong type 'gear_lever' in <system_object> with name 'Wheel' in <system_objects> in body.qmpfrm"));

  engine->Init();
  engine->strangl = 10;
  engine->WorkSteeringWheel();
  // The wheel starts unrotated, so a steering angle of 10 times the multiplier 2 turns it to 20
  // degrees about its local Y axis.
  EXPECT_NEAR(eng::DeltaAngle(wheel->transform()->localEulerAngles().y, 20), 0, 1e-3f);
}

TEST_F(SectionsTest, DashboardIndicatorsAndNeedles) {
  GameObject* turn = Child("TurnLamp");
  GameObject* speed = Child("SpeedNeedle");
  auto needleMat = std::make_shared<eng::Material>(eng::Shader::Find("SoftBody/SoftBodyTransparentSpecular"));
  speed->AddComponent<eng::MeshRenderer>()->sharedMaterials = {needleMat};
  // The needle's soft-body mesh is on the object and in the list the context points to. Detaching
  // must remove it from both, as the list holds raw pointers and would otherwise keep one to a
  // removed component.
  std::vector<SoftBodyMesh*> meshes{speed->AddComponent<SoftBodyMesh>()};
  ctx.softBodyMeshes = &meshes;
  Child("OilNeedle");
  SetDashboardIndicators(Root(R"(<dashboard_indicators><dashboard_indicator name="TurnLamp" type="turn_left"/>
                                 <dashboard_indicator name="Nothing" type="marker"/></dashboard_indicators>)"),
                         model, kFrame, kMesh, ctx);
  ASSERT_EQ(panel->indicatorObjects[PanelLights::TurnLeft].size(), 1u);
  EXPECT_EQ(panel->indicatorObjects[PanelLights::TurnLeft][0].get(), turn);
  EXPECT_TRUE(
      Logged("<dashboard_indicator> - Not found object with name 'Nothing' in 3D model - body.qmpfrm, body.dae"));

  // OilNeedle has an unknown type and no start_angle. Both faults are logged, so its attributes
  // are read even though the type is rejected.
  SetDashboardArrows(Root(R"(<dashboard_arrows><dashboard_arrow name="SpeedNeedle" type="speedometer" start_angle="-10"
                             angle_multiplier="1.5"/><dashboard_arrow name="OilNeedle" type="oil"/></dashboard_arrows>)"),
                     model, kFrame, kMesh, points, ctx);
  EXPECT_EQ(panel->speedNeedle.object.get(), speed);
  EXPECT_EQ(panel->speedNeedle.startAngle, -10);
  EXPECT_EQ(panel->speedNeedle.multiplier, 1.5f);
  EXPECT_EQ(speed->transform()->parent()->gameObject()->name(), "SpeedNeedle_root");
  EXPECT_TRUE(meshes.empty()) << "a detached needle keeps its modelled shape";
  EXPECT_EQ(speed->GetComponent<SoftBodyMesh>(), nullptr);
  // Once the mesh is gone the soft-body shader is replaced by its plain counterpart. The steering
  // wheel above had no such mesh and kept its shader.
  EXPECT_EQ(needleMat->shader(), eng::Shader::Find("Transparent/Specular"));
  EXPECT_TRUE(
      Logged("Wrong type 'oil' in <dashboard_arrow> with name 'OilNeedle' in <dashboard_arrows> in body.qmpfrm"));
  EXPECT_TRUE(
      Logged("Not found or error in 'start_angle' in <dashboard_arrow> with name='OilNeedle' in "
             "<dashboard_arrows> in body.qmpfrm"));
}

TEST_F(SectionsTest, LightMaterialsKeepAlpha) {
  auto m = Material("lamp_red", "Specular");
  // The XML gives only red, green and blue. The alpha of 0.4 set here has to appear in the lit
  // colour too, and the whole colour is kept as the unlit one.
  m->SetColor(eng::Color(0.1f, 0.1f, 0.1f, 0.4f));
  SetLightMaterials(Root(R"(<light_materials><light_material name="lamp_red" type="brake" color_r="1" color_g="0"
                            color_b="0"/><light_material name="none" type="brake"/></light_materials>)"),
                    kFrame, ctx);
  auto& brake = lamps->ListOfMaterial[static_cast<int>(LightType::Stop)];
  ASSERT_EQ(brake.size(), 1u);
  EXPECT_EQ(brake[0].colorOn, eng::Color(1, 0, 0, 0.4f));
  EXPECT_EQ(brake[0].colorOff, eng::Color(0.1f, 0.1f, 0.1f, 0.4f));
  EXPECT_TRUE(Logged("<light_material> - Not found material with name 'none' in 3D model"));
}

TEST_F(SectionsTest, SpecialMaterialsSwapShadersAndInvertANormalMapOnce) {
  auto plain = Material("glass", "Specular");
  auto soft = Material("paint", "SoftBody/SoftBodySpecular");
  // Shares its name with `soft`, so the "paint" entries match both. Only the shader tells them
  // apart: this one has no normal-map variant to go to and stays as it is.
  auto other = Material("paint", "Legacy Shaders/Diffuse");
  int decodes = 0;
  eng::Texture2DPtr cached;
  ctx.loadCarTexture = [&](const std::string& file, bool& fromCache) -> eng::Texture2DPtr {
    if (file != "n.png") return nullptr;
    // Worked out before `cached` is filled, so the first request reports false and later ones
    // true. The section code relies on this to invert a shared texture just once.
    fromCache = cached != nullptr;
    if (!cached) {
      ++decodes;
      cached = std::make_shared<eng::Texture2D>(1, 1);
      cached->SetPixel32(0, 0, eng::Color32(10, 20, 30, 255));
    }
    return cached;
  };
  ctx.folderInfo = "Cars/Test";
  // The second "paint" entry repeats the first to bring the texture from the cache. The "glass"
  // entry with gone.png gets no texture, so that material keeps the transparent shader from the
  // first entry.
  UpdateSpecialMaterials(Root(R"(<special_materials>
      <special_material name="glass" type="WithAlpha"/>
      <special_material name="paint" type="WithNormalMap" normalmap_texture="n.png" is_normalmap_revert_g="true"/>
      <special_material name="paint" type="WithNormalMap" normalmap_texture="n.png" is_normalmap_revert_g="true"/>
      <special_material name="glass" type="WithNormalMap" normalmap_texture="gone.png"/>
      <special_material name="paint" type="Chrome"/>
      <special_material name="lost" type="WithAlpha"/></special_materials>)"),
                         kFrame, kMesh, ctx);
  EXPECT_EQ(plain->shader(), eng::Shader::Find("Legacy Shaders/Transparent/Diffuse"));
  EXPECT_EQ(soft->shader(), eng::Shader::Find("SoftBody/SoftBodySpecularBumped"));
  EXPECT_EQ(soft->GetTexture("_BumpMap"), cached);
  EXPECT_EQ(other->shader(), eng::Shader::Find("Legacy Shaders/Diffuse")) << "other shaders stay";
  EXPECT_EQ(decodes, 1);
  // 255 - 20 = 235. A second inversion would bring green back to 20. Red stays 10, because the
  // absent is_normalmap_revert_r is logged and counts as false.
  EXPECT_EQ(cached->GetPixel32(0, 0), eng::Color32(10, 235, 30, 255)) << "green inverted once";
  EXPECT_TRUE(Logged("<special_material> with name 'glass' - Texture not found: gone.png in Cars/Test"));
  EXPECT_TRUE(
      Logged("Wrong type 'Chrome' in <special_material> with name 'paint' in <special_materials> in body.qmpfrm"));
  EXPECT_TRUE(Logged("<special_material> - Not found material with name 'lost' in 3D model - body.qmpfrm, body.dae"));
  EXPECT_TRUE(
      Logged("Not found or error in 'is_normalmap_revert_r' in <special_material> with name='paint' in "
             "<special_materials> in body.qmpfrm"));
}

}  // namespace
