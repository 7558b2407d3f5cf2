// Instance materials, the shader registry and property look-up order.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace eng {
namespace {

TEST(Materials, InstancesAreNamedCopiesThatLeaveTheSharedOneAlone) {
  World world;
  auto shared = std::make_shared<Material>("Specular");
  shared->name = "Body";
  auto other = std::make_shared<Material>("Legacy Shaders/Diffuse");
  other->name = "Glass";
  MeshRenderer* a = world.CreateObject("a")->AddComponent<MeshRenderer>();
  MeshRenderer* b = world.CreateObject("b")->AddComponent<MeshRenderer>();
  // Renderer a has two slots and b shares the first material, so b shows whether instancing on a
  // reaches another user of the same material.
  a->sharedMaterials = {shared, other};
  b->SetSharedMaterial(shared);
  auto& inst = a->materials();
  ASSERT_EQ(inst.size(), 2u);
  EXPECT_EQ(inst[0]->name, "Body (Instance)");
  EXPECT_EQ(inst[1]->name, "Glass (Instance)");
  inst[0]->SetColor(Color::Red());
  // White is the colour a new "Specular" material reports here, as nothing has set one on the
  // shared material. Still reading it after the instance turned red proves that the two hold
  // separate values.
  EXPECT_EQ(shared->color(), Color::White());
  EXPECT_EQ(b->sharedMaterial(), shared);
  // A second call returns the same instances, without a second suffix.
  EXPECT_EQ(a->material()->name, "Body (Instance)");
  EXPECT_EQ(a->materials()[0], inst[0]);
}

TEST(Materials, EveryRequestedShaderNameIsRegistered) {
  for (const char* n : {"Specular", "Transparent/Specular", "Bumped Specular", "Legacy Shaders/Diffuse",
                        "Legacy Shaders/Transparent/Diffuse", "Custom/selfillum+alpha", "Mobile/Skybox", "Unlit/Color",
                        "Particles/Alpha Blended", "UI/Default"}) {
    EXPECT_TRUE(Shader::Exists(n)) << n;
    // Find hands back a usable fallback for an unknown name instead of null, so a non-null result
    // proves nothing and isFallback has to be asked.
    EXPECT_FALSE(Shader::Find(n)->isFallback()) << n;
  }
  const ShaderPtr unknown = Shader::Find("No/Such Shader");
  EXPECT_TRUE(unknown->isFallback());
  EXPECT_TRUE(unknown->FindProperty("_MainTex"));
  EXPECT_GT(Shader::Find("Transparent/Specular")->desc().renderQueue, 2500);
  EXPECT_EQ(Shader::Find("Transparent/Specular")->desc().blend, BlendMode::AlphaBlend);
}

TEST(Materials, OwnValueThenGlobalThenShaderDefault) {
  // Globals are static and outlive a test. Clearing them first keeps a leftover value from hiding
  // the shader default, and clearing them last keeps 0.5 out of later tests.
  Material::ClearGlobals();
  Material m("Specular");
  EXPECT_FLOAT_EQ(m.GetFloat("_Shininess"), 0.078125f);
  Material::SetGlobalFloat("_Shininess", 0.5f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Shininess"), 0.5f);
  // The global is still 0.5 here, so reading 0.25 shows that the material's own value wins.
  m.SetFloat("_Shininess", 0.25f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Shininess"), 0.25f);
  Material::ClearGlobals();
}

}  // namespace
}  // namespace eng
