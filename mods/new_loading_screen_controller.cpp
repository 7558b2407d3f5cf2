/*
 * Drives a loading screen with title, info, progress bar and preview, and tells the render
 * pipeline whether the screen is covered. Create builds the widgets, but the result becomes the
 * shared instance only through Init, and only that instance reports coverage. Show and Hide switch
 * the panel and report at once; Update reports again and refits the content to the window.
 */
#include "mods/new_loading_screen_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/render_pipeline.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"

namespace {
eng::Handle<NewLoadingScreenController> g_instance;
constexpr float kReferenceHeight = 1080.0f;
const eng::Vec2 kPreviewBox{720, 360};  // units of the 1080-high panel
}  // namespace

NewLoadingScreenController* NewLoadingScreenController::Instance() { return g_instance.get(); }

// The first live instance wins and later calls do nothing. It is registered before Hide because
// CoverScreen ignores an unregistered screen.
void NewLoadingScreenController::Init() {
  if (g_instance) return;
  g_instance = this;
  Hide();
}

void NewLoadingScreenController::Show() {
  (panel ? panel : gameObject())->SetActive(true);
  CoverScreen();
}
void NewLoadingScreenController::Hide() {
  (panel ? panel : gameObject())->SetActive(false);
  // The next user starts from a plain screen.
  SetProgress(-1);
  SetPreview(nullptr);
  CoverScreen();
}

void NewLoadingScreenController::CoverScreen() {
  // Only the live screen speaks for the window; a copy being built or torn down does not.
  if (g_instance.get() == this) eng::RenderPipeline::SetScreenCovered(isShown());
}
bool NewLoadingScreenController::isShown() const { return (panel ? panel : gameObject())->activeInHierarchy(); }

void NewLoadingScreenController::SetTitleText(const std::string& text) {
  if (_titleText) _titleText->text = text;
}

void NewLoadingScreenController::SetInfoText(const std::string& text) {
  if (_infoText) _infoText->text = text;
}

void NewLoadingScreenController::SetProgress(float share) {
  // Any negative share means no bar and is stored as -1; 1.5 becomes 1, and NaN, which fails both
  // comparisons, becomes 0.
  progress_ = share < 0 ? -1.0f : (share >= 0 ? std::min(share, 1.0f) : 0.0f);
  if (bar_) bar_->SetActive(progress_ >= 0);
  // The right anchor is the share of the track's width, so 0.25 fills the left quarter. The hidden
  // value -1 is raised to 0 to keep the anchors in order.
  if (barFill_) barFill_->SetAnchors({0, 0}, {std::max(progress_, 0.0f), 1});
}

void NewLoadingScreenController::SetPreview(const eng::TexturePtr& picture) {
  if (!preview_) return;
  preview_->texture = picture;
  preview_->gameObject()->SetActive(picture != nullptr);
  // A height of 0 would divide by zero below.
  if (!picture || picture->height() <= 0) return;
  // Fitted into the preview box, keeping the picture's shape.
  const float aspect = static_cast<float>(picture->width()) / static_cast<float>(picture->height());
  // The box has ratio 2. A 1920x1080 picture (about 1.78) is limited by height and becomes
  // 640x360; a 1024x256 one (4) is limited by width and becomes 720x180.
  const eng::Vec2 size = aspect >= kPreviewBox.x / kPreviewBox.y ? eng::Vec2(kPreviewBox.x, kPreviewBox.x / aspect)
                                                                  : eng::Vec2(kPreviewBox.y * aspect, kPreviewBox.y);
  preview_->rectTransform()->sizeDelta = size;
}

void NewLoadingScreenController::Update() {
  CoverScreen();
  if (!scaled_) return;
  const float w = static_cast<float>(eng::ui::Screen::width()), h = static_cast<float>(eng::ui::Screen::height());
  if (h <= 0) return;
  // Content is laid out 1080 units high and scaled to the window. At 2560x1440 s is 1.333, so the
  // rectangle is 1920x1080 units and covers the window exactly; a wider window gains units in
  // width only.
  const float s = h / kReferenceHeight;
  scaled_->Place({0.5f, 0.5f}, {0, 0}, {w / s, kReferenceHeight});
  scaled_->transform()->SetLocalScale({s, s, 1});
}

