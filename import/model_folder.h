// What the model reader needs from a mod folder: a display name for messages, a file's bytes by name
// and a texture by name through the tagged texture cache. Both run on the main thread.
// FolderPathModelFolder serves a mod folder (file system or document tree), DirectoryModelFolder a
// directory by path with the same rules; MemoryModelFolder serves files held in memory, for tests,
// benchmarks and generated models, with the same cache rules.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/texture.h"

class FolderPath;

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

class FolderPathModelFolder : public ModelFolder {
 public:
  explicit FolderPathModelFolder(FolderPath& folder) : folder_(folder) {}
  std::string Info() const override;
  bool ReadFile(const std::string& fileName, std::string& out) override;
  eng::TexturePtr LoadTexture(const std::string& fileName, const std::string& tag, bool& isLoadedFromCache) override;

 private:
  FolderPath& folder_;
};

// A file-system mod folder given by its path, read by the mod library's folder rules.
class DirectoryModelFolder : public ModelFolder {
 public:
  explicit DirectoryModelFolder(const std::string& path);
  std::string Info() const override;
  bool ReadFile(const std::string& fileName, std::string& out) override;
  eng::TexturePtr LoadTexture(const std::string& fileName, const std::string& tag, bool& isLoadedFromCache) override;

 private:
  std::shared_ptr<FolderPath> folder_;
};

class MemoryModelFolder : public ModelFolder {
 public:
  explicit MemoryModelFolder(std::string info = "memory") : info_(std::move(info)) {}
  void Add(const std::string& fileName, std::string bytes) { files_[fileName] = std::move(bytes); }
  std::string Info() const override { return info_; }
  bool ReadFile(const std::string& fileName, std::string& out) override;
  // Key: Info() + "/" + fileName.
  eng::TexturePtr LoadTexture(const std::string& fileName, const std::string& tag, bool& isLoadedFromCache) override;
  int textureDecodes() const { return decodes_; }  // fresh texture loads so far

 private:
  std::string info_;
  std::map<std::string, std::string> files_;
  int decodes_ = 0;
};
