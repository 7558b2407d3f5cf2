// Hand-computed cases for the engine's axis, rotation and rounding conventions.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

using namespace eng;

namespace {

// The tolerance absorbs float trigonometry, where the cosine of 90 degrees comes out close to 0
// but not exactly 0.
void ExpectVec(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Angles compared on the circle, so 359.99999 and 0 agree.
void ExpectAngles(const Vec3& got, const Vec3& want, const char* what) {
  // A plain difference between 359.99999 and 0 would be almost 360; DeltaAngle takes the short way
  // round and gives nearly 0.
  EXPECT_NEAR(DeltaAngle(got.x, want.x), 0.0f, 1e-3f) << what;
  EXPECT_NEAR(DeltaAngle(got.y, want.y), 0.0f, 1e-3f) << what;
  EXPECT_NEAR(DeltaAngle(got.z, want.z), 0.0f, 1e-3f) << what;
}

}  // namespace

// Forward is +z, right +x and up +y. The two order cases give another result if the order is
// swapped. With {90, 90, 0}, pitch first sends forward down and yaw leaves it there; yaw first
// would send it to +x, where pitch cannot move it.
TEST(Conventions, EulerRotatesAxesAsHandComputed) {
  struct Case {
    const char* what;
    Vec3 euler, in, out;
  } cases[] = {
      {"yaw +90 turns forward to right", {0, 90, 0}, kForward, {1, 0, 0}},
      {"pitch +90 turns forward down", {90, 0, 0}, kForward, {0, -1, 0}},
      {"roll +90 turns right to up", {0, 0, 90}, kRight, {0, 1, 0}},
      {"X applies before Y", {90, 90, 0}, kForward, {0, -1, 0}},
      {"Z applies before Y", {0, 90, 90}, kUp, {0, 0, 1}},
      {"yaw 180 turns forward back", {0, 180, 0}, kForward, {0, 0, -1}},
  };
  for (const Case& c : cases) ExpectVec(Euler(c.euler) * c.in, c.out, c.what);
}

TEST(Conventions, EulerReadBackIsNormalised) {
  struct Case {
    const char* what;
    // Rotations come from both Euler and LookRotation, so the read-back is tested on quaternions
    // that were not built from angles too.
    Quat q;
    Vec3 euler;
  } cases[] = {
      {"negative pitch wraps", Euler(-30, 0, 0), {330, 0, 0}},
      {"negative yaw wraps", Euler(0, -90, 0), {0, 270, 0}},
      {"round trip", Euler(10, 20, 30), {10, 20, 30}},
      {"round trip all negative", Euler(-10, -20, -30), {350, 340, 330}},
      {"look right", LookRotation({1, 0, 0}), {0, 90, 0}},
      {"look back", LookRotation({0, 0, -1}), {0, 180, 0}},
      {"look down 45", LookRotation({0, -1, 1}), {45, 0, 0}},
      {"identity", Quat(1, 0, 0, 0), {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Vec3 e = EulerAngles(c.q);
    ExpectAngles(e, c.euler, c.what);
    // ExpectAngles would accept -30 in place of 330, so the range from 0 up to but not including
    // 360 needs its own check.
    for (float v : {e.x, e.y, e.z}) {
      EXPECT_GE(v, 0.0f) << c.what;
      EXPECT_LT(v, 360.0f) << c.what;
    }
  }
}

TEST(Conventions, LookRotationKeepsUp) {
  // The direction has length sqrt(2); the results are compared with unit vectors, so its length
  // must not matter.
  const Quat q = LookRotation({1, 0, 1}, kUp);
  ExpectVec(q * kForward, glm::normalize(Vec3(1, 0, 1)), "forward");
  ExpectVec(q * kUp, kUp, "up");
  ExpectVec(q * kRight, glm::normalize(Vec3(1, 0, -1)), "right = up x forward");
}

TEST(Conventions, TransformRotateIsInSelfSpace) {
  World w;
  GameObject* go = w.CreateObject("t");
  go->transform()->SetRotation(Euler(0, 90, 0));
  // A pitch about the world's x axis would leave the nose at (1, 0, 0), because after the yaw it
  // lies along that axis.
  go->transform()->Rotate(Vec3(90, 0, 0));
  // About its own right axis (world -Z after the yaw), the nose goes down, not stays level.
  ExpectVec(go->transform()->forward(), {0, -1, 0}, "self-space pitch after yaw");
  // The quaternion's w comes first, so this is the identity and the next turn starts from a clean
  // pose.
  go->transform()->SetRotation(Quat(1, 0, 0, 0));
  go->transform()->Rotate(kUp, 90);
  ExpectVec(go->transform()->forward(), {1, 0, 0}, "axis-angle yaw");
}

TEST(Conventions, WorldLocalConversions) {
  World w;
  GameObject* parent = w.CreateObject("p");
  parent->transform()->SetPosition({1, 2, 3});
  parent->transform()->SetRotation(Euler(0, 90, 0));
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* child = w.CreateObject("c", parent->transform());
  child->transform()->SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then position: (1, 0, 0) becomes (2, 0, 0), the yaw turns it to (0, 0,
  // -2), and adding (1, 2, 3) gives (1, 2, 1).
  ExpectVec(child->transform()->position(), {1, 2, 1}, "child world position");
  ExpectVec(parent->transform()->InverseTransformPoint({1, 2, 1}), {1, 0, 0}, "inverse point");
  // The same input separates the two calls: a direction is only rotated and keeps length 1, a
  // vector is also scaled and gets length 2.
  ExpectVec(parent->transform()->TransformDirection({1, 0, 0}), {0, 0, -1}, "direction ignores scale");
  ExpectVec(parent->transform()->TransformVector({1, 0, 0}), {0, 0, -2}, "vector takes scale");
  ExpectVec(parent->transform()->InverseTransformDirection({0, 0, -1}), {1, 0, 0}, "inverse direction");

  // Reparenting keeps the world pose by default, the local one on request.
  GameObject* other = w.CreateObject("o");
  // The new parent sits at the origin unrotated and unscaled, so the child's local position now
  // equals its world position, (1, 2, 1).
  child->transform()->SetParent(other->transform());
  ExpectVec(child->transform()->position(), {1, 2, 1}, "world pose kept");
  child->transform()->SetParent(parent->transform(), false);
  ExpectVec(child->transform()->localPosition(), {1, 2, 1}, "local pose kept");
  // The kept (1, 2, 1) is scaled to (2, 4, 2), turned to (2, 4, -2) and moved by (1, 2, 3), which
  // ends at (3, 6, 1).
  ExpectVec(child->transform()->position(), {1 + 2 * 0 + 2 * 1, 2 + 4, 3 - 2}, "world from kept local");
}

TEST(Conventions, AnglesAndRounding) {
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. LerpAngle follows the short
  // way and does not wrap its result: halfway from 350 to 10 is 350 + 20 / 2 = 360, not 0. A half
  // turn counts as +180.
  struct Case {
    const char* what;
    float got, want;
  } cases[] = {
      {"half to even 2.5", RoundHalfEven(2.5f), 2},   {"half to even 3.5", RoundHalfEven(3.5f), 4},
      {"half to even -2.5", RoundHalfEven(-2.5f), -2}, {"half to even 0.5", RoundHalfEven(0.5f), 0},
      {"plain rounding 2.6", RoundHalfEven(2.6f), 3},  {"int rounding 1.5", static_cast<float>(RoundToInt(1.5f)), 2},
      {"delta forward", DeltaAngle(350, 10), 20},      {"delta backward", DeltaAngle(10, 350), -20},
      {"delta half turn", DeltaAngle(0, 180), 180},    {"lerp angle across 0", LerpAngle(350, 10, 0.5f), 360},
      {"lerp angle clamps t", LerpAngle(0, 90, 2), 90}, {"repeat negative", Repeat(-1, 360), 359},
      {"repeat wraps", Repeat(725, 360), 5},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
}
