// Shaders by name. Every shader the game requests is registered with its program source names, the
// properties it reads (with defaults) and its render state. Find() of an unknown name returns the
// fallback shader (a lit diffuse that honours _Color and _MainTex) and logs the name once.
// The engine's own shaders are in builtin_shaders.cpp, registered before the first lookup; a game
// shader is one more Register() call with its program name, defines and properties.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace eng {

enum class ShaderPropertyType { Color, Float, Vector, Texture, CubeTexture };
enum class BlendMode { Opaque, AlphaBlend, Additive };
enum class CullMode { Off, Front, Back };

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vec4 defaultValue{0, 0, 0, 0};       // colour/vector/float (x)
  std::string defaultTexture = "white";  // "white", "black", "bump", "gray"
};

struct ShaderDesc {
  std::string name;
  std::string program;  // GLSL ES program name in assets/shaders: PROGRAM.vert and PROGRAM.frag
  std::vector<std::string> defines;  // #define lines for the program variant
  std::vector<ShaderProperty> properties;
  int renderQueue = 2000;  // 1000 background, 2000 geometry, 2450 alpha test, 3000 transparent
  BlendMode blend = BlendMode::Opaque;
  bool zWrite = true;
  bool zTest = true;  // depth test less-or-equal; off draws over everything (lens flares)
  CullMode cull = CullMode::Back;
};

class Shader {
 public:
  explicit Shader(ShaderDesc d) : desc_(std::move(d)) {}
  const std::string& name() const { return desc_.name; }
  const ShaderDesc& desc() const { return desc_; }
  bool isFallback() const { return fallback_; }
  const ShaderProperty* FindProperty(const std::string& name) const;

  // Registered shader by name, or the fallback (never null).
  static std::shared_ptr<Shader> Find(const std::string& name);
  static bool Exists(const std::string& name);
  static void Register(ShaderDesc d);
  static std::vector<std::string> RegisteredNames();

 private:
  ShaderDesc desc_;
  bool fallback_ = false;
};

using ShaderPtr = std::shared_ptr<Shader>;

}  // namespace eng
