// Checks of the committed example mods that the game's readers rely on and that a wrong generator
// would break silently: frame ids and lengths, the names that frame sections and map parameters
// give to objects and materials of the models, the winding of the maps' ground under the model
// reader's axis change, the wheel axle order, and the engine sound loop. How the cars and the spawn
// markers stand in the world is checked through the game's loaders in example_axes_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// SOFTCAR_SOURCE_DIR must come from the build as something a path can be made from; the tests
// below join a mod's relative directory to this root.
const fs::path kMods = fs::path(SOFTCAR_SOURCE_DIR) / "assets" / "Mods";

struct P3 {
  double x = 0, y = 0, z = 0;
};
P3 Sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Len(P3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Splits on whitespace and stops without complaint at the first token that is not a number, so "1
// 2 x 3" gives {1, 2}. pugixml's text().get() returns an empty string, not null, for a missing
// element, so an absent element arrives here as an empty list and callers must check the size.
std::vector<double> Numbers(const char* text) {
  std::vector<double> v;
  std::istringstream in(text);
  double d;
  while (in >> d) v.push_back(d);
  return v;
}

// The parsed document stays beside the extracted names because the node handles refer into it, and
// the map tests go back to it for geometry and images.
struct Dae {
  std::set<std::string> nodes, materials;
  std::map<std::string, pugi::xml_node> nodeByName;
  pugi::xml_document doc;
};

// Recurses so that an object parented under another one is found too; names from all depths end up
// in one flat set, where duplicates merge.
void CollectNodes(pugi::xml_node n, Dae& d) {
  for (auto c : n.children("node")) {
    d.nodes.insert(c.attribute("name").value());
    d.nodeByName[c.attribute("name").value()] = c;
    CollectNodes(c, d);
  }
}

// Fails only when the file cannot be read or parsed. A document without the expected libraries
// still returns true with empty sets, because pugixml's null nodes have no children. It appends to
// d, so pass a fresh one.
bool LoadDae(const fs::path& p, Dae& d) {
  if (!d.doc.load_file(p.c_str())) return false;
  auto root = d.doc.child("COLLADA");
  for (auto m : root.child("library_materials").children("material")) d.materials.insert(m.attribute("name").value());
  for (auto s : root.child("library_visual_scenes").children("visual_scene")) CollectNodes(s, d);
  return true;
}

// A vertex or edge id is its position in these vectors, counted from 0 in file order. The document
// is kept so that tests can read the remaining sections.
struct Frame {
  std::vector<P3> v;
  std::vector<std::pair<int, int>> e;
  pugi::xml_document doc;
};

// A missing vertex id becomes -1 rather than 0, so it fails a range check instead of passing for
// the first vertex. A missing coordinate reads as 0.
bool LoadFrame(const fs::path& p, Frame& f) {
  if (!f.doc.load_file(p.c_str())) return false;
  auto root = f.doc.child("root");
  for (auto x : root.child("vertices").children("vertex"))
    f.v.push_back({x.attribute("pos_x").as_double(), x.attribute("pos_y").as_double(), x.attribute("pos_z").as_double()});
  for (auto x : root.child("edges").children("edge"))
    f.e.push_back({x.attribute("vertex_id_1").as_int(-1), x.attribute("vertex_id_2").as_int(-1)});
  return true;
}

struct CarMod {
  std::string dir;
  std::vector<std::string> parts;
};

// Parts keep the order of parameters.xml, which the connecting edge checks depend on. If that file
// cannot be loaded the car is still listed, with no parts, so the frame test fails on it instead
// of passing over nothing.
std::vector<CarMod> Cars() {
  std::vector<CarMod> cars;
  for (const char* dir : {"Cars/CarModExample", "Cars/CarModExampleLight"}) {
    CarMod c{dir, {}};
    pugi::xml_document params;
    if (params.load_file((kMods / dir / "parameters.xml").c_str()))
      for (auto bp : params.child("parameters").child("body_parts").children("body_part")) c.parts.push_back(bp.attribute("name").value());
    cars.push_back(c);
  }
  return cars;
}

}  // namespace

