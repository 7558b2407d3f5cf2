// The screen as the UI sees it: size in pixels (the input's screen size, kept up to date by the
// runtime), the safe area (the part not covered by notches or rounded corners: the whole window on a
// desktop; a phone's platform layer reports its insets; settable for tests) and the orientation (always landscape on a desktop).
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
  // The platform's cut-outs and bars as pixels off each edge of the window (a phone's display cutout):
  // the safe area follows the window's size. Callable from any thread (Android reports insets on its UI
  // thread). A rectangle set with SetSafeArea wins.
  static void SetSafeInsets(int left, int top, int right, int bottom);
  static void ClearSafeArea();  // back to the whole window (the insets too)
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation o);
};

}  // namespace eng::ui
