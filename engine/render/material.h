// Material: a shader and named property values (colours, floats, vectors, textures). Global shader
// values apply to every material that does not set the property itself. Copying a material makes an
// independent instance (renderers name it with " (Instance)").
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace eng {

class Material {
 public:
  explicit Material(ShaderPtr shader);
  explicit Material(const std::string& shaderName) : Material(Shader::Find(shaderName)) {}
  Material(const Material& o) = default;
  Material& operator=(const Material&) = default;

  std::string name;
  const ShaderPtr& shader() const { return shader_; }
  void SetShader(ShaderPtr s) { shader_ = std::move(s); }
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->desc().renderQueue; }
  void SetRenderQueue(int q) { renderQueue_ = q; }

  bool HasProperty(const std::string& n) const;
  void SetColor(const std::string& n, const Color& c);
  Color GetColor(const std::string& n) const;
  void SetFloat(const std::string& n, float v);
  float GetFloat(const std::string& n) const;
  void SetInt(const std::string& n, int v) { SetFloat(n, static_cast<float>(v)); }
  int GetInt(const std::string& n) const { return static_cast<int>(GetFloat(n)); }
  void SetVector(const std::string& n, const Vec4& v);
  Vec4 GetVector(const std::string& n) const;
  void SetTexture(const std::string& n, TexturePtr t);
  TexturePtr GetTexture(const std::string& n) const;
  // Texture scale (xy) and offset (zw) of a texture property, "_MainTex_ST" style.
  void SetTextureScale(const std::string& n, const Vec2& s);
  void SetTextureOffset(const std::string& n, const Vec2& o);

  // Shorthands for _Color and _MainTex.
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }

  const std::unordered_map<std::string, Vec4>& vectors() const { return vectors_; }
  const std::unordered_map<std::string, TexturePtr>& textures() const { return textures_; }

  static void SetGlobalFloat(const std::string& n, float v);
  static void SetGlobalVector(const std::string& n, const Vec4& v);
  static void SetGlobalColor(const std::string& n, const Color& c);
  static void SetGlobalTexture(const std::string& n, TexturePtr t);
  static float GetGlobalFloat(const std::string& n);
  static Vec4 GetGlobalVector(const std::string& n);
  static TexturePtr GetGlobalTexture(const std::string& n);
  static const std::unordered_map<std::string, Vec4>& globalVectors();
  static const std::unordered_map<std::string, TexturePtr>& globalTextures();
  static void ClearGlobals();

 private:
  ShaderPtr shader_;
  int renderQueue_ = -1;
  // Colours, floats (x) and vectors share one table; values set on the material win over globals.
  std::unordered_map<std::string, Vec4> vectors_;
  std::unordered_map<std::string, TexturePtr> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace eng
