// The template map mod: a flat ground of cells inside four walls, the spawn point in the middle of
// the south half facing north, and the sun.
#include <cmath>
#include <tuple>

#include "tools/modgen/collada.h"
#include "tools/modgen/map_builder.h"
#include "tools/modgen/template_mods.h"
#include "tools/modgen/textures.h"

namespace modgen {

FileSet BuildTemplateMap(const MapTemplate& t) {
  MapBuilder m;
  m.model().AddMaterial({"cells", {1, 1, 1, 1}, "cells.png"});
  m.model().AddMaterial({"wall", {0.85, 0.45, 0.35, 1}, "cells.png"});
  // Ground in tiles of at most 50 m (8 m per texture repeat: 1 m cells).
  const double half = t.size / 2;
  const int tiles = static_cast<int>(std::ceil(t.size / 50));
  const double step = t.size / tiles;
  for (int i = 0; i < tiles; ++i)
    for (int j = 0; j < tiles; ++j)
      m.Ground("Ground", "cells", -half + i * step, -half + j * step, -half + (i + 1) * step, -half + (j + 1) * step,
               0, 8);
  const double w = 1.5, h = 2, o = half + w;  // wall thickness and height; outer edge
  for (const auto& [name, lo, hi] : {std::tuple{"Wall_North", V3(-o, half, 0), V3(o, o, h)},
                                     std::tuple{"Wall_South", V3(-o, -o, 0), V3(o, -half, h)},
                                     std::tuple{"Wall_East", V3(half, -half, 0), V3(o, half, h)},
                                     std::tuple{"Wall_West", V3(-o, -half, 0), V3(-half, half, h)}})
    m.Box(name, "wall", lo, hi, 8);
  m.Marker("SpawnPoint", {0, -half / 2, 0.02}, SpawnMarkerRotation(0));
  m.Marker("Sun", {0, 0, 100}, SunMarkerRotation(20, 55));

  FileSet files;
  AddText(files, "map.dae", WriteCollada(m.model()));
  AddText(files, "parameters.xml", FlatMapParameters(t.title, {"cells", "wall"}));
  AddBytes(files, "preview.png", tex::TestMapPreview().Png());
  AddBytes(files, "cells.png", tex::Cells().Png());
  return files;
}

}  // namespace modgen