void NewLoadingScreenController::OnDestroy() {
  // A copy or second screen being destroyed must not uncover the window or clear the live
  // registration.
  if (g_instance.get() != this) return;
  eng::RenderPipeline::SetScreenCovered(false);
  g_instance.reset();
}

// A clone starts with pointers to the original's widgets; left so, its setters would change the
// original. The loop takes the fields' addresses to rewrite them in place, and an object absent
// from the map keeps its pointer.
void NewLoadingScreenController::OnCloned(const eng::CloneMap& map) {
  _titleText = eng::ui::Remap(_titleText, map);
  _infoText = eng::ui::Remap(_infoText, map);
  scaled_ = eng::ui::Remap(scaled_, map);
  preview_ = eng::ui::Remap(preview_, map);
  barFill_ = eng::ui::Remap(barFill_, map);
  for (eng::GameObject** go : {&panel, &bar_})
    if (*go) {
      auto it = map.find(*go);
      if (it != map.end()) *go = it->second;
    }
}

NewLoadingScreenController* NewLoadingScreenController::Create(eng::World& world, int sortingOrder) {
  eng::ui::Canvas* canvas = eng::ui::CreateCanvas(world, "LoadingScreen", sortingOrder);
  eng::ui::Image* backdrop = eng::ui::CreateImage("Panel", canvas->transform(), eng::Color(0.05f, 0.06f, 0.08f, 1));
  eng::ui::RectTransform* scaled = eng::ui::CreateRect("Content", backdrop->transform());
  // Preview, title, bar and info from the top down, centred.
  eng::ui::RectTransform* previewBox = eng::ui::CreateRect("Preview", scaled->transform());
  previewBox->Place({0.5f, 0.5f}, {0, 190}, kPreviewBox, {0.5f, 0.5f});
  auto* preview = previewBox->gameObject()->AddComponent<eng::ui::RawImage>();
  preview->raycastTarget = false;
  previewBox->gameObject()->SetActive(false);
  eng::ui::Text* title = eng::ui::CreateText("Title", scaled->transform(), "", 64, eng::Color::White(),
                                             eng::ui::TextAnchor::MiddleCenter);
  title->rectTransform()->Place({0.5f, 0.5f}, {0, -60}, {1600, 100});
  eng::ui::Image* track = eng::ui::CreateImage("ProgressBar", scaled->transform(), eng::Color(1, 1, 1, 0.12f));
  track->rectTransform()->Place({0.5f, 0.5f}, {0, -140}, {900, 16}, {0.5f, 0.5f});
  eng::ui::Image* fill = eng::ui::CreateImage("Fill", track->transform(), eng::Color(0.35f, 0.75f, 1.0f, 1));
  fill->rectTransform()->Stretch();
  eng::ui::Text* info = eng::ui::CreateText("Info", scaled->transform(), "", 36, eng::Color(0.8f, 0.8f, 0.8f, 1),
                                            eng::ui::TextAnchor::UpperCenter);
  // The pivot on the top edge makes the box run down from -175 to -475, above the panel's lower
  // edge at -540.
  info->rectTransform()->Place({0.5f, 0.5f}, {0, -175}, {1600, 300}, {0.5f, 1});
  auto* c = canvas->gameObject()->AddComponent<NewLoadingScreenController>();
  c->_titleText = title;
  c->_infoText = info;
  // The panel is the backdrop, not the canvas object that carries the controller, so hiding it
  // leaves the controller's own object active.
  c->panel = backdrop->gameObject();
  c->scaled_ = scaled;
  c->preview_ = preview;
  c->bar_ = track->gameObject();
  c->barFill_ = fill->rectTransform();
  c->SetProgress(-1);
  // Sizes the content now instead of at the first frame.
  c->Update();
  return c;
}
