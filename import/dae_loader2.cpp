// File reading, the two main-thread steps and the scene objects. The XML parse and every number run on
// the calling thread; the main thread only reads the file's bytes, then loads images and creates
// materials, meshes and objects from finished arrays (moved, not copied).
#include "import/dae_loader2.h"

#include <pugixml.hpp>

#include <exception>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/xml.h"
#include "engine/render/mesh_renderer.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"

// Guards all the static lists below, which hold the working state of a single file.
std::mutex DaeLoader2::fileMutex;
std::vector<std::pair<std::string, DaeLoader2::libraryEffectsInfo>> DaeLoader2::effectsDictionary;
std::unordered_map<std::string, eng::TexturePtr> DaeLoader2::imagesDictionary;
std::vector<std::pair<std::string, eng::MaterialPtr>> DaeLoader2::materialsDictionary;
std::vector<DaeLoader2::MaterialInfo> DaeLoader2::materialInfos;
std::vector<DaeLoader2::ImageInfo> DaeLoader2::imageInfos;
std::vector<DaeLoader2::MeshInfo> DaeLoader2::meshInfos;
std::vector<std::string> DaeLoader2::notes;
std::vector<DaeLoader2::Problem> DaeLoader2::problems;

namespace {

// Runs a main-thread step: through the queue, or inline with the queue's failure handling.
eng::PostResult OnMainThread(eng::MainThreadQueue* queue, const std::function<void()>& step) {
  // The steps capture the caller's locals by reference and their results are read straight
  // afterwards, so this relies on Post returning only once the step is finished or dropped.
  if (queue) return queue->Post(step);
  // Exceptions become Failed here, so callers handle one set of results with or without a queue.
  try {
    step();
    return eng::PostResult::Done;
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("Main thread action failed: ") + e.what());
  } catch (...) {
    eng::Log::Error("Main thread action failed");
  }
  return eng::PostResult::Failed;
}

}  // namespace

void DaeLoader2::Note(const std::string& s) {
  eng::Log::Info(s);
  notes.push_back(s);
}

// Runs at the start of a load, not at its end, so the accessors can still show the last file's
// state. After a load that stops early they show only what was gathered until then.
void DaeLoader2::ResetState() {
  effectsDictionary.clear();
  imagesDictionary.clear();
  materialsDictionary.clear();
  materialInfos.clear();
  imageInfos.clear();
  meshInfos.clear();
  notes.clear();
  problems.clear();
}

eng::GameObject* DaeLoader2::LoadFile(FolderPath& folderPath, const std::string& daeName,
                                      std::vector<eng::MaterialPtr>& mats, bool isMap,
                                      eng::MainThreadQueue* queue) {
  FolderPathModelFolder folder(folderPath);
  return LoadFile(folder, daeName, mats, isMap, queue);
}

eng::GameObject* DaeLoader2::LoadFile(ModelFolder& folder, const std::string& daeName,
                                      std::vector<eng::MaterialPtr>& mats, bool isMap,
                                      eng::MainThreadQueue* queue) {
  // Held until return, main-thread steps included. A step must therefore not call LoadFile itself:
  // the mutex is not recursive.
  std::lock_guard<std::mutex> lock(fileMutex);
  ResetState();

  std::string bytes;
  bool read = false;
  const eng::PostResult posted = OnMainThread(queue, [&] { read = folder.ReadFile(daeName, bytes); });
  if (posted == eng::PostResult::Cancelled) return nullptr;  // the scene that asked is gone
  // A step that failed is reported like a missing file.
  if (posted != eng::PostResult::Done) read = false;
  if (!read) {
    ModLog::Log("File not found: " + folder.Info() + "/" + daeName, "red");
    return nullptr;
  }
  pugi::xml_document doc;
  // In place: the document points into `bytes`, which outlives it. Line ends are left as they are
  // (numbers take any white space), which saves a pass over the text.
  const pugi::xml_parse_result r =
      doc.load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_escapes | pugi::parse_cdata);
  if (!r) {
    // The parse changed the text in place; the fault's line and column are counted in a fresh read.
    std::string text;
    OnMainThread(queue, [&] { folder.ReadFile(daeName, text); });
    ModLog::Red("Error in loading file \"" + daeName + "\" in " + folder.Info() + ": " + eng::ParseErrorText(r, text));
    return nullptr;
  }

  // A malformed file still names the mistakes found before the one that stopped it.
  struct LogProblems {
    const std::string& file;
    ~LogProblems() {
      for (const Problem& p : problems) ModLog::Log(p.text + " in \"" + file + "\"", p.red ? "red" : "orange");
    }
  } logProblems{daeName};
  // May throw Error. Build is then skipped and mats keeps what the caller passed in, as it does on
  // the early returns above.
  ReadDocument(doc, isMap);

  eng::GameObject* root = nullptr;
  // If Build throws or is never run, root stays null, while mats still receives the materials
  // created up to that point.
  OnMainThread(queue, [&] { root = Build(folder, daeName, isMap); });
  mats.clear();
  mats.reserve(materialsDictionary.size());
  for (const auto& [key, m] : materialsDictionary) mats.push_back(m);
  return root;
}

