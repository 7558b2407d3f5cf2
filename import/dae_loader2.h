// DaeLoader2: reader for the COLLADA subset that car and map mods use (triangulated meshes, a node
// matrix per node, lambert-style effects with one diffuse colour or texture). One file becomes a tree
// of scene objects with meshes, materials and textures.
//
// The reader is a set of static operations with static working state: one file at a time. LoadFile runs
// on a background task and makes exactly two hops to the main thread through the queue it is given
// (null: run them inline, for tools and tests): reading the file's bytes, then images, materials and
// scene objects. The XML is parsed on the calling thread, numbers straight from the text.
//
// Axes: files are right-handed with Z up; the engine is left-handed with Y up. Points map by
// (x, y, z) -> (-x, z, -y), node matrices by the same change of basis, and every triangle's corners are
// reversed so the winding survives the mirror. Arrays are not welded: three vertices per triangle.
//
// A malformed file makes LoadFile throw DaeLoader2::Error (callers log "Error in load mesh: " + what());
// a missing file returns null after a red "File not found: " line in the mod log, a file that is not
// well-formed XML after a red line with the parser's message, line and position. Mistakes that still
// read (faces in polylists, no normals, a texture that does not load, two nodes with one name) are red
// or orange lines naming the file (Problems()).
#pragma once

#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "import/model_folder.h"

class FolderPath;
#include "mods/tagged_texture_cache.h"

namespace pugi {
class xml_node;
}

class DaeLoader2 {
 public:
  struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Working records of one file.
  struct libraryEffectsInfo {
    eng::Color diffuseColor{1, 1, 1, 1};
    std::string diffuseTextureName;  // image id; empty: none
  };
  struct MaterialInfo {
    std::string Key;   // the material's "id"
    std::string Name;  // the material's "name"
    std::string ShaderName;
    float Shiness = 0.3f;
    eng::Color Color{1, 1, 1, 1};
    std::string MainTexture;  // image id; empty: none
  };
  struct ImageInfo {
    std::string id;
    std::string fileName;
    bool loaded = false;  // a texture came back from the folder
  };
  struct MeshInfo {
    std::string Name;
    int Parent = -1;  // index of the parent node in the node list; -1: top-level
    eng::Mat4 MatrixTransform{1.0f};  // in engine axes
    bool IsFullObject = false;        // carries geometry with "triangles"
    int AllTrianglesCount = 0;
    std::string Geometry;  // instanced geometry id; empty: none
    std::vector<eng::Vec3> VerticesArray, NormalsArray;  // 3 entries per triangle
    std::vector<eng::Vec2> TexturesArray;
    std::vector<std::vector<uint32_t>> TrianglesArrayDictionary;  // index list per sub-mesh, in order
    std::vector<std::string> Materials;  // material symbol per sub-mesh; empty: none
    eng::Handle<eng::GameObject> Object;  // once built
  };
  // A mistake in the file that still reads: a red or orange line of the mod log, naming the file.
  struct Problem {
    bool red;
    std::string text;
  };
  // Position, texture-coordinate and normal index of each corner, corners in file order.
  struct TriangleInfo {
    int v[9];
  };

  // Reads `daeName` from `folder`. On success `mats` receives every material of the file in the order
  // of its "material" elements and the root object is returned. Null when the file is missing or the
  // queue was closed or the XML is not well-formed. Throws Error for a malformed file.
  static eng::GameObject* LoadFile(FolderPath& folderPath, const std::string& daeName,
                                   std::vector<eng::MaterialPtr>& mats, bool isMap,
                                   eng::MainThreadQueue* queue = nullptr);
  // The same from any source of files.
  static eng::GameObject* LoadFile(ModelFolder& folder, const std::string& daeName,
                                   std::vector<eng::MaterialPtr>& mats, bool isMap,
                                   eng::MainThreadQueue* queue = nullptr);

  // Tagged texture cache (the mod library's; the folders load textures through it).
  static TaggedTextureCache::TextureMap& GetLoadedCustomImagesListForTag(const std::string& tag);
  static void DestroyLoadedCustomImages(const std::string& tag);
  static void DestroyLoadedCarImages() { DestroyLoadedCustomImages("Car"); }
  static void DestroyLoadedMapImages() { DestroyLoadedCustomImages("Map"); }

  // Local scale, rotation and position from a 4x4 matrix (a mirroring matrix gives a negative x scale).
  static void SetTransformFromMatrix(eng::Transform* transform, const eng::Mat4& matrix);

  // The last file's working state (kept until the next file), for the mod checker and tests.
  static const std::vector<std::pair<std::string, libraryEffectsInfo>>& Effects() { return effectsDictionary; }
  static const std::vector<MaterialInfo>& MaterialInfos() { return materialInfos; }
  static const std::vector<ImageInfo>& Images() { return imageInfos; }
  static const std::vector<MeshInfo>& Nodes() { return meshInfos; }
  // Lines the reader wrote to the engine log for the last file.
  static const std::vector<std::string>& Notes() { return notes; }
  // The last file's problems (also in the mod log).
  static const std::vector<Problem>& Problems() { return problems; }

  // Meshes above this many triangles use 32-bit indices.
  static constexpr int kMaxTriangles16 = 21000;

 private:
  static void ResetState();
  static void Note(const std::string& s);
  // Background steps (throw Error).
  static void ReadDocument(const pugi::xml_node& root, bool isMap);
  static void ReadEffects(const pugi::xml_node& root);
  static void ReadMaterials(const pugi::xml_node& root, bool isMap);
  static void ReadImages(const pugi::xml_node& root);
  static void ReadNode(const pugi::xml_node& node, int parent, int depth);
  // Main-thread step.
  static eng::GameObject* Build(ModelFolder& folder, const std::string& daeName, bool isMap);

  static std::mutex fileMutex;
  static std::vector<std::pair<std::string, libraryEffectsInfo>> effectsDictionary;  // document order
  static std::unordered_map<std::string, eng::TexturePtr> imagesDictionary;
  static std::vector<std::pair<std::string, eng::MaterialPtr>> materialsDictionary;  // insertion order
  static std::vector<MaterialInfo> materialInfos;
  static std::vector<ImageInfo> imageInfos;
  static std::vector<MeshInfo> meshInfos;
  static std::vector<std::string> notes;
  static std::vector<Problem> problems;
};
