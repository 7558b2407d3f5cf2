// What the game needs of a consent package: whether consent rules apply to the user, the stored state
// of a consent section, and a dialog with one toggle section and a privacy-policy link.
#pragma once

#include <functional>
#include <string>

enum class ConsentState { Unknown = -1, No = 0, Yes = 1 };

struct ConsentDialogContent {
  std::string sectionId = "Ads";
  std::string title = "Ads Personalization";
  std::string text =
      "When enabled, you'll see ads that are more relevant to you. Otherwise, you will still receive ads, but they "
      "will no longer be tailored toward you.";
  bool initialValue = true;
  std::string privacyPolicyLink;
};

class ConsentProvider {
 public:
  virtual ~ConsentProvider() = default;
  virtual bool RulesApply() const = 0;
  virtual ConsentState State(const std::string& sectionId) const = 0;
  // Shows the dialog; `closed` runs once the user has closed it (and the answer is stored).
  virtual void ShowDialog(const ConsentDialogContent& content, std::function<void()> closed) = 0;
  virtual void Update() {}
};
