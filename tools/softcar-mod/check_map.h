// The map half of the mod checker: a map mod loaded the way the map level loads it (model, colliders,
// markers, sky, environment, materials and water applied by the game's own loader), in a world of its
// own, then counted. Every problem goes to the mod log on the way.
//
// Checks of a map's other content (beyond what the loader reads) plug in as MapChecks: each runs after
// the load, on the main thread, with the folder and the loaded model still in the world, and logs its
// findings through the mod log like the loader does.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class FolderPath;
namespace eng {
class GameObject;
}

struct MapLoadSummary {
  int meshes = 0;
  long triangles = 0;
  int softBodyColliders = 0;
  int bySurface[4] = {0, 0, 0, 0};
  long colliderTriangles = 0;
  int physicsColliders = 0;
  int hiddenRenderers = 0;
  bool model = false, spawnPoint = false, water = false;
};

// One extra check of a map: the mod folder and the model's root (null when the model did not load).
using MapCheck = std::function<void(FolderPath& folder, eng::GameObject* mapRoot)>;
// The extra checks every map check runs, in order; add to it at start-up.
std::vector<MapCheck>& MapChecks();

MapLoadSummary LoadMapLikeTheLevel(const std::shared_ptr<FolderPath>& folder);
