#include "ui/menupause.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "mods/folder_path.h"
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

void menupause::Awake() {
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
