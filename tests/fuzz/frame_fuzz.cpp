// Frame reader: any frame file text loads a part or is refused, and the shared lists stay consistent
// (every spring joins two listed vertices).
#include "carmods/soft_body_model_loader.h"
#include "engine/core/world.h"
#include "fuzz_support.h"
#include "softbody/soft_body_shader_springs_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  eng::World world;
  eng::World::SetCurrent(&world);
  auto* loader = world.CreateObject("car")->AddComponent<SoftBodyModelLoader>();
  loader->ClearForLoad();
  loader->LoadFrameText(fuzz::Text(data, size), "body", "body.qmpfrm");
  const auto& vertices = SoftBodyShaderSpringsController::SoftBodyVerticesStatic;
  auto listed = [&](const SoftBodyVertex2* v) {
    return v && v->IDInGlobalList >= 0 && static_cast<size_t>(v->IDInGlobalList) < vertices.size() &&
           vertices[v->IDInGlobalList].get() == v;
  };
  for (const auto& s : SoftBodyShaderSpringsController::SoftBodySpringsStatic)
    fuzz::Check(listed(s->VertexA) && listed(s->VertexB));
  SoftBodyShaderSpringsController::ClearShared();
  world.Clear();
  eng::World::SetCurrent(nullptr);
  fuzz::ResetModState();
  return 0;
}
