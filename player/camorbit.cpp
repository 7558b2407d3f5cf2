/*
 * Orbits a target by drag, pinch or mouse wheel, and turns slowly by itself when left alone.
 * LateUpdate lets input change the wanted angles x and y and the distance, then eases x2 and y2
 * after the angles and builds the pose from them. Input counts only while menuoptions::ind is 0,
 * but the easing and placement run regardless.
 */
#include "player/camorbit.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "ui/car_color.h"
#include "ui/menuoptions.h"

using eng::Input;
using eng::TouchPhase;
using eng::Vec2;
using eng::Vec3;

void camorbit::Start() {
  const Vec3 e = transform()->eulerAngles();
  // x holds the turn about the vertical axis and y the pitch, hence the crossed components.
  x = e.y;
  y = e.x;
  if (auto* body = gameObject()->GetComponent<eng::Rigidbody>()) body->SetFreezeRotation(true);
}

// Input sets timemovex to 7, so the turn of 5 degrees a second resumes after 7 seconds without
// movement.
void camorbit::IdleStep(float dt) {
  if (timemovex <= 0) {
    timemovex = 0;
    x += dt * 5;
  } else {
    timemovex -= dt;
  }
}

void camorbit::LateUpdate() {
  if (!target) target = transform()->parent();
  if (!target) return;  // nothing to orbit
  const float dt = eng::Time::deltaTime;

  if (menuoptions::ind == 0) {
    const int n = Input::touchCount();
    if (n == 0) {
      IdleStep(dt);
    } else if (n == 1 && !CarColor::isGetColorNow) {
      const eng::Touch t = Input::GetTouch(0);
      // The colour menu's rectangle is measured from the top, so the touch height is flipped
      // before comparing.
      const float fromTop = Input::screenHeight() - t.position.y;
      const eng::Vec4 r = CarColor::_text;
      const bool insideColourMenu = CarColor::ind != 0 && t.position.x >= r.x && t.position.x <= r.x + r.z &&
                                    fromTop >= r.y && fromTop <= r.y + r.w;
      if (t.phase == TouchPhase::Moved && !insideColourMenu) {
        timemovex = 7;
        x += t.deltaPosition.x * xSpeed * 0.1f;
        y += t.deltaPosition.y * ySpeed * -0.1f;
      } else {
        IdleStep(dt);
      }
    } else if (n == 2 && !CarColor::isGetColorNow) {
      timemovex = 7;
      const eng::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
      const float d = glm::length(a.position - b.position);
      // A finger that has just landed has no earlier gap to compare with; that frame only records
      // magn.
      if (a.phase != TouchPhase::Began && b.phase != TouchPhase::Began && d != magn) {
        // Fingers spreading by 100 pixels bring the camera 1 unit closer.
        distance += (magn - d) * 0.01f;
        distance = std::max(std::min(distance, MaxDist), MinDist);
      }
      magn = d;
    }
    // The mouse wheel zooms like a pinch on the desktop.
    if (const float scroll = Input::mouseScrollDelta().y; scroll != 0) {
      timemovex = 7;
      distance = std::clamp(distance - scroll * kWheelMetres, MinDist, MaxDist);
    }
  }

  if (y < -360) y += 360;
  if (y > 360) y -= 360;
  y = std::clamp(y, yMinLimit, yMaxLimit);
  // x is not wrapped here, so the plain difference is enough; wrapping x alone would make the
  // camera spin back.
  x2 += (x - x2) * dt * speedPlavn;
  y2 += (y - y2) * dt * speedPlavn;
  const eng::Quat r = eng::Euler(y2, x2, 0);
  const Vec3 wanted = r * Vec3(0, 0.5f, -distance) + target->position();
  // Eases in over the first second of the application, then sits exactly on the orbit.
  const float f = std::min(static_cast<float>(eng::Time::realtimeSinceStartup), 1.0f);
  transform()->SetRotation(eng::Slerp(transform()->rotation(), r, f));
  transform()->SetPosition(glm::mix(transform()->position(), wanted, f));
}
