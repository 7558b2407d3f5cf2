/*
 * Polls the garage's four light keys once a frame and passes each press to the static toggles,
 * unless Accepting refuses input.
 */
#include "player/control_gar.h"

#include "engine/core/input.h"
#include "ui/loadskr.h"
#include "ui/menuoptions.h"

using eng::Input;
using eng::Key;

bool controlGar::Accepting() { return menuoptions::ind == 0 && !loadskr::loading; }

void controlGar::Update() {
  if (!Accepting()) return;
  if (Input::GetKeyDown(Key::L)) ToggleLights();
  if (Input::GetKeyDown(Key::Q)) ToggleSignal(1);
  if (Input::GetKeyDown(Key::E)) ToggleSignal(2);
  if (Input::GetKeyDown(Key::F)) ToggleSignal(3);
}
