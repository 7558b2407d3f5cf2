/*
 * Builds the scene objects of a map's economy and wires them to each other. The UI comes first,
 * because its panels, layers and icon templates are handed to the manager, the stations and the
 * GPS. Warehouses and stations are gathered along the way in two parallel lists, which the minimap
 * icons receive at the end. Checkpoints take two passes, one to create them and one to link them.
 */
#include "economy/economy_level.h"

#include "economy/minimap_gps.h"
#include "economy/minimap_points.h"
#include "economy/money.h"
#include "economy/sklads.h"
#include "economy/trigger_light.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "vehicle/soft_body_engine.h"

using mapmods::LevelZone;

namespace {

// These values index EconomyUi::iconTemplates, so they must keep the order of the kinds array in
// BuildMinimap: fuel, repair, warehouse.
enum IconKind { kIconFuel = 0, kIconRepair = 1, kIconWarehouse = 2 };

// A trigger box with a flat pulsing marker on its floor.
eng::GameObject* ZoneObject(eng::World& w, const std::string& name, eng::Transform* parent, const LevelZone& z,
                            const eng::Color& color) {
  eng::GameObject* go = w.CreateObject(name, parent);
  go->transform()->SetPositionAndRotation(z.center, z.rotation);
  auto* box = go->AddComponent<eng::BoxCollider>();
  box->SetTrigger(true);
  box->SetSize(z.size);

  eng::GameObject* marker = w.CreateObject("Marker", go->transform());
  // Puts the marker's centre 0.03 above the box's floor. In a zone 4 high that is y = -1.97, and
  // the 0.04 thick slab spans -1.99 to -1.95, just clear of the floor plane.
  marker->transform()->SetLocalPosition({0, -z.size.y * 0.5f + 0.03f, 0});
  marker->transform()->SetLocalScale({z.size.x, 0.04f, z.size.z});
  static const eng::MeshPtr cube = eng::CreatePrimitiveMesh(eng::PrimitiveType::Cube);
  marker->AddComponent<eng::MeshFilter>()->sharedMesh = cube;
  // The cube mesh is shared by all markers, but each gets its own material, since trigger_light is
  // given that material together with the zone's colour.
  auto mat = std::make_shared<eng::Material>("Legacy Shaders/Transparent/Diffuse");
  mat->SetColor(color);
  marker->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(mat);
  auto* light = marker->AddComponent<trigger_light>();
  light->Mat = mat;
  light->Col = color;
  return go;
}

}  // namespace

Sklads* BuildLevelEconomy(eng::World& w, const mapmods::LevelContent& content, FolderPath* folder, eng::GameObject* camera) {
  const mapmods::LevelEconomy& e = content.economy;
  // The hook captures nothing from this call and works on the static balance, so it does not
  // depend on the lifetime of any object built below.
  SoftBodyEngine::PayForFuel = [](float amount) { Money::klvmoney -= amount; };
  EconomyUi ui = BuildEconomyUi(w, camera, e.minimap, folder);

  eng::GameObject* root = w.CreateObject("Sklads");
  auto* manager = root->AddComponent<Sklads>();
  manager->openbutton = ui.offer->gameObject();
  manager->openEndZakazMenu = ui.delivery->gameObject();
  ui.offer->based = manager;
  ui.delivery->based = manager;

  // Entry i of markedIcon belongs to entry i of marked, so every push to one needs a push to the
  // other.
  std::vector<eng::Handle<eng::GameObject>> marked;
  std::vector<int16_t> markedIcon;
  std::vector<eng::Transform*> towns(mapmods::kTownNames.size(), nullptr);
  for (const mapmods::LevelWarehouse& lw : e.warehouses) {
    // A reference into towns, so the assignment below stores the group for the next warehouse of
    // the same town. Towns without warehouses get no object. lw.town must be a valid index into
    // kTownNames.
    eng::Transform*& town = towns[lw.town];
    if (!town) town = w.CreateObject(mapmods::kTownNames[lw.town], root->transform())->transform();
    eng::GameObject* go = ZoneObject(w, lw.zone.id, town, lw.zone, eng::Color(1, 0.85f, 0.1f, 0.6f));
    go->SetTag("Sklad");
    auto* s = go->AddComponent<Sklad>();
    s->ntown = lw.town;
    s->npunkt = lw.point;
    s->nokno = lw.window;
    marked.emplace_back(go);
    markedIcon.push_back(kIconWarehouse);
  }

  eng::GameObject* stations = w.CreateObject("Stations");
  for (const LevelZone& z : e.fuelStations) {
    eng::GameObject* go = ZoneObject(w, z.id, stations->transform(), z, eng::Color(1, 0.5f, 0.1f, 0.6f));
    // All fuel stations share the one fuel panel, as the repair stations share theirs.
    go->AddComponent<Zapravka>()->Buttons = ui.fuelPanel;
    marked.emplace_back(go);
    markedIcon.push_back(kIconFuel);
  }
  for (const LevelZone& z : e.repairStations) {
    eng::GameObject* go = ZoneObject(w, z.id, stations->transform(), z, eng::Color(0.2f, 0.5f, 1, 0.6f));
    go->AddComponent<STO>()->Buttons = ui.repairPanel;
    marked.emplace_back(go);
    markedIcon.push_back(kIconRepair);
  }

  eng::GameObject* graph = w.CreateObject("Checkpoints");
  std::vector<minimap_checkpoints*> points;
  for (const mapmods::LevelCheckpoint& lc : e.checkpoints) {
    eng::GameObject* go = w.CreateObject(lc.id, graph->transform());
    go->transform()->SetPosition(lc.position);
    auto* p = go->AddComponent<minimap_checkpoints>();
    p->pos = lc.position;
    points.push_back(p);
  }
  // Links are indices into the checkpoint list and may point forward, so they are resolved once
  // every checkpoint exists. They run one way: next = {2} on checkpoint 0 links 0 to 2, and the
  // way back needs its own entry.
  for (size_t i = 0; i < e.checkpoints.size(); ++i)
    for (int n : e.checkpoints[i].next) points[i]->next.emplace_back(points[n]);

  eng::GameObject* gpsObject = w.CreateObject("MinimapGPS");
  auto* gps = gpsObject->AddComponent<minimap_gps>();
  gps->baseskript = ui.map;
  for (minimap_checkpoints* p : points) gps->Points.emplace_back(p);
  gps->gpsway = ui.routeTemplate;
  gps->father_gpsway = ui.routeLayer;
  gps->pntTarget = ui.destination;
  manager->minimap = gps;

  auto* icons = gpsObject->AddComponent<minimap_points>();
  icons->baseskript = ui.map;
  icons->father = ui.iconLayer;
  icons->Icons.assign(ui.iconTemplates.begin(), ui.iconTemplates.end());
  icons->pos = marked;
  icons->numbicon = markedIcon;
  icons->player_icon = ui.player;
  icons->Cam = camera;
  return manager;
}
