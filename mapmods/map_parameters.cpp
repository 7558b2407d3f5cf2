/*
 * Reads the surface, collision, visibility and environment sections of a map's parameter XML into
 * plain values, and converts normal-map pixels in place. The section readers find their elements
 * through the engine's child lookups and fetch attributes as raw text, which keeps an absent
 * attribute (null) apart from an empty one. A bad entry costs only itself: it is skipped or keeps
 * its default, and reading goes on. The functions keep no state between calls, so their order does
 * not matter.
 */
#include "mapmods/map_parameters.h"

#include <cmath>

#include "engine/core/number_parse.h"
#include "mods/mod_log.h"

namespace mapmods {

namespace {

std::string NotFoundOrError(const std::string& attribute, const std::string& where) {
  return "Not found or error in '" + attribute + "' in " + where + " in parameters.xml";
}

// Shared by the two object-name lists. An entry without a name is skipped, so the result can be
// shorter than the section; repeated names are kept.
std::vector<std::string> ReadNames(eng::XmlNode root, const char* container, const char* entry) {
  std::vector<std::string> names;
  eng::XmlNode list = eng::GetChildByName(root, container);
  if (!list) {
    ModLog::Red(std::string("Not found <") + container + "> in parameters.xml");
    return names;
  }
  for (eng::XmlNode e : eng::GetChildsByName(list, entry)) {
    const char* name = AttributeText(e, "name");
    if (!name) {
      ModLog::Red(NotFoundOrError("name", std::string("<") + entry + ">"));
      continue;
    }
    names.emplace_back(name);
  }
  return names;
}

// A flag attribute of <environment>: on only for the exact text "true"; missing: reported, `fallback`.
bool ReadFlag(eng::XmlNode env, const char* name, bool fallback) {
  const char* t = AttributeText(env, name);
  if (!t) {
    ModLog::Red(NotFoundOrError(name, "<environment>"));
    return fallback;
  }
  // Text that is present decides on its own, without a log line: "True" or "1" gives false here,
  // not the fallback.
  return eng::ParseFlagExactTrue(t);
}

// The value passed in doubles as the default, because a failed read leaves it untouched: an
// unreadable sun_intensity keeps the 1.0 from MapEnvironment.
void ReadNumber(eng::XmlNode env, const char* name, float& value) {
  if (!ReadFloatAttribute(env, name, value)) ModLog::Red(NotFoundOrError(name, "<environment>"));
}

}  // namespace

const char* const kSkyboxFaceAttributes[6] = {"skybox_front_texture", "skybox_back_texture", "skybox_left_texture",
                                              "skybox_right_texture", "skybox_up_texture",   "skybox_down_texture"};
const char* const kSkyboxFaceProperties[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};

// Case-sensitive: prefix "Sun" matches "Sun" and "Sun_01" but not "sun". An empty prefix matches
// every name.
bool IsNameStartedWithPrefix(const std::string& name, const std::string& prefix) {
  return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// The returned text belongs to the XML document, so copy it if it must outlive the document.
const char* AttributeText(eng::XmlNode node, const char* name) {
  pugi::xml_attribute a = node.attribute(name);
  return a ? a.value() : nullptr;
}

bool ReadFloatAttribute(eng::XmlNode node, const char* name, float& out) {
  const char* t = AttributeText(node, name);
  float v;
  // The order of the tests matters: v holds nothing until ParseFloat succeeds, so isfinite comes
  // last. Parsing into v instead of out keeps the caller's default on failure.
  if (!t || !eng::ParseFloat(t, v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::map<std::string, int> ReadSurfaceTypes(eng::XmlNode root) {
  std::map<std::string, int> table;
  eng::XmlNode list = eng::GetChildByName(root, "material_surface_types");
  if (!list) {
    ModLog::Red("Not found <material_surface_types> in parameters.xml");
    return table;
  }
  for (eng::XmlNode e : eng::GetChildsByName(list, "material_surface_type")) {
    const char* material = AttributeText(e, "material");
    if (!material) {
      ModLog::Red(NotFoundOrError("material", "<material_surface_type>"));
      continue;
    }
    const char* type = AttributeText(e, "type");
    if (!type) {
      ModLog::Red(NotFoundOrError("type", "<material_surface_type>"));
      continue;
    }
    const std::string name = material;
    // An empty material name is dropped without a log line.
    if (name.empty()) continue;
    if (table.count(name)) {
      ModLog::Red("Duplicate in 'name' in <material_surface_type> in parameters.xml");
      continue;
    }
    const std::string t = type;
    // Asphalt is the fallback, so an unknown type still gets an entry: "snow", or "Grass" with a
    // capital, is logged and stored as 3.
    int surface = Asphalt;
    if (t == "grass") {
      surface = Grass;
    } else if (t == "sand") {
      surface = Sand;
    } else if (t == "dirt") {
      surface = Dirt;
    } else if (t != "asphalt") {
      ModLog::Red("Wrong type '" + t + "' in <material_surface_type> in <material_surface_types> in parameters.xml");
    }
    table[name] = surface;
  }
  return table;
}

std::vector<std::string> ReadObjectsWithoutCollision(eng::XmlNode root) {
  return ReadNames(root, "objects_without_collision", "object_without_collision");
}

std::vector<std::string> ReadInvisibleObjects(eng::XmlNode root) {
  return ReadNames(root, "invisible_objects", "invisible_object");
}

MapEnvironment ReadEnvironment(eng::XmlNode root) {
  MapEnvironment env;
  eng::XmlNode e = eng::GetChildByName(root, "environment");
  // A map without the section gets the defaults silently.
  if (!e) return env;
  env.sunActive = ReadFlag(e, "is_sun_active", true);
  // With the sun off its numbers are not read, so their absence is not logged. sunFlare then stays
  // true, so check sunActive before using it.
  if (env.sunActive) {
    // Each channel falls back alone: if only red is unreadable, it stays 1.0 while green and blue
    // come from the map.
    ReadNumber(e, "sun_lighting_color_r", env.sunColor.r);
    ReadNumber(e, "sun_lighting_color_g", env.sunColor.g);
    ReadNumber(e, "sun_lighting_color_b", env.sunColor.b);
    ReadNumber(e, "sun_intensity", env.sunIntensity);
    env.sunFlare = ReadFlag(e, "is_sun_with_flare", true);
  }
  ReadNumber(e, "environment_lighting_intensity", env.ambientIntensity);
  env.fogActive = ReadFlag(e, "is_environment_fog_active", true);
  if (env.fogActive) {
    ReadNumber(e, "environment_fog_color_r", env.fogColor.r);
    ReadNumber(e, "environment_fog_color_g", env.fogColor.g);
    ReadNumber(e, "environment_fog_color_b", env.fogColor.b);
    ReadNumber(e, "environment_fog_start_distance", env.fogStart);
    ReadNumber(e, "environment_fog_end_distance", env.fogEnd);
  }
  return env;
}

// Inverting a channel twice restores it, so a texture must pass through here only once per load.
void ConvertNormalMap(eng::Texture2D& texture, bool revertR, bool revertG) {
  if (texture.format() == eng::TextureFormat::RGBA32) {
    for (eng::Color32& p : texture.mutablePixels32()) {
      // Byte channels mirror around 255: 200 becomes 55.
      if (!revertR) p.r = static_cast<uint8_t>(255 - p.r);
      if (revertG) p.g = static_cast<uint8_t>(255 - p.g);
    }
  } else {
    std::vector<float>& f = texture.mutableFloatPixels();
    // Other formats are walked as four floats per pixel. Writing the bound as i + 3 < size avoids
    // the unsigned wrap that size - 3 would give for an empty buffer.
    for (size_t i = 0; i + 3 < f.size(); i += 4) {
      if (!revertR) f[i] = 1.0f - f[i];
      if (revertG) f[i + 1] = 1.0f - f[i + 1];
    }
  }
  texture.Apply();
}

}  // namespace mapmods
