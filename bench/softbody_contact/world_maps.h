// Generated world-collision maps of a chosen triangle count, for the collision benchmarks and the
// large-map run: a city (a tessellated ground of 10 m quads, asphalt streets every 60 m, kerbed blocks
// with a box building each; about 57,500 triangles on 1.5 km square) grown in area, and a terrain (a
// rolling height field of 2 m quads, grass and dirt, as a scanned landscape is). Each map says where a
// car stands on it, which way it drives, how high its ground is under a point, and where it crashes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "softbody/soft_body_mesh_collider.h"

struct BenchMap {
  std::string name;
  std::vector<SoftBodyMeshCollider::Triangle> triangles;
  float half = 0;                             // the map spans [-half, half] on x and z
  eng::Vec3 start{0}, forward{0, 0, 1};       // the car's root on the ground and its heading
  float driveLength = 0;                      // metres of ground ahead of the start
  std::function<float(float, float)> ground;  // height of the driven surface at (x, z)
  // Crash: the car's front this far short of a wall ahead of `crashAt` (city), or, where nothing stands
  // (terrain), a nose-down landing at `crashAt`.
  eng::Vec3 crashAt{0};
  bool crashIntoWall = false;
};

// City of about `triangles` triangles (its side a multiple of the 60 m street grid).
BenchMap MakeCityMap(size_t triangles);
// Terrain of about `triangles` triangles.
BenchMap MakeTerrainMap(size_t triangles);
