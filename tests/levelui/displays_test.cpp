// The dashboard and the frame counter on the level UI: needle angles and labels from the values the
// car's engine writes, the gear letter, and the counter's half-second readings and frame-rate cap.
#include <cmath>
#include <limits>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "level_ui_fixture.h"
#include "ui/seefps.h"
#include "vehicle/instrument_values.h"

namespace {

// Needle angle about the screen axis, degrees in (-180, 180].
float Angle(const eng::Handle<eng::ui::RawImage>& needle) {
  const eng::Vec3 x = needle->transform()->localRotation() * eng::Vec3(1, 0, 0);
  return std::atan2(x.y, x.x) * 180.0f / 3.14159265f;
}

}  // namespace

TEST_F(LevelUiTest, DashboardNeedlesAndLabelsFollowTheEngine) {
  auto* dash = world.FindObjectOfType<UIPriborka>(true);
  ASSERT_TRUE(dash);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float rpm, kmh, fuel;
    int gear;
    float rpmDeg, kmhDeg, fuelDeg;
    const char *rpmText, *kmhText, *gearText;
  } cases[] = {
      // Zero sits at the lower left; the scales sweep 240 degrees clockwise.
      {0, 0, 0, 1, 120, 120, 45, "0", "0", "N"},
      {4000, 120, 0.5f, 2, 0, 0, 0, "4000", "120", "1"},
      {8000, 240, 1, 3, -120, -120, -45, "8000", "240", "2"},
      // Reversing: the needle shows the magnitude, the label the sign; fractions are cut, not rounded.
      {950.9f, -30.7f, 0.25f, 0, 91.47f, 89.3f, 22.5f, "950", "-30", "R"},
      // A broken reading shows as zero instead of a wild needle.
      {nan, std::numeric_limits<float>::infinity(), nan, 6, 120, 120, 45, "0", "0", "5"},
  };
  for (const Case& k : cases) {
    // Written as the car's engine writes them.
    InstrumentValues::TahomValue = k.rpm;
    InstrumentValues::SpeedValue = k.kmh;
    InstrumentValues::FuelValue = k.fuel;
    InstrumentValues::gear = k.gear;
    Frame();
    EXPECT_NEAR(Angle(dash->TahomStrelImage), k.rpmDeg, 0.05f) << k.rpm;
    EXPECT_NEAR(Angle(dash->SpeedStrelImage), k.kmhDeg, 0.05f) << k.kmh;
    EXPECT_NEAR(Angle(dash->FuelStrelImage), k.fuelDeg, 0.05f) << k.fuel;
    EXPECT_EQ(dash->TahomText->text, k.rpmText);
    EXPECT_EQ(dash->SpeedText->text, k.kmhText);
    EXPECT_EQ(dash->GearText->text, k.gearText);
  }
}

TEST_F(LevelUiTest, FrameCounterReadsEveryHalfSecondAndAppliesTheCap) {
  auto* fps = world.FindObjectOfType<seefps>(true);
  ASSERT_TRUE(fps);
  // Real time is the runtime's wall clock; here 50 frames a second.
  auto frame = [this] {
    eng::Time::realtimeSinceStartup += 0.02;
    Frame();
  };
  frame();
  EXPECT_FALSE(fps->counter->activeSelf()) << "hidden while the setting is off";
  EXPECT_EQ(eng::Time::targetFrameRate, 60);

  menuoptions::sfps = 1;
  frame();
  EXPECT_TRUE(fps->counter->activeSelf());
  EXPECT_EQ(fps->fpsText->text, "");
  // Readings come each time just over half a second of real time has passed.
  double lastStart = fps->lastInterval;
  int readings = 0;
  for (int i = 0; i < 100; ++i) {  // two seconds
    frame();
    if (fps->lastInterval != lastStart) {
      EXPECT_GT(fps->lastInterval - lastStart, 0.5);
      EXPECT_LE(fps->lastInterval - lastStart, 0.5 + 0.02 + 1e-9);
      lastStart = fps->lastInterval;
      ++readings;
    }
  }
  EXPECT_GE(readings, 3);
  EXPECT_EQ(fps->fpsText->text, "50.0");
  // A slower second: the next reading shows it.
  for (int i = 0; i < 30; ++i) {
    eng::Time::realtimeSinceStartup += 0.04;
    Frame();
  }
  EXPECT_EQ(fps->fpsText->text, "25.0");

  struct Case {
    int setting, cap;
  } caps[] = {{2, 90}, {0, 30}, {3, 120}, {7, 120}, {-1, 120}, {1, 60}};
  for (const Case& k : caps) {
    menuoptions::limitfps = k.setting;
    frame();
    EXPECT_EQ(eng::Time::targetFrameRate, k.cap) << "setting " << k.setting;
  }

  menuoptions::sfps = 0;
  frame();
  EXPECT_FALSE(fps->counter->activeSelf());
}
