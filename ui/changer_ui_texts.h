// ChangerUITexts: binds the labels of one canvas to rows of the string table. A label whose text is
// "string_from_language N" is bound to row N at start (inactive labels included); UpdateUITexts
// rewrites every bound label in the current language and then has the settings menu rebuild its
// labels. Labels are not rewritten at start: the first language pass of `languages` does it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class ChangerUITexts : public eng::Component {
 public:
  eng::Handle<eng::GameObject> canvas;           // root whose labels are managed (absent: this object)
  std::vector<eng::Handle<eng::ui::Text>> texts; // every label under the canvas, collected at start
  std::vector<int> textsID;                      // per label: its row, or -1
  std::function<void()> updateSettingsTexts;     // menuoptions.UpdateSettingsTexts of the settings menu

  void Start() override;
  void UpdateUITexts();
  // The row a label text names, or -1 (no marker); false when the marker is followed by no row number.
  static bool ParseMarker(const std::string& text, int& row);
};
