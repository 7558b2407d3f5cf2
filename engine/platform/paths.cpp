/*
 * Holds the data, cache and package folders as process-wide strings, which Init fills and the
 * setters can replace. The getters return references to these strings without a lock, so a later
 * setter call shows through a reference already held. Until Init or a setter has run they are
 * empty.
 */
#include "engine/platform/paths.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace eng {

namespace {
std::string g_data, g_cache, g_package;

std::string NoTrailingSlash(std::string s) {
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}
}  // namespace

bool Paths::Init(const std::string& executablePath, const std::string& dataDirOverride,
                 const std::string& packageDirOverride) {
  std::error_code ec;
  if (!dataDirOverride.empty()) {
    g_data = NoTrailingSlash(fs::absolute(dataDirOverride, ec).string());
  } else if (char* pref = SDL_GetPrefPath("softcar", "softcar")) {
    // SDL returns the path with a trailing separator, and the caller must release it with
    // SDL_free.
    g_data = NoTrailingSlash(pref);
    SDL_free(pref);
  } else {
    g_data = NoTrailingSlash((fs::temp_directory_path(ec) / "softcar-data").string());
  }
  if (!packageDirOverride.empty()) {
    g_package = NoTrailingSlash(fs::absolute(packageDirOverride, ec).string());
  } else {
    fs::path exe = fs::absolute(executablePath, ec);
    fs::path dir = exe.parent_path();
    // The build puts the binary in bin/ and the package beside it; an install may put it next to it.
    g_package = fs::exists(dir / "package") ? (dir / "package").string() : (dir.parent_path() / "package").string();
  }
  // The cache name is derived from the data folder, so g_data has to be settled first; runs with
  // different data folders then normally get different caches.
  g_cache = (fs::temp_directory_path(ec) / ("softcar-cache-" + std::to_string(std::hash<std::string>{}(g_data) % 100000)))
                .string();
  fs::create_directories(g_cache, ec);
  fs::create_directories(g_data, ec);
  // Errors from creating the folders are not looked at; only whether the data folder now exists
  // decides the result.
  return fs::is_directory(g_data, ec);
}

const std::string& Paths::dataDir() { return g_data; }
const std::string& Paths::cacheDir() { return g_cache; }
const std::string& Paths::packageDir() { return g_package; }
// The setters only replace the string and create no folder.
void Paths::SetDataDir(const std::string& d) { g_data = NoTrailingSlash(d); }
void Paths::SetCacheDir(const std::string& d) { g_cache = NoTrailingSlash(d); }
void Paths::SetPackageDir(const std::string& d) { g_package = NoTrailingSlash(d); }

std::string Paths::NormalizedAbsolute(const std::string& p) {
  std::error_code ec;
  // Works on the text without resolving links: "/a/./b/../c/" becomes "/a/c".
  std::string s = fs::absolute(p, ec).lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace eng
