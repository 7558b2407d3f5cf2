/*
 * Keeps one process-wide texture map per tag, created on first request.
 */
#include "mods/tagged_texture_cache.h"

#include <map>

namespace {
std::map<std::string, TaggedTextureCache::TextureMap>& Caches() {
  static std::map<std::string, TaggedTextureCache::TextureMap> caches;
  return caches;
}
}  // namespace

TaggedTextureCache::TextureMap& TaggedTextureCache::GetLoadedCustomImagesListForTag(const std::string& tag) {
  return Caches()[tag];
}

void TaggedTextureCache::DestroyLoadedCustomImages(const std::string& tag) {
  auto it = Caches().find(tag);
  // Empties the map but keeps it, so references handed out earlier stay valid.
  if (it != Caches().end()) it->second.clear();
}
