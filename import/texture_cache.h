// The tagged texture cache: tag -> (texture key -> texture). A texture named by several models under
// one tag is decoded once; a failed load is cached as null so it is not retried. Tags in use: "Car",
// "Map", "CarModesMenu", "MapModesMenu". Main thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/texture.h"

namespace texture_cache {

using TextureMap = std::unordered_map<std::string, eng::TexturePtr>;

// The map of `tag`, created empty on first use.
TextureMap& ForTag(const std::string& tag);
// Drops every texture of the tag's map and empties it; the next load under the tag decodes again.
void Destroy(const std::string& tag);

}  // namespace texture_cache