// Walks the parts in load order and remembers the vertices of those already done, so that a
// connecting edge can be checked against the part it attaches to.
TEST(ExampleCars, FramesAreSoundForTheSolver) {
  for (const CarMod& car : Cars()) {
    ASSERT_FALSE(car.parts.empty()) << car.dir;
    std::map<std::string, size_t> earlier;  // part name -> vertex count
    std::map<std::string, std::vector<P3>> vertsOf;
    for (const std::string& part : car.parts) {
      SCOPED_TRACE(car.dir + "/" + part);
      Frame f;
      ASSERT_TRUE(LoadFrame(kMods / car.dir / (part + ".qmpfrm"), f));
      const int nv = static_cast<int>(f.v.size());
      std::set<std::pair<int, int>> seen;
      std::vector<std::set<int>> adj(nv);
      int sharedWithPrevious = 0;
      for (size_t i = 0; i < f.e.size(); ++i) {
        auto [a, b] = f.e[i];
        // Has to stop the test rather than just record a failure: the lines below index the vertex
        // and neighbour lists with these ids unchecked.
        ASSERT_TRUE(a >= 0 && a < nv && b >= 0 && b < nv) << "edge " << i;
        EXPECT_GT(Len(Sub(f.v[a], f.v[b])), 0.01) << "edge " << i << " has no length";
        // Ordering the pair makes direction irrelevant: 3-7 and 7-3 are both stored as (3, 7), so
        // the second one is reported.
        EXPECT_TRUE(seen.insert(std::minmax(a, b)).second) << "edge " << i << " repeats a pair";
        adj[a].insert(b);
        adj[b].insert(a);
        // Compares an edge with the one just before it in the file: 1-2 followed by 2-3 counts
        // once, 1-2 followed by 5-6 does not.
        if (i > 0) {
          auto [pa, pb] = f.e[i - 1];
          if (a == pa || a == pb || b == pa || b == pb) ++sharedWithPrevious;
        }
      }
      // The solver's single pass runs in file order: back-to-back springs should rarely share a
      // vertex (a frame of a few vertices cannot avoid it, and costs nothing either way).
      if (f.e.size() >= 100) {
        // Integer division sets the limit at a twentieth of the edges: 250 edges give 12, so at
        // most 11 neighbouring pairs may share a vertex.
        EXPECT_LT(sharedWithPrevious, static_cast<int>(f.e.size()) / 20);
      }
      // Mesh binding needs frame triangles (3-cycles of springs).
      bool triangle = false;
      // An edge a-b closes a triangle when some neighbour of a is also a neighbour of b: with
      // edges 0-1, 1-2 and 0-2, the edge 0-1 finds vertex 2.
      for (auto [a, b] : f.e)
        for (int c : adj[a])
          if (c != b && adj[b].count(c)) triangle = true;
      EXPECT_TRUE(triangle);
      // Every vertex carries at least three springs, so none dangles.
      for (int i = 0; i < nv; ++i) EXPECT_GE(adj[i].size(), 3u) << "vertex " << i;

      auto root = f.doc.child("root");
      for (auto c : root.child("connecting_edges").children("connecting_edge")) {
        std::string other = c.attribute("other_part_name").value();
        ASSERT_TRUE(earlier.count(other)) << "connecting edge to a part not loaded before: " << other;
        int t = c.attribute("vertex_id_this").as_int(-1), o = c.attribute("vertex_id_other").as_int(-1);
        ASSERT_TRUE(t >= 0 && t < nv);
        ASSERT_TRUE(o >= 0 && o < static_cast<int>(earlier[other]));
        // Subtracts raw file coordinates of two different parts, so it relies on all parts of a
        // car being written in one shared coordinate system.
        EXPECT_GT(Len(Sub(f.v[t], vertsOf[other][o])), 0.03) << "connecting edge too short to act";
        // What holds a part on must be able to let go: every pulling connecting edge is in a break
        // group (push-only ones, on which a panel merely rests, need none).
        if (std::string(c.attribute("type").value()) != "support") {
          EXPECT_FALSE(std::string(c.attribute("break_group").value()).empty());
        }
      }
      for (auto g : root.child("glass_break_groups").children("glass_break_group")) {
        std::vector<double> ids = Numbers(g.child("edge_ids").text().get());
        EXPECT_FALSE(ids.empty()) << g.attribute("name").value();
        // Ids were parsed as doubles, so the floor comparison rejects a fraction such as 3.5. They
        // index the edges of this same frame, hence the edge count as upper bound.
        for (double id : ids) EXPECT_TRUE(id >= 0 && id < f.e.size() && id == std::floor(id));
      }
      for (auto sv : root.child("system_vertices").children()) {
        // The default of -2 lies outside the valid range, so an entry without a vertex_id fails
        // here instead of silently meaning vertex 0.
        int id = sv.attribute("vertex_id").as_int(-2);
        EXPECT_TRUE(id >= 0 && id < nv) << sv.name();
      }
      // Recorded after the part's own connecting edges are checked, so an edge that names its own
      // part is not accepted as one to an earlier part.
      earlier[part] = f.v.size();
      vertsOf[part] = f.v;
    }
  }
}

