// The economy panels' own texts in both languages (0 English, 1 Russian), following the UI string
// table's language setting. Cargo names are shown translated; the cargo table itself keeps the
// English names. LocalizedLabel rewrites one label when the language changes.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

enum class EconomyText {
  OfferTitle,
  DeliveryTitle,
  From,
  To,
  Distance,
  Cargo,
  Fragility,
  Weight,
  Pay,
  Accept,
  Deliver,
  Repair,
  RepairCost,
  Refuel,
  RefuelPrice,
  Map,
  Point,
  Window,
  Health,
  Count
};

const std::string& EconomyString(EconomyText t);
// Translated cargo name of a cargo type; empty for an unknown type.
const std::string& CargoName(int type);

class LocalizedLabel : public eng::Component {
 public:
  eng::Handle<eng::ui::Text> label;
  EconomyText row = EconomyText::OfferTitle;
  void Update() override;

 private:
  int shownLang_ = -1;
};

// Binds `label` to `row` (the text is set at once and on every language change).
void Localize(eng::ui::Text* label, EconomyText row);
