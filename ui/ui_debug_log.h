// UIDebugLog: the log panel of the menus. It shows the on-screen mod log (ModLog::Text(), a rich-text
// string that begins with "Log Start" in cyan) in a scroll view, scrolled so that the last line is
// visible. The label is rebuilt only when the log has changed since it was last shown.
// The static members point at the most recently created panel; every panel keeps its own label current.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

class UIDebugLog : public eng::Component {
 public:
  eng::ui::Text* text = nullptr;
  eng::ui::RectTransform* content = nullptr;
  eng::ui::ScrollRect* scrollView = nullptr;

  // The whole log as one rich-text string.
  static std::string stringText();
  static eng::ui::Text* staticText();
  static eng::ui::RectTransform* staticContent();
  static eng::ui::ScrollRect* staticScrollView();

  // Append "-<color=COLOR>s</color>" or "-s" and a line end (through the mod log, which also writes
  // the engine log).
  static void WriteLine(const std::string& s, const std::string& color);
  static void WriteLine(const std::string& s);
  void Clear();
  // Puts the whole log into the label, sizes the content to it and scrolls to the last line.
  static void UpdateTextOnGUI();

  void Start() override;
  void Update() override;
  void OnCloned(const eng::CloneMap& map) override;

  // Refreshes this panel's label from the log.
  void Refresh();

  // Builds a log panel (scroll view, content, label) filling `parent`.
  static UIDebugLog* Create(eng::Transform* parent, int fontSize = 28);

 private:
  uint64_t shownVersion_ = 0;
  bool shown_ = false;
};
