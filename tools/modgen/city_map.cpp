// CityMapModExample: a grid of 8 x 8 blocks, 120 m apart (about 1 km across), with asphalt streets
// and marked junctions, raised pavements behind kerbs around the building blocks, grass, sand and
// dirt blocks flush with the road, a park with a ramp, a shallow pond to drive into, trees, fences,
// lamp posts, barriers round the edge (open to the country road north), the spawn point and the sun.
#include <cmath>

#include "tools/modgen/city_country.h"
#include "tools/modgen/city_economy.h"
#include "tools/modgen/city_level.h"
#include "tools/modgen/collada.h"
#include "tools/modgen/map_builder.h"
#include "tools/modgen/mods.h"
#include "tools/modgen/textures.h"
#include "tools/modgen/xml.h"

namespace modgen {

namespace {

constexpr int kBlocks = 8;
constexpr double kPitch = 120, kStreetHalf = 6, kFirst = -480, kKerb = 0.15;

double Line(int k) { return kFirst + kPitch * k; }

enum class Block { kBuildings, kPark, kSand, kDirt, kParking, kPond, kRampPark };

// Picks a block's kind from its indices alone, so every call for the same block agrees. The first
// match wins: block (6, 1) fits both formulas, 9 % 7 = 2 and 31 % 9 = 4, and becomes a park.
// AddCityLevel repeats the indices (3, 4) and (5, 2) for its slow zones, so moving the ramp park
// or the pond means changing them there too.
Block BlockKind(int bx, int by) {
  if (bx == 3 && by == 4) return Block::kRampPark;
  if (bx == 5 && by == 2) return Block::kPond;
  if (bx == 1 && by == 6) return Block::kDirt;
  if (bx == 6 && by == 6) return Block::kSand;
  if ((bx + by * 3) % 7 == 2) return Block::kPark;
  if ((bx * 5 + by) % 9 == 4) return Block::kParking;
  if (bx == 0 && by == 1) return Block::kDirt;
  if (bx == 7 && by == 1) return Block::kSand;
  return Block::kBuildings;
}

void Streets(MapBuilder& m) {
  // Each k serves twice: Line(k) is the x of one north-south street and the y of one east-west
  // street. Street pieces and junctions all lie at height 0, so they must not overlap.
  for (int k = 0; k <= kBlocks; ++k) {
    double p = Line(k);
    for (int i = 0; i < kBlocks; ++i) {
      // A piece runs from junction edge to junction edge, 120 - 12 = 108 m; the first goes from
      // -474 to -366.
      double a = Line(i) + kStreetHalf, b = Line(i + 1) - kStreetHalf;
      // North-south street at x = p (texture runs along y), and east-west at y = p.
      m.Ground("Roads", "road", p - kStreetHalf, a, p + kStreetHalf, b, 0, 12, true);
      SubMesh& s = m.NodeNamed("Roads").Sub("road");
      // The corners start on the north side so that the texture runs along x. Its lengthwise
      // coordinate is the map position over 12, the same scale as the north-south pieces use.
      AddQuad(s, {a, p + kStreetHalf, 0}, {a, p - kStreetHalf, 0}, {b, p - kStreetHalf, 0}, {b, p + kStreetHalf, 0},
              {0, 0, 1}, {0, a / 12}, {1, b / 12});
    }
    for (int j = 0; j <= kBlocks; ++j)
      m.Ground("Junctions", "junction", Line(j) - kStreetHalf, p - kStreetHalf, Line(j) + kStreetHalf, p + kStreetHalf,
               0, 12);
  }
  // Border between the outer streets and the barriers.
  const double e = Line(kBlocks) + kStreetHalf, o = 500;
  // The north and south strips take the full width and the side strips only fit between them, so
  // no corner is covered twice.
  m.Ground("Grass", "grass", -o, e, o, o, 0, 8);
  m.Ground("Grass", "grass", -o, -o, o, -e, 0, 8);
  m.Ground("Grass", "grass", -o, -e, -e, e, 0, 8);
  m.Ground("Grass", "grass", e, -e, o, e, 0, 8);
  // The north wall is in two parts, leaving x = -60 to 60 open for the country corridor, whose own
  // side walls start at the same y = 500. The north and south walls reach 2 m past the side walls
  // to close the corners.
  for (const auto& [name, lo, hi] :
       {std::tuple{"Barrier_NorthWest", V3(-o - 2, o, 0), V3(-CountryLayout::kCorridorHalf, o + 2, 4)},
        std::tuple{"Barrier_NorthEast", V3(CountryLayout::kCorridorHalf, o, 0), V3(o + 2, o + 2, 4)},
        std::tuple{"Barrier_South", V3(-o - 2, -o - 2, 0), V3(o + 2, -o, 4)},
        std::tuple{"Barrier_East", V3(o, -o, 0), V3(o + 2, o, 4)},
        std::tuple{"Barrier_West", V3(-o - 2, -o, 0), V3(-o, o, 4)}})
    m.Box(name, "barrier", lo, hi, 4);
}

// Scatters trees over a rectangle, which must be more than 8 m wide and deep because a 4 m margin
// is kept on every side. Position and height come from a hash of the seed and the tree's index, so
// two areas need different seeds to get different patterns. No distance between trees is checked.
void Trees(MapBuilder& m, double x0, double y0, double x1, double y1, uint32_t seed, int count) {
  for (int i = 0; i < count; ++i) {
    uint32_t h = Hash(seed, static_cast<uint32_t>(i), 77);
    // For a block 108 m wide, a remainder of 500 gives x0 + 4 + 0.5 * 100, the middle of the
    // block. The shifts below take y and the height (5 to 8 m) from other parts of the same hash.
    double x = x0 + 4 + (h % 1000) / 1000.0 * (x1 - x0 - 8);
    double y = y0 + 4 + ((h >> 10) % 1000) / 1000.0 * (y1 - y0 - 8);
    double hgt = 5 + (h >> 20) % 4;
    // Trunks and foliage go into separate nodes because CityParameters takes collision off whole
    // nodes by name: "Trees" is on its list and "TreeTrunks" is not.
    m.Box("TreeTrunks", "bark", {x - 0.2, y - 0.2, 0}, {x + 0.2, y + 0.2, hgt * 0.5}, 1);
    m.Crossed("Trees", "foliage", x, y, hgt * 0.25, hgt * 0.8, hgt);
  }
}

// A shallow pond sunk into a sand block: gentle sand banks all round lead down to its flat bottom, so a
// car drives in and out; the water surface (no collider) meets the banks where they pass its level.
void Pond(MapBuilder& m, double x0, double y0, double x1, double y1) {
  // The pond is centred, and the rectangle must reach more than 28 m (22 + 6) from its centre each
  // way, or the sand strips around the rim would turn inside out. A block here reaches 54 m.
  const double cx = 0.5 * (x0 + x1), cy = 0.5 * (y0 + y1);
  constexpr double kBottom = 22, kBank = 6, kDepth = 0.35, kWaterBelowGround = 0.05;
  const double rim = kBottom + kBank;
  // Four strips of flat sand frame the square hole, which the banks and the bottom then fill.
  // Ground laid across the hole at height 0 would cover the pond.
  m.Ground("Sand", "sand", x0, y0, x1, cy - rim, 0, 6);
  m.Ground("Sand", "sand", x0, cy + rim, x1, y1, 0, 6);
  m.Ground("Sand", "sand", x0, cy - rim, cx - rim, cy + rim, 0, 6);
  m.Ground("Sand", "sand", cx + rim, cy - rim, x1, cy + rim, 0, 6);
  m.Ground("Sand", "sand", cx - kBottom, cy - kBottom, cx + kBottom, cy + kBottom, -kDepth, 6);
  // Four banks, each a planar trapezoid from the rim down to the bottom's edge, mitred at the corners.
  SubMesh& banks = m.NodeNamed("Sand").Sub("sand");
  const V2 corner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // Each pass builds the bank between one corner and the next, starting with the south one.
  // Neighbouring banks share the sloping edge from rim corner to bottom corner, so there is no gap
  // between them.
  for (int k = 0; k < 4; ++k) {
    const V2 a = corner[k], b = corner[(k + 1) % 4];
    auto at = [&](const V2& c, double half, double z) { return V3(cx + c.x * half, cy + c.y * half, z); };
    const V3 pa = at(a, rim, 0), pb = at(b, rim, 0), qb = at(b, kBottom, -kDepth), qa = at(a, kBottom, -kDepth);
    auto uv = [](const V3& p) { return V2(p.x / 6, p.y / 6); };  // as the flat sand around it
    // The trapezoid is split along the line from pa to qb; both triangles must use the same
    // diagonal.
    AddFlatTriangle(banks, pa, pb, qb, {0, 0, 1}, uv(pa), uv(pb), uv(qb));
    AddFlatTriangle(banks, pa, qb, qa, {0, 0, 1}, uv(pa), uv(qb), uv(qa));
  }
  // The bank drops 0.35 m over 6 m, so it is 0.05 m down at 6 * 0.05 / 0.35 = 0.86 m inside the
  // rim. The water's half width is therefore 28 - 0.86 = 27.14 m, which leaves it 0.3 m deep over
  // the flat bottom.
  const double water = rim - kBank * kWaterBelowGround / kDepth;
  m.Ground("Water", "water", cx - water, cy - water, cx + water, cy + water, -kWaterBelowGround, 10);
}

// `lamps` gains the centre of every lamp head.
void BlockContent(MapBuilder& m, int bx, int by, std::vector<V3>& lamps) {
  // The content fills the square between the street edges: block (0, 0) runs from -474 to -366
  // both ways.
  const double x0 = Line(bx) + kStreetHalf, x1 = Line(bx + 1) - kStreetHalf;
  const double y0 = Line(by) + kStreetHalf, y1 = Line(by + 1) - kStreetHalf;
  const uint32_t seed = Hash(static_cast<uint32_t>(bx), static_cast<uint32_t>(by), 5);
  switch (BlockKind(bx, by)) {
    case Block::kPark:
      m.Ground("Grass", "grass", x0, y0, x1, y1, 0, 8);
      Trees(m, x0, y0, x1, y1, seed, 10);
      // A fence along the south side, with a gap to drive in.
      m.Box("Fences", "fence", {x0 + 2, y0 + 1, 0}, {x0 + 44, y0 + 1.1, 1.2}, 2);
      // The two fences take 2 to 44 m from either end, which leaves a gap of 108 - 88 = 20 m in
      // the middle.
      m.Box("Fences", "fence", {x1 - 44, y0 + 1, 0}, {x1 - 2, y0 + 1.1, 1.2}, 2);
      return;
    case Block::kRampPark: {
      m.Ground("Grass", "grass", x0, y0, x1, y1, 0, 8);
      // Ramp: up 14 m to 1.6 m, 3 m flat, down 10 m; running north in the middle of the block.
      const double cx = 0.5 * (x0 + x1), w = 3.5, ya = y0 + 30, yb = ya + 14, yc = yb + 3, yd = yc + 10, hgt = 1.6;
      // In block (3, 4) the ramp starts at y = 36, is level from 50 to 53 and is back on the
      // ground at 63, at x = -63.5 to -56.5. The directions given for the slopes are rounded: the
      // true rises are 1.6 / 14 = 0.11 and 1.6 / 10 = 0.16.
      SubMesh& r = m.NodeNamed("Ramp").Sub("pavement");
      AddQuad(r, {cx - w, ya, 0}, {cx + w, ya, 0}, {cx + w, yb, hgt}, {cx - w, yb, hgt}, {0, -0.1, 1}, {0, 0}, {2, 4});
      AddQuad(r, {cx - w, yb, hgt}, {cx + w, yb, hgt}, {cx + w, yc, hgt}, {cx - w, yc, hgt}, {0, 0, 1}, {0, 0}, {2, 1});
      AddQuad(r, {cx - w, yc, hgt}, {cx + w, yc, hgt}, {cx + w, yd, 0}, {cx - w, yd, 0}, {0, 0.15, 1}, {0, 0}, {2, 3});
      // Closes both sides with a triangle, a rectangle and a triangle under the driving surface.
      // The corners come in the same order on either side, so only `out` tells which way a face
      // looks.
      for (int side : {-1, 1}) {
        double x = cx + side * w;
        V3 out(side, 0, 0);
        AddFlatTriangle(r, {x, ya, 0}, {x, yb, 0}, {x, yb, hgt}, out);
        AddQuad(r, {x, yb, 0}, {x, yc, 0}, {x, yc, hgt}, {x, yb, hgt}, out);
        AddFlatTriangle(r, {x, yc, 0}, {x, yd, 0}, {x, yc, hgt}, out);
      }
      // Trees stand only in the north 30 m of the block, which keeps the run-out behind the ramp
      // clear: the ramp ends 57 m from the south edge and the trees start at 82 m.
      Trees(m, x0, y1 - 30, x1, y1, seed, 5);
      return;
    }
    case Block::kSand:
      m.Ground("Sand", "sand", x0, y0, x1, y1, 0, 6);
      return;
    case Block::kDirt:
      m.Ground("Dirt", "dirt", x0, y0, x1, y1, 0, 6);
      // A few mounds to bounce over.
      for (int i = 0; i < 4; ++i) {
        // Mounds sit 20, 42, 64 and 86 m from the west edge, each 8 m square, so 14 m of flat dirt
        // lies between them.
        double cx = x0 + 20 + 22 * i, cy = 0.5 * (y0 + y1);
        SubMesh& d = m.NodeNamed("Dirt").Sub("dirt");
        V3 top(cx, cy, 0.6);
        V3 c[4] = {{cx - 4, cy - 4, 0}, {cx + 4, cy - 4, 0}, {cx + 4, cy + 4, 0}, {cx - 4, cy + 4, 0}};
        for (int k = 0; k < 4; ++k) {
          V3 mid = (c[k] + c[(k + 1) % 4]) * 0.5;
          // Every side gets a direction that points outwards and up, (0, -4, 3) for the south one.
          // Texture coordinates are the map position over 6, matching the tile size of the flat
          // dirt around the mound.
          AddFlatTriangle(d, c[k], c[(k + 1) % 4], top, V3(mid.x - cx, mid.y - cy, 3), {c[k].x / 6, c[k].y / 6},
                          {c[(k + 1) % 4].x / 6, c[(k + 1) % 4].y / 6}, {cx / 6, cy / 6});
        }
      }
      return;
    case Block::kPond:
      Pond(m, x0, y0, x1, y1);
      // The pond's rim starts 54 - 28 = 26 m from the block's edge, so trees kept to the west 20 m
      // never stand in the water.
      Trees(m, x0, y0, x0 + 20, y1, seed, 4);
      return;
    case Block::kParking:
    case Block::kBuildings: {
      // Pavement raised behind a kerb, 3 m wide, then the lot.
      m.RaisedRim("Kerbs", "kerb", x0, y0, x1, y1, kKerb);
      // Both kinds share this case, so the kind is asked for again to tell them apart.
      bool parking = BlockKind(bx, by) == Block::kParking;
      m.Ground("Sidewalks", "pavement", x0, y0, x1, y0 + 3, kKerb, 3);
      m.Ground("Sidewalks", "pavement", x0, y1 - 3, x1, y1, kKerb, 3);
      m.Ground("Sidewalks", "pavement", x0, y0 + 3, x0 + 3, y1 - 3, kKerb, 3);
      m.Ground("Sidewalks", "pavement", x1 - 3, y0 + 3, x1, y1 - 3, kKerb, 3);
      // The lot lies at kerb height like the pavement ring, so there is no step between the two.
      m.Ground(parking ? "Parking" : "Sidewalks", parking ? "asphalt" : "pavement", x0 + 3, y0 + 3, x1 - 3, y1 - 3,
               kKerb, parking ? 8 : 3);
      // Lamp posts at two corners.
      for (const auto& [px, py] : {std::pair{x0 + 1.5, y0 + 1.5}, std::pair{x1 - 1.5, y1 - 1.5}}) {
        m.Box("LampPosts", "pole", {px - 0.1, py - 0.1, kKerb}, {px + 0.1, py + 0.1, 6}, 1);
        // The heads use the material that AddCityLevel names as the street lamps' material;
        // renaming it takes a change in both places and in CityParameters.
        m.Box("LampHeads", "lamp_glow", {px - 0.3, py - 0.3, 6}, {px + 0.3, py + 0.3, 6.25}, 1);
        // These points travel through BuildCityMap to AddCityLevel, which stores them with the
        // level's street lamps.
        lamps.push_back({px, py, 6.1});
      }
      // Parking blocks leave only here, after the lamps, so they are lit like the building blocks.
      if (parking) return;
      // Two to four buildings, kept 8 m inside the kerb so the pavement stays clear.
      int n = 2 + static_cast<int>(seed % 3);
      for (int i = 0; i < n; ++i) {
        uint32_t h = Hash(seed, static_cast<uint32_t>(i), 9);
        // Buildings fill the quarters in the order south-west, south-east, north-west, north-east.
        // The second column and row start 2 m past the centre, at x0 + 56; a first building
        // reaches x0 + 8 + 43 = x0 + 51 at most, so the two cannot touch.
        double qx = (i % 2) ? 0.5 * (x0 + x1) + 2 : x0 + 8, qy = (i / 2) ? 0.5 * (y0 + y1) + 2 : y0 + 8;
        double w = 30 + (h % 14), d = 24 + ((h >> 8) % 16), hgt = 9 + 3 * ((h >> 16) % 8);
        // Two buildings would leave the north half empty, so both are stretched to 88 m deep.
        if (n == 2) {
          qy = y0 + 8;
          d = 88;
        }
        // The third of three has no neighbour to the east and takes the whole row.
        if (n == 3 && i == 2) w = 88;
        double bx1 = std::min(qx + w, x1 - 8), by1 = std::min(qy + d, y1 - 8);
        // `hgt` is the height of the top above the road, from 9 to 30 m, not above the raised
        // base.
        m.Building({qx, qy, kKerb}, {bx1, by1, hgt});
      }
      return;
    }
  }
}

// Writes the map's settings as XML. Everything is tied to the model by name: materials must be
// spelled as in BuildCityMap's list, objects as the node names given to MapBuilder, and pictures
// as the files BuildCityMap adds to the same folder.
std::string CityParameters() {
  XmlElement root("parameters");
  root.Add("title").Text("Example City");
  auto& st = root.Add("material_surface_types");
  // Only materials a car is meant to drive on are listed; the paved ones all count as asphalt.
  for (const auto& [mat, type] : {std::pair{"road", "asphalt"}, std::pair{"junction", "asphalt"},
                                  std::pair{"asphalt", "asphalt"}, std::pair{"pavement", "asphalt"},
                                  std::pair{"kerb", "asphalt"}, std::pair{"grass", "grass"}, std::pair{"sand", "sand"},
                                  std::pair{"dirt", "dirt"}})
    st.Add("material_surface_type").Attr("material", mat).Attr("type", type);
  auto& noc = root.Add("objects_without_collision");
  for (const char* n : {"Trees", "LampHeads", "Roofs"}) noc.Add("object_without_collision").Attr("name", n);
  root.Add("invisible_objects");
  root.Add("skybox_settings")
      .Attr("skybox_front_texture", "skybox_front.png")
      .Attr("skybox_back_texture", "skybox_back.png")
      .Attr("skybox_left_texture", "skybox_left.png")
      .Attr("skybox_right_texture", "skybox_right.png")
      .Attr("skybox_up_texture", "skybox_up.png")
      .Attr("skybox_down_texture", "skybox_down.png");
  // The sun's colour and strength are set here, while its direction comes from the "Sun" marker in
  // the model.
  root.Add("environment")
      .Attr("is_sun_active", "true")
      .Attr("sun_lighting_color_r", 1.0, 3)
      .Attr("sun_lighting_color_g", 0.96, 3)
      .Attr("sun_lighting_color_b", 0.86, 3)
      .Attr("sun_intensity", 1.1, 3)
      .Attr("is_sun_with_flare", "true")
      .Attr("environment_lighting_intensity", 0.35, 3)
      .Attr("is_environment_fog_active", "true")
      .Attr("environment_fog_color_r", 0.72, 3)
      .Attr("environment_fog_color_g", 0.78, 3)
      .Attr("environment_fog_color_b", 0.85, 3)
      .Attr("environment_fog_start_distance", 60.0, 1)
      .Attr("environment_fog_end_distance", 650.0, 1);
  auto& ms = root.Add("material_settings");
  ms.Add("material_setting").Attr("material", "foliage").Attr("type", "WithAlpha");
  ms.Add("material_setting").Attr("material", "lamp_glow").Attr("type", "AlphaSelfIllumination");
  ms.Add("material_setting")
      .Attr("material", "fence")
      .Attr("type", "WithNormalMap")
      .Attr("normalmap_texture", "grilleNormal.png")
      .Attr("is_normalmap_revert_r", "true")
      .Attr("is_normalmap_revert_g", "false");
  ms.Add("material_setting")
      .Attr("material", "facade")
      .Attr("type", "Specular")
      .Attr("specular_color_r", 0.25, 3)
      .Attr("specular_color_g", 0.25, 3)
      .Attr("specular_color_b", 0.28, 3)
      .Attr("shininess", 0.2, 3);
  ms.Add("material_setting")
      .Attr("material", "road")
      .Attr("type", "Specular")
      .Attr("specular_color_r", 0.12, 3)
      .Attr("specular_color_g", 0.12, 3)
      .Attr("specular_color_b", 0.12, 3)
      .Attr("shininess", 0.1, 3);
  for (const char* mat : {"grass", "sand", "dirt", "bark"})
    ms.Add("material_setting").Attr("material", mat).Attr("type", "Diffuse");
  return root.Document();
}

}  // namespace

// Builds the whole example map and adds its files under one folder. The order matters: geometry
// comes first, since the Collada file and the minimap are made from the finished model; the blocks
// collect the lamps and AddCityEconomy fills `economy`, and AddCityLevel needs both for level.xml.
// The textures can be added at any point.
void BuildCityMap(FileSet& files) {
  const std::string dir = "Mods/Maps/CityMapModExample/";
  MapBuilder m;
  Model& model = m.model();
  // A texture named here must be among the files added at the end. Roof and bark borrow the
  // asphalt and dirt pictures under a colour of their own.
  for (const Material& mat : std::vector<Material>{{"road", {1, 1, 1, 1}, "asp01.jpg"},
                                                   {"junction", {1, 1, 1, 1}, "asp04.jpg"},
                                                   {"asphalt", {1, 1, 1, 1}, "asp.jpg"},
                                                   {"pavement", {1, 1, 1, 1}, "asp09.jpg"},
                                                   {"kerb", {1, 1, 1, 1}, "bardur.jpg"},
                                                   {"grass", {1, 1, 1, 1}, "grass.jpg"},
                                                   {"sand", {1, 1, 1, 1}, "sand.jpg"},
                                                   {"dirt", {1, 1, 1, 1}, "dirt.jpg"},
                                                   {"facade", {1, 1, 1, 1}, "asp11.jpg"},
                                                   {"roof", {0.7, 0.7, 0.72, 1}, "asp.jpg"},
                                                   {"fence", {1, 1, 1, 1}, "grille.png"},
                                                   {"foliage", {1, 1, 1, 1}, "with_alpha.png"},
                                                   {"bark", {0.45, 0.35, 0.25, 1}, "dirt.jpg"},
                                                   {"pole", {0.35, 0.36, 0.38, 1}, ""},
                                                   {"lamp_glow", {1, 0.92, 0.7, 1}, ""},
                                                   {"barrier", {0.5, 0.5, 0.5, 1}, ""},
                                                   {"water", {0.2, 0.4, 0.55, 0.6}, ""}})
    model.AddMaterial(mat);

  Streets(m);
  std::vector<V3> lamps;
  for (int bx = 0; bx < kBlocks; ++bx)
    for (int by = 0; by < kBlocks; ++by) BlockContent(m, bx, by, lamps);
  BuildCountryRoadAndTown(m);
  // Start on the north-south street through the centre, right lane, facing north.
  m.Marker("SpawnPoint", {3, -60, 0.02}, SpawnMarkerRotation(0));
  m.Marker("Sun", {0, 0, 100}, SunMarkerRotation(35, 50));

  // Geometry added to the builder after this line would not reach map.dae.
  AddText(files, dir + "map.dae", WriteCollada(model));
  AddText(files, dir + "parameters.xml", CityParameters());
  // The waypoints, checkpoints and zones are worked out from this grid, so it has to hold the same
  // constants the streets were built from. The fields are set by position, with the pitch before
  // the first line; three of them are doubles, so a swap would still compile.
  const CityGrid grid{kBlocks, kPitch, kFirst, kStreetHalf};
  EconomyOut economy;
  // Also renders the minimap picture from the model and adds it to the files.
  AddCityEconomy(files, dir, model, grid, economy);
  AddCityLevel(files, dir, grid, economy, lamps);
  AddBytes(files, dir + "preview.png", tex::CityPreview().Png());
  AddBytes(files, dir + "asp.jpg", tex::AsphaltTexture(tex::Asphalt::kPlain).Jpg());
  AddBytes(files, dir + "asp01.jpg", tex::AsphaltTexture(tex::Asphalt::kLane).Jpg());
  AddBytes(files, dir + "asp04.jpg", tex::AsphaltTexture(tex::Asphalt::kJunction).Jpg());
  AddBytes(files, dir + "asp09.jpg", tex::AsphaltTexture(tex::Asphalt::kPavement).Jpg());
  AddBytes(files, dir + "asp11.jpg", tex::AsphaltTexture(tex::Asphalt::kFacade).Jpg());
  AddBytes(files, dir + "bardur.jpg", tex::Kerb().Jpg());
  AddBytes(files, dir + "dirt.jpg", tex::Dirt().Jpg());
  AddBytes(files, dir + "grass.jpg", tex::Grass().Jpg());
  AddBytes(files, dir + "grille.png", tex::Grille().Png());
  AddBytes(files, dir + "grilleNormal.png", tex::GrilleNormal().Png());
  AddBytes(files, dir + "sand.jpg", tex::Sand().Jpg());
  AddBytes(files, dir + "with_alpha.png", tex::Foliage().Png());
  // The order pairs each name with the face number given to SkyFace, and the resulting names must
  // match the skybox settings in CityParameters.
  const char* faces[] = {"front", "back", "left", "right", "up", "down"};
  for (int f = 0; f < 6; ++f) AddBytes(files, dir + "skybox_" + faces[f] + ".png", tex::SkyFace(f).Png());
}

}  // namespace modgen
