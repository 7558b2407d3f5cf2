// The car half of the mod checker: a car mod loaded the way the map level loads it (the car root with
// the solver driver, the engine, the lamps, the dashboard and a chase camera, the level's effect
// templates), in a world of its own, then counted, and its frame run for a second of free fall: a
// frame that goes non-finite there gets the solver's own red line (the guard that puts it back).
// Every problem goes to the mod log.
#pragma once

#include <memory>

class FolderPath;

struct CarLoadSummary {
  bool loaded = false;
  size_t parts = 0, failedParts = 0, breakGroups = 0, wheels = 0, colliders = 0;
  int vertices = 0, springs = 0, connectingEdges = 0;
  long meshes = 0, triangles = 0;
};

CarLoadSummary LoadCarLikeTheGame(const std::shared_ptr<FolderPath>& folder);
