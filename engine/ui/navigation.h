// Navigation: every menu works without a touch screen. Arrow keys, the controller's d-pad and its left
// stick move a visible focus between the buttons that can be pressed now (active, interactable,
// `navigable`, not covered by another element; items scrolled out of a list still count, and the
// list scrolls to show the one that takes the focus). The next button is the nearest one within 45
// degrees of the pressed direction, weighted towards straight lines. Return (keypad Enter) or A clicks the focused
// element; Escape or B clicks the topmost visible button marked `isCancel` (a page's Back). Left and
// right on a slider move it a tenth of its range. The right stick scrolls the list under the focus
// (or the topmost visible one), as the wheel does. A held direction repeats.
//
// The first direction or confirm press after a touch only shows the focus (on the top-left button
// when nothing is focused yet); a touch hides it again. When the focused button goes away (it opened
// another page), the focus moves to the top-left button of what is shown then. Runs from EventSystem::Process on
// unscaled time, so it works in a paused game.
#pragma once

#include "engine/core/color.h"

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace eng::ui {

class Navigation {
 public:
  static inline float stickThreshold = 0.5f;    // stick deflection that counts as a direction
  static inline double repeatDelay = 0.4;       // seconds before a held direction repeats
  static inline double repeatInterval = 0.15;   // seconds between repeats
  static inline float stickScrollNotches = 12;  // wheel notches per second at full right-stick deflection
  // False while the controller drives a car (its d-pad, sticks, A and B mean other things then); the
  // keys navigate regardless.
  static inline bool controllerNavigates = true;
  // The frame drawn around the focused element, over everything else of its canvas.
  static inline Color focusColor{1.0f, 0.82f, 0.2f, 1};

  // One frame of navigation input; `dt` is the unscaled frame time. While a text field was being typed
  // into (`typing`), Return and Escape were its own and only directions move the focus on.
  static void Process(World& world, float dt, bool typing = false);
  // Whether the selection is shown as a focus frame (it came from keys or the controller).
  static bool focusVisible();
  static void HideFocus();
  static void Reset();
};

}  // namespace eng::ui
