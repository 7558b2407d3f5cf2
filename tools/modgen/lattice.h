// Box lattices for soft-body frames: a grid of vertices braced with one diagonal per face and one
// through every cell, which makes each cell rigid and gives the mesh binding a triangle on every
// outer face. Shared by the example car and the template car.
#pragma once

#include <functional>
#include <vector>

#include "tools/modgen/frame.h"

namespace modgen {

struct Lattice {
  int ni = 0, nj = 0, nk = 0;
  std::vector<int> ids;
  int at(int i, int j, int k) const { return ids[(static_cast<size_t>(k) * nj + j) * ni + i]; }
};

// Adds ni x nj x nk vertices at pos(i, j, k) and their springs. `mirrorX`: the i axis runs across the
// car's centre plane; the diagonals are then laid out mirror images of each other on both halves, so
// the frame is as stiff to the left as to the right and drives straight.
Lattice AddLattice(Frame& f, int ni, int nj, int nk, const std::function<V3(int, int, int)>& pos, double mass,
                   const SpringParams& sp = {}, bool mirrorX = false);

}  // namespace modgen
