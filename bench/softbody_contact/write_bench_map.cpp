// Writes a generated map (world_maps.h) as a map mod the game loads: parameters.xml with the surface
// types and a map.dae of plain meshes (one per 20,000 triangles and surface) and a SpawnPoint on the
// street, facing along it. For runs of the whole game on large maps; the folder is written where asked
// (a temporary data directory), never into the source tree.
//
//   bench_write_map city|terrain TRIANGLES MODS_MAPS_DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "world_maps.h"

using eng::Vec3;

namespace {

const char* kSurfaceNames[4] = {"grass", "sand", "dirt", "asphalt"};

// Engine axes back to the file's: the reader maps (x, y, z) to (-x, z, -y) and reverses the corners.
Vec3 ToFile(const Vec3& p) { return {-p.x, -p.z, p.y}; }

bool WriteMap(const BenchMap& map, const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  FILE* p = std::fopen((dir / "parameters.xml").c_str(), "w");
  if (!p) return false;
  std::fprintf(p, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<parameters>\n  <title>Generated %s</title>\n",
               map.name.c_str());
  std::fprintf(p, "  <material_surface_types>\n");
  for (const char* s : kSurfaceNames)
    std::fprintf(p, "    <material_surface_type material=\"%s\" type=\"%s\"/>\n", s, s);
  std::fprintf(p,
               "  </material_surface_types>\n  <objects_without_collision/>\n  <invisible_objects/>\n  "
               "<material_settings/>\n</parameters>\n");
  std::fclose(p);
  std::error_code error;  // the catalogue wants a preview: the test ground's
  std::filesystem::copy_file(std::string(SOFTCAR_SOURCE_DIR) + "/assets/Mods/Maps/TestMapModExample/preview.png",
                             dir / "preview.png", std::filesystem::copy_options::overwrite_existing, error);

  FILE* f = std::fopen((dir / "map.dae").c_str(), "w");
  if (!f) return false;
  std::fprintf(f,
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
               "  <asset><unit name=\"meter\" meter=\"1\"/><up_axis>Z_UP</up_axis></asset>\n  <library_effects>\n");
  const float colours[4][3] = {{0.3f, 0.5f, 0.25f}, {0.8f, 0.75f, 0.5f}, {0.45f, 0.35f, 0.25f}, {0.35f, 0.35f, 0.37f}};
  for (int s = 0; s < 4; ++s)
    std::fprintf(
        f,
        "    <effect id=\"%s-effect\"><profile_COMMON><technique sid=\"common\"><lambert><diffuse>"
        "<color sid=\"diffuse\">%g %g %g 1</color></diffuse></lambert></technique></profile_COMMON></effect>\n",
        kSurfaceNames[s], colours[s][0], colours[s][1], colours[s][2]);
  std::fprintf(f, "  </library_effects>\n  <library_materials>\n");
  for (const char* s : kSurfaceNames)
    std::fprintf(f, "    <material id=\"%s\" name=\"%s\"><instance_effect url=\"#%s-effect\"/></material>\n", s, s, s);
  std::fprintf(f, "  </library_materials>\n  <library_geometries>\n");
  const size_t kChunk = 20000;  // below the reader's per-object warning
  std::vector<std::string> nodes;
  for (int s = 0; s < 4; ++s) {
    std::vector<const SoftBodyMeshCollider::Triangle*> tris;
    for (const auto& t : map.triangles)
      if (t.SurfaceType == s) tris.push_back(&t);
    for (size_t begin = 0; begin < tris.size(); begin += kChunk) {
      const size_t count = std::min(kChunk, tris.size() - begin);
      const std::string id = std::string(kSurfaceNames[s]) + "_" + std::to_string(begin / kChunk);
      std::fprintf(f,
                   "    <geometry id=\"%s-mesh\" name=\"%s\"><mesh>\n      <source "
                   "id=\"%s-mesh-positions\"><float_array id=\"%s-mesh-positions-array\" count=\"%zu\">",
                   id.c_str(), id.c_str(), id.c_str(), id.c_str(), count * 9);
      for (size_t k = begin; k < begin + count; ++k) {
        const auto& t = *tris[k];
        for (const Vec3* c : {&t.VertexID3, &t.VertexID2, &t.VertexID1}) {
          const Vec3 q = ToFile(*c);
          std::fprintf(f, "%g %g %g ", q.x, q.y, q.z);
        }
      }
      std::fprintf(
          f,
          "</float_array>\n        <technique_common><accessor source=\"#%s-mesh-positions-array\" count=\"%zu\" "
          "stride=\"3\">"
          "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
          "</accessor></technique_common></source>\n"
          "      <source id=\"%s-mesh-normals\"><float_array id=\"%s-mesh-normals-array\" count=\"3\">0 0 "
          "1</float_array>"
          "<technique_common><accessor source=\"#%s-mesh-normals-array\" count=\"1\" stride=\"3\">"
          "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
          "</accessor></technique_common></source>\n"
          "      <vertices id=\"%s-mesh-vertices\"><input semantic=\"POSITION\" "
          "source=\"#%s-mesh-positions\"/></vertices>\n"
          "      <triangles material=\"%s\" count=\"%zu\"><input semantic=\"VERTEX\" source=\"#%s-mesh-vertices\" "
          "offset=\"0\"/><p>",
          id.c_str(), count * 3, id.c_str(), id.c_str(), id.c_str(), id.c_str(), id.c_str(), kSurfaceNames[s], count,
          id.c_str());
      for (size_t k = 0; k < count * 3; ++k) std::fprintf(f, "%zu ", k);
      std::fprintf(f, "</p></triangles>\n    </mesh></geometry>\n");
      nodes.push_back(id);
    }
  }
  std::fprintf(f,
               "  </library_geometries>\n  <library_visual_scenes>\n    <visual_scene id=\"Scene\" name=\"Scene\">\n");
  for (const auto& id : nodes)
    std::fprintf(f,
                 "      <node id=\"%s\" name=\"%s\" type=\"NODE\"><matrix sid=\"transform\">1 0 0 0 0 1 0 0 0 0 1 0 0 "
                 "0 0 1</matrix>"
                 "<instance_geometry url=\"#%s-mesh\" name=\"%s\"/></node>\n",
                 id.c_str(), id.c_str(), id.c_str(), id.c_str());
  // Turned half round the file's z, the car heads along the engine's -z: the spawn stands at the far end
  // of the drive and looks back along it.
  Vec3 at = map.start + map.forward * map.driveLength;
  at.y = map.ground(at.x, at.z) + 0.02f;
  const Vec3 spawn = ToFile(at);
  std::fprintf(f,
               "      <node id=\"SpawnPoint\" name=\"SpawnPoint\" type=\"NODE\"><matrix sid=\"transform\">-1 0 0 %g 0 "
               "-1 0 %g 0 0 1 %g 0 0 0 1</matrix></node>\n",
               spawn.x, spawn.y, spawn.z);
  std::fprintf(f,
               "    </visual_scene>\n  </library_visual_scenes>\n  <scene><instance_visual_scene "
               "url=\"#Scene\"/></scene>\n</COLLADA>\n");
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_write_map city|terrain TRIANGLES MODS_MAPS_DIR\n");
    return 2;
  }
  const std::string kind = argv[1];
  const size_t n = std::stoul(argv[2]);
  const BenchMap map = kind == "city" ? MakeCityMap(n) : MakeTerrainMap(n);
  const std::filesystem::path dir = std::filesystem::path(argv[3]) / ("Generated_" + map.name);
  if (!WriteMap(map, dir)) {
    std::fprintf(stderr, "cannot write %s\n", dir.c_str());
    return 1;
  }
  std::printf("%s: %zu triangles\n", dir.c_str(), map.triangles.size());
  return 0;
}
