// The economy's UI on the map level: the balance and the car's health, the offer and delivery panels
// of the warehouses, the repair and fuel panels of the stations, the minimap (closed window or open
// map, drawn under the driving buttons) with its route, icons and the map button. Every button has
// its own object name, so scripted input can tap it by name.
#pragma once

#include <array>

#include "economy/minimap.h"
#include "economy/sklad_menus.h"
#include "economy/stations.h"
#include "engine/core/world.h"
#include "mapmods/level_economy.h"

class FolderPath;

struct EconomyUi {
  eng::Handle<openskladmenu> offer;      // its object is the offer panel
  eng::Handle<endzakazmenu> delivery;    // its object is the delivery panel
  eng::Handle<STOButton> repair;         // on the repair panel's button
  eng::Handle<ZapravkaButton> fuel;      // on the fuel panel's button
  eng::Handle<eng::GameObject> repairPanel, fuelPanel;
  eng::Handle<minimap> map;
  eng::Handle<eng::GameObject> routeLayer, iconLayer;
  eng::Handle<eng::GameObject> routeTemplate;
  eng::Handle<eng::ui::RectTransform> destination, player;
  // Icon templates by kind (fuel, repair, warehouse).
  std::array<eng::Handle<eng::GameObject>, 3> iconTemplates;
};

// Builds the UI; the minimap goes on `camera` (the chase camera's object). The picture and icons come
// from the map's <minimap> (files in `folder`); without one the map shows plain ground.
EconomyUi BuildEconomyUi(eng::World& w, eng::GameObject* camera, const mapmods::LevelMinimap& m, FolderPath* folder);
