/*
 * Manages a renderer's material slots, which hold shared materials until materials() replaces them
 * with private copies, and lists the renderer while it is enabled.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/enabled_list.h"

namespace eng {

void Renderer::SetSharedMaterial(MaterialPtr m) {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
  else sharedMaterials[0] = std::move(m);
  // Makes the next materials() call copy the new material instead of handing out the shared one.
  instanced_ = false;
}

void Renderer::OnEnable() { EnabledList<Renderer>::Add(this); }
void Renderer::OnDisable() { EnabledList<Renderer>::Remove(this); }

std::vector<MaterialPtr>& Renderer::materials() {
  if (!instanced_) {
    for (auto& m : sharedMaterials) {
      if (!m) continue;
      auto copy = std::make_shared<Material>(*m);
      copy->name = m->name + " (Instance)";
      m = copy;
    }
    instanced_ = true;
  }
  return sharedMaterials;
}

}  // namespace eng
