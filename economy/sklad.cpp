/*
 * Opens and closes the manager's panels as the player's car stops in, moves through or leaves a
 * loading window's zone. The shared openmenu flag on the manager marks a stop as already handled,
 * so the panel is filled once per stop.
 */
#include "economy/sklad.h"

#include "economy/economy_texts.h"
#include "economy/sklad_menus.h"
#include "economy/sklads.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "traffic/realspeed.h"

Sklads* Sklad::Manager() const {
  eng::Transform* p = transform()->parent();
  eng::Transform* pp = p ? p->parent() : nullptr;
  return pp ? pp->gameObject()->GetComponent<Sklads>() : nullptr;
}

void Sklad::GetNewZakaz() {
  if (Sklads* m = Manager()) myzakaz = m->GetZakaz(*this);
}

std::string SkladDescription(const Sklad* s) {
  if (!s) return {};
  const Sklads* m = s->Manager();
  // An index outside the town table, such as the default -1, gives an empty town name.
  const std::string town =
      m && s->ntown >= 0 && s->ntown < static_cast<int>(m->towns.size()) ? m->towns[s->ntown] : std::string();
  return town + "  " + EconomyString(EconomyText::Point) + " №" + std::to_string(s->npunkt) + "  " +
         EconomyString(EconomyText::Window) + " №" + std::to_string(s->nokno);
}

std::string Sklad::Description() const { return SkladDescription(this); }

void Sklad::OnTriggerStay(eng::Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  Sklads* m = Manager();
  if (!m) return;
  const realspeed* speed = other->gameObject()->GetComponent<realspeed>();
  // A car object without a realspeed component counts as standing still.
  if (speed && speed->spe != 0) {
    m->ShowPanels(false, false);
    m->openmenu = false;
    return;
  }
  // Cleared again by moving, leaving, accepting or delivering; without it the labels would be
  // rebuilt on every stay event.
  if (m->openmenu) return;
  m->openmenu = true;
  if (m->EstZakaz) {
    m->ShowPanels(false, true);
    if (auto* menu = m->openEndZakazMenu ? m->openEndZakazMenu->GetComponent<endzakazmenu>() : nullptr)
      menu->UpdateText(*this);
  } else {
    // No offer (no warehouse of another point): nothing to show.
    if (!myzakaz.finish) GetNewZakaz();
    // openmenu stays set here, so a failed draw is not repeated until the car moves or leaves.
    if (!myzakaz.finish) return;
    m->ShowPanels(true, false);
    if (auto* menu = m->openbutton ? m->openbutton->GetComponent<openskladmenu>() : nullptr) menu->UpdateText(*this);
  }
}

void Sklad::OnTriggerExit(eng::Collider*) {
  if (Sklads* m = Manager()) {
    m->ShowPanels(false, false);
    m->openmenu = false;
  }
}
