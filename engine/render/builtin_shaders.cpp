#include "engine/render/builtin_shaders.h"

#include <algorithm>

namespace eng {

namespace {

using T = ShaderPropertyType;

ShaderProperty Col(const char* n, Vec4 v) { return {n, T::Color, v, "white"}; }
ShaderProperty Flt(const char* n, float v) { return {n, T::Float, Vec4(v, 0, 0, 0), "white"}; }
ShaderProperty Tex(const char* n, const char* def = "white") { return {n, T::Texture, Vec4(0), def}; }

ShaderDesc Lit(const char* name, std::vector<std::string> defines, bool transparent) {
  ShaderDesc d;
  d.name = name;
  d.program = "lit";
  d.defines = std::move(defines);
  d.properties = {Col("_Color", Vec4(1)), Tex("_MainTex"), Flt("_Cull", 2)};
  for (const std::string& def : d.defines) {
    if (def == "SPECULAR") {
      d.properties.push_back(Col("_SpecColor", Vec4(0.5f, 0.5f, 0.5f, 1)));
      d.properties.push_back(Flt("_Shininess", 0.078125f));
    } else if (def == "BUMP") {
      d.properties.push_back(Tex("_BumpMap", "bump"));
    } else if (def == "SELFILLUM") {
      d.properties.push_back(Flt("_isSelfIllumination", 0));
    } else if (def == "REFLECT") {
      d.properties.push_back({"_Cube", T::CubeTexture, Vec4(0), "black"});
      d.properties.push_back(Col("_ReflectColor", Vec4(0.3f, 0.3f, 0.3f, 1)));
    }
  }
  if (transparent) {
    d.renderQueue = 3000;
    d.blend = BlendMode::AlphaBlend;
    d.zWrite = false;
  }
  return d;
}

// The car body: a lit variant whose vertices come from the published frame texture (SOFTBODY), the
// mesh carrying only the binding. Every body shader honours "_isSelfIllumination" (lamp materials keep
// the shader their model gave them and glow through it), and the specular ones reflect "_Cube".
ShaderDesc SoftBody(const char* name, std::vector<std::string> defines, bool transparent) {
  const bool specular = std::find(defines.begin(), defines.end(), "SPECULAR") != defines.end();
  defines.insert(defines.begin(), "SOFTBODY");
  defines.push_back("SELFILLUM");
  if (specular) defines.push_back("REFLECT");
  return Lit(name, std::move(defines), transparent);
}

ShaderDesc Unlit(const char* name, std::vector<std::string> defines, BlendMode blend, int queue) {
  ShaderDesc d;
  d.name = name;
  d.program = "unlit";
  d.defines = std::move(defines);
  d.properties = {Col("_Color", Vec4(1)), Tex("_MainTex"), Col("_TintColor", Vec4(0.5f, 0.5f, 0.5f, 0.5f)),
                  Flt("_Cull", 2)};
  d.blend = blend;
  d.renderQueue = queue;
  if (blend != BlendMode::Opaque) {
    d.zWrite = false;
    d.cull = CullMode::Off;
    d.properties.back().defaultValue.x = 0;
  }
  return d;
}

}  // namespace

std::vector<ShaderDesc> BuiltinShaders() {
  std::vector<ShaderDesc> s;
  s.push_back(Lit("Legacy Shaders/Diffuse", {}, false));
  s.push_back(Lit("Legacy Shaders/Transparent/Diffuse", {}, true));
  s.push_back(Lit("Specular", {"SPECULAR"}, false));
  s.push_back(Lit("Transparent/Specular", {"SPECULAR"}, true));
  s.push_back(Lit("Bumped Specular", {"SPECULAR", "BUMP"}, false));
  // Lamp glass: lit, see-through, and glowing in its own colour when "_isSelfIllumination" is 1.
  s.push_back(Lit("Custom/selfillum+alpha", {"SELFILLUM"}, true));

  // Car body counterparts of "Specular", "Transparent/Specular", "Custom/selfillum+alpha",
  // "Legacy Shaders/Transparent/Diffuse" and "Bumped Specular".
  s.push_back(SoftBody("SoftBody/SoftBodySpecular", {"SPECULAR"}, false));
  s.push_back(SoftBody("SoftBody/SoftBodyTransparentSpecular", {"SPECULAR"}, true));
  s.push_back(SoftBody("SoftBody/SoftBodyAlphaSelfillum", {}, true));
  s.push_back(SoftBody("SoftBody/SoftBodyAlpha", {}, true));
  s.push_back(SoftBody("SoftBody/SoftBodySpecularBumped", {"SPECULAR", "BUMP"}, false));

  s.push_back(Unlit("Unlit/Color", {}, BlendMode::Opaque, 2000));
  s.push_back(Unlit("Unlit/Texture", {"TEXTURE"}, BlendMode::Opaque, 2000));
  s.push_back(Unlit("Unlit/Transparent", {"TEXTURE"}, BlendMode::AlphaBlend, 3000));
  // Particles and lines: texture times vertex colour times twice the tint, unlit, fogged.
  s.push_back(Unlit("Particles/Alpha Blended", {"TEXTURE", "VERTEX_COLOR", "TINT"}, BlendMode::AlphaBlend, 3000));
  s.push_back(Unlit("Particles/Additive", {"TEXTURE", "VERTEX_COLOR", "TINT"}, BlendMode::Additive, 3000));
  // Sun and moon discs and their glow: additive, never fogged, behind everything but the sky.
  s.push_back(Unlit("Skybox/Disc", {"TEXTURE", "TINT", "NOFOG", "FAR_PLANE"}, BlendMode::Additive, 2600));
  // Lens flare sprites: additive, never fogged; depth test decided per flare.
  s.push_back(Unlit("Hidden/Flare", {"TEXTURE", "VERTEX_COLOR", "NOFOG"}, BlendMode::Additive, 3100));

  ShaderDesc sky;
  sky.name = "Mobile/Skybox";
  sky.program = "skybox";
  sky.renderQueue = 1000;
  sky.zWrite = false;
  sky.cull = CullMode::Off;
  // Faces as seen from inside: front +Z, back -Z, left +X, right -X, up +Y, down -Y.
  sky.properties = {Tex("_FrontTex", "gray"), Tex("_BackTex", "gray"), Tex("_LeftTex", "gray"),
                    Tex("_RightTex", "gray"), Tex("_UpTex", "gray"), Tex("_DownTex", "gray"),
                    Tex("_FrontTex2", "black"), Tex("_BackTex2", "black"), Tex("_LeftTex2", "black"),
                    Tex("_RightTex2", "black"), Tex("_UpTex2", "black"), Tex("_DownTex2", "black"),
                    Flt("_Blend", 0), Col("_Tint", Vec4(0.5f, 0.5f, 0.5f, 0.5f))};
  s.push_back(sky);

  ShaderDesc ui;
  ui.name = "UI/Default";
  ui.program = "ui";
  ui.renderQueue = 3000;
  ui.blend = BlendMode::AlphaBlend;
  ui.zWrite = false;
  ui.zTest = false;
  ui.cull = CullMode::Off;
  ui.properties = {Tex("_MainTex")};
  s.push_back(ui);
  return s;
}

}  // namespace eng
