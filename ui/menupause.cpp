#include "ui/menupause.h"

#include "engine/core/game_object.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "ui/loadskr.h"
#include "mods/folder_path.h"
#include "player/control.h"
#include "softbody/time_speed_controller.h"

void menupause::OpenPause() {
  onoff = 1;
  TimeSpeedController::paused = true;
  eng::Time::timeScale = 0;
  eng::AudioListener::SetPause(true);
  if (auto* c = gameObject()->GetComponent<control>()) c->ResetControlButtonsAndVariables();
}

void menupause::ClosePause() {
  onoff = 0;
  TimeSpeedController::paused = false;
  eng::Time::timeScale = 1;
  eng::AudioListener::SetPause(false);
}

void menupause::ButtonCancelFromCarMenu() {
  switch (onoff) {
    case 0: OpenPause(); break;
    case 6: case 7: case 8: onoff = 1; break;
    default: ClosePause(); break;
  }
}

void menupause::ButtonGarage() {
  ClosePause();
  loadskr::level = 1;
}

void menupause::ButtonExit() { eng::FrameLoop::Instance().RequestQuit(); }

void menupause::Update() {
  if (control::pauseRequest) {
    control::pauseRequest = false;
    if (onoff == 0) OpenPause();
  }
  if (eng::Input::GetKeyDown(eng::Key::Escape)) ButtonCancelFromCarMenu();
  if (onoff == lastOnOff) return;
  lastOnOff = onoff;
  if (menuPauseCanvas) menuPauseCanvas->SetActive(onoff != 0);
}

void menupause::Awake() {
  onoff = 0;
  bodyColors.clear();
  defaultCameraDistantions.clear();
}

void menupause::UpdateCarModesMenu(const std::shared_ptr<const std::vector<std::shared_ptr<FolderPath>>>& list) {
  if (!list) return;
  for (const auto& folder : *list) {
    if (!folder) continue;
    bodyColors.push_back(folder->BodyColors);
    defaultCameraDistantions.push_back(folder->CameraDistantion);
  }
}
