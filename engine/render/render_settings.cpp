/*
 * Restores the same values the header's initialisers give, so a changed default has to be edited
 * in both places.
 */
#include "engine/render/render_settings.h"

namespace eng {

void RenderSettings::Reset() {
  ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
  ambientIntensity = 1.0f;
  fog = false;
  fogColor = Color(0.5f, 0.5f, 0.5f, 1);
  fogStartDistance = 0.0f;
  fogEndDistance = 300.0f;
  fogDensity = 0.0f;
  skyLightIntensity = 0.5f;
  skybox.reset();
}

}  // namespace eng
