/*
 * Keeps one process-wide table from shader name to shared Shader, built with the built-in
 * descriptions on first use. Lookups, checks and registrations take the same mutex. A miss in Find
 * yields one shared fallback object, so a caller can use the result without a null test.
 */
#include "engine/render/shader.h"

#include <mutex>
#include <set>

#include "engine/core/log.h"
#include "engine/render/builtin_shaders.h"

namespace eng {

namespace {

struct Registry {
  Registry() {
    for (ShaderDesc& d : BuiltinShaders()) {
      // The name is copied first because the move into make_shared empties d, and the right side
      // of an assignment is evaluated before the subscript.
      const std::string n = d.name;
      shaders[n] = std::make_shared<Shader>(std::move(d));
    }
  }
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Shader>> shaders;
  std::set<std::string> reportedUnknown;
  std::shared_ptr<Shader> fallback;
};

Registry& R() {
  static Registry r;
  return r;
}

ShaderDesc FallbackDesc() {
  ShaderDesc d;
  d.name = "Hidden/Fallback";
  d.program = "lit";
  d.properties = {{"_Color", ShaderPropertyType::Color, Vec4(1, 1, 1, 1)},
                  {"_MainTex", ShaderPropertyType::Texture, Vec4(0), "white"}};
  return d;
}

}  // namespace

const ShaderProperty* Shader::FindProperty(const std::string& name) const {
  for (const auto& p : desc_.properties)
    if (p.name == name) return &p;
  return nullptr;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
  Registry& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.shaders.find(name);
  if (it != r.shaders.end()) return it->second;
  // Built on the first miss and kept out of the map, so Exists and RegisteredNames don't report
  // it.
  if (!r.fallback) {
    r.fallback = std::make_shared<Shader>(FallbackDesc());
    r.fallback->fallback_ = true;
  }
  if (r.reportedUnknown.insert(name).second) Log::Warning("Unknown shader '" + name + "', using the fallback");
  return r.fallback;
}

bool Shader::Exists(const std::string& name) {
  std::lock_guard<std::mutex> lock(R().mutex);
  return R().shaders.count(name) != 0;
}

void Shader::Register(ShaderDesc d) {
  std::lock_guard<std::mutex> lock(R().mutex);
  const std::string n = d.name;
  // Registering a name again replaces the entry, while holders of the earlier pointer keep the old
  // Shader.
  R().shaders[n] = std::make_shared<Shader>(std::move(d));
}

std::vector<std::string> Shader::RegisteredNames() {
  std::lock_guard<std::mutex> lock(R().mutex);
  std::vector<std::string> out;
  for (const auto& [n, s] : R().shaders) out.push_back(n);
  return out;
}

}  // namespace eng
