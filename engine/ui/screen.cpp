#include "engine/ui/screen.h"

#include "engine/core/input.h"

namespace eng::ui {

namespace {
bool g_hasSafe = false;
Rect g_safe;
ScreenOrientation g_orientation = ScreenOrientation::LandscapeLeft;
}  // namespace

int Screen::width() { return Input::screenWidth(); }
int Screen::height() { return Input::screenHeight(); }

Rect Screen::safeArea() {
  if (g_hasSafe) return g_safe;
  return {0, 0, static_cast<float>(width()), static_cast<float>(height())};
}

void Screen::SetSafeArea(const Rect& r) {
  g_safe = r;
  g_hasSafe = true;
}

void Screen::ClearSafeArea() { g_hasSafe = false; }
ScreenOrientation Screen::orientation() { return g_orientation; }
void Screen::SetOrientation(ScreenOrientation o) { g_orientation = o; }

}  // namespace eng::ui
