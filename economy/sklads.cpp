/*
 * Collects the level's warehouses, gives each an offer and carries the one active order from
 * acceptance to payment. Start fills the list and the tables, then restores a saved order from the
 * statics of save_progress. While an order is active only its destination stays visible and Update
 * refreshes the route; EndZakaz undoes this, pays and saves.
 */
#include "economy/sklads.h"

#include "economy/minimap_gps.h"
#include "economy/money.h"
#include "economy/save_progress.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "mapmods/level_economy.h"

// Registers the manager so that save_progress::Current can read the active order from it.
void Sklads::Awake() { save_progress::based = this; }

void Sklads::OnDestroy() {
  if (save_progress::based == this) save_progress::based = nullptr;
}

void Sklads::CollectWarehouses() {
  sklad.clear();
  for (eng::GameObject* go : gameObject()->world()->FindGameObjectsWithTag("Sklad"))
    if (Sklad* s = go->GetComponent<Sklad>()) sklad.emplace_back(s);
}

void Sklads::Start() {
  // Comes first: GetZakaz draws from this list and RestoreOrder searches it.
  CollectWarehouses();
  types.assign(kTypes.begin(), kTypes.end());
  damages.assign(kDamages.begin(), kDamages.end());
  towns.assign(mapmods::kTownNames.begin(), mapmods::kTownNames.end());
  for (auto& s : sklad)
    if (s) s->GetNewZakaz();
  RestoreOrder();
}

void Sklads::RestoreOrder() {
  EstZakaz = save_progress::EstZakaz;
  if (!EstZakaz) return;
  zakaz_st = Find(save_progress::zakaz_st_punkt, save_progress::zakaz_st_okno);
  zakaz_fn = Find(save_progress::zakaz_fn_punkt, save_progress::zakaz_fn_okno);
  // An order missing either end could not be shown or delivered, so it is dropped. If both are
  // missing, the log names the start.
  if (!zakaz_st || !zakaz_fn) {
    eng::Log::Warning("Saved order dropped: no warehouse at point " +
                      std::to_string(zakaz_st ? save_progress::zakaz_fn_punkt : save_progress::zakaz_st_punkt) +
                      " window " + std::to_string(zakaz_st ? save_progress::zakaz_fn_okno : save_progress::zakaz_st_okno));
    EstZakaz = false;
    return;
  }
  zakaz_distan = save_progress::zakaz_distan;
  zakaz_type = save_progress::zakaz_type;
  zakaz_damage = save_progress::zakaz_damage;
  zakaz_ves = save_progress::zakaz_ves;
  zakaz_cost = save_progress::zakaz_cost;
  BuildWayToFinish();
}

Sklad* Sklads::Find(int punkt, int okno) const {
  Sklad* found = nullptr;
  for (const auto& s : sklad)
    if (s && s->npunkt == punkt && s->nokno == okno) found = s.get();
  return found;
}

unitzakaz Sklads::GetZakaz(const Sklad& skl) {
  unitzakaz z;
  // The last warehouse is never drawn; with one warehouse, entry 0 is.
  const int n = static_cast<int>(sklad.size());
  const int drawn = n > 1 ? n - 1 : n;
  // The draw below repeats until it hits another point, so it would never end without at least one
  // candidate among the drawn entries.
  bool any = false;
  for (int i = 0; i < drawn; ++i) any |= sklad[i] && sklad[i]->npunkt != skl.npunkt;
  if (!any) {
    if (!noDestinationLogged_) eng::Log::Warning("No warehouse of another point than " + std::to_string(skl.npunkt) + ": no cargo offer");
    noDestinationLogged_ = true;
    return z;
  }
  // Rejected draws also use up random numbers, so the order and number of the warehouses affect
  // all later offers.
  for (;;) {
    const eng::Handle<Sklad>& c = sklad[random_() % static_cast<uint32_t>(drawn)];
    if (c && c->npunkt != skl.npunkt) {
      z.finish = c;
      break;
    }
  }
  z.type = static_cast<int>(random_() % kTypes.size());
  // The remainder is 0 to 1399, which gives weights from 100 to 1499 kg.
  z.ves = kMinWeight + static_cast<int>(random_() % static_cast<uint32_t>(kMaxWeight - kMinWeight));
  return z;
}

int32_t Sklads::Cost(int32_t distance, int32_t damage, int32_t weight) {
  // Wrapping products, as the rule's 32-bit arithmetic has them, without undefined overflow.
  const auto mul = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  };
  // Distance 1000, fragility 35 and weight 1200 give 35 / 2 + 1 = 18 and 1200 / 3000 + 1 = 1, so
  // 1000 x 18 x 1 / 5 = 3600.
  return mul(mul(distance, damage / 2 + 1), weight / 3000 + 1) / 5;
}

void Sklads::ShowPanels(bool offer, bool delivery) {
  // The zones call this on every stay event while the car moves, so a panel is switched only when
  // its state differs.
  if (openbutton && openbutton->activeSelf() != offer) openbutton->SetActive(offer);
  if (openEndZakazMenu && openEndZakazMenu->activeSelf() != delivery) openEndZakazMenu->SetActive(delivery);
}

void Sklads::BuildWayToFinish() {
  // Hides all of them first and then shows the destination, which therefore ends up visible
  // whatever its state was before.
  for (auto& s : sklad)
    if (s) s->gameObject()->SetActive(false);
  if (zakaz_fn) zakaz_fn->gameObject()->SetActive(true);
  if (minimap && zakaz_fn) {
    minimap->targetrealpos = zakaz_fn->transform()->position();
    minimap->FindWay();
  }
}

void Sklads::EndZakaz() {
  if (!EstZakaz) return;
  // The flag is cleared and the money added before Save, because the saved record reads both.
  // Saving earlier would store the order as still active and without its pay.
  EstZakaz = false;
  for (auto& s : sklad)
    if (s) s->gameObject()->SetActive(true);
  if (minimap) minimap->targetrealpos = eng::Vec3(100000, 100000, 100000);
  Money::klvmoney += static_cast<float>(zakaz_cost);
  save_progress::Save();
  if (minimap) minimap->ClearWay();
}

void Sklads::Update() {
  if (!EstZakaz) return;
  updatetimermimimap += eng::Time::deltaTime;
  // The timer starts at 4.5 s, so the first refresh comes about half a second into the first
  // order, and later ones every 5 s.
  if (updatetimermimimap > kRouteRefreshSeconds) {
    updatetimermimimap = 0;
    if (minimap) minimap->FindWay();
  }
}