TEST(ExampleCars, WheelsShareOneAxleOrderAndSize) {
  for (const CarMod& car : Cars()) {
    SCOPED_TRACE(car.dir);
    Frame f;
    ASSERT_TRUE(LoadFrame(kMods / car.dir / "body.qmpfrm", f));
    int wheels = 0, driven = 0, steeringSprings = 0;
    for (auto w : f.doc.child("root").child("wheels").children("wheel")) {
      ++wheels;
      // at() throws on an id outside the frame, which gtest reports as a failure. A missing id
      // reads as 0, so if both were missing the two ends would coincide and the checks below would
      // fail.
      P3 a = f.v.at(w.attribute("vertex_id_1").as_int()), b = f.v.at(w.attribute("vertex_id_2").as_int());
      // Car root x is minus file x: "vertex_id_1" must be the one with the smaller car-root x
      // (the car's left) on every wheel, or that wheel drives backwards.
      EXPECT_LT(-a.x, -b.x);
      EXPECT_NEAR(Len(Sub(a, b)), 0.3, 1e-3);
      EXPECT_DOUBLE_EQ(w.attribute("tire_radius").as_double(), 0.32);
      if (w.attribute("torque_ratio").as_double() > 0) ++driven;
    }
    for (auto e : f.doc.child("root").child("edges").children("edge"))
      if (e.attribute("steering_multiply").as_double() != 0) {
        // An edge without steering_multiply reads as 0 and is an ordinary spring. A steering
        // spring must spell out is_deformable as "false", since a missing attribute reads as an
        // empty string and fails.
        ++steeringSprings;
        EXPECT_STREQ(e.attribute("is_deformable").value(), "false");
      }
    EXPECT_EQ(wheels, 4);
    // A lower bound, so both two-wheel and four-wheel drive pass.
    EXPECT_GE(driven, 2);
    EXPECT_EQ(steeringSprings, 4);
  }
}

// Pairs each part's frame with the model of the same base name and looks names up in that model
// alone; a name that exists only in another part's model is a failure.
TEST(ExampleCars, FrameSectionsNameObjectsAndMaterialsOfTheirModel) {
  for (const CarMod& car : Cars()) {
    bool body1 = false, body2 = false;
    for (const std::string& part : car.parts) {
      SCOPED_TRACE(car.dir + "/" + part);
      Frame f;
      Dae d;
      ASSERT_TRUE(LoadFrame(kMods / car.dir / (part + ".qmpfrm"), f));
      ASSERT_TRUE(LoadDae(kMods / car.dir / (part + ".dae"), d));
      // Collected over all parts of the car, so each paintable material needs to appear in at
      // least one model, not in every one.
      body1 |= d.materials.count("body1") > 0;
      body2 |= d.materials.count("body2") > 0;
      auto root = f.doc.child("root");
      // One row per frame section: which child elements to check, and whether their names are
      // looked up among the model's materials or its nodes.
      struct Ref {
        const char* section;
        const char* entry;  // nullptr: every child
        bool material;
      };
      for (const Ref& r : {Ref{"system_points", nullptr, false}, Ref{"system_objects", "system_object", false},
                           Ref{"light_points", "light_point", false}, Ref{"glass_objects", "glass_object", false},
                           Ref{"dashboard_indicators", "dashboard_indicator", false},
                           Ref{"dashboard_arrows", "dashboard_arrow", false},
                           Ref{"light_materials", "light_material", true},
                           Ref{"special_materials", "special_material", true}}) {
        // An absent section gives a null node and the loop does not run, so every section in the
        // table is optional.
        auto section = root.child(r.section);
        for (auto e = section.first_child(); e; e = e.next_sibling()) {
          if (r.entry && std::string(e.name()) != r.entry) continue;
          std::string name = e.attribute("name").value();
          const auto& names = r.material ? d.materials : d.nodes;
          EXPECT_TRUE(names.count(name)) << r.section << " names '" << name << "', missing from the model";
        }
      }
      for (auto s : root.child("special_materials").children("special_material")) {
        if (std::string(s.attribute("type").value()) == "WithNormalMap") {
          EXPECT_TRUE(fs::exists(kMods / car.dir / s.attribute("normalmap_texture").value()));
        }
      }
      // Every texture a model names ships with the mod.
      for (auto img : d.doc.child("COLLADA").child("library_images").children("image"))
        EXPECT_TRUE(fs::exists(kMods / car.dir / img.child("init_from").text().get())) << img.child("init_from").text().get();
    }
    EXPECT_TRUE(body1 && body2) << car.dir << ": paintable materials";
  }
}

