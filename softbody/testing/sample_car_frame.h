// A braced car-like frame made in code: a box lattice of point masses with axis, face-diagonal and
// body-diagonal springs, a hub point outside each corner of the floor and a generated soft-body wheel
// on each hub axle. Tests, benchmarks and debug views share it until the example car mods are loaded
// from their files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "softbody/soft_body_records.h"

struct SampleCarOptions {
  float spacing = 0.3f;                    // lattice pitch, m
  float length = 3.9f, width = 1.5f, height = 0.9f;
  float floorHeight = 0.35f;               // y of the lowest lattice layer
  float vertexMass = 0.5f;
  float torqueRatio = 0.5f;                // rear wheels driven
  // Consecutive springs rarely share a vertex (the example frames' order); false keeps every vertex's
  // springs together (the worst order for one Gauss-Seidel pass).
  bool interleavedOrder = true;
};

struct SampleCar {
  SoftBodyVertexList vertices;
  SoftBodySpringList springs;
  std::vector<std::shared_ptr<SoftBodyWheelDef>> wheels;
  std::vector<std::shared_ptr<BreakEdgesGroup>> breakGroups;
  std::vector<std::pair<BreakEdgesGroup*, BreakEdgesGroup*>> breakByPairs;
  int frameVertexCount = 0;
  int frameSpringCount = 0;
  int centerVertex = -1, frontVertex = -1, upVertex = -1;
};

SampleCar MakeSampleCar(const SampleCarOptions& options = {});
// Loads a car mod folder the way the game does, in a world of its own without a window, under a car
// root turned -90° about its x as the spawn point turns it (a z-up car stands upright, facing +z), and
// returns the frame records it read (frame counts are zero: the records are not split into frame and
// wheels). False when the car did not load.
bool LoadCarModRecords(const std::string& folder, SampleCar& out);
// The lowest position of a tyre vertex (the height of a ground the car rests on).
float LowestTyreY(const SampleCar& car);
// Replaces the driver's shared lists with the car (as a car load would).
void InstallSampleCar(const SampleCar& car);
// A collision stand-in: the plane y = 0 in world space; colliding vertices below it are put back on it,
// tyre vertices keep their in-plane position of the step's start (full grip). Context: a float* to the
// plane height, or null for 0.
void GroundPlaneCollision(void* ctx, class SoftBodySolver& solver, float dt);
