#include "traffic/realspeed.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"

void realspeed::FixedUpdate() {
  if (fed_) return;
  // Looked up once; a copy made from a template carries the template's body, so check the owner.
  const eng::Rigidbody* body = body_.get();
  if (!body || body->gameObject() != gameObject()) {
    body_ = gameObject()->GetComponent<eng::Rigidbody>();
    body = body_.get();
  }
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
