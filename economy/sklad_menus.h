// The warehouse panels. openskladmenu (the offer panel) shows the warehouse's current offer and
// accepts it; endzakazmenu (the delivery panel) shows the active order at its destination and
// delivers it. Labels hold values only; their captions are separate localized labels.
#pragma once

#include <cstdint>

#include "economy/sklad.h"
#include "engine/core/component.h"
#include "engine/ui/text.h"

class Sklads;

class openskladmenu : public eng::Component {
 public:
  eng::Handle<Sklads> based;
  eng::Handle<eng::ui::Text> textopen, textfinish, textdistan, texttype, textdamage, textves, textcost;
  eng::Handle<Sklad> zakaz_st, zakaz_fn;
  float zakaz_distan = 0;
  int zakaz_type = 0;
  int16_t zakaz_damage = 0;
  int zakaz_ves = 0;
  int zakaz_cost = 0;

  void UpdateText(Sklad& skl);
  void AccessZakaz();
};

class endzakazmenu : public eng::Component {
 public:
  eng::Handle<Sklads> based;
  eng::Handle<eng::ui::Text> textopen, textstart, textdistan, texttype, textdamage, textves, textcost;

  void UpdateText(Sklad& skl);
  void EndZakaz();
};
