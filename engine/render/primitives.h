// Built-in meshes: a unit cube, a UV sphere of radius 0.5, a 10 x 10 plane facing +Y and a unit quad
// facing -Z (towards a camera looking along +Z). Normals, tangents and uvs are filled; front faces are
// clockwise seen from outside.
#pragma once

#include "engine/render/mesh.h"

namespace eng {

enum class PrimitiveType { Cube, Sphere, Plane, Quad };

MeshPtr CreatePrimitiveMesh(PrimitiveType type);

}  // namespace eng
