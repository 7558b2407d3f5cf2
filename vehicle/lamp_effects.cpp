/*
 * Drives two visual effects from values read anew each frame: a flare from the camera's position
 * and exhaust particles from the engine's state. Each Start looks up only the references left
 * null, so ones assigned beforehand are kept.
 */
#include "vehicle/lamp_effects.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/lens_flare.h"
#include "engine/render/particle_system.h"
#include "vehicle/soft_body_engine.h"

void lightsSkr::Start() {
  if (!flare && gameObject()) flare = gameObject()->GetComponent<eng::LensFlare>();
  if (!mainCamera && gameObject())
    if (eng::GameObject* cam = gameObject()->world()->FindWithTag("MainCamera")) mainCamera = cam->transform();
  if (flare) flare->brightness = 0;
}

float lightsSkr::Brightness(float size, const eng::Vec3& lampPos, const eng::Vec3& lampForward,
                            const eng::Vec3& cameraPos) {
  const eng::Vec3 d = cameraPos - lampPos;
  const float dist = glm::length(d);
  if (dist <= 0.00001f) return 0;  // at the camera: nothing to face
  // The dot product of unit vectors is 1 head-on and negative from behind, which clamps to 0. Size
  // 10 at distance 5, seen 60 degrees off axis, gives 10 / 5 * 0.5 = 1.
  const float angleMultiply = std::max(0.0f, glm::dot(lampForward, d / dist));
  return size / dist * angleMultiply;
}

void lightsSkr::Update() {
  if (!flare || !mainCamera) return;
  const eng::Transform* t = transform();
  flare->brightness = Brightness(size, t->position(), t->forward(), mainCamera->position());
}

void glushit::Start() {
  if (!SKRparticlesystem && gameObject())
    SKRparticlesystem = gameObject()->GetComponentInChildren<eng::ParticleSystem>(true);
  // Kept as the base colour, because Update overwrites the particle system's own colour.
  if (SKRparticlesystem) startColor = SKRparticlesystem->startColor;
}

void glushit::Update() {
  if (!SKRparticlesystem) return;
  // A car without an engine (the garage's display car) has nothing to blow out of its exhaust.
  if (!SKRengine) {
    if (SKRparticlesystem->isPlaying()) SKRparticlesystem->Stop(true);
    return;
  }
  const float g = SKRengine->glush;
  SKRparticlesystem->startSize = g * 0.5f;
  SKRparticlesystem->startSpeed = g * 0.3f;
  eng::Color c = startColor;
  // Opacity falls linearly with speed: 1 at standstill, 0.5 at 15, 0 at 30.
  c.a = 1 - SKRengine->realSpeedAbs / 30;
  SKRparticlesystem->startColor = c;
}
