// The map level's economy, built from the map mod's level content once the map is in the scene: the
// warehouse manager with one group per town and a warehouse object (tag "Sklad", trigger zone,
// pulsing marker) per window, the fuel and repair stations, the checkpoint graph, the GPS and the
// minimap's icons, and the UI. The fuel the engine sells is paid from the balance. A map without
// economy content still gets the balance, the health and an empty minimap.
#pragma once

#include "economy/economy_ui.h"
#include "engine/core/world.h"
#include "mapmods/level_content.h"

class FolderPath;
class Sklads;

// `camera` is the chase camera's object (it carries the minimap and the progress file).
Sklads* BuildLevelEconomy(eng::World& w, const mapmods::LevelContent& content, FolderPath* folder, eng::GameObject* camera);
