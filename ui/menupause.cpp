#include "ui/menupause.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "player/control.h"

void menupause::OpenPause() {
  onoff = 1;
  eng::Time::timeScale = 0;
  if (auto* c = gameObject()->GetComponent<control>()) c->ResetControlButtonsAndVariables();
}

void menupause::ClosePause() {
  onoff = 0;
  eng::Time::timeScale = 1;
}
