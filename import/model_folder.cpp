#include "import/model_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "import/texture_cache.h"

namespace {

bool ReadWholeFile(const std::filesystem::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  out.resize(static_cast<size_t>(size));
  in.read(out.data(), size);
  return static_cast<bool>(in) || in.eof();
}

eng::TexturePtr Decode(const std::string& bytes) {
  auto tex = std::make_shared<eng::Texture2D>(2, 2);
  // Bytes that are no image leave the placeholder pixels, as the folder rules say.
  tex->LoadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  tex->Apply();
  return tex;
}

}  // namespace

bool IsSafeModFileName(const std::string& fileName) {
  if (fileName.empty()) return false;
  std::filesystem::path p(fileName);
  if (p.is_absolute() || p.has_root_name() || fileName[0] == '/' || fileName[0] == '\\') return false;
  for (const auto& part : p)
    if (part == "..") return false;
  for (char c : fileName)
    if (c == '\0') return false;
  // Backslash-separated ".." as well: a mod written on another system may use them.
  return fileName.find("..\\") == std::string::npos && fileName.find("\\..") == std::string::npos;
}

DirectoryModelFolder::DirectoryModelFolder(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && (path_.back() == '/' || path_.back() == '\\')) path_.pop_back();
}

bool DirectoryModelFolder::ReadFile(const std::string& fileName, std::string& out) {
  const std::string full = path_ + "/" + fileName;
  std::error_code ec;
  if (!IsSafeModFileName(fileName) || !std::filesystem::is_regular_file(full, ec)) {
    eng::Log::Warning("File \"" + fileName + "\" in " + path_ + " not found!");
    return false;
  }
  if (!ReadWholeFile(full, out)) {
    eng::Log::Warning("File \"" + fileName + "\" in " + path_ + " not found!");
    return false;
  }
  return true;
}

eng::TexturePtr DirectoryModelFolder::LoadTexture(const std::string& fileName, const std::string& tag,
                                                  bool& isLoadedFromCache) {
  const std::string key = path_ + "/" + fileName;
  auto& cache = texture_cache::ForTag(tag);
  if (auto it = cache.find(key); it != cache.end()) {
    isLoadedFromCache = true;
    return it->second;
  }
  isLoadedFromCache = false;
  eng::TexturePtr result;
  std::string bytes;
  std::error_code ec;
  if (IsSafeModFileName(fileName) && std::filesystem::is_regular_file(key, ec) && ReadWholeFile(key, bytes))
    result = Decode(bytes);
  else
    eng::Log::Warning("Texture not found: " + key);
  cache[key] = result;
  return result;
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
  const std::string key = info_ + "/" + fileName;
  auto& cache = texture_cache::ForTag(tag);
  if (auto it = cache.find(key); it != cache.end()) {
    isLoadedFromCache = true;
    return it->second;
  }
  isLoadedFromCache = false;
  eng::TexturePtr result;
  if (auto it = files_.find(fileName); it != files_.end()) {
    result = Decode(it->second);
    ++decodes_;
  } else {
    eng::Log::Warning("Texture not found: " + key);
  }
  cache[key] = result;
  return result;
}
