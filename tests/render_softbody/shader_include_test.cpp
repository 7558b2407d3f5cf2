// Shader sources pull shared chunks in with `#include "NAME"`: each chunk once per program, and a
// missing chunk fails the program with its name in the error (drawn in the error colour).
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/primitives.h"
#include "gl_scene.h"

using namespace eng;

namespace {

class ShaderInclude : public GlScene {};

TEST_F(ShaderInclude, ChunksComeInOnceAndAMissingOneFailsTheProgram) {
  device_->AddShaderDirectory(SOFTCAR_SOURCE_DIR "/tests/render_softbody/shaders");
  struct Case {
    const char* program;
    Color32 seen;
    const char* error;  // part of the program error, or null for none
  } cases[] = {{"include_test", {0, 255, 0, 255}, nullptr},
               {"include_missing", {255, 0, 255, 255}, "no_such_chunk.glsl"}};
  for (const Case& c : cases) {
    ShaderDesc d;
    d.name = std::string("Test/") + c.program;
    d.program = c.program;
    d.cull = CullMode::Off;
    Shader::Register(d);
    GameObject* go = AddMeshObject(CreatePrimitiveMesh(PrimitiveType::Quad), std::make_shared<Material>(d.name));
    go->transform()->SetPosition(Vec3(0, 0, 2));
    const size_t errorsBefore = device_->programErrors().size();
    cam->Render();
    ASSERT_TRUE(device_->ReadPixels(*target));
    const Color32 p = target->readback[static_cast<size_t>(height / 2) * width + width / 2];
    EXPECT_EQ(p.r, c.seen.r) << c.program;
    EXPECT_EQ(p.g, c.seen.g) << c.program;
    EXPECT_EQ(p.b, c.seen.b) << c.program;
    std::string errors;
    for (size_t i = errorsBefore; i < device_->programErrors().size(); ++i) errors += device_->programErrors()[i] + "\n";
    if (c.error)
      EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
    else
      EXPECT_TRUE(errors.empty()) << errors;
    world.DestroyImmediate(go);
  }
}

}  // namespace
