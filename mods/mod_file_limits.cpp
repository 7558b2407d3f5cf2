/*
 * Picks a size limit by looking up the lower-cased extension of a name in a small table, with a
 * fallback for the rest, and words the refusal from the same lookup so that message and limit
 * agree.
 */
#include "mods/mod_file_limits.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/file_read.h"

namespace {

constexpr size_t kMiB = size_t{1} << 20;

struct ExtensionLimit {
  const char* extension;
  ModFileLimit limit;
};

constexpr ExtensionLimit kLimits[] = {
    {".xml", {"XML files", 4 * kMiB}},    {".dae", {"models", 128 * kMiB}}, {".qmpfrm", {"frame files", 32 * kMiB}},
    {".png", {"textures", 32 * kMiB}},    {".jpg", {"textures", 32 * kMiB}}, {".jpeg", {"textures", 32 * kMiB}},
    {".wav", {"sounds", 64 * kMiB}},
};
constexpr ModFileLimit kOtherFiles{"other files", 16 * kMiB};

// Searching for a dot or a separator together finds a dot only in the last component: "Car.DAE"
// gives ".dae", but "v1.2/readme" stops at the slash and gives "", which falls to the 16 MiB of
// other files.
std::string LowerExtension(const std::string& fileName) {
  const size_t dot = fileName.find_last_of("./\\");
  if (dot == std::string::npos || fileName[dot] != '.') return "";
  std::string ext = fileName.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

ModFileLimit ModFileLimitFor(const std::string& fileName) {
  const std::string ext = LowerExtension(fileName);
  for (const auto& e : kLimits)
    if (ext == e.extension) return e.limit;
  return kOtherFiles;
}

std::string ModFileTooLargeMessage(const std::string& fileName, const std::string& info) {
  const ModFileLimit limit = ModFileLimitFor(fileName);
  return "File \"" + fileName + "\" in " + info + " is larger than " + eng::FormatByteSize(limit.maxBytes) +
         ", the limit for " + limit.kind;
}
