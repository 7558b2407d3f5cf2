// lights and PanelLights: request cycles, blinking, headlight modes, applying lamp groups only on
// change, and the dashboard's reset.
#include "vehicle/lights.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "mods/mod_log.h"
#include "player/control.h"
#include "vehicle/panel_lights.h"

namespace {

// Runs `lights` and PanelLights on a bare car object without an engine. WorkLights turns requests
// and modes into state flags and passes them to a linked panel; UpdateLights and UpdatePanelLights
// then carry flags over to objects and materials. The tests call these steps separately, so each
// can be checked alone. Requests are static flags in `control`, shared by all cars and tests.
struct LightsTest : ::testing::Test {
  eng::World world;
  // Member initialisers run in declaration order, so `world` has to stay above `car`, and `car`
  // above its components.
  eng::GameObject* car = world.CreateObject("car");
  lights* l = car->AddComponent<lights>();
  PanelLights* panel = car->AddComponent<PanelLights>();
  void SetUp() override { ModLog::Clear(); }
};

TEST_F(LightsTest, TurnAndLightRequestsCycle) {
  struct Step {
    bool* request;
    int povorot, svet;
  };
  l->svet = 2;
  // Each row starts from the state the row before left. Repeating a request switches it off (3
  // back to 0, 2 back to 0), a different one replaces the signal (1 to 3), and svet wraps round:
  // 2, 3, 0, 1.
  const Step steps[] = {
      {&control::povorL, 1, 2}, {&control::povorA, 3, 2}, {&control::povorA, 0, 2}, {&control::povorR, 2, 2},
      {&control::povorR, 0, 2}, {&control::svet, 0, 3},   {&control::svet, 0, 0},   {&control::svet, 0, 1},
  };
  for (const Step& s : steps) {
    *s.request = true;
    l->WorkLights(true, 0.02f);
    EXPECT_FALSE(*s.request) << "request cleared";
    EXPECT_EQ(l->povorot, s.povorot);
    EXPECT_EQ(l->svet, s.svet);
  }
  control::povorL = true;
  l->WorkLights(false, 0.02f);
  EXPECT_TRUE(control::povorL) << "another car leaves the request";
  // The flag is static and was not consumed, so it would leak into the next test.
  control::povorL = false;
}

TEST_F(LightsTest, HeadlightModes) {
  l->panelLightsControl = panel;
  struct Mode {
    int svet;
    bool gabarit, blizh, daln, either;
  };
  // svetBlizh and svetDaln are never on together; svetBlizhAndDaln is on when either of them is,
  // and svetGabarit in every mode but 0.
  const Mode modes[] = {{0, false, false, false, false},
                        {1, true, false, false, false},
                        {2, true, true, false, true},
                        {3, true, false, true, true}};
  for (const Mode& m : modes) {
    l->svet = m.svet;
    l->WorkLights(false, 0.02f);
    EXPECT_EQ(l->svetGabarit, m.gabarit) << m.svet;
    EXPECT_EQ(l->svetBlizh, m.blizh) << m.svet;
    EXPECT_EQ(l->svetDaln, m.daln) << m.svet;
    EXPECT_EQ(l->svetBlizhAndDaln, m.either) << m.svet;
    EXPECT_EQ(panel->svetGabarit, m.gabarit) << "marker indicator";
  }
}

TEST_F(LightsTest, BlinkingStartsLitWithHalfSecondPhases) {
  l->povorot = 1;
  // 0.125 is exact in binary, so four steps make exactly 0.5 s and the phase changes after every
  // fourth call with no rounding drift.
  const float dt = 0.125f;
  std::string seen;
  for (int i = 0; i < 12; ++i) {
    l->WorkLights(false, dt);
    seen += l->turnLeft ? 'L' : '.';
    EXPECT_FALSE(l->turnRight);
  }
  EXPECT_EQ(seen, "LLLL....LLLL");
  l->povorot = 3;
  l->WorkLights(false, dt);
  // Only equality is checked, because the blink phase carries on from the calls before.
  EXPECT_EQ(l->turnLeft, l->turnRight);
  l->povorot = 0;
  l->WorkLights(false, dt);
  EXPECT_FALSE(l->turnLeft || l->turnRight || l->povormig);
}

TEST_F(LightsTest, GroupsApplyOnChangeOnly) {
  auto* flareObj = world.CreateObject("flare", car->transform());
  flareObj->AddComponent<LightFlareObject>()->Type = LightType::Stop;
  auto* meshObj = world.CreateObject("lamp", car->transform());
  auto off = std::make_shared<eng::Material>(std::string("Specular"));
  auto on = std::make_shared<eng::Material>(std::string("Specular"));
  meshObj->AddComponent<eng::MeshRenderer>()->sharedMaterials = {off};
  auto* lm = meshObj->AddComponent<LightMeshObject>();
  lm->Type = LightType::Stop;
  lm->MaterialON = on;
  auto body = std::make_shared<eng::Material>(std::string("Specular"));
  body->SetColor(eng::Color(0.2f, 0.2f, 0.2f, 0.5f));
  l->AddLightMaterial("brake", body, eng::Color(1, 0, 0, 0.5f), "frame.txt");
  // An unknown type is logged, yet the material is still added, to the SvetGabarit group.
  l->AddLightMaterial("fog", body, eng::Color(1, 1, 0, 1), "frame.txt");
  EXPECT_EQ(l->ListOfMaterial[static_cast<int>(LightType::SvetGabarit)].size(), 1u);
  EXPECT_NE(ModLog::Text().find("Wrong type 'fog' in <light_material> in <light_materials> in frame.txt"),
            std::string::npos);

  l->Init();
  EXPECT_FALSE(flareObj->activeSelf()) << "Init applies every group once";
  l->stop = true;
  l->UpdateLights();
  EXPECT_TRUE(flareObj->activeSelf());
  EXPECT_EQ(meshObj->GetComponent<eng::MeshRenderer>()->sharedMaterials[0], on);
  EXPECT_EQ(body->GetFloat("_isSelfIllumination"), 1);
  EXPECT_EQ(body->color(), eng::Color(1, 0, 0, 0.5f));

  // Switched off behind the back of `lights`: if the group were applied on every call, the flare
  // would come on again.
  flareObj->SetActive(false);  // not touched while the state stays
  l->UpdateLights();
  EXPECT_FALSE(flareObj->activeSelf());

  world.DestroyImmediate(flareObj);
  // The state has to change here, since the list is walked, and the dead flare dropped, only when
  // the group is applied.
  l->stop = false;
  l->UpdateLights();
  EXPECT_TRUE(l->ListOfFlare[0].empty()) << "destroyed flares are dropped";
  EXPECT_EQ(meshObj->GetComponent<eng::MeshRenderer>()->sharedMaterials[0], off);
  EXPECT_EQ(body->color(), eng::Color(0.2f, 0.2f, 0.2f, 0.5f));
}

TEST_F(LightsTest, DashboardResetHidesEveryIndicatorAndNeedlesTurn) {
  std::vector<eng::GameObject*> objs;
  for (const char* type :
       {"marker", "low_beam", "high_beam", "turn_left", "turn_right", "handbrake", "fuel_level", "oil"}) {
    objs.push_back(world.CreateObject(type, car->transform()));
    panel->AddDashboardIndicatorObject(objs.back(), type, " - frame.txt");
  }
  // Two objects: "marker" itself and "oil", whose unknown type falls back to the same group.
  EXPECT_EQ(panel->indicatorObjects[PanelLights::SvetGabarit].size(), 2u);
  EXPECT_NE(ModLog::Text().find("Wrong type 'oil' in <dashboard_indicator> in <dashboard_indicators> - frame.txt"),
            std::string::npos);
  panel->Reset();
  // All eight objects now share one group. The first update after Reset has to hide them although
  // svetGabarit was false all along.
  for (auto* o : objs) panel->AddDashboardIndicatorObject(o, "marker", "");
  panel->UpdatePanelLights();
  for (auto* o : objs) EXPECT_FALSE(o->activeSelf());
  panel->svetGabarit = true;
  panel->UpdatePanelLights();
  for (auto* o : objs) EXPECT_TRUE(o->activeSelf());

  auto* needle = world.CreateObject("needle", car->transform());
  needle->transform()->SetLocalEulerAngles(eng::Vec3(10, 20, 0));
  panel->SetNeedle(panel->speedNeedle, needle, 5, 2);
  panel->speedValue = -30;
  panel->UpdatePanelLights();
  const eng::Vec3 e = needle->transform()->localEulerAngles();
  // The sign of the speed is ignored: 30 * 2 + 5 = 65, and 20 - 65 = -45. DeltaAngle makes -45 and
  // 315 count as equal.
  EXPECT_NEAR(eng::DeltaAngle(e.y, 20 - (30 * 2 + 5)), 0, 1e-3f);
  EXPECT_NEAR(e.x, 10, 1e-3f);
}

}  // namespace
