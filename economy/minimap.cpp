/*
 * Lays out the map picture each frame, from this object's position and yaw while closed and from
 * touch and wheel input while open. Update finds the speedometer, stores the position, then runs
 * one of two layouts. Both write the same mask, rectangle and image, so each must set whatever the
 * other changes. Icon code reads the resulting scale, origin and rotation through the header's
 * helpers.
 */
#include "economy/minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "player/cam_car.h"
#include "traffic/realspeed.h"

using eng::Vec2;
using eng::Vec3;

// Zoom and pan are reset on closing as well as opening, so the open map starts from the same view
// each time.
void minimap::OpenMap() {
  openmap = !openmap;
  openmapsize = kMinOpenSize;
  openmappos = {175, 0, 0};
}

// Dividing by the signed spans turns world axes into picture axes. With both spans at -1000, d =
// (-1, 0, 0) gives px = 0.001 and an angle of -90, a quarter turn clockwise, which is the
// picture's right.
float minimap::PictureAngle(const Vec3& d) const {
  const float px = d.x / sizex, py = d.z / sizey;
  return std::atan2(-px, py) * eng::kRad2Deg;
}

Vec3 minimap::HeadingDirection() const {
  const float yaw = rot * eng::kDeg2Rad;
  return {std::sin(yaw), 0, std::cos(yaw)};
}

void minimap::FindSpeed() {
  if (carspeed) return;
  // The chase camera's followed object, or the car's "Player" body, which carries the soft-body
  // car's speedometer.
  if (CamCar::Instance && CamCar::Instance->Car())
    if (realspeed* s = CamCar::Instance->Car()->gameObject()->GetComponent<realspeed>()) carspeed = s;
  if (!carspeed)
    if (eng::GameObject* p = gameObject()->world()->FindWithTag("Player")) carspeed = p->GetComponent<realspeed>();
}

void minimap::Update() {
  FindSpeed();
  pos = transform()->position();
  if (openmap)
    UpdateOpen();
  else
    UpdateClosed();
}

void minimap::UpdateClosed() {
  if (CanvMask) CanvMask->Place({1, 1}, kClosedMaskPos, {kClosedMaskSize, kClosedMaskSize}, {0.5f, 0.5f});
  rot = eng::Repeat(transform()->eulerAngles().y, 360.0f);
  if (CanvRectTransf) {
    CanvRectTransf->Place({0.5f, 0.5f}, {0, 0}, {kMapSize, kMapSize}, {0.5f, 0.5f});
    CanvRectTransf->transform()->SetLocalScale({size, size, 1});
    CanvRectTransf->transform()->SetLocalRotation(eng::Euler(0, 0, PictureRotation()));
  }
  // The picture repeats: with the window starting at the player, its centre shows the player.
  if (CanvRawImg) CanvRawImg->uvRect = {(pos.x - nullpos.x) / sizex, (pos.z - nullpos.z) / sizey, 1, 1};
  // Standing still gives 600 / 100 = 6, a speed of 100 gives 3; the added 100 also keeps the
  // divisor above zero.
  const float speed = carspeed ? std::abs(carspeed->Speed) : 0;
  size = kMapSize / (speed + 100);
}

void minimap::UpdateOpen() {
  if (CanvMask) CanvMask->Place({0.5f, 0.5f}, {0, 0}, {1920, 1080}, {0.5f, 0.5f});
  rot = 0;
  if (CanvRectTransf) {
    // The pan is kept in unscaled picture units, so zooming holds the same picture point at the
    // screen's centre. kPanLimit is below half of kMapSize, which keeps that point on the picture.
    CanvRectTransf->Place({0.5f, 0.5f}, Vec2(openmappos.x, openmappos.y) * openmapsize, {kMapSize, kMapSize}, {0.5f, 0.5f});
    CanvRectTransf->transform()->SetLocalScale({openmapsize, openmapsize, 1});
    CanvRectTransf->transform()->SetLocalRotation(eng::Quat(1, 0, 0, 0));
  }
  if (CanvRawImg) CanvRawImg->uvRect = {0, 0, 1, 1};

  const int touches = eng::Input::touchCount();
  if (touches == 1) {
    const eng::Touch t = eng::Input::GetTouch(0);
    if (t.phase == eng::TouchPhase::Moved) {
      // Dividing by the scale makes the picture follow the finger: 30 units of drag at scale 3 add
      // 10 to the pan, drawn as 30.
      openmappos.x = std::clamp(openmappos.x + t.deltaPosition.x * touchmovespeed / openmapsize, -kPanLimit, kPanLimit);
      openmappos.y = std::clamp(openmappos.y + t.deltaPosition.y * touchmovespeed / openmapsize, -kPanLimit, kPanLimit);
    }
  } else if (touches >= 2) {
    const eng::Touch a = eng::Input::GetTouch(0), b = eng::Input::GetTouch(1);
    const float d = glm::length(a.position - b.position);
    // A finger that has just landed only records its distance in magn, otherwise the zoom would
    // jump from a stale value. From 200 to 220 at scale 2 the result is 2 + 20 * 0.01 * 2 = 2.4.
    if (a.phase != eng::TouchPhase::Began && b.phase != eng::TouchPhase::Began && d != magn)
      openmapsize = std::clamp(openmapsize - (magn - d) * touchsizespeed * openmapsize, kMinOpenSize, kMaxOpenSize);
    magn = d;
  }
  const float wheel = eng::Input::mouseScrollDelta().y;
  if (wheel != 0) openmapsize = std::clamp(openmapsize * (1 + wheel * wheelsizespeed), kMinOpenSize, kMaxOpenSize);
}
