/*
 * Polls the screen in Update and calls Refresh when something differs from the values that the
 * previous Refresh recorded.
 */
#include "ui/safe_area_controller.h"

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"

using eng::ui::Rect;
using eng::ui::Screen;

void SafeAreaController::Update() {
  const eng::Vec2 res(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  const Rect safe = Screen::safeArea();
  const bool same = res == lastResolution && Screen::orientation() == lastOrientation && safe.x == lastSafeArea.x &&
                    safe.y == lastSafeArea.y && safe.width == lastSafeArea.width && safe.height == lastSafeArea.height;
  if (!same) Refresh();
}

void SafeAreaController::Refresh() {
  eng::ui::RectTransform* rt = _safeAreaRectTransform ? _safeAreaRectTransform : gameObject()->GetComponent<eng::ui::RectTransform>();
  // Recorded before the early return, so an unusable safe area is not tried again until the screen
  // values change.
  lastResolution = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  lastOrientation = Screen::orientation();
  lastSafeArea = Screen::safeArea();
  if (!rt || lastSafeArea.height <= 0 || lastSafeArea.width <= 0) return;
  // A safe area of 2000 x 900 pixels gives s = 0.833 and a layout size of 2400 x 1080, which
  // scales back to the same pixels.
  const float s = lastSafeArea.height / kReferenceHeight;
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->anchoredPosition = {lastSafeArea.x, lastSafeArea.y};
  rt->sizeDelta = {lastSafeArea.width / s, lastSafeArea.height / s};
  rt->transform()->SetLocalScale({s, s, 1});
}

void SafeAreaController::OnCloned(const eng::CloneMap& map) {
  // Points the clone at its own copy of the rectangle, as the copied pointer would still refer to
  // the source's.
  _safeAreaRectTransform = eng::ui::Remap(_safeAreaRectTransform, map);
}
