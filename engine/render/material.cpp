/*
 * Keeps named shader values per material, next to one process-wide table of global values.
 * Colours, floats and vectors are all stored as Vec4 under their name, so setting a float replaces
 * a colour of the same name. Reads try the material first, then the globals; vectors finally fall
 * back to the shader's default, while textures end at null.
 */
#include "engine/render/material.h"

namespace eng {

namespace {
struct Globals {
  std::unordered_map<std::string, Vec4> vectors;
  std::unordered_map<std::string, TexturePtr> textures;
};
// Built on first call, so static initialisers elsewhere can set globals whatever their order.
Globals& G() {
  static Globals g;
  return g;
}
}  // namespace

// A null shader is replaced before the body runs, because the body and the property lookups
// dereference shader_.
Material::Material(ShaderPtr shader) : shader_(shader ? std::move(shader) : Shader::Find("")) {
  name = shader_->name();
}

// Globals are not consulted: a name set only globally gives false here even though GetVector
// returns its value.
bool Material::HasProperty(const std::string& n) const {
  return shader_->FindProperty(n) != nullptr || vectors_.count(n) || textures_.count(n);
}

void Material::SetColor(const std::string& n, const Color& c) { vectors_[n] = Vec4(c.r, c.g, c.b, c.a); }

Color Material::GetColor(const std::string& n) const {
  const Vec4 v = GetVector(n);
  return {v.x, v.y, v.z, v.w};
}

// The unused parts are zeroed, so 0.5 read back as a colour is (0.5, 0, 0, 0), with zero alpha.
void Material::SetFloat(const std::string& n, float v) { vectors_[n] = Vec4(v, 0, 0, 0); }
float Material::GetFloat(const std::string& n) const { return GetVector(n).x; }
void Material::SetVector(const std::string& n, const Vec4& v) { vectors_[n] = v; }

Vec4 Material::GetVector(const std::string& n) const {
  auto it = vectors_.find(n);
  if (it != vectors_.end()) return it->second;
  auto g = G().vectors.find(n);
  if (g != G().vectors.end()) return g->second;
  if (const ShaderProperty* p = shader_->FindProperty(n)) return p->defaultValue;
  return Vec4(0);
}

void Material::SetTexture(const std::string& n, TexturePtr t) { textures_[n] = std::move(t); }

TexturePtr Material::GetTexture(const std::string& n) const {
  auto it = textures_.find(n);
  // A null texture stored on the material still counts as set and hides the global one.
  if (it != textures_.end()) return it->second;
  auto g = G().textures.find(n);
  return g != G().textures.end() ? g->second : nullptr;
}

void Material::SetTextureScale(const std::string& n, const Vec2& s) {
  // Scale and offset share one vector, so the half not being set must be kept. Scale (2, 2)
  // followed by offset (0.5, 0) stores (2, 2, 0.5, 0); without an earlier value it starts from
  // scale 1 and offset 0.
  Vec4 st = vectors_.count(n + "_ST") ? vectors_[n + "_ST"] : Vec4(1, 1, 0, 0);
  st.x = s.x;
  st.y = s.y;
  vectors_[n + "_ST"] = st;
}

void Material::SetTextureOffset(const std::string& n, const Vec2& o) {
  Vec4 st = vectors_.count(n + "_ST") ? vectors_[n + "_ST"] : Vec4(1, 1, 0, 0);
  st.z = o.x;
  st.w = o.y;
  vectors_[n + "_ST"] = st;
}

void Material::SetGlobalFloat(const std::string& n, float v) { G().vectors[n] = Vec4(v, 0, 0, 0); }
void Material::SetGlobalVector(const std::string& n, const Vec4& v) { G().vectors[n] = v; }
void Material::SetGlobalColor(const std::string& n, const Color& c) { G().vectors[n] = Vec4(c.r, c.g, c.b, c.a); }
void Material::SetGlobalTexture(const std::string& n, TexturePtr t) { G().textures[n] = std::move(t); }
float Material::GetGlobalFloat(const std::string& n) { return GetGlobalVector(n).x; }
Vec4 Material::GetGlobalVector(const std::string& n) {
  auto g = G().vectors.find(n);
  return g != G().vectors.end() ? g->second : Vec4(0);
}
TexturePtr Material::GetGlobalTexture(const std::string& n) {
  auto g = G().textures.find(n);
  return g != G().textures.end() ? g->second : nullptr;
}
const std::unordered_map<std::string, Vec4>& Material::globalVectors() { return G().vectors; }
const std::unordered_map<std::string, TexturePtr>& Material::globalTextures() { return G().textures; }
// Values set on materials stay; names they lack fall back to the shader default, or to null for
// textures.
void Material::ClearGlobals() {
  G().vectors.clear();
  G().textures.clear();
}

}  // namespace eng
