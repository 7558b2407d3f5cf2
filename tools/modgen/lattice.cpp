/*
 * Fills a frame with a grid of vertices, then walks the grid once more and hangs on each vertex
 * the springs that lead towards higher i, j and k, so no spring is added twice.
 */
#include "tools/modgen/lattice.h"

#include <algorithm>

namespace modgen {

Lattice AddLattice(Frame& f, int ni, int nj, int nk, const std::function<V3(int, int, int)>& pos, double mass,
                   const SpringParams& sp, bool mirrorX) {
  Lattice l{ni, nj, nk, {}};
  // i runs fastest, then j, then k, because Lattice::at computes (k * nj + j) * ni + i.
  for (int k = 0; k < nk; ++k)
    for (int j = 0; j < nj; ++j)
      for (int i = 0; i < ni; ++i) l.ids.push_back(f.AddVertex(pos(i, j, k), mass));
  auto edge = [&](int a, int b) { f.AddEdge(a, b, sp); };
  for (int k = 0; k < nk; ++k)
    for (int j = 0; j < nj; ++j)
      for (int i = 0; i < ni; ++i) {
        if (i + 1 < ni) edge(l.at(i, j, k), l.at(i + 1, j, k));
        if (j + 1 < nj) edge(l.at(i, j, k), l.at(i, j + 1, k));
        if (k + 1 < nk) edge(l.at(i, j, k), l.at(i, j, k + 1));
        // Cells spanning i..i+1: on the right half the mirror cell takes the other diagonal.
        const bool flip = mirrorX && 2 * i + 1 >= ni;
        const int im = mirrorX ? std::min(i, ni - 1 - i) : i;
        const bool even = (i + j + k) % 2 == 0;
        // With ni = 3 and j + k even, cell 0 joins (0, j) to (1, j + 1) and cell 1 joins (2, j) to
        // (1, j + 1), its mirror image.
        const bool evenCell = (mirrorX ? ((j + k) % 2 == 0) != flip : even);
        // Faces across the i axis belong to a vertex column, so columns i and ni - 1 - i share a
        // parity through im.
        const bool evenFace = mirrorX ? (im + j + k) % 2 == 0 : even;
        if (i + 1 < ni && j + 1 < nj) {
          if (evenCell) edge(l.at(i, j, k), l.at(i + 1, j + 1, k));
          else edge(l.at(i + 1, j, k), l.at(i, j + 1, k));
        }
        if (i + 1 < ni && k + 1 < nk) {
          if (evenCell) edge(l.at(i, j, k), l.at(i + 1, j, k + 1));
          else edge(l.at(i + 1, j, k), l.at(i, j, k + 1));
        }
        if (j + 1 < nj && k + 1 < nk) {
          if (evenFace) edge(l.at(i, j, k), l.at(i, j + 1, k + 1));
          else edge(l.at(i, j + 1, k), l.at(i, j, k + 1));
        }
        if (i + 1 < ni && j + 1 < nj && k + 1 < nk) {
          if (evenCell) edge(l.at(i, j, k), l.at(i + 1, j + 1, k + 1));
          else edge(l.at(i + 1, j, k), l.at(i, j + 1, k + 1));
        }
      }
  return l;
}

}  // namespace modgen
