/*
 * Connects five fuel buttons to a setter that looks up the car at click time.
 */
#include "ui/car_options_menu.h"

#include "carmods/soft_body_model_loader.h"
#include "engine/ui/selectable.h"
#include "vehicle/soft_body_engine.h"

void CarOptionsMenu::SetFuelLevel(float value) {
  SoftBodyModelLoader* loader = SoftBodyModelLoader::Instance;
  if (loader && loader->SoftBodyEngineComponent) loader->SoftBodyEngineComponent->SetFuelLevel(value);
}

void CarOptionsMenu::Start() {
  // The order must match kLevels, as one index picks both the button and its level.
  const eng::Handle<eng::ui::Button>* buttons[5] = {&_fuelLevel0, &_fuelLevel14, &_fuelLevel12, &_fuelLevel34, &_fuelLevel1};
  for (int i = 0; i < 5; ++i)
    if (*buttons[i]) (*buttons[i])->onClick.AddListener([v = kLevels[i]] { SetFuelLevel(v); });
}
