#include "traffic/realspeed.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"

void realspeed::FixedUpdate() {
  if (fed_) return;
  const eng::Rigidbody* body = gameObject()->GetComponent<eng::Rigidbody>();
  if (!body) return;
  Speed = glm::dot(body->velocity(), transform()->forward()) * kUnitPerMetrePerSecond;
  SpeedAbs = std::abs(Speed);
}

void realspeed::Update() { spe = eng::RoundToInt(Speed); }

void realspeed::Feed(float metresPerSecond) {
  fed_ = true;
  Speed = metresPerSecond * kUnitPerMetrePerSecond;
  SpeedAbs = std::abs(Speed);
}
