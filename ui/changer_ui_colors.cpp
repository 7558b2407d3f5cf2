/*
 * Copies one colour block to each child button, then destroys the component, not its object.
 */
#include "ui/changer_ui_colors.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

void ChangerUIColors::Start() {
  for (eng::ui::Button* b : gameObject()->GetComponentsInChildren<eng::ui::Button>(true)) b->colors = colorBlock;
  gameObject()->world()->Destroy(this);
}
