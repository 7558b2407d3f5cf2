// The screen as the UI sees it: size in pixels (the input's screen size, kept up to date by the
// runtime), the safe area (the part not covered by notches or rounded corners: the whole window on a
// desktop; settable for phones and tests) and the orientation (always landscape on a desktop).
#pragma once

#include "engine/ui/ui_types.h"

namespace eng::ui {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
 public:
  static int width();
  static int height();
  static Rect safeArea();
  static void SetSafeArea(const Rect& r);
  static void ClearSafeArea();  // back to the whole window
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation o);
};

}  // namespace eng::ui
