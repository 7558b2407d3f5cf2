// TestMapModExample: a flat, cell-textured ground 300 m by 600 m for driving tests, with a straight
// 50 m wide running on north from it. The car starts at the origin facing north (+y) with 2.5 km of
// clear straight ahead (top speed, braking, coasting); a wall across the straight's far end takes the
// crash runs; boxes, a ramp, a row of bumps and a kerb lie off to the sides of the start.
#include "tools/modgen/collada.h"
#include "tools/modgen/map_builder.h"
#include "tools/modgen/mods.h"
#include "tools/modgen/test_economy.h"
#include "tools/modgen/test_economy.h"
#include "tools/modgen/test_level.h"
#include "tools/modgen/textures.h"

namespace modgen {

namespace {

// Lanes for suspension runs, each 8 m wide and driven north from y = 0: at x = -100 a row of ten
// 12 cm bumps 8 m apart (y = 10 to 90), at x = -120 a pavement 15 cm high behind a square kerb as the
// city's (y = 40 to 46).
void AddChassisLanes(MapBuilder& m) {
  for (int i = 0; i < 10; ++i) m.Box("Bumps", "obstacle", {-104, 10.0 + 8 * i, 0}, {-96, 10.4 + 8 * i, 0.12}, 8);
  m.Box("Kerb", "obstacle", {-124, 40, 0}, {-116, 46, 0.15}, 8);
}

}  // namespace

void BuildTestMap(FileSet& files) {
  const std::string dir = "Mods/Maps/TestMapModExample/";
  MapBuilder m;
  m.model().AddMaterial({"cells", {1, 1, 1, 1}, "cells.png"});
  m.model().AddMaterial({"wall", {0.85, 0.45, 0.35, 1}, "cells.png"});
  m.model().AddMaterial({"obstacle", {0.6, 0.6, 0.75, 1}, "cells.png"});
  // Ground in 50 m tiles (8 m per texture repeat: 1 m cells).
  for (double x = -150; x < 150; x += 50)
    for (double y = -100; y < 500; y += 50) m.Ground("Ground", "cells", x, y, x + 50, y + 50, 0, 8);
  constexpr double kStraightEnd = 2500, kStraightHalfWidth = 25;
  for (double y = 500; y < kStraightEnd; y += 50)
    m.Ground("Ground", "cells", -kStraightHalfWidth, y, kStraightHalfWidth, y + 50, 0, 8);
  m.Box("Wall", "wall", {-kStraightHalfWidth - 2, kStraightEnd, 0}, {kStraightHalfWidth + 2, kStraightEnd + 1.5, 3}, 8);
  for (int i = 0; i < 3; ++i) m.Box("Boxes", "obstacle", {-62.0 + 0, 40.0 + 30 * i, 0}, {-58.0, 44.0 + 30 * i, 1.0 + i}, 8);
  {
    SubMesh& r = m.NodeNamed("Ramp").Sub("obstacle");
    const double x0 = 56, x1 = 64, y0 = 60, y1 = 75, h = 1.2;
    AddQuad(r, {x0, y0, 0}, {x1, y0, 0}, {x1, y1, h}, {x0, y1, h}, {0, -0.1, 1}, {0, 0}, {1, 2});
    AddQuad(r, {x0, y1, 0}, {x1, y1, 0}, {x1, y1, h}, {x0, y1, h}, {0, 1, 0});
    AddFlatTriangle(r, {x0, y0, 0}, {x0, y1, 0}, {x0, y1, h}, {-1, 0, 0});
    AddFlatTriangle(r, {x1, y0, 0}, {x1, y1, 0}, {x1, y1, h}, {1, 0, 0});
  }
  AddChassisLanes(m);
  for (const auto& [name, lo, hi] : {std::tuple{"Barrier_North", V3(-152, 500, 0), V3(-kStraightHalfWidth, 502, 3)},
                                     std::tuple{"Barrier_North", V3(kStraightHalfWidth, 500, 0), V3(152, 502, 3)},
                                     std::tuple{"Barrier_Straight_West", V3(-kStraightHalfWidth - 2, 500, 0),
                                                V3(-kStraightHalfWidth, kStraightEnd, 3)},
                                     std::tuple{"Barrier_Straight_East", V3(kStraightHalfWidth, 500, 0),
                                                V3(kStraightHalfWidth + 2, kStraightEnd, 3)},
                                     std::tuple{"Barrier_South", V3(-152, -102, 0), V3(152, -100, 3)},
                                     std::tuple{"Barrier_East", V3(150, -100, 0), V3(152, 500, 3)},
                                     std::tuple{"Barrier_West", V3(-152, -100, 0), V3(-150, 500, 3)}})
    m.Box(name, "obstacle", lo, hi, 8);
  m.Marker("SpawnPoint", {0, 0, 0.02}, SpawnMarkerRotation(0));
  m.Marker("Sun", {0, 0, 100}, SunMarkerRotation(20, 55));

  AddText(files, dir + "map.dae", WriteCollada(m.model()));
  AddText(files, dir + "parameters.xml", FlatMapParameters("Test Ground", {"cells", "wall", "obstacle"}));
  EconomyOut economy;
  AddTestEconomy(files, dir, m.model(), 0, 0, economy);
  AddTestLevel(files, dir, economy);
  AddBytes(files, dir + "preview.png", tex::TestMapPreview().Png());
  AddBytes(files, dir + "cells.png", tex::Cells().Png());
}

}  // namespace modgen
