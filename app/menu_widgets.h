// The look the game's menus share (pause menu, garage menus): pages that start hidden, captions,
// page titles at the top left (the top centre is the banner's), dark buttons with string-table labels,
// and handlers bound behind handles so a button never calls a destroyed menu.
#pragma once

#include <functional>
#include <string>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace app {

inline constexpr eng::Vec2 kMenuCentre{0.5f, 0.5f};
inline constexpr eng::Vec2 kMenuBackPos{-40, 40};  // from the bottom-right corner: under the right thumb
inline const eng::Color kMenuButtonColor(0.13f, 0.15f, 0.2f, 0.92f);
inline const eng::Color kMenuPanelColor(0.05f, 0.06f, 0.09f, 0.9f);
inline const eng::Color kMenuCaptionColor(0.75f, 0.8f, 0.9f, 1);

// The label marker of a string-table row.
std::string Row(int row);
// An inactive page filling `parent`.
eng::ui::RectTransform* Page(const std::string& name, eng::Transform* parent);
eng::ui::Text* Caption(const std::string& name, eng::Transform* parent, const std::string& s, int size,
                       eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 box, eng::Color color = kMenuCaptionColor,
                       eng::ui::TextAnchor align = eng::ui::TextAnchor::MiddleCenter);
eng::ui::Text* PageTitle(eng::Transform* page, const std::string& s);
eng::ui::Button* MenuButton(const std::string& name, eng::Transform* parent, const std::string& label, eng::Vec2 anchor,
                            eng::Vec2 pos, eng::Vec2 size, std::function<void()> action, int fontSize = 40,
                            eng::Vec2 pivot = kMenuCentre);

// The inactive template of one mod's button in a mods list: its preview ("CarModeImage") above its
// title ("CarModeText").
eng::GameObject* ModButtonTemplate(const std::string& name, eng::Transform* parent, float width, float height);

// A page's vertical list (mods, settings) in a scroll view, left of the page's Back button.
eng::ui::ScrollRect* MenuListView(const std::string& name, eng::Transform* page);

// The log page: title and the mod log's panel; the caller adds its Back button.
eng::ui::RectTransform* LogPage(const std::string& name, eng::Transform* root);
// A "Are you sure?" page under the title row with Yes and No buttons.
struct ConfirmPage {
  eng::ui::RectTransform* page = nullptr;
  eng::ui::Button* no = nullptr;
};
ConfirmPage Confirm(const std::string& name, eng::Transform* root, int titleRow, const std::string& yesName,
                    std::function<void()> yes, const std::string& noName, std::function<void()> no);
// The inactive screen shown while a full-screen ad is on its way ("Wait...").
eng::GameObject* WaitingScreen(eng::Transform* root);

template <class T>
std::function<void()> Call(T* obj, void (T::*fn)()) {
  eng::Handle<T> h(obj);
  return [h, fn] {
    if (h) (h.get()->*fn)();
  };
}

}  // namespace app
