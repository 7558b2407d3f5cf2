// Sklads: the level's warehouse manager: every warehouse (objects tagged "Sklad"), the cargo and town
// tables, the one active order, and the offer and delivery panels. Offers are drawn from its own
// random stream with a fixed seed, so a fixed-step run repeats exactly. Accepting an order hides every
// warehouse but the destination and starts the GPS route; delivering pays, saves and shows them all.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "economy/sklad.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

class minimap_gps;

class Sklads : public eng::Component {
 public:
  static constexpr uint32_t kSeed = 20240611u;
  static constexpr float kRouteRefreshSeconds = 5;
  static constexpr int kMinWeight = 100, kMaxWeight = 1500;  // kg, upper bound exclusive

  // Cargo table: names and fragility in percent.
  static constexpr std::array<const char*, 10> kTypes = {"Toys",  "Furniture", "Dishes",           "Food",  "Wood",
                                                         "Plywood", "Electrical goods", "Glass", "Hay", "Auto parts"};
  static constexpr std::array<int16_t, 10> kDamages = {40, 30, 70, 50, 15, 15, 80, 100, 5, 35};

  std::vector<eng::Handle<Sklad>> sklad;
  std::vector<std::string> types;
  std::vector<int16_t> damages;
  std::vector<std::string> towns;
  eng::Handle<eng::GameObject> openbutton;        // offer panel (openskladmenu)
  eng::Handle<eng::GameObject> openEndZakazMenu;  // delivery panel (endzakazmenu)
  bool openmenu = false;
  eng::Handle<minimap_gps> minimap;
  float updatetimermimimap = 4.5f;

  bool EstZakaz = false;
  eng::Handle<Sklad> zakaz_st, zakaz_fn;
  float zakaz_distan = 0;  // metres
  int zakaz_type = 0;
  int16_t zakaz_damage = 0;
  int zakaz_ves = 0;
  int zakaz_cost = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  unitzakaz GetZakaz(const Sklad& skl);
  void BuildWayToFinish();
  void EndZakaz();
  void ShowPanels(bool offer, bool delivery);

  // The pay rule in 32-bit integer arithmetic, left to right, each division truncating:
  // distance x (fragility / 2 + 1) x (weight / 3000 + 1) / 5.
  static int32_t Cost(int32_t distance, int32_t damage, int32_t weight);
  // Finds the warehouse of a point and window (the last match wins); null when none.
  Sklad* Find(int punkt, int okno) const;

 private:
  std::mt19937 random_{kSeed};
  bool noDestinationLogged_ = false;
  void CollectWarehouses();
  void RestoreOrder();
};
