#include "app/scenes.h"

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
  world.RegisterScene(1, [](eng::World& w) { w.CreateObject("garage"); });
  world.RegisterScene(2, [](eng::World& w) { w.CreateObject("level"); });
}

}  // namespace app
