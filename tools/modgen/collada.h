// Writes a Model as the COLLADA subset the game's reader accepts: lambert effects (diffuse colour,
// optional texture through a surface/sampler pair, optional A_ONE transparency), images by file
// name, materials, one geometry per mesh node with "-positions", "-normals" and "-map-0" sources
// and one "triangles" element per material, and nodes carrying a "transform" matrix. Every number
// list is separated by single spaces.
#pragma once

#include <string>

#include "tools/modgen/model.h"

namespace modgen {

std::string WriteCollada(const Model& model);

}  // namespace modgen
