/*
 * Turns level content into live traffic objects under one root. Build works in dependency order:
 * waypoints come first, because lights and rules refer to them by index, then trigger zones,
 * lights, rules, speed zones and, if the level has one, the spawner with its bot templates.
 * Indices from the content become handles here, and a negative index becomes an empty handle. A
 * sound or bot model that fails to load is logged and left out while the rest is still built.
 */
#include "traffic/level_traffic.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "import/dae_loader2.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "engine/physics/physics_world.h"
#include "traffic/bot_car_contact.h"
#include "traffic/bot_playertrigger.h"
#include "traffic/bot_speed_sektor.h"
#include "traffic/bot_template.h"
#include "traffic/svetofor.h"
#include "traffic/traffic_random.h"
#include "traffic/waypoint_rules.h"

using mapmods::LevelContent;
using mapmods::RuleKind;

namespace {

// `at` is a world position, while `size` goes into the local scale, so it is the true size only
// under an unscaled parent. The mesh is created once and shared by all cubes. No collider is
// added, so poles and lamps are visual only.
eng::GameObject* Cube(eng::World& w, const std::string& name, eng::Transform* parent, const eng::Vec3& at,
                      const eng::Vec3& size, const eng::MaterialPtr& mat) {
  eng::GameObject* go = w.CreateObject(name, parent);
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale(size);
  static const eng::MeshPtr cube = eng::CreatePrimitiveMesh(eng::PrimitiveType::Cube);
  go->AddComponent<eng::MeshFilter>()->sharedMesh = cube;
  go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(mat);
  return go;
}

// The size goes to the collider and not to the transform, which keeps its scale. As a trigger the
// box reports who is inside without blocking cars.
eng::GameObject* Zone(eng::World& w, const std::string& name, eng::Transform* parent, const mapmods::LevelZone& z) {
  eng::GameObject* go = w.CreateObject(name, parent);
  go->transform()->SetPositionAndRotation(z.center, z.rotation);
  auto* box = go->AddComponent<eng::BoxCollider>();
  box->SetTrigger(true);
  box->SetSize(z.size);
  return go;
}

// A pole under every column of lamps, from the ground (found by a ray) up to the lowest lamp.
void Poles(eng::World& w, eng::Transform* parent, const mapmods::LevelTrafficLight& l, const eng::MaterialPtr& mat) {
  // The ground is found in the physics world, so the map's colliders must be in place before the
  // traffic is built.
  const eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(w);
  std::vector<eng::Vec3> tops;  // lowest lamp of each column
  for (const mapmods::LevelLamp& lamp : l.lamps) {
    // Lamps less than 0.2 m apart in both x and z share a column, measured from the first lamp
    // found there. Only the height is lowered afterwards, so the column does not drift.
    auto same = std::find_if(tops.begin(), tops.end(), [&](const eng::Vec3& t) {
      return std::abs(t.x - lamp.position.x) < 0.2f && std::abs(t.z - lamp.position.z) < 0.2f;
    });
    if (same == tops.end()) tops.push_back(lamp.position);
    else same->y = std::min(same->y, lamp.position.y);
  }
  for (const eng::Vec3& top : tops) {
    eng::RaycastHit hit;
    // The ray reaches 20 m down. Without a hit the ground is assumed 3 m below the lamp, so the
    // light still gets a pole.
    const float ground = physics.Raycast(top, {0, -1, 0}, hit, 20) ? hit.point.y : top.y - 3;
    // The pole ends 0.2 m below the lamp's centre: a lamp at 5 over ground at 0 gives h = 4.8,
    // centred at 2.4. A lamp closer to the ground than that gets no pole.
    const float h = top.y - 0.2f - ground;
    if (h <= 0) continue;
    Cube(w, "Pole", parent, {top.x, ground + h * 0.5f, top.z}, {0.12f, h, 0.12f}, mat);
  }
}

// Turns a loader exception into a log line and null, so one broken model does not abort the whole
// build. Null also comes back without a folder, and the caller has to tell the two cases apart.
eng::GameObject* LoadBotModel(FolderPath* folder, const std::string& file) {
  if (!folder) return nullptr;
  std::vector<eng::MaterialPtr> mats;
  try {
    return DaeLoader2::LoadFile(*folder, file, mats, true);
  } catch (const std::exception& e) {
    ModLog::Red("Error in load mesh: " + std::string(e.what()));
    return nullptr;
  }
}

}  // namespace

