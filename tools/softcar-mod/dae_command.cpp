/*
 * Loads one model through DaeLoader2 into a World of its own and writes what the loader recorded
 * as one JSON object. The loader hands out its nodes, material infos, images and notes through
 * static functions, so they are read after LoadFile and before its images are destroyed. A failed
 * load still prints the whole object, with empty lists for the model's parts and the error text
 * filled in. The JSON is built by hand in a string stream and goes to stdout at the end.
 */
#include "tools/softcar-mod/dae_command.h"

#include "engine/core/json.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/number_parse.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "import/dae_loader2.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"

namespace {

std::string Quote(const std::string& s) { return eng::JsonQuote(s); }

std::string OrNull(const std::string& s) { return s.empty() ? "null" : Quote(s); }

template <class... F>
std::string Array(F... v) {
  // Each value is added with ", " after it and the last two characters are then cut off, so the
  // call needs at least one value.
  std::string s = "[";
  ((s += eng::FormatFloat(v + 0.0f) + ", "), ...);  // + 0 prints -0 as 0
  s.resize(s.size() - 2);
  return s + "]";
}

void Usage() { std::fprintf(stderr, "usage: softcar-mod dae [--car|--map] FILE\n"); }

}  // namespace

int RunDaeCommand(int argc, char** argv) {
  std::string file;
  int mapFlag = -1;  // -1: a file named "map.dae" is a map, anything else a car part
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--map") mapFlag = 1;
    else if (a == "--car") mapFlag = 0;
    else if (a.rfind("--", 0) == 0 || !file.empty()) {
      // An unknown option or a second file name ends up here. Of --map and --car, the last one
      // given wins.
      Usage();
      return 2;
    } else file = a;
  }
  if (file.empty()) {
    Usage();
    return 2;
  }
  const std::filesystem::path path(file);
  const bool isMap = mapFlag < 0 ? path.filename() == "map.dae" : mapFlag == 1;

  eng::Log::SetStderr(false);
  // The exit code is taken from the log's red lines at the end, so the log has to start empty.
  ModLog::Clear();
  eng::World world;
  std::error_code ec;
  // Made absolute first, because a bare file name has an empty parent path and the loader needs
  // the folder and the name separately.
  std::filesystem::path dir = std::filesystem::absolute(path, ec).parent_path();
  auto folder = FolderPath::MakeDefault(dir.lexically_normal().string());
  std::vector<eng::MaterialPtr> mats;
  eng::GameObject* root = nullptr;
  std::string error;
  try {
    root = DaeLoader2::LoadFile(*folder, path.filename().string(), mats, isMap);
  } catch (const std::exception& e) {
    // root stays null after a throw. The text goes into the JSON, and the red log line makes the
    // exit code 1.
    error = e.what();
    ModLog::Log("Error in load mesh: " + error, "red");
  }

  std::ostringstream o;
  o << "{\n  \"file\": " << Quote(file) << ",\n  \"isMap\": " << (isMap ? "true" : "false")
    << ",\n  \"loaded\": " << (root ? "true" : "false") << ",\n  \"error\": " << OrNull(error) << ",\n";

  const auto& nodes = DaeLoader2::Nodes();
  const bool built = root != nullptr;
  o << "  \"nodes\": [";
  for (size_t i = 0; built && i < nodes.size(); ++i) {
    const auto& n = nodes[i];
    const eng::Transform* t = n.Object ? n.Object->transform() : nullptr;
    if (!t) continue;
    const eng::Vec3 p = t->localPosition(), s = t->localScale(), e = t->localEulerAngles();
    const eng::Quat q = t->localRotation();
    o << (i ? ",\n" : "\n") << "    {\"name\": " << Quote(n.Name)
      << ", \"parent\": " << (n.Parent >= 0 ? Quote(nodes[n.Parent].Name) : "null")
      << ", \"position\": " << Array(p.x, p.y, p.z) << ", \"rotation\": " << Array(q.x, q.y, q.z, q.w)
      << ", \"euler\": " << Array(e.x, e.y, e.z) << ", \"scale\": " << Array(s.x, s.y, s.z) << "}";
  }
  o << (built && !nodes.empty() ? "\n  ],\n" : "],\n");

  o << "  \"meshes\": [";
  // Nodes without a mesh are skipped, so the comma depends on whether an entry was written, not on
  // i.
  bool first = true;
  for (size_t i = 0; built && i < nodes.size(); ++i) {
    const auto& n = nodes[i];
    if (!n.Object) continue;
    const auto* filter = n.Object->GetComponent<eng::MeshFilter>();
    if (!filter || !filter->sharedMesh) continue;
    const eng::Mesh& m = *filter->sharedMesh;
    const auto* renderer = n.Object->GetComponent<eng::MeshRenderer>();
    o << (first ? "\n" : ",\n") << "    {\"node\": " << Quote(n.Name) << ", \"vertices\": " << m.vertices().size()
      << ", \"triangles\": " << m.triangleCount() << ", \"indexFormat\": "
      << (m.indexFormat == eng::IndexFormat::UInt32 ? "\"UInt32\"" : "\"UInt16\"") << ", \"subMeshes\": [";
    for (int k = 0; k < m.subMeshCount(); ++k) {
      // Submesh k uses the renderer's material k; with no renderer or a shorter material list the
      // JSON says null.
      const eng::MaterialPtr mat =
          renderer && k < static_cast<int>(renderer->sharedMaterials.size()) ? renderer->sharedMaterials[k] : nullptr;
      o << (k ? ", " : "") << "{\"triangles\": " << m.GetTriangles(k).size() / 3
        << ", \"material\": " << (mat ? Quote(mat->name) : "null") << "}";
    }
    o << "]}";
    first = false;
  }
  o << (first ? "],\n" : "\n  ],\n");

  const auto& infos = DaeLoader2::MaterialInfos();
  o << "  \"materials\": [";
  // infos[i] describes mats[i], so the loop stops at the end of the shorter list.
  for (size_t i = 0; built && i < infos.size() && i < mats.size(); ++i) {
    const auto& info = infos[i];
    const eng::Color c = mats[i]->color();
    o << (i ? ",\n" : "\n") << "    {\"id\": " << Quote(info.Key) << ", \"name\": " << Quote(info.Name)
      << ", \"shader\": " << Quote(info.ShaderName) << ", \"color\": " << Array(c.r, c.g, c.b, c.a)
      << ", \"texture\": " << OrNull(info.MainTexture)
      << ", \"textureLoaded\": " << (mats[i]->mainTexture() ? "true" : "false") << "}";
  }
  o << (built && !infos.empty() && !mats.empty() ? "\n  ],\n" : "],\n");

  const auto& images = DaeLoader2::Images();
  o << "  \"images\": [";
  for (size_t i = 0; built && i < images.size(); ++i)
    o << (i ? ",\n" : "\n") << "    {\"id\": " << Quote(images[i].id) << ", \"file\": " << Quote(images[i].fileName)
      << ", \"loaded\": " << (images[i].loaded ? "true" : "false") << "}";
  o << (built && !images.empty() ? "\n  ],\n" : "],\n");

  // Writes one array of strings; last leaves out the comma after it, which JSON does not allow
  // before the closing brace.
  auto lines = [&](const char* key, const std::vector<std::string>& v, bool last) {
    o << "  \"" << key << "\": [";
    for (size_t i = 0; i < v.size(); ++i) o << (i ? ",\n" : "\n") << "    " << Quote(v[i]);
    o << (v.empty() ? "]" : "\n  ]") << (last ? "\n" : ",\n");
  };
  lines("notes", DaeLoader2::Notes(), false);
  std::vector<std::string> log;
  std::istringstream text(ModLog::Text());
  for (std::string line; std::getline(text, line);) log.push_back(line);
  lines("log", log, true);
  o << "}\n";
  std::fputs(o.str().c_str(), stdout);

  // Done after the report, which reads the textures and the image list. Both kinds are released,
  // whatever isMap was.
  DaeLoader2::DestroyLoadedCarImages();
  DaeLoader2::DestroyLoadedMapImages();
  return ModLog::RedLines() > 0 ? 1 : 0;
}
