/*
 * Mirrors the mod log into a scrolling label by comparing version numbers once a frame. Lines
 * written here go to ModLog and touch no label; the next Update sees the changed version and
 * rebuilds the text. Start makes the panel the target of one shared handle, through which the
 * static accessors and UpdateTextOnGUI work; with no live panel they return null or do nothing.
 */
#include "ui/ui_debug_log.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"
#include "mods/mod_log.h"

namespace {
eng::Handle<UIDebugLog> g_panel;
}  // namespace

std::string UIDebugLog::stringText() { return ModLog::Text(); }
eng::ui::Text* UIDebugLog::staticText() { return g_panel ? g_panel->text : nullptr; }
eng::ui::RectTransform* UIDebugLog::staticContent() { return g_panel ? g_panel->content : nullptr; }
eng::ui::ScrollRect* UIDebugLog::staticScrollView() { return g_panel ? g_panel->scrollView : nullptr; }

void UIDebugLog::WriteLine(const std::string& s, const std::string& color) { ModLog::Log(s, color); }
void UIDebugLog::WriteLine(const std::string& s) { ModLog::Log(s); }
void UIDebugLog::Clear() { ModLog::Clear(); }

void UIDebugLog::UpdateTextOnGUI() {
  if (UIDebugLog* p = g_panel.get()) p->Refresh();
}

void UIDebugLog::Refresh() {
  // Read the version first: a line logged meanwhile by a loader shows at the next check.
  shownVersion_ = ModLog::Version();
  shown_ = true;
  if (!text) return;
  text->text = ModLog::Text();
  if (!content) return;
  // Layout is computed on demand, so the label's width is current here.
  const float labelHeight = text->preferredHeight();
  content->SetSizeWithCurrentAnchors(1, labelHeight);
  float viewHeight = 0;
  if (scrollView) {
    eng::ui::RectTransform* view =
        scrollView->viewport ? scrollView->viewport : scrollView->gameObject()->GetComponent<eng::ui::RectTransform>();
    if (view) viewHeight = view->rect().height;
  }
  // Shifts the content up by what does not fit: a 900 high label in a 400 high view gives 500,
  // while a label shorter than the view clamps to 0.
  content->anchoredPosition.y = std::max(0.0f, labelHeight - viewHeight);
}

void UIDebugLog::Start() {
  g_panel = this;
  ModLog::EnsureStarted();
  Refresh();
}

void UIDebugLog::Update() {
  // shown_ forces the first fill even when the log's version happens to equal the initial
  // shownVersion_ of 0.
  if (!shown_ || ModLog::Version() != shownVersion_) Refresh();
}

void UIDebugLog::OnCloned(const eng::CloneMap& map) {
  // Goes through the clone map so that a cloned panel drives its own widgets, not those of the
  // panel it was copied from.
  text = eng::ui::Remap(text, map);
  content = eng::ui::Remap(content, map);
  scrollView = eng::ui::Remap(scrollView, map);
}

UIDebugLog* UIDebugLog::Create(eng::Transform* parent, int fontSize) {
  eng::ui::ScrollRect* sv = eng::ui::CreateScrollView("Log", parent);
  eng::ui::Text* label = eng::ui::CreateText("Text", sv->content->transform(), "", fontSize);
  label->rectTransform()->Stretch();
  label->rectTransform()->sizeDelta.x = -24;  // a margin left and right
  auto* log = sv->gameObject()->AddComponent<UIDebugLog>();
  log->text = label;
  log->content = sv->content;
  log->scrollView = sv;
  return log;
}
