/*
 * Moves a focus between selectable UI objects with arrow keys or a game controller and presses
 * them without a pointer. Each Process call first repairs a lost focus, then turns the held
 * direction into a Move, and lastly handles submit, cancel and stick scrolling. These steps build
 * a fresh Targets list when they need one, since an earlier step may have changed the UI. The
 * focused object is EventSystem's selection; the state here adds whether it is shown and the
 * repeat timing of the held direction.
 */
#include "engine/ui/navigation.h"

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace eng::ui {

namespace {

struct State {
  bool visible = false;
  Vec2 held{0, 0};  // direction held last frame
  double heldFor = 0;
  double nextRepeat = 0;
};

State& S() {
  static State s;
  return s;
}

// An element that keys and the controller can reach now.
struct Target {
  GameObject* go = nullptr;
  Selectable* selectable = nullptr;
  Vec2 centre{0, 0};           // screen pixels
  ScrollRect* list = nullptr;  // the scroll view it sits in, if any
};

template <class T>
T* ActiveOn(GameObject* go) {
  for (T* c : go->GetComponents<T>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

ScrollRect* ListAbove(GameObject* go) {
  for (Transform* t = go->transform()->parent(); t; t = t->parent())
    if (auto* s = ActiveOn<ScrollRect>(t->gameObject())) return s;
  return nullptr;
}

// The hit may be a child, such as a button's label, so its parents are compared too.
bool IsSelfOrAbove(const GameObject* hit, const GameObject* target) {
  for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == target) return true;
  return false;
}

// Every selectable that a finger could press now, and those of a visible list scrolled out of its
// viewport, in draw order.
std::vector<Target> Targets(World& world) {
  std::vector<Target> out;
  const Vec2 screen(static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight()));
  for (Canvas* canvas : Canvas::RootCanvases(world))
    for (const Canvas::Node& n : canvas->BuildNodes()) {
      GameObject* go = n.rect->gameObject();
      Selectable* s = ActiveOn<Selectable>(go);
      if (!s || !s->interactable) continue;
      Target t{go, s, Apply(n.ctx.toScreen, n.ctx.rect.center()), ListAbove(go)};
      const bool onScreen = t.centre.x >= 0 && t.centre.y >= 0 && t.centre.x < screen.x && t.centre.y < screen.y;
      if (onScreen && (!n.ctx.clipped || n.ctx.clip.Contains(t.centre))) {
        // A centre covered by something else, such as a popup, cannot be pressed, so the target is
        // left out.
        if (!IsSelfOrAbove(Canvas::RaycastAll(world, t.centre), go)) continue;
      } else {
        // Scrolled out of its list: reachable while the list itself can be seen.
        if (!t.list || !n.ctx.clipped) continue;
        // The target's own centre cannot be tested here, so the middle of its clip is used to see
        // whether the list is covered.
        const Vec2 c = n.ctx.clip.center();
        if (!IsSelfOrAbove(Canvas::RaycastAll(world, c), t.list->gameObject())) continue;
      }
      out.push_back(t);
    }
  return out;
}

const Target* Find(const std::vector<Target>& ts, const GameObject* go) {
  for (const Target& t : ts)
    if (t.go == go) return &t;
  return nullptr;
}

// The navigable target nearest to `from` within 45 degrees of direction `dir`: the largest cosine over
// distance, so a button straight ahead beats a nearer one off to the side.
const Target* Next(const std::vector<Target>& ts, const Target& from, Vec2 dir) {
  const Target* best = nullptr;
  float bestScore = 0;
  for (const Target& t : ts) {
    if (t.go == from.go || !t.selectable->navigable) continue;
    const Vec2 d = t.centre - from.centre;
    const float along = glm::dot(d, dir);
    // Dot against cross product: the sideways part must be smaller than the forward part, which
    // keeps the angle below 45 degrees.
    if (along <= 0 || std::abs(d.x * dir.y - d.y * dir.x) >= along) continue;
    // Equals cosine over distance. For dir (1, 0), an offset of (100, 0) scores 100/10000 = 0.01
    // and the nearer (60, 50) scores 60/6100, about 0.0098, so the one straight ahead wins.
    const float score = along / glm::dot(d, d);
    if (score > bestScore) {
      bestScore = score;
      best = &t;
    }
  }
  return best;
}

// The top-left navigable target (reading order), where the focus starts.
const Target* First(const std::vector<Target>& ts) {
  const Target* best = nullptr;
  for (const Target& t : ts) {
    if (!t.selectable->navigable) continue;
    // Centres within a pixel in height count as one row: (100, 499.5) beats (300, 500) because it
    // is further left.
    if (!best || t.centre.y > best->centre.y + 1 ||
        (std::abs(t.centre.y - best->centre.y) <= 1 && t.centre.x < best->centre.x))
      best = &t;
  }
  return best;
}

void Focus(const Target& t) {
  EventSystem::SetSelected(t.go);
  S().visible = true;
  if (t.list) t.list->ScrollIntoView(t.go->GetComponent<RectTransform>());
}

PointerEventData At(Vec2 p) {
  PointerEventData e;
  e.fingerId = -1;
  e.position = e.pressPosition = p;
  return e;
}

// Controller input passes through these three helpers, so controllerNavigates turns it off while
// keys keep working.
bool PadButton(GamepadButton b) { return Navigation::controllerNavigates && Input::GetGamepadButton(b); }
bool PadButtonDown(GamepadButton b) { return Navigation::controllerNavigates && Input::GetGamepadButtonDown(b); }
float PadAxis(GamepadAxis a) { return Navigation::controllerNavigates ? Input::GetGamepadAxis(a) : 0.0f; }

Vec2 HeldDirection() {
  const auto key = [](Key k) { return Input::GetKey(k); };
  const auto pad = PadButton;
  Vec2 d(0, 0);
  if (key(Key::Up) || pad(GamepadButton::DpadUp) || PadAxis(GamepadAxis::LeftY) > Navigation::stickThreshold)
    d = {0, 1};
  else if (key(Key::Down) || pad(GamepadButton::DpadDown) || PadAxis(GamepadAxis::LeftY) < -Navigation::stickThreshold)
    d = {0, -1};
  else if (key(Key::Left) || pad(GamepadButton::DpadLeft) || PadAxis(GamepadAxis::LeftX) < -Navigation::stickThreshold)
    d = {-1, 0};
  else if (key(Key::Right) || pad(GamepadButton::DpadRight) || PadAxis(GamepadAxis::LeftX) > Navigation::stickThreshold)
    d = {1, 0};
  return d;
}

// The direction to act on this frame: a new one at once, a held one after the repeat delay.
Vec2 DirectionThisFrame(float dt) {
  State& s = S();
  const Vec2 held = HeldDirection();
  // Letting go lands here too and returns zero, which resets the timing for the next press.
  if (held != s.held) {
    s.held = held;
    s.heldFor = 0;
    s.nextRepeat = Navigation::repeatDelay;
    return held;
  }
  if (held == Vec2(0, 0)) return held;
  s.heldFor += dt;
  if (s.heldFor < s.nextRepeat) return {0, 0};
  // Advanced by the interval rather than from heldFor, so a late frame does not slow the repeat
  // rate; it is still one step a frame.
  s.nextRepeat += Navigation::repeatInterval;
  return held;
}

void Move(World& world, Vec2 dir) {
  const std::vector<Target> ts = Targets(world);
  const Target* current = Find(ts, EventSystem::currentSelected());
  // With no focus shown, the first press just reveals it, on the current selection if that can be
  // navigated to, else on the top-left target.
  if (!current || !S().visible) {
    if (const Target* f = current && current->selectable->navigable ? current : First(ts)) Focus(*f);
    return;
  }
  // Left and right change a slider instead of moving the focus; up and down leave it.
  if (dir.y == 0)
    if (auto* slider = dynamic_cast<Slider*>(current->selectable)) {
      // A tenth of the range, but at least 1 for whole numbers: 0 to 4 gives 0.4, rounded to 0, so
      // the step is 1.
      const float step = slider->wholeNumbers ? std::max(1.0f, std::round((slider->maxValue - slider->minValue) / 10))
                                              : (slider->maxValue - slider->minValue) / 10;
      slider->SetValue(slider->value() + dir.x * step);
      return;
    }
  if (const Target* n = Next(ts, *current, dir)) Focus(*n);
}

void Submit(World& world) {
  const std::vector<Target> ts = Targets(world);
  const Target* current = Find(ts, EventSystem::currentSelected());
  if (!current || !S().visible) {
    if (const Target* f = First(ts)) Focus(*f);
    return;
  }
  for (const auto& c : current->go->components())
    if (auto* h = dynamic_cast<IPointerClickHandler*>(c.get()); h && c->isActiveAndEnabled()) {
      h->OnPointerClick(At(current->centre));
      // Stops after one handler, as the click may have changed the component list being walked.
      return;
    }
}

// Needs no shown focus, unlike Submit: a reachable button marked isCancel is enough.
void Cancel(World& world) {
  const std::vector<Target> ts = Targets(world);
  // The topmost: the last drawn.
  for (auto it = ts.rbegin(); it != ts.rend(); ++it)
    if (auto* b = dynamic_cast<Button*>(it->selectable); b && b->isCancel) {
      b->OnPointerClick(At(it->centre));
      return;
    }
}

void ScrollByStick(World& world, float dt) {
  const float y = PadAxis(GamepadAxis::RightY);
  if (std::abs(y) < Navigation::stickThreshold / 2) return;
  ScrollRect* list = nullptr;
  if (GameObject* sel = EventSystem::currentSelected()) list = ListAbove(sel);
  if (!list)
    for (const Target& t : Targets(world))
      if (t.list) list = t.list;
  // Scaled by dt, so a full deflection scrolls stickScrollNotches per second at any frame rate.
  if (list) list->OnScroll({0, y * Navigation::stickScrollNotches * dt});
}

}  // namespace

void Navigation::Process(World& world, float dt, bool typing) {
  // The focused button went away (it opened another page): the focus goes on to that page's first.
  if (GameObject* sel = EventSystem::currentSelected(); S().visible && (!sel || !sel->activeInHierarchy())) {
    const std::vector<Target> ts = Targets(world);
    if (const Target* f = First(ts))
      Focus(*f);
    else
      S().visible = false;
  }
  // Called even while typing, so the repeat state follows the keys; a direction can move the focus
  // out of a text field.
  const Vec2 dir = DirectionThisFrame(dt);
  if (dir != Vec2(0, 0)) Move(world, dir);
  // The field has had Return and Escape from EventSystem already; acting on them here would use
  // one key press twice.
  if (typing) return;
  if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::KeypadEnter) || PadButtonDown(GamepadButton::A))
    Submit(world);
  if (Input::GetKeyDown(Key::Escape) || PadButtonDown(GamepadButton::B)) Cancel(world);
  if (Input::gamepadConnected()) ScrollByStick(world, dt);
}

bool Navigation::focusVisible() { return S().visible && EventSystem::currentSelected() != nullptr; }
void Navigation::HideFocus() { S().visible = false; }
void Navigation::Reset() { S() = State{}; }

}  // namespace eng::ui
