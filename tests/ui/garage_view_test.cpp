// The garage view's side of menuoptions: the canvas shown for the menu state, and the built-in car swap
// buttons wrapping round (and doing nothing without built-in cars, where they would select car -1); the
// two ways into the map level.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "mapmods/map_mod_loader.h"
#include "ui/loadskr.h"
#include "ui/menu.h"
#include "ui/menuoptions.h"

namespace {

struct GarageViewTest : ::testing::Test {
  eng::World world;
  menuoptions* options = nullptr;
  eng::GameObject *view = nullptr, *menus = nullptr;
  std::vector<int> selected;
  void SetUp() override {
    options = world.CreateObject("menuoptions")->AddComponent<menuoptions>();
    view = world.CreateObject("GarageView");
    menus = world.CreateObject("MenuCanvas");
    options->mainGarageCanvas = view;
    options->menuCanvas = menus;
    options->links.setSpawnCar = [this](int id) { selected.push_back(id); };
    menuoptions::ind = 0;
  }
  void TearDown() override { menuoptions::ind = 0; }
};

}  // namespace

TEST_F(GarageViewTest, TheViewShowsInStateZeroAndTheMenusInAnyOther) {
  options->garage = true;
  for (int ind : {0, 1, 7, 0}) {
    menuoptions::ind = ind;
    options->Update();
    EXPECT_EQ(view->activeSelf(), ind == 0) << ind;
    EXPECT_EQ(menus->activeSelf(), ind != 0) << ind;
  }
  // Only the garage's instance switches canvases.
  options->garage = false;
  menuoptions::ind = 1;
  options->Update();
  EXPECT_TRUE(view->activeSelf());
}

TEST_F(GarageViewTest, SwapsWrapRoundTheBuiltInCars) {
  const struct {
    int cars, from;
    bool right;
    std::vector<int> expected;  // cars handed to spawning, one per press of three
  } cases[] = {
      {3, 0, false, {2, 1, 0}},
      {3, 1, true, {2, 0, 1}},
      {1, 0, true, {0, 0, 0}},
      {0, 0, false, {}},
      {0, 0, true, {}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.cars << " cars from " << tc.from << (tc.right ? " right" : " left"));
    options->carLenght = tc.cars;
    options->numbCar = tc.from;
    selected.clear();
    for (int i = 0; i < 3; ++i) tc.right ? options->ClickButtonSwapRight() : options->ClickButtonSwapLeft();
    EXPECT_EQ(selected, tc.expected);
    EXPECT_EQ(options->numbCar, tc.expected.empty() ? tc.from : tc.expected.back());
  }
}

TEST_F(GarageViewTest, PlayTakesTheDefaultMapAndAChosenMapStaysChosen) {
  const struct {
    const char* what;
    void (menu::*fn)();
    int mapAfter;
  } cases[] = {{"to the city", &menu::ClickButtonGo, -1}, {"a chosen map", &menu::GoToMapLevel, 1}};
  auto* m = world.CreateObject("GarageMenu")->AddComponent<menu>();
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    MapModLoader::currentMapID = 1;
    loadskr::level = 1;
    (m->*tc.fn)();  // no ads manager: at once
    EXPECT_EQ(MapModLoader::currentMapID, tc.mapAfter);
    EXPECT_EQ(loadskr::level, 2);
  }
  MapModLoader::currentMapID = -1;
  loadskr::level = 0;
}
