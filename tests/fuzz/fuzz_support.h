// What every fuzz target shares: quiet logs, a private scratch folder, and the mod library's state put
// back after each input so a long run neither grows nor carries one input's effects into the next.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "mods/mod_log.h"
#include "mods/tagged_texture_cache.h"

namespace fuzz {

inline void Quiet() {
  static const bool once = [] {
    eng::Log::SetStderr(false);
    return true;
  }();
  (void)once;
}

// A folder of this process, made on first use (removed by the fuzz script's scratch cleanup).
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("softcar-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

inline void ResetModState() {
  ModLog::Clear();
  for (const char* tag : {"Car", "Map", "CarModesMenu", "MapModesMenu"}) TaggedTextureCache::DestroyLoadedCustomImages(tag);
}

// A broken invariant: abort, so the fuzzer keeps the input.
inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace fuzz
