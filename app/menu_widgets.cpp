/*
 * Builds menu pieces from the engine's UI primitives: small helpers create and place one element,
 * and larger builders stack them into whole pages. Pages, the waiting screen and the mod button
 * template come back inactive, so the caller must activate them or a copy. Nothing here keeps
 * state between calls.
 */
#include "app/menu_widgets.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_builder.h"
#include "ui/ui_debug_log.h"

namespace app {

using eng::Color;
using eng::Vec2;
using eng::ui::RectTransform;
using eng::ui::Text;
using eng::ui::TextAnchor;

std::string Row(int row) { return "string_from_language " + std::to_string(row); }

RectTransform* Page(const std::string& name, eng::Transform* parent) {
  RectTransform* r = eng::ui::CreateRect(name, parent);
  r->gameObject()->SetActive(false);
  return r;
}

Text* Caption(const std::string& name, eng::Transform* parent, const std::string& s, int size, Vec2 anchor, Vec2 pos,
              Vec2 box, Color color, TextAnchor align) {
  Text* t = eng::ui::CreateText(name, parent, s, size, color, align);
  t->rectTransform()->Place(anchor, pos, box, kMenuCentre);
  // Text wider than its box runs on past the edge instead of wrapping, so a long translation stays
  // on one line.
  t->horizontalOverflow = eng::ui::HorizontalWrapMode::Overflow;
  return t;
}

Text* PageTitle(eng::Transform* page, const std::string& s) {
  Text* t = Caption("Title", page, s, 56, {0, 1}, {40, -60}, {900, 80}, Color::White(), TextAnchor::MiddleLeft);
  // Caption places by the centre, which would start this 900-wide box at 40 - 450 = -410, off the
  // left edge. With the pivot on its left side the box starts at 40.
  t->rectTransform()->pivot = {0, 0.5f};
  return t;
}

eng::ui::Button* MenuButton(const std::string& name, eng::Transform* parent, const std::string& label, Vec2 anchor,
                            Vec2 pos, Vec2 size, std::function<void()> action, int fontSize, Vec2 pivot) {
  eng::ui::Button* b = eng::ui::CreateButton(name, parent, label, fontSize);
  b->gameObject()->GetComponent<RectTransform>()->Place(anchor, pos, size, pivot);
  if (auto* img = b->gameObject()->GetComponent<eng::ui::Image>()) img->color = kMenuButtonColor;
  // An empty action adds no listener, leaving the caller to bind the click on the returned button.
  if (action) b->onClick.AddListener(std::move(action));
  return b;
}

eng::ui::ScrollRect* MenuListView(const std::string& name, eng::Transform* page) {
  eng::ui::ScrollRect* view = eng::ui::CreateScrollView(name, page, kMenuPanelColor);
  // Spans x from -700 to 360 about the page centre (-170 ± 530), which leaves the right side free
  // for Back.
  view->gameObject()->GetComponent<RectTransform>()->Place(kMenuCentre, {-170, 20}, {1060, 780});
  view->horizontal = false;
  return view;
}

RectTransform* LogPage(const std::string& name, eng::Transform* root) {
  RectTransform* page = Page(name, root);
  PageTitle(page->transform(), Row(71));
  RectTransform* panel = eng::ui::CreateRect("LogPanel", page->transform());
  panel->Place(kMenuCentre, {-120, -20}, {1100, 860});
  UIDebugLog::Create(panel->transform(), 28);
  return page;
}

ConfirmPage Confirm(const std::string& name, eng::Transform* root, int titleRow, const std::string& yesName,
                    std::function<void()> yes, const std::string& noName, std::function<void()> no) {
  ConfirmPage c;
  c.page = Page(name, root);
  PageTitle(c.page->transform(), Row(titleRow));
  Caption("Question", c.page->transform(), Row(16), 48, kMenuCentre, {0, 90}, {900, 70});
  MenuButton(yesName, c.page->transform(), Row(0), kMenuCentre, {-250, -90}, {420, 150}, std::move(yes), 48);
  // Only No is handed back as a pointer, for callers that need it later. At ±250 and 420 wide, the
  // two buttons keep 80 units between them.
  c.no = MenuButton(noName, c.page->transform(), Row(1), kMenuCentre, {250, -90}, {420, 150}, std::move(no), 48);
  return c;
}

eng::GameObject* WaitingScreen(eng::Transform* root) {
  RectTransform* wait = eng::ui::CreateRect("ScreenWait", root);
  wait->gameObject()->AddComponent<eng::ui::Image>()->color = Color(0, 0, 0, 0.85f);
  Caption("WaitText", wait->transform(), Row(60), 64, kMenuCentre, {0, 0}, {900, 100}, Color::White());
  wait->gameObject()->SetActive(false);
  return wait->gameObject();
}

eng::GameObject* ModButtonTemplate(const std::string& name, eng::Transform* parent, float width, float height) {
  RectTransform* t = eng::ui::CreateRect(name, parent);
  t->Place(kMenuCentre, {0, 0}, {width, height});
  // Invisible, but it gives the button a full-size area to hit; the frame and preview drawn over
  // it leave raycasts to it.
  t->gameObject()->AddComponent<eng::ui::Image>()->color = Color(0, 0, 0, 0);
  t->gameObject()->AddComponent<eng::ui::Button>();
  eng::ui::Image* frame = eng::ui::CreateImage("Frame", t->transform(), kMenuButtonColor);
  frame->rectTransform()->Stretch(12);
  frame->raycastTarget = false;
  RectTransform* img = eng::ui::CreateRect("CarModeImage", t->transform());
  // Hangs 24 below the top edge and ends 120 - 24 = 96 above the bottom. The title spans 25 to 85
  // there, so the two don't touch.
  img->Place({0.5f, 1}, {0, -24}, {width - 60, height - 120}, {0.5f, 1});
  img->gameObject()->AddComponent<eng::ui::RawImage>()->raycastTarget = false;
  Caption("CarModeText", t->transform(), "", 36, {0.5f, 0}, {0, 55}, {width - 40, 60}, Color::White());
  t->gameObject()->SetActive(false);
  return t->gameObject();
}

}  // namespace app
