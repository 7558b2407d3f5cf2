// Sklad: one loading window of a warehouse, with its zone (a trigger volume on its object) and its
// current offer. Its object is a grandchild of the manager's (`Sklads`), which it finds as its
// parent's parent. While the player's car stands still in the zone the manager's offer panel (no
// order) or delivery panel (an order is active) opens; moving or leaving closes both.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

class Sklad;
class Sklads;

// An offer: destination, cargo type (index into the cargo table), weight in kg. No destination: no
// offer (a level without a warehouse of another point).
struct unitzakaz {
  eng::Handle<Sklad> finish;
  int type = 0;
  int ves = 0;
};

class Sklad : public eng::Component {
 public:
  int ntown = -1;   // index into the town names
  int npunkt = -1;  // point number
  int nokno = -1;   // window number
  unitzakaz myzakaz;

  Sklads* Manager() const;
  void GetNewZakaz();
  // Town name + "  Point №" + point + "  Window №" + window (the current language's words).
  std::string Description() const;

  void OnTriggerStay(eng::Collider* other) override;
  void OnTriggerExit(eng::Collider* other) override;
};

// The description of any warehouse: empty for none.
std::string SkladDescription(const Sklad* s);
