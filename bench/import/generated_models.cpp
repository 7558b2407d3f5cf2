/*
 * Builds benchmark scenes as COLLADA text in memory. Shape functions fill a Geo with vertex data
 * and index triples grouped by material, and a Doc turns such a Geo into a geometry element plus a
 * node that places it. CityModel and TerrainModel drive both and return the joined document.
 * Elements refer to one another by ids made from object and material names, so names must be
 * unique within a document and a triangle group must use the name of a material that was added.
 */
#include "bench/import/generated_models.h"

#include <charconv>
#include <cmath>
#include <map>
#include <vector>

namespace benchmodels {

namespace {

// Writes seven significant digits and a trailing space, so 0.2f becomes "0.2 ". Callers rely on
// that space: they overwrite or pop the last character to end a list. The longest such number is
// well under 32 characters, so the conversion always fits.
void Num(std::string& s, float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
  s.append(buf, p);
  s += ' ';
}

void Int(std::string& s, int v) {
  char buf[16];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  s.append(buf, p);
  s += ' ';
}

struct V3 {
  float x, y, z;
};

// One geometry's sources and triangle groups; each corner is (position, normal, uv) indices.
struct Geo {
  // Flat arrays: three floats per position and normal, two per uv. The map keeps groups sorted by
  // material name, so the output order does not depend on the order in which faces were added.
  std::vector<float> pos, nrm, uv;
  std::map<std::string, std::vector<int>> groups;

  // Returns the index of the entry just added, counted in whole points and not in floats: after
  // the second call pos holds 6 floats and the result is 1. Nrm and UV work the same way.
  int Pos(V3 p) { pos.insert(pos.end(), {p.x, p.y, p.z}); return static_cast<int>(pos.size() / 3 - 1); }
  int Nrm(V3 n) { nrm.insert(nrm.end(), {n.x, n.y, n.z}); return static_cast<int>(nrm.size() / 3 - 1); }
  int UV(float u, float v) { uv.insert(uv.end(), {u, v}); return static_cast<int>(uv.size() / 2 - 1); }
  void Tri(const std::string& mat, const int (&c)[9]) {
    auto& g = groups[mat];
    g.insert(g.end(), c, c + 9);
  }
  // Flat quad a, b, c, d counter-clockwise seen from its front.
  void Quad(const std::string& mat, V3 a, V3 b, V3 c, V3 d, V3 n) {
    // Corners are not shared with neighbouring quads, and all four use the one normal passed in,
    // which gives hard edges. The normal is not derived from the corners, so the caller must keep
    // it in step with the winding.
    const int pa = Pos(a), pb = Pos(b), pc = Pos(c), pd = Pos(d), nn = Nrm(n);
    const int ua = UV(0, 0), ub = UV(1, 0), uc = UV(1, 1), ud = UV(0, 1);
    // The quad is cut along the diagonal a-c. In an empty Geo this writes 0 0 0 1 0 1 2 0 2 and
    // then 0 0 0 2 0 2 3 0 3.
    Tri(mat, {pa, nn, ua, pb, nn, ub, pc, nn, uc});
    Tri(mat, {pa, nn, ua, pc, nn, uc, pd, nn, ud});
  }

  void Write(std::string& s, const std::string& id) const {
    auto source = [&](const std::string& suffix, const std::vector<float>& v, int stride, const char* params) {
      s += "<source id=\"" + id + suffix + "\"><float_array id=\"" + id + suffix + "-array\" count=\"" +
           std::to_string(v.size()) + "\">";
      for (float f : v) Num(s, f);
      // Turns the space after the last number into the start of the closing tag. This needs at
      // least one value in v; with none it would overwrite the end of the opening tag.
      s.back() = '<';
      s += "/float_array><technique_common><accessor source=\"#" + id + suffix + "-array\" count=\"" +
           std::to_string(v.size() / stride) + "\" stride=\"" + std::to_string(stride) + "\">" + params +
           "</accessor></technique_common></source>\n";
    };
    s += "<geometry id=\"" + id + "\" name=\"" + id + "\"><mesh>\n";
    const char* xyz = "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>";
    source("-positions", pos, 3, xyz);
    source("-normals", nrm, 3, xyz);
    source("-map-0", uv, 2, "<param name=\"S\" type=\"float\"/><param name=\"T\" type=\"float\"/>");
    s += "<vertices id=\"" + id + "-vertices\"><input semantic=\"POSITION\" source=\"#" + id + "-positions\"/></vertices>\n";
    for (const auto& [mat, p] : groups) {
      // Nine indices make one triangle, so a single quad's 18 give a count of 2. The material
      // string has the same form as the id that AddMaterial writes.
      s += "<triangles material=\"" + mat + "-material\" count=\"" + std::to_string(p.size() / 9) + "\">"
           "<input semantic=\"VERTEX\" source=\"#" + id + "-vertices\" offset=\"0\"/>"
           "<input semantic=\"NORMAL\" source=\"#" + id + "-normals\" offset=\"1\"/>"
           "<input semantic=\"TEXCOORD\" source=\"#" + id + "-map-0\" offset=\"2\" set=\"0\"/><p>";
      for (int i : p) Int(s, i);
      s.back() = '<';
      s += "/p></triangles>\n";
    }
    s += "</mesh></geometry>\n";
  }
};

// Gathers each library in its own string, so materials and objects may be added in any order; Text
// puts the sections in their final places.
struct Doc {
  std::string effects, materials, geometries, nodes;

