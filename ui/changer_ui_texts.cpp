#include "ui/changer_ui_texts.h"

#include "engine/core/number_parse.h"
#include "engine/core/world.h"
#include "mods/mod_log.h"
#include "ui/texts/ui_strings.h"

bool ChangerUITexts::ParseMarker(const std::string& text, int& row) {
  row = -1;
  // Split at spaces: the first piece must be the marker, the second the row.
  const size_t e = text.find(' ');
  if (text.compare(0, e, "string_from_language") != 0) return true;
  if (e == std::string::npos) return false;
  size_t s = e + 1;
  size_t end = text.find(' ', s);
  int v;
  if (!eng::ParseInt(text.substr(s, end == std::string::npos ? std::string::npos : end - s), v)) return false;
  // A row outside the table would index past it when the labels are rewritten.
  if (v < 0 || v >= UIStrings::kRows) return false;
  row = v;
  return true;
}

void ChangerUITexts::Start() {
  eng::GameObject* root = canvas.get() ? canvas.get() : gameObject();
  texts.clear();
  textsID.clear();
  for (eng::ui::Text* t : root->GetComponentsInChildren<eng::ui::Text>(true)) {
    const size_t i = texts.size();
    texts.emplace_back(t);
    int row;
    if (!ParseMarker(t->text, row)) {
      ModLog::Log("ChangerUITexts error in " + std::to_string(i) + " element in texts[]", "red");
      row = -1;
    }
    textsID.push_back(row);
  }
}

void ChangerUITexts::UpdateUITexts() {
  const auto& rows = UIStrings::textstr();
  for (size_t i = 0; i < texts.size() && i < textsID.size(); ++i)
    if (auto* t = texts[i].get(); t && textsID[i] >= 0) t->text = rows[static_cast<size_t>(textsID[i])];
  if (updateSettingsTexts) updateSettingsTexts();
}
