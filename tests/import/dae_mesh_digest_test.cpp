// The meshes of the example models and of two generated models, byte for byte: a digest of every
// mesh's positions, normals, uvs and index lists is compared with the digests recorded in
// tests/import/data/mesh_digests.txt, read with worker threads and again on one thread. A change to the
// number parser, the piece splitting or the mesh assembly that moves a single bit shows here.
//
// To record the digests anew (only after a change meant to alter the meshes), run the test with
// SOFTCAR_WRITE_MESH_DIGESTS set and copy the printed lines into the file.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>

#include "bench/import/generated_models.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "import/dae_loader2.h"
#include "mods/folder_path.h"

namespace fs = std::filesystem;

namespace {

struct Digest {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Array(const std::vector<T>& v) {
    const uint64_t n = v.size();
    Bytes(&n, sizeof n);
    Bytes(v.data(), v.size() * sizeof(T));
  }
};

// A folder that serves one text and no textures.
class TextFolder : public ModelFolder {
 public:
  explicit TextFolder(std::string text) : text_(std::move(text)) {}
  std::string Info() const override { return "text"; }
  bool ReadFile(const std::string&, std::string& out) override {
    out = text_;
    return true;
  }
  eng::TexturePtr LoadTexture(const std::string&, const std::string&, bool& cached) override {
    cached = false;
    return nullptr;
  }

 private:
  std::string text_;
};

// "<mesh count> <digest>" of the model's meshes in object order.
std::string MeshDigest(ModelFolder& folder, const std::string& file, bool isMap) {
  eng::World world;
  std::vector<eng::MaterialPtr> mats;
  eng::GameObject* root = DaeLoader2::LoadFile(folder, file, mats, isMap);
  if (!root) return "missing";
  Digest d;
  size_t meshes = 0;
  for (auto* f : root->GetComponentsInChildren<eng::MeshFilter>()) {
    const eng::Mesh& m = *f->sharedMesh;
    d.Bytes(m.name.data(), m.name.size());
    d.Array(m.vertices());
    d.Array(m.normals());
    d.Array(m.uv());
    const int format = static_cast<int>(m.indexFormat);
    d.Bytes(&format, sizeof format);
    for (int k = 0; k < m.subMeshCount(); ++k) d.Array(m.GetTriangles(k));
    ++meshes;
  }
  world.DestroyImmediate(root);
  std::ostringstream s;
  s << meshes << ' ' << std::hex << d.h;
  return s.str();
}

std::map<std::string, std::string> Recorded() {
  std::map<std::string, std::string> r;
  std::ifstream in(fs::path(SOFTCAR_SOURCE_DIR) / "tests/import/data/mesh_digests.txt");
  std::string name, count, digest;
  while (in >> name >> count >> digest) r[name] = count + " " + digest;
  return r;
}

}  // namespace

TEST(DaeMeshDigest, MeshesMatchTheRecordedOnesOnAnyNumberOfThreads) {
  eng::Log::SetStderr(false);
  std::vector<std::pair<std::string, std::function<std::string()>>> models;
  const fs::path mods = fs::path(SOFTCAR_SOURCE_DIR) / "assets" / "Mods";
  std::error_code ec;
  std::vector<fs::path> files;
  if (fs::is_directory(mods, ec))
    for (const auto& e : fs::recursive_directory_iterator(mods, ec))
      if (e.is_regular_file() && e.path().extension() == ".dae") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files)
    models.emplace_back(fs::relative(p, mods).generic_string(), [p] {
      auto disk = FolderPath::MakeDefault(p.parent_path().string());
      FolderPathModelFolder folder(*disk);
      return MeshDigest(folder, p.filename().string(), p.filename() == "map.dae");
    });
  const std::string city = benchmodels::CityModel(3), terrain = benchmodels::TerrainModel(320);
  models.emplace_back("generated_city_3", [&] {
    TextFolder f(city);
    return MeshDigest(f, "m.dae", true);
  });
  models.emplace_back("generated_terrain_320", [&] {
    TextFolder f(terrain);
    return MeshDigest(f, "m.dae", true);
  });

  const std::map<std::string, std::string> recorded = Recorded();
  const bool write = std::getenv("SOFTCAR_WRITE_MESH_DIGESTS") != nullptr;
  for (const auto& [name, digest] : models) {
    SCOPED_TRACE(name);
    const std::string parallel = digest();
    std::string serial;
    {
      tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
      serial = digest();
    }
    if (write) std::printf("%s %s\n", name.c_str(), serial.c_str());
    EXPECT_EQ(parallel, serial);
    auto it = recorded.find(name);
    if (it == recorded.end()) {
      ADD_FAILURE() << "no recorded digest";
      continue;
    }
    EXPECT_EQ(serial, it->second);
  }
  DaeLoader2::DestroyLoadedCarImages();
  DaeLoader2::DestroyLoadedMapImages();
  eng::Log::SetStderr(true);
}

// A long second index list grows the working arrays after the first list was read: the first list's
// triangles must come out whole (the growth once cleared what was already read).
TEST(DaeMeshDigest, LongSecondGroupKeepsTheFirstGroupsTriangles) {
  eng::Log::SetStderr(false);
  std::string second;
  for (int t = 0; t < 130000; ++t) second += "0 0 0 0 0 0 0 0 0 ";
  const std::string inputs = "<input semantic=\"VERTEX\" offset=\"0\"/><input semantic=\"NORMAL\" offset=\"1\"/><input semantic=\"TEXCOORD\" offset=\"2\"/>";
  auto triangles = [&](const std::string& p) { return "<triangles count=\"1\">" + inputs + "<p>" + p + "</p></triangles>"; };
  const std::string text =
      "<?xml version=\"1.0\"?><COLLADA><library_geometries><geometry id=\"G\"><mesh>"
      "<source id=\"G-positions\"><float_array id=\"G-positions-array\">1 2 3 4 5 6 7 8 9</float_array></source>"
      "<source id=\"G-normals\"><float_array id=\"G-normals-array\">0 0 1</float_array></source>"
      "<source id=\"G-map-0\"><float_array id=\"G-map-0-array\">0 0 1 0 1 1</float_array></source>" +
      triangles("0 0 0 1 0 1 2 0 2") + triangles(second) +
      "</mesh></geometry></library_geometries><library_visual_scenes><visual_scene><node name=\"N\">"
      "<matrix sid=\"transform\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix><instance_geometry url=\"#G\"/></node>"
      "</visual_scene></library_visual_scenes></COLLADA>";
  TextFolder folder(text);
  eng::World world;
  std::vector<eng::MaterialPtr> mats;
  eng::GameObject* root = DaeLoader2::LoadFile(folder, "m.dae", mats, true);
  ASSERT_NE(root, nullptr);
  auto filters = root->GetComponentsInChildren<eng::MeshFilter>();
  ASSERT_EQ(filters.size(), 1u);
  const eng::Mesh& m = *filters[0]->sharedMesh;
  ASSERT_EQ(m.vertices().size(), 3u * 130001);
  // Corners reversed, (x, y, z) -> (-x, z, -y).
  EXPECT_EQ(m.vertices()[0], eng::Vec3(-7, 9, -8));
  EXPECT_EQ(m.vertices()[1], eng::Vec3(-4, 6, -5));
  EXPECT_EQ(m.vertices()[2], eng::Vec3(-1, 3, -2));
  EXPECT_EQ(m.uv()[0], eng::Vec2(1, 1));
  EXPECT_EQ(m.vertices()[3], eng::Vec3(-1, 3, -2));
  world.DestroyImmediate(root);
  eng::Log::SetStderr(true);
}
