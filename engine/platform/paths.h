// Where the game keeps its files: the writable data directory (per user; --data-dir overrides), the
// temporary cache directory, and the app package folder that holds the shipped assets (--package
// overrides; by default the "package" folder next to the executable).
#pragma once

#include <string>

namespace eng {

class Paths {
 public:
  // Resolves the defaults (call once at start); overrides win when non-empty. Creates the data and
  // cache directories. Returns false when the data directory cannot be created.
  static bool Init(const std::string& executablePath, const std::string& dataDirOverride = "",
                   const std::string& packageDirOverride = "");
  static const std::string& dataDir();      // persistentDataPath: no trailing slash
  static const std::string& cacheDir();     // temporaryCachePath
  static const std::string& packageDir();   // holds assets/
  static std::string assetsDir() { return packageDir() + "/assets"; }  // streaming assets
  static void SetDataDir(const std::string& d);
  static void SetCacheDir(const std::string& d);
  static void SetPackageDir(const std::string& d);

  // `p` made absolute and lexically normal, without a trailing separator (the root stays "/").
  static std::string NormalizedAbsolute(const std::string& p);
};

}  // namespace eng
