// The mesh binding written the plain way, as a first version would: frame triangles by the search over
// all spring triples with a linear duplicate check, and the nearest triangle of every vertex by a scan
// of the whole triangle list (in parallel over vertices, like the game's). It is the baseline of the
// binding benchmark and the oracle of the binding tests: the game's binding must give the same bytes.
#pragma once

#include <span>
#include <vector>

#include "softbody/mesh_binding.h"

namespace SoftBodyBindingReference {

std::vector<SoftBodyFrameTriangle> GetFullTrianglesFromSprings(std::span<const eng::Vec3> positions,
                                                               std::span<const SoftBodyFrameEdge> springs);

// Binds every vertex to the nearest bindable triangle of `triangles` by a full scan.
bool BindVertices(std::span<const eng::Vec3> framePositions, std::span<const SoftBodyFrameTriangle> triangles,
                  std::span<const eng::Vec3> x, std::span<const eng::Vec3> normalPoints,
                  std::span<const eng::Vec3> tangentPoints, std::span<const float> tangentW,
                  std::vector<VerticesAdditionalParameters>& out);

}  // namespace SoftBodyBindingReference