TEST(ExampleMaps, HaveTheirMarkersAndGroundThatFacesUp) {
  struct Case {
    const char* dir;
  };
  for (const Case& c : {Case{"Maps/CityMapModExample"}, Case{"Maps/TestMapModExample"}}) {
    SCOPED_TRACE(c.dir);
    Dae d;
    ASSERT_TRUE(LoadDae(kMods / c.dir / "map.dae", d));
    ASSERT_TRUE(d.nodes.count("SpawnPoint"));
    ASSERT_TRUE(d.nodes.count("Sun"));
    bool barrier = false;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: "Barrier_1" counts, "OldBarrier_1" does not.
    for (const auto& n : d.nodes) barrier |= n.rfind("Barrier_", 0) == 0;
    EXPECT_TRUE(barrier);

    // Ground faces up once the reader maps (x, y, z) to (-x, z, -y) and reverses the corners.
    auto geo = d.doc.child("COLLADA").child("library_geometries").find_child_by_attribute("geometry", "name", "Ground");
    // A map may have no separate ground object; its roads are then the surface to test.
    if (!geo) geo = d.doc.child("COLLADA").child("library_geometries").find_child_by_attribute("geometry", "name", "Roads");
    ASSERT_TRUE(geo);
    // Takes the first source of the mesh as the positions, three numbers per vertex, so the
    // generator must keep writing positions first.
    std::vector<double> pos = Numbers(geo.child("mesh").child("source").child("float_array").text().get());
    auto tri = geo.child("mesh").child("triangles");
    std::vector<double> p = Numbers(tri.child("p").text().get());
    ASSERT_GE(p.size(), 9u);
    // Each corner takes three indices in the list, the position index first, so corner 2 starts at
    // p[6]. The returned point is already in the reader's axes.
    auto corner = [&](int k) {
      int i = static_cast<int>(p[k * 3]);
      return P3{-pos[i * 3], pos[i * 3 + 2], -pos[i * 3 + 1]};
    };
    // Taking the corners as 2, 1, 0 is the reader's reversal. File corners (0,0,0), (1,0,0),
    // (0,1,0) become a = (0,0,-1), b = (-1,0,0), cc = (0,0,0), and the cross product has y = 1,
    // which is up. Only the first triangle is tested.
    P3 a = corner(2), b = corner(1), cc = corner(0);
    EXPECT_GT(Cross(Sub(b, a), Sub(cc, a)).y, 0);
  }
}

// A facade with a top face level with its roof quad fights it for the same depth; the roof must be
// the only surface up there.
TEST(ExampleMaps, BuildingWallsLeaveTheTopToTheRoof) {
  Dae d;
  ASSERT_TRUE(LoadDae(kMods / "Maps/CityMapModExample/map.dae", d));
  auto geo = d.doc.child("COLLADA").child("library_geometries").find_child_by_attribute("geometry", "name", "Buildings");
  ASSERT_TRUE(geo);
  const std::vector<double> pos = Numbers(geo.child("mesh").child("source").child("float_array").text().get());
  int horizontal = 0, triangles = 0;
  // Visits all triangle groups of the geometry, not just the first.
  for (auto tri : geo.child("mesh").children("triangles")) {
    const std::vector<double> p = Numbers(tri.child("p").text().get());
    // Nine indices make one triangle. Writing the bound as k + 8 avoids unsigned wraparound on an
    // empty list and leaves out an incomplete last triangle.
    for (size_t k = 0; k + 8 < p.size(); k += 9, ++triangles) {
      // Height is the file's own z, the third number of a position; no axis change is needed to
      // find level faces.
      auto z = [&](size_t c) { return pos[static_cast<size_t>(p[k + c * 3]) * 3 + 2]; };
      // Adds 1 when all three corners have exactly the same height. A level face at any height
      // counts, so a bottom face is refused as well as a top one.
      horizontal += z(0) == z(1) && z(1) == z(2);
    }
  }
  // Without this, a geometry with no triangles would pass the check below.
  EXPECT_GT(triangles, 0);
  EXPECT_EQ(horizontal, 0);
}

