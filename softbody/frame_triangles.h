// Frame triangles of a body part: the 3-cycles of its spring graph, the surface the visual mesh is bound
// to. The order and orientation of the triangles are those of the plain search over all spring triples
// (for every spring A-B: first the cycles A-O-B through springs at A, then B-O-A through springs at B,
// each unordered triple kept at its first offer, triples with two corners closer than 0.00001 dropped),
// but the cycles are found through per-vertex spring lists (the neighbours of one end stamped, those of
// the other scanned), so the cost is springs x degree instead of cubic.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"

// A spring as the binding sees it: its two ends as indices into the part's vertex list (IDInList).
struct SoftBodyFrameEdge {
  int32_t a = -1, b = -1;
};

// A frame triangle: corners as indices into the part's vertex list, in offer order.
struct SoftBodyFrameTriangle {
  int32_t p1 = -1, p2 = -1, p3 = -1;
  bool operator==(const SoftBodyFrameTriangle&) const = default;
};

// Springs whose ends are outside [0, positions.size()) are ignored.
std::vector<SoftBodyFrameTriangle> GetFullTrianglesFromSprings(std::span<const eng::Vec3> positions,
                                                               std::span<const SoftBodyFrameEdge> springs);
