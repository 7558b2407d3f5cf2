/*
 * Overrides the lamp states of the displayed car each frame from the demo's switches, once loading
 * has finished. The blink timer is this component's own, while change detection stays with
 * `lights`.
 */
#include "vehicle/lights_gar.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "player/control_gar.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "vehicle/lights.h"

void lightsGar::Update() {
  // The lamp lists are the car load's while it runs.
  const auto* loaded = SoftBodyShaderSpringsController::carLoaded;
  if (loaded && loaded->load()) Step(static_cast<float>(eng::Time::deltaTime));
}

void lightsGar::Step(float dt) {
  if (!carLights) carLights = gameObject()->GetComponent<lights>();
  const int povor = controlGar::povor;
  StepTurnSignalBlink(povor != 0, migtime1, migtime2, dt, povormig, povmigotch);
  if (!carLights) return;
  lights& l = *carLights;
  l.turnLeft = povormig && (povor == 1 || povor == 3);
  l.turnRight = povormig && (povor == 2 || povor == 3);
  // The combined group follows the low beam here, just as in headlight mode 2.
  l.svetGabarit = l.svetBlizh = l.svetBlizhAndDaln = controlGar::svet;
  l.svetDaln = false;
  l.stop = l.reverse = false;
  // Must come last, as it applies the states set above.
  l.UpdateLights();
}
