// ModsPanel: the garage's mods panel (menu state 9): the chosen user mods folder, what its "Cars"
// and "Maps" subfolders hold, and the buttons that pick and clear the folder. Picking or clearing
// rescans every mod through the mod library and refreshes the panel when the scan is done.
//
// The lines are rebuilt from the string table, so they follow the language (checked every frame).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class FileLoader;

class ModsPanel : public eng::Component {
 public:
  static constexpr int kMenuState = 9;  // menuoptions.ind of the panel

  eng::Handle<eng::ui::Text> _modsInfoText;   // first line: the folder, or "not selected"
  eng::Handle<eng::ui::Text> _modsInfo2Text;  // what each subfolder holds
  eng::Handle<FileLoader> _fileLoader;        // absent: no rescan, only a refresh

  void ClickButtonMods();
  // Opens the platform's folder picker; without one, one log line and nothing else.
  void ClickButtonModsSelect();
  // The picker's answer: the old choice is cleared (its permission released) before the new one is
  // recorded, then every mod is rescanned.
  void OnFolderSelected(const std::string& uriString);
  void ClickButtonModsClearSelection();
  void UpdateModsCanvas();

  // The two lines for the current state and language.
  static std::string FirstLine();
  static std::string SecondLine();

  void Update() override;

 private:
  void RescanAndRefresh();
  int lastLang_ = -1;
};
