/*
 * Fills both groups' pools once in Start and afterwards only moves those bots about. Update
 * switches groups through ochered, so each group gets every second frame that has game time.
 * HandleGroup parks the far bots and tries one spawn point. Placing a bot raises zanyat on its
 * waypoint and Park lowers it on the current target, which is how SpawnPointFree knows that a bot
 * is heading there. Only the component held in Instance does this work.
 */
#include "traffic/bot_spawn.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "traffic/bot_ai.h"
#include "traffic/traffic_random.h"

namespace {

void Shuffle(std::vector<eng::Handle<pointNext>>& v) {
  const int n = static_cast<int>(v.size());
  for (int k = 0; k < n; ++k) std::swap(v[TrafficRandom::Range(0, n)], v[TrafficRandom::Range(0, n)]);
}

std::vector<eng::Handle<pointNext>> PointsTagged(eng::World& w, const std::string& tag) {
  std::vector<eng::Handle<pointNext>> out;
  for (pointNext* p : w.FindObjectsOfType<pointNext>(true))
    if (p->CompareTag(tag)) out.emplace_back(p);
  return out;
}

bool Placed(const eng::GameObject* bot) {
  if (!bot->activeSelf()) return false;
  const auto* ai = bot->GetComponent<bot_AI>();
  return ai && ai->target;
}

}  // namespace

void bot_spawn::Start() {
  if (Instance && Instance != this) return;
  Instance = this;
  eng::World& w = *gameObject()->world();
  spawnPoints1 = PointsTagged(w, "Point1");
  spawnPoints2 = PointsTagged(w, "Point2");
  Shuffle(spawnPoints1);
  Shuffle(spawnPoints2);
  int total = 0;
  // Negative weights count as zero here and in TemplateFor; the two must agree, or a draw could
  // exceed the running sum.
  for (int weight : BotCountRare) total += weight > 0 ? weight : 0;
  const eng::Vec3 parked(0, kParkedHeight, 0);
  for (auto* group : {&Bots1, &Bots2}) {
    for (int k = 0; k < numb && total > 0; ++k) {
      const int t = TemplateFor(TrafficRandom::Range(0, total));
      const eng::GameObject* original = t >= 0 && t < static_cast<int>(PrefBot.size()) ? PrefBot[t].get() : nullptr;
      // A weight without a matching template uses up its turn, so a group can end with fewer than
      // numb bots.
      if (!original) continue;
      eng::GameObject* bot = w.Instantiate(original, parked, transform()->rotation());
      bot->SetActive(true);
      group->push_back(bot);
    }
  }
  // The new bots are all active, so the counts start at the pool sizes and HandleGroup takes one
  // off for each it parks.
  activebots1 = static_cast<int>(Bots1.size());
  activebots2 = static_cast<int>(Bots2.size());
}

void bot_spawn::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// With weights 5, 0, 3 the draws 0 to 4 give index 0 and 5 to 7 give index 2; a zero weight never
// wins.
int bot_spawn::TemplateFor(int r) const {
  int sum = 0;
  for (size_t k = 0; k < BotCountRare.size(); ++k) {
    sum += BotCountRare[k] > 0 ? BotCountRare[k] : 0;
    if (sum > r) return static_cast<int>(k);
  }
  return -1;
}

bool bot_spawn::SpawnPointFree(const pointNext& p, const eng::Vec3& player) const {
  // A bot heading here would run into the new one standing on the point.
  if (!p.HasSuccessor() || p.zanyat > 0) return false;
  const float d = glm::distance(p.pos, player);
  // Both limits are excluded, so a bot is never placed where HandleGroup would park it at once.
  if (d <= distmin || d >= distmax) return false;
  // Bots of both groups: a bot of the other group may be driving over this group's point.
  for (const auto* group : {&Bots1, &Bots2})
    for (const eng::GameObject* bot : *group)
      if (glm::distance(bot->transform()->position(), p.pos) < kOccupiedRadius) return false;
  return true;
}

int bot_spawn::PlacedBots() const {
  int n = 0;
  for (const auto* group : {&Bots1, &Bots2})
    for (const eng::GameObject* bot : *group) n += Placed(bot);
  return n;
}

const eng::GameObject* bot_spawn::NearestPlacedBot(const eng::Vec3& p) const {
  const eng::GameObject* best = nullptr;
  float bestDistance = 0;
  for (const auto* group : {&Bots1, &Bots2})
    for (const eng::GameObject* bot : *group) {
      if (!Placed(bot)) continue;
      const float d = glm::distance(bot->transform()->position(), p);
      if (!best || d < bestDistance) best = bot, bestDistance = d;
    }
  return best;
}

void bot_spawn::Park(eng::GameObject* bot) {
  bot->SetActive(false);
  if (auto* ai = bot->GetComponent<bot_AI>()) {
    // The claim is dropped before the target is cleared; with a null target, parking the bot again
    // cannot lower the count twice.
    if (pointNext* t = ai->target.get()) --t->zanyat;
    ai->target = nullptr;
  }
  bot->transform()->SetPosition({0, kParkedHeight, 0});
}

void bot_spawn::Update() {
  // A frame without game time (paused, or held while a load runs) places nobody: how many such frames
  // run depends on the machine, and a fixed-step run must repeat exactly.
  if (Instance != this || eng::Time::deltaTime <= 0) return;
  if (ochered)
    HandleGroup(Bots2, spawnPoints2, activebots2);
  else
    HandleGroup(Bots1, spawnPoints1, activebots1);
  ochered = !ochered;
}

void bot_spawn::HandleGroup(std::vector<eng::GameObject*>& bots, std::vector<eng::Handle<pointNext>>& points,
                            int& active) {
  eng::GameObject* player = Player.get();
  if (!player) return;
  const eng::Vec3 at = player->transform()->position();
  bool placed = false;
  for (i = 0; i < static_cast<int>(bots.size()); ++i) {
    eng::GameObject* bot = bots[i];
    // The parking height also puts parked bots beyond distmax of a player near the ground, so they
    // reach the spawn code below as candidates.
    if (glm::distance(bot->transform()->position(), at) <= distmax) continue;
    // Only an active bot is parked and counted off, so active falls once per bot.
    if (bot->activeSelf()) {
      Park(bot);
      --active;
    }
    if (placed || points.empty()) continue;
    placed = true;  // only the first far bot of the frame tries a spawn point
    pointNext* p = points[TrafficRandom::Range(0, static_cast<int>(points.size()))].get();
    // A failed try still uses up this turn, and the bot stays parked until its group comes round
    // again.
    if (!p || !SpawnPointFree(*p, at)) continue;
    bot->transform()->SetPositionAndRotation(p->pos, p->rot);
    if (auto* body = bot->GetComponent<eng::Rigidbody>()) {
      // Without this the bot would start with the motion left from its previous drive.
      body->SetVelocity({0, 0, 0});
      body->SetAngularVelocity({0, 0, 0});
    }
    if (auto* ai = bot->GetComponent<bot_AI>()) {
      ai->target = p;
      ++p->zanyat;
    }
    // Activation comes last, when position, velocity and target are set, so the engine sound
    // restarts at the new place.
    bot->SetActive(true);
    ++active;
  }
}
