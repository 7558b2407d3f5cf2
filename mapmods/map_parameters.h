// Readers of the map sections of a map mod's "parameters.xml" (node model) and the object-name rules of
// "map.dae". Each reader returns plain values and logs every missing or unreadable item in red through
// the mod log, word for word as mod authors see them; the loader applies the values to the scene.
//
// Mod input is untrusted: besides the format's own rules, a number that does not parse or is not finite
// (NaN, inf) counts as unreadable and takes its default, so no NaN reaches the lighting.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/io/xml.h"
#include "engine/render/texture.h"

namespace mapmods {

// Surface kinds of the map meshes: index into the surface frictions of the soft-body contact.
enum SurfaceType { Grass = 0, Sand = 1, Dirt = 2, Asphalt = 3 };

// True when `name` is at least as long as `prefix` and starts with it exactly.
bool IsNameStartedWithPrefix(const std::string& name, const std::string& prefix);

// `material_surface_types`: material name -> surface type; the first entry of a name wins.
std::map<std::string, int> ReadSurfaceTypes(eng::XmlNode root);

// `objects_without_collision` / `invisible_objects`: the names of their entries, in order.
std::vector<std::string> ReadObjectsWithoutCollision(eng::XmlNode root);
std::vector<std::string> ReadInvisibleObjects(eng::XmlNode root);

// `environment`, with the defaults of a map that has no such section.
struct MapEnvironment {
  bool sunActive = true;
  eng::Color sunColor{1.0f, 0.96f, 0.84f, 1.0f};
  float sunIntensity = 1.0f;
  bool sunFlare = true;
  float ambientIntensity = 0.3f;
  bool fogActive = true;
  eng::Color fogColor{0.63f, 0.63f, 0.63f, 1.0f};
  float fogStart = 1.0f;
  float fogEnd = 700.0f;
};
MapEnvironment ReadEnvironment(eng::XmlNode root);

// Skybox face attributes in the order front, back, left, right, up, down.
extern const char* const kSkyboxFaceAttributes[6];
// Material properties of the skybox faces, same order.
extern const char* const kSkyboxFaceProperties[6];

// Turns a normal map from the map's convention into the renderer's, in place: red becomes 1 - red
// unless `revertR`, green becomes 1 - green when `revertG`; blue and alpha stay. Then uploads.
void ConvertNormalMap(eng::Texture2D& texture, bool revertR, bool revertG);

// Attribute text, or null when absent.
const char* AttributeText(eng::XmlNode node, const char* name);
// Finite number with "." as decimal point; false when absent or unreadable.
bool ReadFloatAttribute(eng::XmlNode node, const char* name, float& out);

}  // namespace mapmods
