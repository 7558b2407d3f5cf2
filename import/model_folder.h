// What the model reader needs from a mod folder: a display name for messages, a file's bytes by name
// and a texture by name through the tagged texture cache. Both run on the main thread.
// DirectoryModelFolder serves a plain directory by the folder rules of the mod library (the key of a
// texture is path + "/" + name; a missing file is reported and cached as none). MemoryModelFolder
// serves files held in memory, for tests, benchmarks and generated models.
#pragma once

#include <map>
#include <string>

#include "engine/render/texture.h"

class ModelFolder {
 public:
  virtual ~ModelFolder() = default;
  // The folder's name in messages.
  virtual std::string Info() const = 0;
  // Whole file into `out`; false (after the folder's own warning) when it cannot be read.
  virtual bool ReadFile(const std::string& fileName, std::string& out) = 0;
  // The texture of `fileName` from the cache of `tag`, decoded and cached on first use. The result may
  // be null (missing file); a null result is cached too.
  virtual eng::TexturePtr LoadTexture(const std::string& fileName, const std::string& tag, bool& isLoadedFromCache) = 0;
};

class DirectoryModelFolder : public ModelFolder {
 public:
  explicit DirectoryModelFolder(std::string path);
  std::string Info() const override { return path_; }
  bool ReadFile(const std::string& fileName, std::string& out) override;
  eng::TexturePtr LoadTexture(const std::string& fileName, const std::string& tag, bool& isLoadedFromCache) override;

 private:
  std::string path_;  // without trailing separator
};

class MemoryModelFolder : public ModelFolder {
 public:
  explicit MemoryModelFolder(std::string info = "memory") : info_(std::move(info)) {}
  void Add(const std::string& fileName, std::string bytes) { files_[fileName] = std::move(bytes); }
  std::string Info() const override { return info_; }
  bool ReadFile(const std::string& fileName, std::string& out) override;
  eng::TexturePtr LoadTexture(const std::string& fileName, const std::string& tag, bool& isLoadedFromCache) override;
  int textureDecodes() const { return decodes_; }  // fresh texture loads so far

 private:
  std::string info_;
  std::map<std::string, std::string> files_;
  int decodes_ = 0;
};

// True when a name from a mod stays inside its folder: relative, no ".." component.
bool IsSafeModFileName(const std::string& fileName);