// The required sections differ by map: the test map is not asked for skybox_settings or
// environment.
TEST(ExampleMaps, ParametersNameMaterialsOfTheModelAndEverySection) {
  struct Case {
    const char* dir;
    std::vector<const char*> sections;
  };
  for (const Case& c : {Case{"Maps/CityMapModExample",
                             {"title", "material_surface_types", "objects_without_collision", "invisible_objects",
                              "skybox_settings", "environment", "material_settings"}},
                        Case{"Maps/TestMapModExample",
                             {"title", "material_surface_types", "objects_without_collision", "invisible_objects",
                              "material_settings"}}}) {
    SCOPED_TRACE(c.dir);
    Dae d;
    ASSERT_TRUE(LoadDae(kMods / c.dir / "map.dae", d));
    pugi::xml_document params;
    ASSERT_TRUE(params.load_file((kMods / c.dir / "parameters.xml").c_str()));
    auto root = params.document_element();
    for (const char* s : c.sections) EXPECT_TRUE(root.child(s)) << s;
    for (auto e : root.child("material_surface_types").children("material_surface_type"))
      EXPECT_TRUE(d.materials.count(e.attribute("material").value())) << e.attribute("material").value();
    for (auto e : root.child("material_settings").children("material_setting"))
      EXPECT_TRUE(d.materials.count(e.attribute("material").value())) << e.attribute("material").value();
    // Entries of these two lists are checked whatever their element name is.
    for (const char* list : {"objects_without_collision", "invisible_objects"})
      for (auto e : root.child(list).children())
        EXPECT_TRUE(d.nodes.count(e.attribute("name").value())) << e.attribute("name").value();
    // Treats every attribute of the section as a file path relative to the map, so adding one that
    // holds something else would fail here. A map without the section has nothing to check.
    for (auto a : root.child("skybox_settings").attributes()) EXPECT_TRUE(fs::exists(kMods / c.dir / a.value())) << a.value();
    for (auto img : d.doc.child("COLLADA").child("library_images").children("image"))
      EXPECT_TRUE(fs::exists(kMods / c.dir / img.child("init_from").text().get()));
  }
}

TEST(ExampleCars, EngineSoundIsASeamlessMono16Loop) {
  for (const char* dir : {"Cars/CarModExample", "Cars/CarModExampleLight"}) {
    SCOPED_TRACE(dir);
    std::ifstream in(kMods / dir / "engine_sound.wav", std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), {});
    // A file that could not be opened leaves b empty and stops here, before the fixed header
    // offsets are read.
    ASSERT_GT(b.size(), 44u);
    // Little-endian read. The casts to uint8_t keep bytes of 0x80 and above from turning negative:
    // bytes 0x44 0xAC give 0xAC44, which is 44100.
    auto u16 = [&](size_t o) { return static_cast<unsigned>(static_cast<uint8_t>(b[o]) | static_cast<uint8_t>(b[o + 1]) << 8); };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(b.substr(8, 4), "WAVE");
    EXPECT_EQ(u16(20), 1u);   // PCM
    EXPECT_EQ(u16(22), 1u);   // mono
    EXPECT_EQ(u16(34), 16u);  // bits
    const unsigned rate = u32(24), bytes = u32(40);
    // Pins the layout to a 44-byte header followed by nothing but samples, which the offsets used
    // here and below depend on.
    ASSERT_EQ(bytes + 44, b.size());
    const size_t n = bytes / 2;
    // For example, 88200 data bytes are 44100 samples, which at a rate of 44100 last exactly the
    // minimum of 1 second.
    const double seconds = double(n) / rate;
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 6.0);
    // The cast to int16_t restores the sign, so 65535 reads as -1. Differences are then taken in
    // int, where even the widest step of 65535 fits.
    auto s = [&](size_t i) { return static_cast<int16_t>(u16(44 + 2 * i)); };
    int maxStep = 0;
    for (size_t i = 1; i < n; ++i) maxStep = std::max(maxStep, std::abs(s(i) - s(i - 1)));
    // Looping from the last sample to the first is no bigger a jump than any step inside the loop.
    EXPECT_LE(std::abs(s(0) - s(n - 1)), maxStep);
  }
}
