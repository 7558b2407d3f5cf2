#include "import/texture_cache.h"

#include <map>

namespace texture_cache {

namespace {
std::map<std::string, TextureMap>& Caches() {
  static std::map<std::string, TextureMap> caches;
  return caches;
}
}  // namespace

TextureMap& ForTag(const std::string& tag) { return Caches()[tag]; }

void Destroy(const std::string& tag) {
  auto it = Caches().find(tag);
  if (it == Caches().end()) return;
  // Materials may still hold a texture; releasing the cache's reference is what destroys it for the
  // cache, and a fresh load decodes a new one.
  it->second.clear();
}

}  // namespace texture_cache
