/*
 * Adds the authoring tools to the level: two components on their own objects, and a pause-menu
 * button that steps the frame view through its modes. The button keeps no copy of the view's mode
 * to act on; its label component polls the view and the language on each update. Button and view
 * meet only through SoftBodyPhysicDebug::Instance.
 */
#include "app/mod_authoring.h"

#include "app/mod_hot_reload.h"
#include "app/pause_menu_ui.h"
#include "carmods/soft_body_model_loader.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "softbody/soft_body_physic_debug.h"
#include "ui/menupause.h"
#include "ui/texts/ui_strings.h"

namespace app {

namespace {

// The pause menu's frame-view button: its label names the view's state in the current language and
// changes only when the state or the language does.
class FrameViewButton : public eng::Component {
 public:
  eng::Handle<eng::ui::Text> label;

  void Update() override { Refresh(); }

  // State and language are packed into one key, state * 2 + lang, so groups in Russian is 2 * 2 +
  // 1 = 5. last_ starts at -1, which no key equals, so the first call with a live label writes the
  // text.
  void Refresh() {
    const SoftBodyPhysicDebug* view = SoftBodyPhysicDebug::Instance;
    // A missing view counts as off. The mode's number picks the row directly, so each mode needs
    // its own row in kTexts.
    const int state = !view || !view->IsDebugSpringsLines ? 0 : static_cast<int>(view->mode);
    const int lang = UIStrings::lang == 1 ? 1 : 0;
    if (!label || state * 2 + lang == last_) return;
    last_ = state * 2 + lang;
    static const char* const kTexts[3][2] = {{"Frame view: off", "Каркас: выкл"},
                                             {"Frame view: strain", "Каркас: нагрузка"},
                                             {"Frame view: groups", "Каркас: группы"}};
    label->text = kTexts[state][lang];
  }

 private:
  int last_ = -1;
};

void AddFrameViewButton(eng::World& w) {
  auto* menu = w.FindObjectOfType<menupause>(true);
  eng::GameObject* page = menu ? menu->mainMenuCanvas.get() : nullptr;
  if (!page) return;
  eng::ui::Button* button = eng::ui::CreateButton("ButtonFrameView", page->transform(), "", 40);
  button->gameObject()->GetComponent<eng::ui::RectTransform>()->Place({0.5f, 0.5f}, PauseMainCell(kFrameViewCell),
                                                                       kPauseMainButtonSize);
  if (auto* img = button->gameObject()->GetComponent<eng::ui::Image>()) img->color = kPauseButtonColor;
  button->onClick.AddListener([] {
    if (SoftBodyPhysicDebug::Instance) SoftBodyPhysicDebug::Instance->NextMode();
  });
  auto* relabel = button->gameObject()->AddComponent<FrameViewButton>();
  relabel->label = button->gameObject()->GetComponentInChildren<eng::ui::Text>(true);
  // The label was created empty, so it is filled now rather than at the first Update.
  relabel->Refresh();
}

}  // namespace

void AddModAuthoringTools(eng::World& w, SoftBodyModelLoader* carLoader) {
  w.CreateObject("ModHotReload")->AddComponent<ModHotReload>();
  auto* view = w.CreateObject("SoftBodyPhysicDebug")->AddComponent<SoftBodyPhysicDebug>();
  // Marker crosses on the car's empties: what the load created without a mesh (lamps, camera points,
  // exhaust, mirror cameras, the models' roots).
  eng::Handle<SoftBodyModelLoader> loader(carLoader);
  view->markers = [loader](std::vector<eng::Transform*>& out) {
    // Hot reload clears IsLoaded before it rebuilds the map, so no crosses are gathered from a car
    // about to be replaced.
    if (!loader || !SoftBodyModelLoader::IsLoaded) return;
    for (eng::GameObject* go : loader->allLoadedObjects)
      if (go && !go->destroyed() && !go->GetComponent<eng::MeshFilter>()) out.push_back(go->transform());
  };
  AddFrameViewButton(w);
}

}  // namespace app
