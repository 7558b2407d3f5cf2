/*
 * Puts a modal consent panel over a dimmed screen and keeps the answer as an integer in the
 * settings store. ShowDialog takes the content and callback and has Build draw the canvas; Update
 * mirrors the toggle, and Accept saves and tears down. A non-empty closed_ means the dialog is
 * open, so Update can tell a canvas lost with its scene from a dialog that was answered.
 */
#include "services/consent_dialog.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/open_url.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/ui_builder.h"
#include "ui/texts/ui_strings.h"

using eng::Color;

ConsentDialogProvider::~ConsentDialogProvider() {
  // The Accept button's listener holds this provider, so its canvas goes with it.
  if (eng::World::Current() && canvas_) eng::World::Current()->Destroy(canvas_.get());
}

ConsentState ConsentDialogProvider::State(const std::string& sectionId) const {
  // Only a missing key reads as Unknown; a stored value other than 1 counts as No.
  if (!store_.HasKey(Key(sectionId))) return ConsentState::Unknown;
  return store_.GetInt(Key(sectionId), 0) == 1 ? ConsentState::Yes : ConsentState::No;
}

void ConsentDialogProvider::ShowDialog(const ConsentDialogContent& content, std::function<void()> closed) {
  content_ = content;
  // A missing callback becomes an empty function because closed_ doubles as the open flag; left
  // null, Update would not rebuild the dialog.
  closed_ = closed ? std::move(closed) : [] {};
  toggleValue_ = content.initialValue;
  Build();
}

void ConsentDialogProvider::Update() {
  if (closed_ && !canvas_) Build();
  // Copied every frame because the toggle dies with its scene; Build hands the last value to the
  // new one.
  if (toggle_) toggleValue_ = toggle_->isOn();
}

void ConsentDialogProvider::Build() {
  eng::World* w = eng::World::Current();
  // With no world nothing is drawn, but closed_ stays set and the next Update tries again.
  if (!w) return;
  const auto& rows = UIStrings::textstr();
  eng::ui::Canvas* canvas = eng::ui::CreateCanvas(*w, "ConsentDialog", kCanvasOrder);
  canvas_ = canvas->gameObject();
  eng::ui::Image* dim = eng::ui::CreateImage("Dim", canvas->transform(), Color(0, 0, 0, 0.7f));
  dim->rectTransform()->Stretch();
  // A 1080-unit-high layout scaled to the screen.
  const float s = std::max(0.5f, static_cast<float>(canvas->screenSize().y) / 1080.0f);
  eng::ui::Image* panel = eng::ui::CreateImage("ConsentPanel", dim->transform(), Color(0.1f, 0.12f, 0.17f, 1));
  // At 2160 lines s is 2 and the panel 2400 x 1400; below 540 lines s stays at 0.5, giving 600 x
  // 350.
  panel->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {1200 * s, 700 * s});
  eng::Transform* p = panel->transform();
  eng::ui::Text* title = eng::ui::CreateText("Title", p, content_.title, static_cast<int>(56 * s), Color::White(),
                                             eng::ui::TextAnchor::MiddleCenter);
  title->rectTransform()->Place({0.5f, 1}, {0, -70 * s}, {1100 * s, 80 * s});
  eng::ui::Text* text = eng::ui::CreateText("Text", p, content_.text, static_cast<int>(36 * s), Color(0.85f, 0.88f, 0.95f, 1),
                                            eng::ui::TextAnchor::UpperLeft);
  text->rectTransform()->Place({0.5f, 1}, {0, -250 * s}, {1060 * s, 200 * s});
  eng::ui::Toggle* toggle = eng::ui::CreateToggle("ToggleAdsPersonalization", p, content_.title, static_cast<int>(40 * s));
  toggle->gameObject()->GetComponent<eng::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, -70 * s}, {700 * s, 90 * s});
  toggle->SetIsOnWithoutNotify(toggleValue_);
  toggle_ = toggle;
  eng::ui::Button* policy = eng::ui::CreateButton("ButtonPrivacyPolicy", p, rows[43], static_cast<int>(36 * s));
  policy->gameObject()->GetComponent<eng::ui::RectTransform>()->Place({0, 0}, {50 * s, 50 * s}, {560 * s, 110 * s}, {0, 0});
  const std::string link = content_.privacyPolicyLink;
  policy->onClick.AddListener([link] {
    if (link.empty() || !eng::OpenURL(link)) eng::Log::Warning("privacy policy link not opened: " + link);
  });
  eng::ui::Button* accept = eng::ui::CreateButton("ButtonConsentAccept", p, rows[14], static_cast<int>(44 * s));
  accept->gameObject()->GetComponent<eng::ui::RectTransform>()->Place({1, 0}, {-50 * s, 50 * s}, {420 * s, 110 * s}, {1, 0});
  accept->onClick.AddListener([this] { Accept(); });
}

void ConsentDialogProvider::Accept() {
  // Read again here, since the toggle may have changed after the last Update.
  if (toggle_) toggleValue_ = toggle_->isOn();
  store_.SetInt(Key(content_.sectionId), toggleValue_ ? 1 : 0);
  store_.Save();
  if (canvas_ && eng::World::Current()) eng::World::Current()->Destroy(canvas_.get());
  canvas_ = {};
  toggle_ = {};
  // The callback runs last, with the answer stored and the members cleared, so it can read State
  // or open the dialog again without its new closed_ being wiped.
  auto done = std::move(closed_);
  closed_ = nullptr;
  if (done) done();
}
