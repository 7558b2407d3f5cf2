#include "app/scenes.h"

#include "app/showcase_scene.h"
#include "engine/core/component.h"

namespace app {

namespace {

// Scene 0 only hands over to the garage.
class StartUp : public eng::Component {
 public:
  void Start() override { gameObject()->world()->LoadScene(1); }
};

}  // namespace

void RegisterScenes(eng::World& world, const Options&) {
  world.RegisterScene(0, [](eng::World& w) { w.CreateObject("start")->AddComponent<StartUp>(); });
  // The garage is not built yet; the showcase scene stands in for it.
  world.RegisterScene(1, [](eng::World& w) { BuildShowcaseScene(w); });
  world.RegisterScene(2, [](eng::World& w) { w.CreateObject("level"); });
}

}  // namespace app
