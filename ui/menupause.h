// The map level's pause menu. The statics are shared with the rest of the level: whether the menu is
// open, and the per-car-id default body colours and chase-camera distances that the mod library fills
// from the car catalogue.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "player/control.h"

class FolderPath;

class menupause : public eng::Component {
 public:
  struct BodyColors {
    eng::Color color1 = eng::Color::White();
    eng::Color color2 = eng::Color::White();
  };

  // 0 closed, otherwise the open menu state; kept by the input hub below, which hides its buttons by it.
  static inline int& onoff = control::pauseMenuState;
  static inline std::vector<BodyColors> bodyColors;           // per car id
  static inline std::vector<float> defaultCameraDistantions;  // per car id, metres

  // Opens the menu: game time stops and the driving buttons are released.
  void OpenPause();
  // Closes the menu and resumes game time.
  void ClosePause();
  // Appends each catalogue car's default body colours and camera distance (index = car id). The
  // lists start empty with each pause menu.
  static void UpdateCarModesMenu(const std::shared_ptr<const std::vector<std::shared_ptr<FolderPath>>>& list);

  // The menu's main page (Continue, Garage, Exit); shown while the menu is open. May be absent.
  eng::Handle<eng::GameObject> menuPauseCanvas;
  // Escape and the Back buttons: from the closed game opens the menu, from the main page closes it.
  void ButtonCancelFromCarMenu();
  void ButtonContinue() { ClosePause(); }
  void ButtonGarage();
  void ButtonExit();

  void Awake() override;
  void Update() override;

 private:
  int lastOnOff = -1;
};
