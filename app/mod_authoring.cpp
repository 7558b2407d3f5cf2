#include "app/mod_authoring.h"

#include "app/mod_hot_reload.h"
#include "carmods/soft_body_model_loader.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "softbody/soft_body_physic_debug.h"

namespace app {

void AddModAuthoringTools(eng::World& w, SoftBodyModelLoader* carLoader) {
  w.CreateObject("ModHotReload")->AddComponent<ModHotReload>();
  auto* view = w.CreateObject("SoftBodyPhysicDebug")->AddComponent<SoftBodyPhysicDebug>();
  // Marker crosses on the car's empties: what the load created without a mesh (lamps, camera points,
  // exhaust, mirror cameras, the models' roots).
  eng::Handle<SoftBodyModelLoader> loader(carLoader);
  view->markers = [loader](std::vector<eng::Transform*>& out) {
    if (!loader || !SoftBodyModelLoader::IsLoaded) return;
    for (eng::GameObject* go : loader->allLoadedObjects)
      if (go && !go->destroyed() && !go->GetComponent<eng::MeshFilter>()) out.push_back(go->transform());
  };
}

}  // namespace app
