// bot_spawn: the pool of traffic bots around the player. At start it creates `numb` bots for each of
// the two groups from weighted templates, parked at (0, 9999, 0); every frame it handles one group:
// bots farther than `distmax` from the player are parked, and at most one of them is placed at a
// random free spawn point of its group between `distmin` and `distmax` from the player.
// A spawn point whose waypoint has no successor is never used: a bot placed there would circle it. A
// point counts as occupied by a bot of either group within 20 m (a bot of one group may drive over the
// other's points, and a bot just short of a point already heads beyond it), and when a bot heads to it:
// a bot is never placed into or just ahead of another.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "traffic/point_next.h"

class bot_spawn : public eng::Component {
 public:
  static inline bot_spawn* Instance = nullptr;
  static constexpr float kParkedHeight = 9999;
  // A spawn point with a bot this near is taken. Wider than a car's length: a bot a few metres short of
  // the point has already taken the next waypoint as its target and would run into a new bot there.
  static constexpr float kOccupiedRadius = 20;

  eng::Handle<eng::GameObject> Player;
  std::vector<eng::Handle<eng::GameObject>> PrefBot;  // bot templates
  std::vector<int> BotCountRare;                      // weight per template
  int numb = 10;
  std::vector<eng::GameObject*> Bots1, Bots2;
  std::vector<eng::Handle<pointNext>> spawnPoints1, spawnPoints2;
  int activebots1 = 0, activebots2 = 0;
  bool ochered = false;
  float distmin = 50, distmax = 100;
  int i = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Template index for a draw r in [0, sum of weights): the first whose running sum exceeds r; -1 if none.
  int TemplateFor(int r) const;
  // Whether spawn point p may take a bot now, with the player at `player`: it has a successor, no bot
  // heads to it, it lies between distmin and distmax from the player, and no bot of either group
  // stands within kOccupiedRadius.
  bool SpawnPointFree(const pointNext& p, const eng::Vec3& player) const;
  // Parks a bot: inactive at the parking height, its target released.
  static void Park(eng::GameObject* bot);
  int activeBots() const { return activebots1 + activebots2; }
  // Bots driving now: active and on a waypoint (the pool's freshly created bots are active but not yet
  // placed until their group's first frame parks them).
  int PlacedBots() const;
  // The driving bot nearest to `p`, or null.
  const eng::GameObject* NearestPlacedBot(const eng::Vec3& p) const;

 private:
  void HandleGroup(std::vector<eng::GameObject*>& bots, std::vector<eng::Handle<pointNext>>& points, int& active);
};
