/*
 * Shows one water object and hides the other according to a setting read once at start, then sets
 * the planar water's mode; a later change of the setting has no effect here.
 */
#include "environment/waterqual.h"

#include "engine/core/game_object.h"
#include "environment/planar_water.h"
#include "ui/menuoptions.h"

void waterqual::Start() {
  const int setting = menuoptions::water;
  if (setting < 0 || setting > 2) return;
  if (eng::GameObject* plain = a1.get()) plain->SetActive(setting == 0);
  eng::GameObject* planar = a2.get();
  if (!planar) return;
  planar->SetActive(setting != 0);
  if (setting == 0) return;
  if (auto* water = planar->GetComponent<PlanarWater>())
    water->SetWaterMode(setting == 1 ? PlanarWater::WaterMode::Simple : PlanarWater::WaterMode::Refractive);
}