void LevelTraffic::Build(const LevelContent& c, FolderPath* folder, eng::GameObject* player) {
  eng::World& w = *gameObject()->world();
  eng::Transform* root = transform();
  // Seeding comes before any traffic object exists, because each Svetofor draws its starting time
  // from this generator.
  TrafficRandom::Seed(kSeed);

  // Waypoints first, then their successors: a successor may come later in the file.
  eng::GameObject* points = w.CreateObject("Waypoints", root);
  for (const mapmods::LevelWaypoint& lw : c.waypoints) {
    eng::GameObject* go = w.CreateObject(lw.id, points->transform());
    go->SetTag(lw.tag);
    go->transform()->SetPositionAndRotation(lw.position, lw.rotation);
    auto* p = go->AddComponent<pointNext>();
    p->pos = lw.position;
    p->rot = lw.rotation;
    p->maxspeed = lw.maxspeed;
    // Pushed in content order, since every later reference is an index into this list.
    waypoints.emplace_back(p);
  }
  // A negative index means no reference and gives an empty handle. Other indices are not checked
  // against the list's size, so the content must keep them in range. `trigger` below follows the
  // same rule.
  auto point = [&](int index) { return index >= 0 ? waypoints[index] : eng::Handle<pointNext>(); };
  for (size_t k = 0; k < c.waypoints.size(); ++k) {
    waypoints[k]->nextL = point(c.waypoints[k].nextL);
    waypoints[k]->nextP = point(c.waypoints[k].nextP);
    waypoints[k]->nextR = point(c.waypoints[k].nextR);
  }

  std::vector<eng::Handle<bot_playertrigger>> triggers;
  for (const mapmods::LevelZone& z : c.playerTriggers)
    triggers.emplace_back(Zone(w, "PlayerTrigger " + z.id, root, z)->AddComponent<bot_playertrigger>());
  auto trigger = [&](int index) { return index >= 0 ? triggers[index] : eng::Handle<bot_playertrigger>(); };

  auto housing = std::make_shared<eng::Material>("Legacy Shaders/Diffuse");
  housing->name = "traffic light housing";
  housing->SetColor(eng::Color(0.08f, 0.08f, 0.08f, 1));
  for (const mapmods::LevelTrafficLight& l : c.lights) {
    eng::GameObject* go = w.CreateObject("TrafficLight " + l.id, root);
    // The light's object sits at its first lamp. This has to precede the lamps and poles, which
    // are children and would otherwise be moved along with it.
    if (!l.lamps.empty()) go->transform()->SetPosition(l.lamps[0].position);
    auto* s = go->AddComponent<Svetofor>();
    s->t1 = l.t1, s->t2 = l.t2, s->t3 = l.t3, s->t4 = l.t4;
    for (int wp : l.pnt1) s->pnt1.push_back(point(wp));
    for (int wp : l.pnt2) s->pnt2.push_back(point(wp));
    // Pointers to the controller's own lists, so a lamp of group 1 lands in o1 and one of group 4
    // in o4. The content must keep group within 1 to 4.
    std::vector<eng::Handle<eng::GameObject>>* groups[4] = {&s->o1, &s->o2, &s->o3, &s->o4};
    Poles(w, go->transform(), l, housing);
    for (const mapmods::LevelLamp& lamp : l.lamps) {
      Cube(w, "Housing", go->transform(), lamp.position, eng::Vec3(0.34f), housing);
      // Each lamp needs a material of its own because the colour is set on the material, while the
      // housing colour is shared.
      auto glow = std::make_shared<eng::Material>("Unlit/Color");
      glow->name = "traffic lamp";
      glow->SetColor(lamp.color);
      // Slightly larger than the housing (0.36 against 0.34), so a lit lamp encloses the dark cube
      // and hides it. Switched off, only the housing shows.
      eng::GameObject* lit = Cube(w, "Lamp", go->transform(), lamp.position, eng::Vec3(0.36f), glow);
      // Lamps start dark; Svetofor lights a group when it enters its first phase.
      lit->SetActive(false);
      groups[lamp.group - 1]->emplace_back(lit);
    }
  }

  for (const mapmods::LevelRule& r : c.rules) {
    // The rule must sit on the waypoint's own object, because WaypointRule::Start looks for the
    // pointNext there. One waypoint can carry several rules.
    eng::GameObject* on = waypoints[r.waypoint]->gameObject();
    WaypointRule* rule = nullptr;
    switch (r.kind) {
      case RuleKind::IfZanyat: {
        auto* x = on->AddComponent<bot_ifzanyat>();
        for (int wp : r.ifzanyatstop) x->ifzanyatstop.push_back(point(wp));
        rule = x;
        break;
      }
      case RuleKind::CheckPlayerTrigger: {
        auto* x = on->AddComponent<bot_check_player_trigger>();
        x->player_trigger = trigger(r.player_trigger);
        rule = x;
        break;
      }
      case RuleKind::TurnRight1x1: {
        auto* x = on->AddComponent<bot_turnright1x1>();
        x->vstr_end = point(r.vstr_end);
        x->vstr_start = point(r.vstr_start);
        x->player_trigger = trigger(r.player_trigger);
        rule = x;
        break;
      }
      case RuleKind::TurnLeft1x1: {
        auto* x = on->AddComponent<bot_turnleft1x1>();
        x->vstr_end = point(r.vstr_end);
        x->vstr_start = point(r.vstr_start);
        x->vstr_turn = point(r.vstr_turn);
        x->checkvstrturn = r.checkvstrturn;
        x->player_trigger = trigger(r.player_trigger);
        rule = x;
        break;
      }
      case RuleKind::TurnLeft: {
        auto* x = on->AddComponent<bot_turnleft>();
        // The content's plain end and start pair is the oncoming lane, which this rule calls left;
        // the lane from the right has its own pair.
        x->vstr_left_end = point(r.vstr_end);
        x->vstr_left_start = point(r.vstr_start);
        x->vstr_right_end = point(r.vstr_right_end);
        x->vstr_right_start = point(r.vstr_right_start);
        x->vstr_turn = point(r.vstr_turn);
        x->checkright = r.checkright;
        x->checkvstrturn = r.checkvstrturn;
        x->player_trigger = trigger(r.player_trigger);
        rule = x;
        break;
      }
      case RuleKind::TurnUstup1x1: {
        auto* x = on->AddComponent<bot_turn_ustup_1x1>();
        for (int wp : r.ifzanyatstop) x->ifzanyatstop.push_back(point(wp));
        x->left_player_trigger = trigger(r.left_player_trigger);
        x->right_player_trigger = trigger(r.right_player_trigger);
        rule = x;
        break;
      }
    }
    rule->me = waypoints[r.waypoint];
  }

  for (const mapmods::LevelZone& z : c.speedZones) {
    auto* s = Zone(w, "SpeedZone " + z.id, root, z)->AddComponent<bot_SpeedSektor>();
    s->inspeed = z.inspeed;
    s->outspeed = z.outspeed;
  }

  // Without a spawner the lights, rules and zones stay in place, but `templates` and `spawner`
  // remain empty.
  if (!c.spawner.present) return;
  eng::GameObject* pool = w.CreateObject("BotTemplates", root);
  std::vector<int> weights;
  eng::AudioClipPtr sound;
  if (!c.spawner.engineSound.empty() && folder) {
    sound = folder->LoadSound(c.spawner.engineSound);
    // Not fatal: the templates are then built with a null sound.
    if (!sound) ModLog::Red("Not found or error in 'engine_sound' in <bot_spawner> in level.xml");
  }
  for (const mapmods::LevelBotTemplate& t : c.spawner.templates) {
    eng::GameObject* model = LoadBotModel(folder, t.model);
    // A null model is an error only when there is a folder to read from; without one it selects
    // the plain body. Skipping before both lists are filled keeps templates and weights in step.
    if (folder && !model) {
      ModLog::Red("Bot model '" + t.model + "' not loaded in <bot_template> in level.xml");
      continue;
    }
    eng::GameObject* bot = BuildBotTemplate(w, model, "Bot " + t.model, {}, sound);
    bot->transform()->SetParent(pool->transform(), false);
    templates.emplace_back(bot);
    weights.push_back(t.weight);
  }
  // The car meets bots through its frame (BotCarContact), not through its kinematic body.
  eng::PhysicsWorld::Of(w).IgnoreLayerCollision(BotCarContact::kBotLayer, BotCarContact::kPlayerBodyLayer);
  auto* s = w.CreateObject("bot_spawn", root)->AddComponent<bot_spawn>();
  s->Player = player;
  // PrefBot and BotCountRare are parallel: entry i of one belongs to entry i of the other.
  s->PrefBot = templates;
  s->BotCountRare = weights;
  s->numb = c.spawner.numb;
  s->distmin = c.spawner.distmin;
  s->distmax = c.spawner.distmax;
  spawner = s;
  w.CreateObject("BotCarContact", root)->AddComponent<BotCarContact>()->spawner = s;
}

LevelTraffic* LoadLevelTraffic(eng::World& world, FolderPath& folder, eng::GameObject* player) {
  return LoadLevelTraffic(world, mapmods::LoadLevelContent(folder), folder, player);
}

LevelTraffic* LoadLevelTraffic(eng::World& world, const LevelContent& content, FolderPath& folder, eng::GameObject* player) {
  // Checked before the object is created, so a map without level content leaves nothing in the
  // world.
  if (!content.present) return nullptr;
  auto* traffic = world.CreateObject("LevelTraffic")->AddComponent<LevelTraffic>();
  traffic->Build(content, &folder, player);
  return traffic;
}
