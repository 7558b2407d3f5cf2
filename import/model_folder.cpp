/*
 * Answers the model reader's requests for a name, file bytes and textures from two kinds of
 * source. The folder-backed classes forward each call unchanged to a FolderPath: one borrows it by
 * reference, so the caller must keep it alive, and the other shares ownership of one made from a
 * path. The in-memory class answers from its own map and does its own caching in the map kept for
 * the given tag.
 */
#include "import/model_folder.h"

#include "engine/core/log.h"
#include "mods/folder_path.h"
#include "mods/tagged_texture_cache.h"

std::string FolderPathModelFolder::Info() const { return folder_.Info(); }

bool FolderPathModelFolder::ReadFile(const std::string& fileName, std::string& out) {
  return folder_.ReadFileBytes(fileName, out);
}

eng::TexturePtr FolderPathModelFolder::LoadTexture(const std::string& fileName, const std::string& tag,
                                                   bool& isLoadedFromCache) {
  return folder_.LoadTexture(fileName, tag, isLoadedFromCache);
}

DirectoryModelFolder::DirectoryModelFolder(const std::string& path) : folder_(FolderPath::MakeDefault(path)) {}

std::string DirectoryModelFolder::Info() const { return folder_->Info(); }

bool DirectoryModelFolder::ReadFile(const std::string& fileName, std::string& out) {
  return folder_->ReadFileBytes(fileName, out);
}

eng::TexturePtr DirectoryModelFolder::LoadTexture(const std::string& fileName, const std::string& tag,
                                                  bool& isLoadedFromCache) {
  return folder_->LoadTexture(fileName, tag, isLoadedFromCache);
}

bool MemoryModelFolder::ReadFile(const std::string& fileName, std::string& out) {
  auto it = files_.find(fileName);
  if (it == files_.end()) {
    eng::Log::Warning("File \"" + fileName + "\" in " + info_ + " not found!");
    return false;
  }
  out = it->second;
  return true;
}

eng::TexturePtr MemoryModelFolder::LoadTexture(const std::string& fileName, const std::string& tag,
                                               bool& isLoadedFromCache) {
  // The key holds info_, so two memory folders with the same info_ share entries under a tag:
  // "a.png" is "memory/a.png" for both, and the second folder gets the first one's texture.
  const std::string key = info_ + "/" + fileName;
  auto& cache = TaggedTextureCache::GetLoadedCustomImagesListForTag(tag);
  if (auto it = cache.find(key); it != cache.end()) {
    isLoadedFromCache = true;
    return it->second;
  }
  isLoadedFromCache = false;
  eng::TexturePtr result;
  if (auto it = files_.find(fileName); it != files_.end()) {
    auto tex = std::make_shared<eng::Texture2D>(2, 2);
    // Bytes that are no image leave the placeholder pixels, as for a mod folder.
    tex->LoadImage(reinterpret_cast<const uint8_t*>(it->second.data()), it->second.size());
    tex->Apply();
    result = tex;
    ++decodes_;
  } else {
    eng::Log::Warning("Texture not found: " + key);
  }
  // A missing file stores null here, so the next call for the key returns null with
  // isLoadedFromCache true and logs no second warning.
  cache[key] = result;
  return result;
}
