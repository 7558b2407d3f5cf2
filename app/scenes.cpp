#include "app/scenes.h"

#include "app/garage_menu_ui.h"
#include "app/map_level_scene.h"
#include "app/showcase_scene.h"
#include "engine/core/component.h"
#include "mods/file_loader.h"
#include "mods/main_thread_action_controller.h"
#include "mods/new_loading_screen_controller.h"
#include "ui/languages.h"
#include "ui/loadskr.h"
#include "ui/menuoptions.h"

namespace app {

namespace {

// What the garage and the map level share: settings, language, scene switching, the loading screen
// and the mod library with its main-thread queue.
void AddSceneServices(eng::World& w) {
  w.CreateObject("menuoptions")->AddComponent<menuoptions>();
  w.CreateObject("languages")->AddComponent<languages>();
  w.CreateObject("loadskr")->AddComponent<loadskr>();
  NewLoadingScreenController* screen = NewLoadingScreenController::Create(w);
  eng::GameObject* lib = w.CreateObject("FileLoader");
  auto* loader = lib->AddComponent<FileLoader>();
  loader->mainThreadActionController = lib->AddComponent<MainThreadActionController>();
  eng::Handle<NewLoadingScreenController> s(screen);
  loader->links.initLoadingScreen = [s] { if (s) s->Init(); };
  loader->links.showLoadingScreen = [s] { if (s) s->Show(); };
  loader->links.hideLoadingScreen = [s] { if (s) s->Hide(); };
  loader->links.setLoadingTitle = [s](const std::string& t) { if (s) s->SetTitleText(t); };
  loader->links.setLoadingInfo = [s](const std::string& t) { if (s) s->SetInfoText(t); };
}

}  // namespace

void RegisterScenes(eng::World& world, const Options& o) {
  world.RegisterScene(0, [](eng::World& w) { w.CreateObject("start")->AddComponent<start>(); });
  world.RegisterScene(1, [](eng::World& w) {
    AddSceneServices(w);
    BuildGarageMenu(w);
  });
  world.RegisterScene(2, [o](eng::World& w) {
    AddSceneServices(w);
    BuildMapLevel(w, o);
  });
  // The renderer's test scene: a lit, textured, fogged crate under a skybox, particles and a UI panel.
  world.RegisterScene(3, [](eng::World& w) {
    BuildShowcaseScene(w);
    AddSceneServices(w);
  });
}

}  // namespace app
