#include "mods/new_loading_screen_controller.h"

#include "engine/core/game_object.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"

namespace {
eng::Handle<NewLoadingScreenController> g_instance;
constexpr float kReferenceHeight = 1080.0f;
}  // namespace

NewLoadingScreenController* NewLoadingScreenController::Instance() { return g_instance.get(); }

void NewLoadingScreenController::Init() {
  if (g_instance) return;
  g_instance = this;
  Hide();
}

void NewLoadingScreenController::Show() { (panel ? panel : gameObject())->SetActive(true); }
void NewLoadingScreenController::Hide() { (panel ? panel : gameObject())->SetActive(false); }
bool NewLoadingScreenController::isShown() const { return (panel ? panel : gameObject())->activeInHierarchy(); }

void NewLoadingScreenController::SetTitleText(const std::string& text) {
  if (_titleText) _titleText->text = text;
}

void NewLoadingScreenController::SetInfoText(const std::string& text) {
  if (_infoText) _infoText->text = text;
}

void NewLoadingScreenController::Update() {
  if (!scaled_) return;
  const float w = static_cast<float>(eng::ui::Screen::width()), h = static_cast<float>(eng::ui::Screen::height());
  if (h <= 0) return;
  const float s = h / kReferenceHeight;
  scaled_->Place({0.5f, 0.5f}, {0, 0}, {w / s, kReferenceHeight});
  scaled_->transform()->SetLocalScale({s, s, 1});
}

void NewLoadingScreenController::OnDestroy() {
  if (g_instance.get() == this) g_instance.reset();
}

void NewLoadingScreenController::OnCloned(const eng::CloneMap& map) {
  _titleText = eng::ui::Remap(_titleText, map);
  _infoText = eng::ui::Remap(_infoText, map);
  scaled_ = eng::ui::Remap(scaled_, map);
  if (panel) {
    auto it = map.find(panel);
    if (it != map.end()) panel = it->second;
  }
}

NewLoadingScreenController* NewLoadingScreenController::Create(eng::World& world, int sortingOrder) {
  eng::ui::Canvas* canvas = eng::ui::CreateCanvas(world, "LoadingScreen", sortingOrder);
  eng::ui::Image* backdrop = eng::ui::CreateImage("Panel", canvas->transform(), eng::Color(0.05f, 0.06f, 0.08f, 1));
  eng::ui::RectTransform* scaled = eng::ui::CreateRect("Content", backdrop->transform());
  eng::ui::Text* title = eng::ui::CreateText("Title", scaled->transform(), "", 64, eng::Color::White(),
                                             eng::ui::TextAnchor::MiddleCenter);
  title->rectTransform()->Place({0.5f, 0.5f}, {0, 60}, {1600, 100});
  eng::ui::Text* info = eng::ui::CreateText("Info", scaled->transform(), "", 36, eng::Color(0.8f, 0.8f, 0.8f, 1),
                                            eng::ui::TextAnchor::UpperCenter);
  info->rectTransform()->Place({0.5f, 0.5f}, {0, -20}, {1600, 300}, {0.5f, 1});
  auto* c = canvas->gameObject()->AddComponent<NewLoadingScreenController>();
  c->_titleText = title;
  c->_infoText = info;
  c->panel = backdrop->gameObject();
  c->scaled_ = scaled;
  c->Update();
  return c;
}
