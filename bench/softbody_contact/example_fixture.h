// The shipped example mods as benchmark input: CarModExample's body parts (frames, models, generated
// wheels and their model) placed as the car loader places them, and CityMapModExample's meshes as world
// colliders with the map's surface types (every mesh collides except those under the map's
// objects_without_collision names). The car root stands at the origin, turned -90° about its x as the
// spawn point turns it, so the z-up car files stand upright facing +z; for the collisions the car is
// moved to the map's spawn marker, resting on the ground below it.
#pragma once

#include <string>
#include <vector>

#include "car_fixture.h"

// Folder paths of the example mods in the source tree.
std::string ExampleCarFolder();
std::string ExampleCityFolder();

// False (with a reason) when the mod cannot be read.
bool LoadExampleCar(const std::string& folder, BenchCar& car, std::string& error);

struct ExampleCity {
  std::vector<SoftBodyMeshCollider::Triangle> triangles;
  eng::Vec3 spawn{0};          // the spawn marker's position
  eng::Vec3 forward{0, 0, 1};  // its driving direction on the ground plane
};
bool LoadExampleCity(const std::string& folder, ExampleCity& city, std::string& error);
