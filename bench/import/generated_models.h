// Generated COLLADA models for the reader's benchmark, written the way the modelling tool exports
// them: one geometry per object with positions, normals and "-map-0" sources, "triangles" groups with
// VERTEX/NORMAL/TEXCOORD at offsets 0/1/2, lambert effects, a node matrix per node, Z up.
#pragma once

#include <string>

namespace benchmodels {

// Blocks of buildings (facades split into wall and window rows), roads with kerbs and a park per
// block: many small objects and several materials, like a city map. `blocks` per side.
std::string CityModel(int blocks);

// One smooth terrain mesh of 2 * cells * cells triangles.
std::string TerrainModel(int cells);

}  // namespace benchmodels
