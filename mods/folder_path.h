// FolderPath: one mod folder and the only way the game reads a mod's files. A folder is either a
// directory of the file system (Default) or a folder of the user's document tree (SAF), whose files are
// reached by content address through the document tree provider and copied to a temporary file before
// they are read. Callers name files relative to the folder and get the same results from both kinds.
//
// Names from mod files are untrusted: an absolute name, a drive letter, a leading separator or a ".."
// component never resolves (treated as not found, with the usual message), and neither does a name
// whose real path (links resolved) lies outside the folder. Each kind of file has a size limit. SAF names are normalised
// (backslash to "/", lower case) and must match one entry; two entries with the same normalised name
// are a FolderPathError for the caller.
//
// Every operation runs on the main thread (it creates engine objects).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/color.h"
#include "engine/io/xml.h"
#include "engine/render/texture.h"
#include "ui/menupause.h"

enum class PathTypeEnum { Default = 0, SAF = 1 };

// One file of a user-folder mod: its path inside the mod ("/"-separated, lower case) and its address.
struct SAFFileInfo {
  std::string name;
  std::string uri;
};

class FolderPathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FolderPath {
 public:
  FolderPath() = default;
  static std::shared_ptr<FolderPath> MakeDefault(const std::string& path);
  static std::shared_ptr<FolderPath> MakeSAF(const std::string& safName, std::vector<SAFFileInfo> files);

  PathTypeEnum PathType = PathTypeEnum::Default;
  std::string Path;     // Default: absolute directory, no trailing separator
  std::string SAFName;  // SAF: "\"UserModsFolder\"/Cars/" + folder name (or /Maps/)
  std::vector<SAFFileInfo> SAFFilesInfos;

  // Header values.
  std::string Title = "No Name";
  eng::Texture2DPtr Preview;
  menupause::BodyColors BodyColors;
  float CameraDistantion = 4.0f;

  // The folder's name in messages.
  const std::string& Info() const { return PathType == PathTypeEnum::SAF ? SAFName : Path; }

  eng::Texture2DPtr LoadTexture(const std::string& fileName, const std::string& tag, bool& isLoadedFromCache);
  eng::Texture2DPtr LoadTexture(const std::string& fileName, const std::string& tag) {
    bool cached;
    return LoadTexture(fileName, tag, cached);
  }
  std::unique_ptr<eng::XmlDocument> LoadXmlDocument(const std::string& fileName);
  std::unique_ptr<eng::XDocument> LoadXDocument(const std::string& fileName);
  eng::AudioClipPtr LoadSound(const std::string& fileName);
  bool IsFileExists(const std::string& filename) const;
  // The whole file, for readers that parse bytes themselves; false (after a warning) when not found.
  bool ReadFileBytes(const std::string& fileName, std::string& out);

  // Header reads: title, preview, default body colours and camera distance (car), or title and
  // preview (map). Messages go in red to the mod log, ending with Info().
  void UpdateDataVariablesForCar();
  void UpdateDataVariablesForMap();

  bool operator==(const FolderPath& o) const {
    return this == &o || (PathType == o.PathType && Path == o.Path && SAFName == o.SAFName);
  }
  size_t Hash() const;

  // Name rules.
  static bool IsConfinedName(const std::string& fileName);
  static std::string NormalizeSAFName(const std::string& fileName);
  // The SAF entry of a name (null when none or the name is not confined); FolderPathError when the
  // normalised name has two entries.
  const SAFFileInfo* FindSAFEntry(const std::string& fileName) const;

 private:
  // Default: the real path of a confined name that is a regular file inside the folder (links
  // resolved); empty otherwise, with a red line for a link that leads outside.
  std::string DefaultFile(const std::string& fileName) const;
  // The local or temporary `file` of `fileName` within the limit of its kind (mod_file_limits.h); a
  // larger file is refused with a red line.
  bool ReadLimited(const std::string& fileName, const std::string& file, std::string& out) const;
  // SAF: copies the named document to `tempName` in the cache directory; returns its path, or empty.
  enum class CopyResult { NoEntry, Failed, Done };
  CopyResult CopySAF(const std::string& fileName, const std::string& tempName, std::string& tempPath) const;
  template <class Doc>
  std::unique_ptr<Doc> LoadDocument(const std::string& fileName);
  void ReadHeader(bool isCar);
};

// Equality of two possibly absent folders: two absent ones are equal, an absent one equals no folder.
inline bool SameFolder(const FolderPath* a, const FolderPath* b) {
  if (!a || !b) return a == b;
  return *a == *b;
}

struct FolderPathHash {
  size_t operator()(const FolderPath& f) const { return f.Hash(); }
};

using FolderList = std::vector<std::shared_ptr<FolderPath>>;
