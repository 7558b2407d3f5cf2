/*
 * Swaps material lists on live renderers and keeps in swapped_ which ones were changed and what
 * they held. The on state is derived from that record: while a recorded renderer still exists,
 * Toggle restores, and otherwise it starts a new swap on the loaded car.
 */
#include "ui/pause_transparent_body.h"

#include "carmods/soft_body_model_loader.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace {

// Pale blue glass: enough colour to read the body's shape, clear enough to see the frame lines.
const eng::Color kSeeThroughColor(0.70f, 0.82f, 0.95f, 0.22f);

}  // namespace

// The comparison is exact, so the plain names and those with the instance suffix are listed
// separately.
bool PauseTransparentBody::IsBodyPaint(const eng::Material& m) {
  return m.name == "body1" || m.name == "body2" || m.name == "body1 (Instance)" || m.name == "body2 (Instance)";
}

bool PauseTransparentBody::on() const {
  for (const Swapped& s : swapped_)
    if (s.renderer) return true;
  return false;
}

void PauseTransparentBody::Restore() {
  for (Swapped& s : swapped_)
    if (s.renderer) s.renderer->sharedMaterials = s.own;
  swapped_.clear();
}

void PauseTransparentBody::Toggle() {
  if (on()) {
    Restore();
    return;
  }
  // Entries that remain here belong to renderers that no longer exist.
  swapped_.clear();
  SoftBodyModelLoader* loader = SoftBodyModelLoader::Instance;
  if (!loader || !SoftBodyModelLoader::IsLoaded) return;
  if (!seeThrough_) {
    seeThrough_ = std::make_shared<eng::Material>("SoftBody/SoftBodyTransparentSpecular");
    seeThrough_->name = "see-through body";
    seeThrough_->SetColor(kSeeThroughColor);
  }
  for (eng::GameObject* go : loader->allLoadedObjects) {
    if (!go || go->destroyed()) continue;
    auto* r = go->GetComponent<eng::MeshRenderer>();
    if (!r) continue;
    bool any = false;
    std::vector<eng::MaterialPtr> mats = r->sharedMaterials;
    for (auto& m : mats)
      if (m && IsBodyPaint(*m)) {
        m = seeThrough_;
        any = true;
      }
    if (!any) continue;
    // The original list has to be recorded before the assignment below replaces it; the edits so
    // far were made on the copy in mats.
    swapped_.push_back({eng::Handle<eng::Renderer>(r), r->sharedMaterials});
    r->sharedMaterials = std::move(mats);
  }
}
