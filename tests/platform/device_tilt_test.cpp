// The accelerometer turned into the shown screen's axes for each display rotation.
#include "engine/platform/device_tilt.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceTilt, ReadingTurnsWithTheDisplay) {
  // The device's right edge tipped down by 0.5 g (its x reads -0.5 g of reaction), lying otherwise
  // flat, and where that edge is on the screen as shown.
  const float ms2[3] = {-0.5f * 9.80665f, 0, 0.8f * 9.80665f};
  struct Case {
    int rotation;
    eng::Vec3 tilt;  // in g, screen axes
  };
  const Case cases[] = {
      {0, {0.5f, 0, -0.8f}},   // natural: the right edge is the screen's right
      {1, {0, 0.5f, -0.8f}},   // turned a quarter counter-clockwise: the screen's top edge tips forward
      {2, {-0.5f, 0, -0.8f}},  // upside down: the screen's left
      {3, {0, -0.5f, -0.8f}},  // turned clockwise: the screen's bottom edge
      {5, {0, 0.5f, -0.8f}},   // a whole turn more is the same
      {-1, {0, -0.5f, -0.8f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    const eng::Vec3 t = eng::TiltFromAccelerometer(ms2, c.rotation);
    EXPECT_NEAR(t.x, c.tilt.x, 1e-6f);
    EXPECT_NEAR(t.y, c.tilt.y, 1e-6f);
    EXPECT_NEAR(t.z, c.tilt.z, 1e-6f);
  }
}

TEST(DeviceTilt, DisplayRotationKeepsQuarterTurns) {
  for (const auto& [set, kept] : {std::pair{0, 0}, {3, 3}, {4, 0}, {-1, 3}}) {
    eng::SetDisplayRotation(set);
    EXPECT_EQ(eng::DisplayRotation(), kept) << set;
  }
  eng::SetDisplayRotation(0);
}

}  // namespace