// The order matters: materials look up their textures in imagesDictionary, and renderers look up
// their materials in byKey.
eng::GameObject* DaeLoader2::Build(ModelFolder& folder, const std::string& daeName, bool isMap) {
  const std::string tag = isMap ? "Map" : "Car";
  for (ImageInfo& img : imageInfos) {
    bool fromCache = false;
    eng::TexturePtr tex = folder.LoadTexture(img.fileName, tag, fromCache);
    img.loaded = tex != nullptr;
    // ReadImages has already reported names that lead outside the folder, so only confined names
    // are reported here.
    if (!img.loaded && FolderPath::IsConfinedName(img.fileName))
      problems.push_back({true, "Texture \"" + img.fileName + "\" of image '" + img.id + "' not loaded"});
    // A failed texture is stored as null too, so the lookup below tells an image that did not load
    // from an id the file never declares.
    imagesDictionary[img.id] = std::move(tex);
  }

  std::unordered_map<std::string, eng::MaterialPtr> byKey;
  for (const MaterialInfo& info : materialInfos) {
    auto mat = std::make_shared<eng::Material>(eng::Shader::Find(info.ShaderName));
    mat->name = info.Name;
    mat->SetFloat("_Shininess", info.Shiness);
    mat->SetColor(info.Color);
    if (!info.MainTexture.empty()) {
      auto it = imagesDictionary.find(info.MainTexture);
      if (it != imagesDictionary.end()) mat->SetMainTexture(it->second);
      else Note("Image in imagesDictionary not found: " + info.MainTexture);
    }
    // The list keeps document order for mats, while the map serves the lookups by symbol. Keys are
    // unique, since ReadMaterials throws on a duplicate id.
    materialsDictionary.emplace_back(info.Key, mat);
    byKey.emplace(info.Key, mat);
  }

  eng::GameObject* root = eng::GameObject::Create(daeName);
  for (MeshInfo& info : meshInfos) {
    // ReadNode appends a node before it descends to the children, so a parent's index is lower
    // than its child's and its Object is already set here.
    eng::Transform* parent =
        info.Parent >= 0 && meshInfos[info.Parent].Object ? meshInfos[info.Parent].Object->transform() : root->transform();
    eng::GameObject* obj = eng::GameObject::Create(info.Name, parent);
    info.Object = obj;
    SetTransformFromMatrix(obj->transform(), info.MatrixTransform);
    // A node without triangles stays as a bare object, so its children keep its transform.
    if (!info.IsFullObject) continue;

    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = info.Name;
    // Vertices are not shared, so 21000 triangles need 63000 of them, which 16-bit indices can
    // still address. The count covers all sub-meshes, as they share one vertex array.
    if (info.AllTrianglesCount > kMaxTriangles16) {
      mesh->indexFormat = eng::IndexFormat::UInt32;
      Note(info.Name + " - set IndexFormat to UInt32");
      ModLog::Log("Warning! Object with name '" + info.Name + "' has too many triangles (more then 21000)!", "orange");
    }
    // The arrays are given away from here on; what is still needed later, such as the name and the
    // materials, must not be moved.
    mesh->SetVertices(std::move(info.VerticesArray));
    mesh->SetNormals(std::move(info.NormalsArray));
    mesh->SetUVs(std::move(info.TexturesArray));
    const int subMeshes = static_cast<int>(info.TrianglesArrayDictionary.size());
    mesh->SetSubMeshCount(subMeshes);
    for (int k = 0; k < subMeshes; ++k) mesh->SetTriangles(std::move(info.TrianglesArrayDictionary[k]), k);
    mesh->RecalculateBounds();

    obj->AddComponent<eng::MeshFilter>()->sharedMesh = mesh;
    auto* renderer = obj->AddComponent<eng::MeshRenderer>();
    renderer->receiveShadows = false;
    renderer->sharedMaterials.reserve(info.Materials.size());
    for (const std::string& symbol : info.Materials) {
      // An empty or unknown symbol still adds a null entry. Skipping it would shift the later
      // materials, because entry k belongs to sub-mesh k.
      auto it = symbol.empty() ? byKey.end() : byKey.find(symbol);
      renderer->sharedMaterials.push_back(it != byKey.end() ? it->second : nullptr);
    }
  }
  return root;
}

TaggedTextureCache::TextureMap& DaeLoader2::GetLoadedCustomImagesListForTag(const std::string& tag) {
  return TaggedTextureCache::GetLoadedCustomImagesListForTag(tag);
}

void DaeLoader2::DestroyLoadedCustomImages(const std::string& tag) { TaggedTextureCache::DestroyLoadedCustomImages(tag); }

// Splits the matrix by columns: the first three are the images of the axes, whose lengths are the
// scale, and the fourth is the position. Shear has no place in this form and is lost.
void DaeLoader2::SetTransformFromMatrix(eng::Transform* transform, const eng::Mat4& m) {
  eng::Vec3 axis[3] = {eng::Vec3(m[0]), eng::Vec3(m[1]), eng::Vec3(m[2])};
  eng::Vec3 scale(glm::length(axis[0]), glm::length(axis[1]), glm::length(axis[2]));
  // A mirroring matrix cannot be a rotation times a positive scale: fold the mirror into x.
  if (glm::dot(glm::cross(axis[0], axis[1]), axis[2]) < 0.0f) scale.x = -scale.x;
  // For a diagonal of (1, -2, 1) the scale is now (-1, 2, 1). Dividing the columns by it leaves
  // the diagonal (-1, -1, 1), a half turn about z, and the two multiplied give the matrix back.
  eng::Quat rotation(1, 0, 0, 0);
  // A flattened axis has no direction to divide out, so the rotation stays identity instead of
  // turning into NaN.
  if (std::abs(scale.x) > 1e-12f && std::abs(scale.y) > 1e-12f && std::abs(scale.z) > 1e-12f) {
    eng::Mat3 r(axis[0] / scale.x, axis[1] / scale.y, axis[2] / scale.z);
    rotation = glm::normalize(glm::quat_cast(r));
  }
  transform->SetLocalScale(scale);
  transform->SetLocalRotation(rotation);
  transform->SetLocalPosition(eng::Vec3(m[3]));
}