  void AddMaterial(const std::string& name, float r, float g, float b, float a = 1) {
    std::string col;
    Num(col, r), Num(col, g), Num(col, b), Num(col, a);
    // Without the trailing space, the text after the last space is the alpha value, which the
    // transparency element below picks out with rfind.
    col.pop_back();
    effects += "<effect id=\"" + name + "-effect\"><profile_COMMON><technique sid=\"common\"><lambert>"
               "<emission><color sid=\"emission\">0 0 0 1</color></emission><diffuse><color sid=\"diffuse\">" + col +
               "</color></diffuse><index_of_refraction><float sid=\"ior\">1.45</float></index_of_refraction>";
    // Only colours with alpha below 1 get this element. Glass, with alpha 0.5, ends up with "0 0 0
    // 0.5".
    if (a < 1) effects += "<transparent opaque=\"A_ONE\"><color sid=\"alpha\">0 0 0 " + col.substr(col.rfind(' ') + 1) + "</color></transparent>";
    effects += "</lambert></technique></profile_COMMON></effect>\n";
    materials += "<material id=\"" + name + "-material\" name=\"" + name + "\"><instance_effect url=\"#" + name + "-effect\"/></material>\n";
  }

  void AddObject(const std::string& name, const Geo& geo, float tx, float ty, float tz, float angleDeg) {
    geo.Write(geometries, name + "-mesh");
    const float c = std::cos(angleDeg * 0.0174532925f), s = std::sin(angleDeg * 0.0174532925f);
    std::string m;
    // Row-major matrix: a turn about Z, counter-clockwise seen from above, with the translation in
    // the fourth column. The mesh is turned about its own origin first and then moved.
    for (float v : {c, -s, 0.f, tx, s, c, 0.f, ty, 0.f, 0.f, 1.f, tz, 0.f, 0.f, 0.f, 1.f}) Num(m, v);
    m.pop_back();
    nodes += "<node id=\"" + name + "\" name=\"" + name + "\" type=\"NODE\"><matrix sid=\"transform\">" + m +
             "</matrix><instance_geometry url=\"#" + name + "-mesh\" name=\"" + name + "\"><bind_material>"
             "<technique_common/></bind_material></instance_geometry></node>\n";
  }

  std::string Text() const {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
           "version=\"1.4.1\">\n<asset><unit name=\"meter\" meter=\"1\"/><up_axis>Z_UP</up_axis></asset>\n"
           "<library_effects>\n" + effects + "</library_effects>\n<library_images/>\n<library_geometries>\n" +
           geometries + "</library_geometries>\n<library_materials>\n" + materials +
           "</library_materials>\n<library_visual_scenes><visual_scene id=\"Scene\" name=\"Scene\">\n" + nodes +
           "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
  }
};

// w and d are half extents, so Building(12, 9, ...) is 24 by 18 units, centred on the origin and
// standing on z = 0. Building(6, 5, 2, 3) yields 4 * 2 * 3 facade quads and one roof, 50 triangles
// in all. There is no bottom face.
Geo Building(float w, float d, int floors, int bays) {
  Geo g;
  const float fh = 3.2f;
  // Corners run counter-clockwise seen from above, so side i goes from corner i to corner i + 1
  // and its outward normal is normals[i]. Changing the order of one array without the other would
  // turn faces inside out.
  const V3 corners[4] = {{-w, -d, 0}, {w, -d, 0}, {w, d, 0}, {-w, d, 0}};
  const V3 normals[4] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  for (int side = 0; side < 4; ++side) {
    const V3 a = corners[side], b = corners[(side + 1) % 4];
    for (int f = 0; f < floors; ++f)
      for (int k = 0; k < bays; ++k) {
        // The cast keeps k / bays from being an integer division. One bay's t1 equals the next
        // bay's t0, so neighbouring panels meet without a gap.
        const float t0 = static_cast<float>(k) / bays, t1 = static_cast<float>(k + 1) / bays;
        const V3 p0{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0, f * fh};
        const V3 p1{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1, f * fh};
        const V3 p2{p1.x, p1.y, (f + 1) * fh}, p3{p0.x, p0.y, (f + 1) * fh};
        g.Quad((f + k) % 2 ? "Glass" : "Brick", p0, p1, p2, p3, normals[side]);
      }
  }
  const float h = floors * fh;
  g.Quad("Concrete", {-w, -d, h}, {w, -d, h}, {w, d, h}, {-w, d, h}, {0, 0, 1});
  return g;
}

Geo Street(float half, int cells) {
  Geo g;
  const float step = 2 * half / cells;
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      const float x0 = -half + i * step, y0 = -half + j * step;
      // The outermost ring of cells becomes kerb: with 12 cells per side that is 44 kerb quads
      // around 100 asphalt ones, all at the same height.
      const bool edge = i == 0 || j == 0 || i == cells - 1 || j == cells - 1;
      g.Quad(edge ? "Kerb" : "Asphalt", {x0, y0, 0}, {x0 + step, y0, 0}, {x0 + step, y0 + step, 0}, {x0, y0 + step, 0}, {0, 0, 1});
    }
  return g;
}

}  // namespace

