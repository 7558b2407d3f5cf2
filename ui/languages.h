// languages: the UI string table under the names the game uses (stringTables, textstr, lang), and the
// per-frame language rule: when lang differs from the language this instance applied last (initially
// -1, so also on the first frame of every scene), write the options file, remember lang and have the
// attached relabeller rewrite its labels.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/texts/ui_strings.h"

class ChangerUITexts;

class languages : public eng::Component {
 public:
  static inline std::atomic<int>& lang = UIStrings::lang;  // 0 English, 1 Russian
  static const std::vector<std::vector<std::string>>& stringTables() { return UIStrings::stringTables(); }
  static const std::vector<std::string>& textstr() { return UIStrings::textstr(); }

  int lastlang = -1;
  eng::Handle<ChangerUITexts> changerUITexts;

  void Update() override;
};
