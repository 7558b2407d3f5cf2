// The desktop's consent package: consent rules apply to every user, each section's answer is kept in
// the settings store ("consent_" + section id: 1 yes, 0 no; absent while unknown), and the dialog is
// the game's own UI: the section's title and text, its toggle, the privacy-policy link and an Accept
// button that stores the toggle and closes the dialog. A scene change while it is open builds it again.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "services/consent_provider.h"

namespace eng {
class GameObject;
class SettingsStore;
namespace ui {
class Toggle;
}
}  // namespace eng

class ConsentDialogProvider : public ConsentProvider {
 public:
  static constexpr int kCanvasOrder = 950;

  explicit ConsentDialogProvider(eng::SettingsStore& store) : store_(store) {}
  ~ConsentDialogProvider() override;

  bool RulesApply() const override { return true; }
  ConsentState State(const std::string& sectionId) const override;
  void ShowDialog(const ConsentDialogContent& content, std::function<void()> closed) override;
  void Update() override;

  bool dialogOpen() const { return static_cast<bool>(closed_); }
  // The Accept button: stores the toggle's value and closes.
  void Accept();
  static std::string Key(const std::string& sectionId) { return "consent_" + sectionId; }

 private:
  void Build();

  eng::SettingsStore& store_;
  ConsentDialogContent content_;
  std::function<void()> closed_;
  bool toggleValue_ = true;
  eng::Handle<eng::GameObject> canvas_;
  eng::Handle<eng::ui::Toggle> toggle_;
};