std::string CityModel(int blocks) {
  Doc doc;
  doc.AddMaterial("Asphalt", 0.2f, 0.2f, 0.22f);
  doc.AddMaterial("Kerb", 0.6f, 0.6f, 0.6f);
  doc.AddMaterial("Brick", 0.6f, 0.3f, 0.2f);
  doc.AddMaterial("Glass", 0.5f, 0.7f, 0.9f, 0.5f);
  doc.AddMaterial("Concrete", 0.7f, 0.7f, 0.68f);
  doc.AddMaterial("Grass", 0.2f, 0.6f, 0.2f);
  const float pitch = 60;
  for (int bx = 0; bx < blocks; ++bx)
    for (int by = 0; by < blocks; ++by) {
      const std::string id = std::to_string(bx) + "_" + std::to_string(by);
      // Street squares are 60 units wide, the same as the pitch, so neighbouring blocks join.
      // Within a square the building, house and park offsets keep the three apart at every turn
      // used here, and their small z offsets lift them off the road plane.
      const float x = bx * pitch, y = by * pitch;
      doc.AddObject("road_" + id, Street(pitch / 2, 12), x, y, 0, 0);
      // Varies the height between 3 and 11 floors in a repeatable way: block (1, 2) gives 13 % 9 =
      // 4 and so 7 floors.
      const int floors = 3 + (bx * 7 + by * 3) % 9;
      doc.AddObject("building_" + id, Building(12, 9, floors, 6), x - 10, y - 8, 0.1f, static_cast<float>((bx + by) % 4) * 90);
      doc.AddObject("house_" + id, Building(6, 5, 2, 3), x + 14, y + 12, 0.1f, 15);
      Geo park;
      park.Quad("Grass", {-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, 8, 0}, {0, 0, 1});
      doc.AddObject("park_" + id, park, x + 14, y - 14, 0.05f, 0);
    }
  return doc.Text();
}

std::string TerrainModel(int cells) {
  Doc doc;
  doc.AddMaterial("Ground", 0.4f, 0.5f, 0.3f);
  Geo g;
  const int n = cells + 1;
  auto height = [](float x, float y) { return 3 * std::sin(x * 0.05f) * std::cos(y * 0.07f) + 0.5f * std::sin(x * 0.5f + y * 0.3f); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float x = static_cast<float>(i), y = static_cast<float>(j);
      // The samples lie one unit apart, so their difference is already the slope and needs no
      // division. The normal is then (-hx, -hy, 1) scaled to unit length.
      const float hx = height(x + 0.5f, y) - height(x - 0.5f, y), hy = height(x, y + 0.5f) - height(x, y - 0.5f);
      const float len = std::sqrt(hx * hx + hy * hy + 1);
      // Position, normal and uv are added together for each grid point, so their indices stay
      // equal and one number can serve for all three in the triangles below.
      g.Pos({x, y, height(x, y)});
      g.Nrm({-hx / len, -hy / len, 1 / len});
      g.UV(x / cells, y / cells);
    }
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      // Points are stored row by row, n to a row. With cells = 2, n is 3 and the cell at i = 1, j
      // = 1 has corners 4, 5, 8 and 7, counter-clockwise seen from above.
      const int a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
      g.Tri("Ground", {a, a, a, b, b, b, c, c, c});
      g.Tri("Ground", {a, a, a, c, c, c, d, d, d});
    }
  doc.AddObject("Terrain", g, 0, 0, 0, 0);
  return doc.Text();
}

}  // namespace benchmodels
