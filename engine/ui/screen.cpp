#include "engine/ui/screen.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "engine/core/input.h"

namespace eng::ui {

namespace {
bool g_hasSafe = false;
Rect g_safe;
// Insets packed into one word (16 bits each: left, top, right, bottom), so a reader on the game thread
// never sees half of an update from the platform's thread. 0 means none.
std::atomic<uint64_t> g_insets{0};
ScreenOrientation g_orientation = ScreenOrientation::LandscapeLeft;

int Inset(uint64_t packed, int which) { return static_cast<int>((packed >> (16 * which)) & 0xffff); }
}  // namespace

int Screen::width() { return Input::screenWidth(); }
int Screen::height() { return Input::screenHeight(); }

Rect Screen::safeArea() {
  if (g_hasSafe) return g_safe;
  const int w = width(), h = height();
  const uint64_t insets = g_insets.load(std::memory_order_acquire);
  // Insets wider than the window leave an empty area at the window's edge, never a negative one.
  const int left = std::min(Inset(insets, 0), w), top = std::min(Inset(insets, 1), h);
  const int right = std::min(Inset(insets, 2), w - left), bottom = std::min(Inset(insets, 3), h - top);
  return {static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(w - left - right),
          static_cast<float>(h - top - bottom)};
}

void Screen::SetSafeArea(const Rect& r) {
  g_safe = r;
  g_hasSafe = true;
}

void Screen::SetSafeInsets(int left, int top, int right, int bottom) {
  auto field = [](int v, int which) { return static_cast<uint64_t>(std::clamp(v, 0, 0xffff)) << (16 * which); };
  g_insets.store(field(left, 0) | field(top, 1) | field(right, 2) | field(bottom, 3), std::memory_order_release);
}

void Screen::ClearSafeArea() {
  g_hasSafe = false;
  g_insets.store(0, std::memory_order_release);
}
ScreenOrientation Screen::orientation() { return g_orientation; }
void Screen::SetOrientation(ScreenOrientation o) { g_orientation = o; }

}  // namespace eng::ui
