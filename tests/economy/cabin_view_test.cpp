// In the cabin view the closed minimap and its button would cover the interior mirror: they hide there
// and come back with any other view; a map opened before stays open with the button that closes it.
#include "player/cam_car.h"
#include "tests/economy/economy_level_fixture.h"

using econfix::EconomyLevel;

TEST_F(EconomyLevel, MinimapGivesWayToTheCabinView) {
  Build();
  auto* camCar = w.CreateObject("Main Camera")->AddComponent<CamCar>();
  auto viewMode = [&](int mode) {
    while (camCar->CameraMode() != mode) camCar->ChangeCameraMode();
    Frames(1);
  };
  struct Step {
    int mode;
    bool openMap;  // tap "ButtonMap" first
    bool shown;
  } steps[] = {{0, false, true}, {CamCar::kCabinMode, false, false}, {CamCar::kCabinMode + 1, false, true},
               {0, true, true},  {CamCar::kCabinMode, false, true}};
  for (const Step& s : steps) {
    if (s.openMap) {
      ASSERT_TRUE(Click("ButtonMap"));
    }
    viewMode(s.mode);
    EXPECT_EQ(Shown("MinimapMask"), s.shown) << "mode " << s.mode;
    EXPECT_EQ(Shown("ButtonMap"), s.shown) << "mode " << s.mode;
  }
  w.Destroy(camCar->gameObject());
  Frames(1);
}
