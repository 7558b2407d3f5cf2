#include "softbody/soft_body_physic_debug.h"

#include "engine/core/transform.h"
#include "softbody/soft_body_shader_springs_controller.h"

void SoftBodyPhysicDebug::LateUpdate() {
  auto* driver = SoftBodyShaderSpringsController::Instance;
  if (!IsDebugSpringsLines) {
    if (created_) {
      lines_.clear();
      lines_.shrink_to_fit();
      created_ = false;
      if (sink) sink->DrawLines(transform(), lines_);
    }
    return;
  }
  if (!driver) return;
  const auto& springs = driver->SoftBodySprings;
  if (!created_) {
    lines_.assign(springs.size(), SoftBodyDebugLine{});
    for (size_t i = 0; i < springs.size(); ++i) lines_[i].name = "debug_" + std::to_string(i);
    created_ = true;
  }
  const auto& published = driver->verticesArray;
  const eng::Transform* space = gameObject() ? transform() : nullptr;
  auto point = [&](const SoftBodyVertex2* v) {
    const int id = v ? v->IDInGlobalList : -1;
    if (id < 0 || id >= static_cast<int>(published.size())) return eng::Vec3(0);
    const eng::Vec3 w(published[id].x, published[id].y, published[id].z);
    return space ? space->InverseTransformPoint(w) : w;
  };
  for (size_t i = 0; i < lines_.size() && i < springs.size(); ++i) {
    lines_[i].a = point(springs[i]->VertexA);
    lines_[i].b = point(springs[i]->VertexB);
  }
  if (sink) sink->DrawLines(space, lines_);
}
