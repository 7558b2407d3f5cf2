/*
 * Turns a frame's touches into press, drag, release and click calls on components found by walking
 * up from the raycast hit. Process feeds each touch through Down, Move and Up, which share one
 * State with a Finger per id; the wheel, collected text and editing keys follow, and Navigation
 * runs last. The hook feeds text before Process and switches the platform's text input after it,
 * so a selection change counts in the same frame.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <map>

#include "engine/core/frame_loop.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/navigation.h"

namespace eng::ui {

namespace {

// Targets are picked once in Down and kept until Up, so sliding onto another button does not hand
// it the press. Move clears press early when a drag takes over.
struct Finger {
  Handle<GameObject> press;  // receives up (and click)
  Handle<GameObject> drag;
  Vec2 pressPos{0, 0};
  Vec2 lastPos{0, 0};
  bool dragging = false;
  bool overUi = false;
};

struct State {
  std::map<int, Finger> fingers;
  Handle<GameObject> selected;
  bool hooked = false;
  bool hoverFed = false;
  Vec2 hover{0, 0};
  std::string text;
};

State& S() {
  static State s;
  return s;
}

// First active, enabled component implementing T on `go` or its parents; sets `owner` to its object.
template <class T>
T* FindUp(GameObject* go, GameObject** owner = nullptr) {
  for (; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr) {
    for (const auto& c : go->components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->isActiveAndEnabled()) {
        if (owner) *owner = go;
        return t;
      }
  }
  return nullptr;
}

template <class T>
T* On(GameObject* go) {
  if (!go) return nullptr;
  for (const auto& c : go->components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && c->isActiveAndEnabled()) return t;
  return nullptr;
}

PointerEventData Event(int id, const Finger& f, Vec2 pos) {
  PointerEventData e;
  e.fingerId = id;
  e.position = pos;
  // Relative to lastPos, so Move may store the new position only after its events are sent.
  e.delta = pos - f.lastPos;
  e.pressPosition = f.pressPos;
  return e;
}

void Select(GameObject* go) {
  State& s = S();
  if (s.selected.get() == go) return;
  GameObject* old = s.selected.get();
  // Stored before the callbacks, so they already see the new selection and a nested call for the
  // same object returns at once.
  s.selected = go;
  if (auto* h = On<ISelectHandler>(old)) h->OnDeselect();
  if (auto* h = On<ISelectHandler>(go)) h->OnSelect();
}

void Down(World& world, int id, Vec2 pos) {
  State& s = S();
  Finger f;
  f.pressPos = f.lastPos = pos;
  GameObject* hit = Canvas::RaycastAll(world, pos);
  f.overUi = hit != nullptr;
  Navigation::HideFocus();
  GameObject* pressObj = nullptr;
  // An object that handles clicks but not downs must still become the press target, because Up
  // clicks nothing else.
  if (!FindUp<IPointerDownHandler>(hit, &pressObj)) FindUp<IPointerClickHandler>(hit, &pressObj);
  GameObject* dragObj = nullptr;
  FindUp<IDragHandler>(hit, &dragObj);
  f.press = pressObj;
  f.drag = dragObj;
  GameObject* selObj = nullptr;
  FindUp<ISelectHandler>(hit, &selObj);
  // A press on nothing selectable passes null, which clears the selection and so ends a text edit.
  Select(selObj);
  s.fingers[id] = f;
  // Handlers may destroy objects: go through the handles from here on.
  if (auto* h = On<IPointerDownHandler>(f.press.get())) h->OnPointerDown(Event(id, f, pos));
}

void Move(int id, Vec2 pos) {
  auto it = S().fingers.find(id);
  if (it == S().fingers.end()) return;
  Finger& f = it->second;
  if (pos == f.lastPos) return;
  // Measured from the press point, not per step: with a threshold of 10 and a press at (100, 100),
  // (106, 100) stays a press and (106, 108), exactly 10 away, starts the drag.
  if (!f.dragging && f.drag && glm::length(pos - f.pressPos) >= EventSystem::dragThreshold) {
    f.dragging = true;
    if (auto* h = On<IDragHandler>(f.drag.get())) h->OnBeginDrag(Event(id, f, pos));
    if (f.press.get() != f.drag.get()) {
      if (auto* h = On<IPointerUpHandler>(f.press.get())) h->OnPointerUp(Event(id, f, pos));
      // With press cleared, Up sends neither a second release nor a click.
      f.press.reset();
    }
  }
  if (f.dragging)
    if (auto* h = On<IDragHandler>(f.drag.get())) h->OnDrag(Event(id, f, pos));
  f.lastPos = pos;
}

void Up(World& world, int id, Vec2 pos, bool canceled) {
  auto it = S().fingers.find(id);
  if (it == S().fingers.end()) return;
  Finger f = it->second;
  // Removed before the handlers run, so they find this finger already released; the copy keeps its
  // targets.
  S().fingers.erase(it);
  const PointerEventData e = Event(id, f, pos);
  if (auto* h = On<IPointerUpHandler>(f.press.get())) h->OnPointerUp(e);
  if (!canceled && f.press) {
    GameObject* clickObj = nullptr;
    FindUp<IPointerClickHandler>(Canvas::RaycastAll(world, pos), &clickObj);
    if (clickObj && clickObj == f.press.get())
      if (auto* h = On<IPointerClickHandler>(clickObj)) h->OnPointerClick(e);
  }
  if (f.dragging)
    if (auto* h = On<IDragHandler>(f.drag.get())) h->OnEndDrag(e);
}

}  // namespace

void EventSystem::InstallHooks() {
  State& s = S();
  if (s.hooked) return;
  s.hooked = true;
  FrameLoop::Instance().AddHook(FrameStage::BeforeUpdate, [] {
    // Text typed in the window this frame goes to the selected field; the window's text events are
    // on only while a field wants them (a phone shows its keyboard then).
    if (!Input::textInput().empty()) FeedText(Input::textInput());
    if (World* w = World::Current()) Process(*w);
    if (textInputActive() != Input::textInputActive()) {
      if (textInputActive()) Input::StartTextInput();
      else Input::StopTextInput();
    }
  });
}

void EventSystem::Process(World& world) {
  State& s = S();
  const std::vector<Touch> touches = Input::touches();
  for (const Touch& t : touches) {
    const bool known = s.fingers.count(t.fingerId) != 0;
    switch (t.phase) {
      case TouchPhase::Began:
        if (known) Up(world, t.fingerId, t.position, true);
        Down(world, t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (!known) Down(world, t.fingerId, t.position);
        Move(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // A tap between two frames arrives already ended.
        if (!known) Down(world, t.fingerId, t.position);
        // May still start a drag, and it leaves lastPos at this position, so the event Up builds
        // has a zero delta.
        Move(t.fingerId, t.position);
        Up(world, t.fingerId, t.position, t.phase == TouchPhase::Canceled);
        break;
    }
    if (!s.hoverFed) s.hover = t.position;
  }
  // Fingers that vanished without an end are cancelled.
  std::vector<int> lost;
  // Collected first because Up erases from the map being walked.
  for (const auto& [id, f] : s.fingers)
    if (std::none_of(touches.begin(), touches.end(), [id = id](const Touch& t) { return t.fingerId == id; }))
      lost.push_back(id);
  for (int id : lost) Up(world, id, s.fingers[id].lastPos, true);

  const Vec2 wheel = Input::mouseScrollDelta();
  if (wheel != Vec2(0, 0))
    if (auto* h = FindUp<IScrollHandler>(Canvas::RaycastAll(world, s.hover))) h->OnScroll(wheel);

  // Read before the keys are delivered: Return may end the edit and deselect the field, and
  // Navigation would then take the same Return as a submit.
  const bool typing = On<ITextInputHandler>(s.selected.get()) != nullptr;
  if (auto* h = On<ITextInputHandler>(s.selected.get())) {
    if (!s.text.empty()) h->OnTextInput(s.text);
    for (Key k : {Key::Backspace, Key::Delete, Key::Return, Key::KeypadEnter, Key::Escape})
      if (Input::GetKeyDown(k)) h->OnEditKey(k);
  }
  Navigation::Process(world, Time::unscaledDeltaTime, typing);
  // Text that no field took is dropped too, so it cannot turn up in a field selected later.
  s.text.clear();
}

void EventSystem::Reset() {
  // hooked stays set, since the frame hook remains installed and must not be added twice.
  State& s = S();
  s.fingers.clear();
  s.selected.reset();
  s.hoverFed = false;
  s.text.clear();
  Navigation::Reset();
}

GameObject* EventSystem::currentSelected() { return S().selected.get(); }
void EventSystem::SetSelected(GameObject* go) { Select(go); }

bool EventSystem::IsPointerOverGameObject(int fingerId) {
  for (const auto& [id, f] : S().fingers)
    if ((fingerId < 0 || id == fingerId) && f.overUi) return true;
  return false;
}

void EventSystem::FeedPointerPosition(Vec2 screen) {
  S().hover = screen;
  S().hoverFed = true;
}

void EventSystem::FeedText(const std::string& utf8) { S().text += utf8; }

bool EventSystem::textInputActive() { return On<ITextInputHandler>(S().selected.get()) != nullptr; }

}  // namespace eng::ui
