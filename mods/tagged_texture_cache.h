// The tagged texture cache: tag -> (texture key -> texture, possibly null). Mod folders load textures
// through it so a texture named by several materials or loads is decoded once, and a missing one is
// not tried again until its tag is emptied. Tags in use: "CarModesMenu", "MapModesMenu" (catalogue
// previews), "Car" (the loaded car), "Map" (the loaded map). Main thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/texture.h"

class TaggedTextureCache {
 public:
  using TextureMap = std::unordered_map<std::string, eng::TexturePtr>;

  // The map of `tag`, created empty on first use.
  static TextureMap& GetLoadedCustomImagesListForTag(const std::string& tag);
  // Releases every texture of the tag's map and empties it (a material still holding one keeps it
  // alive; the cache forgets it and the next load decodes afresh).
  static void DestroyLoadedCustomImages(const std::string& tag);
  static void DestroyLoadedCarImages() { DestroyLoadedCustomImages("Car"); }
  static void DestroyLoadedMapImages() { DestroyLoadedCustomImages("Map"); }
};
