// The largest mod file of each kind the game reads, by the name's extension (case ignored). A larger
// file is refused with a red line before it is read, so a huge or sparse file cannot take the game's
// memory. The limits are far above what the example mods need and are listed in docs/writing-mods.md.
#pragma once

#include <cstddef>
#include <string>

struct ModFileLimit {
  const char* kind;  // "textures", "models", ... as the message names it
  size_t maxBytes;
};

ModFileLimit ModFileLimitFor(const std::string& fileName);

// The red line for a file over its limit: "File \"NAME\" in INFO is larger than 32 MiB, the limit for
// textures".
std::string ModFileTooLargeMessage(const std::string& fileName, const std::string& info);
