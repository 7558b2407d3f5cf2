/*
 * Fills the two warehouse panels and carries out their actions. The offer panel keeps its own copy
 * of what it shows, and accepting hands exactly that copy to the manager; the delivery panel reads
 * the manager's active order directly. Both actions end by hiding the panel and clearing openmenu,
 * which lets the zone open a panel at the next stop.
 */
#include "economy/sklad_menus.h"

#include "economy/economy_texts.h"
#include "economy/sklads.h"
#include "engine/core/game_object.h"

namespace {

void Set(const eng::Handle<eng::ui::Text>& label, const std::string& s) {
  if (label) label->text = s;
}

void ShowOrder(const eng::Handle<eng::ui::Text>& distan, const eng::Handle<eng::ui::Text>& type,
               const eng::Handle<eng::ui::Text>& damage, const eng::Handle<eng::ui::Text>& ves,
               const eng::Handle<eng::ui::Text>& cost, float d, int t, int dmg, int w, int c) {
  // The fraction is cut, not rounded: 1234.9 is shown as "1234 m".
  Set(distan, std::to_string(static_cast<int>(d)) + " m");
  Set(type, CargoName(t));
  Set(damage, std::to_string(dmg) + "%");
  Set(ves, std::to_string(w) + "kg");
  Set(cost, std::to_string(c) + "$");
}

}  // namespace

void openskladmenu::UpdateText(Sklad& skl) {
  zakaz_st = &skl;
  Set(textopen, skl.Description());
  zakaz_fn = skl.myzakaz.finish;
  Set(textfinish, SkladDescription(zakaz_fn.get()));
  // The straight line between the two windows, not the length of the route; 0 without a
  // destination.
  zakaz_distan = zakaz_fn ? glm::length(zakaz_fn->transform()->position() - skl.transform()->position()) : 0;
  zakaz_type = skl.myzakaz.type;
  zakaz_damage = zakaz_type >= 0 && zakaz_type < static_cast<int>(Sklads::kDamages.size()) ? Sklads::kDamages[zakaz_type] : 0;
  zakaz_ves = skl.myzakaz.ves;
  // The pay is worked out from whole metres, so the cast drops the same fraction as the label
  // does.
  zakaz_cost = Sklads::Cost(static_cast<int32_t>(zakaz_distan), zakaz_damage, zakaz_ves);
  ShowOrder(textdistan, texttype, textdamage, textves, textcost, zakaz_distan, zakaz_type, zakaz_damage, zakaz_ves,
            zakaz_cost);
}

void openskladmenu::AccessZakaz() {
  Sklads* m = based.get();
  // An order already active is never overwritten, and an offer without a destination cannot be
  // accepted.
  if (!m || m->EstZakaz || !zakaz_st || !zakaz_fn) return;
  m->EstZakaz = true;
  m->zakaz_st = zakaz_st;
  m->zakaz_fn = zakaz_fn;
  m->zakaz_distan = zakaz_distan;
  m->zakaz_type = zakaz_type;
  m->zakaz_damage = zakaz_damage;
  m->zakaz_ves = zakaz_ves;
  m->zakaz_cost = zakaz_cost;
  // Has to follow the assignments above, since it reads the manager's zakaz_fn.
  m->BuildWayToFinish();
  // The panel closes; the start's zone is now hidden and sends no leave event, so the next stop
  // (at the destination) must find no panel open.
  gameObject()->SetActive(false);
  m->openmenu = false;
  zakaz_st->GetNewZakaz();
}

void endzakazmenu::UpdateText(Sklad& skl) {
  Set(textopen, skl.Description());
  if (const Sklads* m = based.get()) {
    Set(textstart, SkladDescription(m->zakaz_fn.get()));
    ShowOrder(textdistan, texttype, textdamage, textves, textcost, m->zakaz_distan, m->zakaz_type, m->zakaz_damage,
              m->zakaz_ves, m->zakaz_cost);
  }
  // Replaces this window's offer on arrival, so the one shown after the delivery is fresh.
  skl.GetNewZakaz();
}

void endzakazmenu::EndZakaz() {
  Sklads* m = based.get();
  if (m) m->EndZakaz();
  gameObject()->SetActive(false);
  // The car is usually still standing in the zone, so its next stay event can now open the offer
  // panel.
  if (m) m->openmenu = false;
}
