/*
 * Turns a tree of UI objects into a flat list of nodes, then draws or hit tests from that list.
 * Walk visits parents before children and hands down matrix, rectangle and clip. Nodes are rebuilt
 * for each call, so drawing and picking both see the tree as it is at that moment. Canvases are
 * sorted once more by sortingOrder, with drawing going forwards and picking backwards. The
 * collected draw list is a single static object reused between frames.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/component_index.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/navigation.h"
#include "engine/ui/rect_transform.h"

namespace eng::ui {

namespace {

void Walk(Transform* t, const Mat3& parentM, const Rect& parentRect, bool clipped, const Rect& clip, bool isRoot,
          std::vector<Canvas::Node>& out) {
  GameObject* go = t->gameObject();
  if (!go->activeSelf()) return;
  RectTransform* rt = go->GetComponent<RectTransform>();
  // An object without a RectTransform ends the walk here, so its children are left out too.
  if (!rt) return;
  Canvas::Node n;
  n.rect = rt;
  // The root takes the screen rectangle as it is; its own RectTransform placement is not used.
  if (isRoot) {
    n.ctx.toScreen = Mat3(1.0f);
    n.ctx.rect = parentRect;
  } else {
    n.ctx.toScreen = parentM * rt->localMatrix(parentRect);
    n.ctx.rect = rt->RectIn(parentRect);
  }
  n.ctx.clipped = clipped;
  n.ctx.clip = clip;
  for (Graphic* g : go->GetComponents<Graphic>())
    if (g->enabled()) {
      n.graphic = g;
      break;
    }
  // Pushed before the children are visited, which puts a parent beneath them. Its own mask isn't
  // applied to it, since n.ctx took the inherited clip.
  out.push_back(n);

  bool childClipped = clipped;
  Rect childClip = clip;
  if (RectMask2D* m = go->GetComponent<RectMask2D>(); m && m->enabled()) {
    const Rect own = Bounds(n.ctx.toScreen, n.ctx.rect);
    // Nested masks can only narrow the area: a clip spanning x 0 to 100 and a mask spanning 50 to
    // 200 leave 50 to 100.
    childClip = clipped ? Rect::Intersect(clip, own) : own;
    childClipped = true;
  }
  // Copy: nothing here should change the tree, but a graphic's owner may be reparented by game code later.
  const std::vector<Transform*> kids = t->children();
  for (Transform* c : kids) Walk(c, n.ctx.toScreen, n.ctx.rect, childClipped, childClip, false, out);
}

}  // namespace

void Canvas::Awake() {
  ComponentIndex<Canvas>::Add(this);
  // Walk drops an object without a RectTransform, so a canvas lacking one would produce no nodes.
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  EventSystem::InstallHooks();
}

void Canvas::OnDestroy() { ComponentIndex<Canvas>::Remove(this); }

Vec2 Canvas::screenSize() const {
  return {static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight())};
}

std::vector<Canvas::Node> Canvas::BuildNodes() const {
  std::vector<Node> out;
  // Walk tests activeSelf alone, so inactive ancestors of this canvas have to be caught here.
  if (!gameObject()->activeInHierarchy()) return out;
  const Vec2 s = screenSize();
  Walk(transform(), Mat3(1.0f), Rect{0, 0, s.x, s.y}, false, Rect{}, true, out);
  return out;
}

namespace {

// The keyboard and controller focus: a frame around the focused element, over its label.
void FocusFrame(const DrawContext& ctx) {
  constexpr float kWidth = 6, kGap = 4;
  const Color32 c = Color32::From(Navigation::focusColor);
  const Rect r = ctx.rect;
  // The frame lies outside the element: for a 100 by 40 rectangle at the origin it starts at (-10,
  // -10) and measures 120 by 60.
  const float x0 = r.x - kGap - kWidth, y0 = r.y - kGap - kWidth;
  const float w = r.width + 2 * (kGap + kWidth), h = r.height + 2 * (kGap + kWidth);
  const Vec4 uv(0, 0, 1, 1);
  for (const Rect& edge : {Rect{x0, y0, w, kWidth}, Rect{x0, y0 + h - kWidth, w, kWidth}, Rect{x0, y0, kWidth, h},
                           Rect{x0 + w - kWidth, y0, kWidth, h}})
    ctx.Quad(edge, uv, c, nullptr);
}

}  // namespace

void Canvas::Populate(DrawList2D& out) const {
  const GameObject* focused = Navigation::focusVisible() ? EventSystem::currentSelected() : nullptr;
  // Points into nodes, so that vector must not grow or be reordered before the frame is drawn.
  const DrawContext* focus = nullptr;
  std::vector<Node> nodes = BuildNodes();
  for (Node& n : nodes) {
    n.ctx.out = &out;
    if (n.rect->gameObject() == focused) focus = &n.ctx;
    if (n.graphic) n.graphic->Populate(n.ctx);
  }
  // Drawn after the canvas's other nodes so that later siblings don't cover it; a canvas with a
  // higher order still can.
  if (focus) FocusFrame(*focus);
}

GameObject* Canvas::Raycast(Vec2 screen) const {
  const std::vector<Node> nodes = BuildNodes();
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    const Node& n = *it;
    if (!n.graphic || !n.graphic->raycastTarget) continue;
    // The clip is in screen space and is tested directly, while the rectangle is in the element's
    // own space and needs the point mapped back through the inverse matrix.
    if (n.ctx.clipped && !n.ctx.clip.Contains(screen)) continue;
    const Mat3 inv = glm::inverse(n.ctx.toScreen);
    if (n.ctx.rect.Contains(Apply(inv, screen))) return n.rect->gameObject();
  }
  return nullptr;
}

std::vector<Canvas*> Canvas::RootCanvases(World& world) {
  std::vector<Canvas*> out;
  ComponentIndex<Canvas>::ForEachActive(world, [&](Canvas* c) {
    if (c->enabled() && !c->transform()->parent()) out.push_back(c);
  });
  // The stable sort keeps canvases of equal order in index order, so drawing and picking agree on
  // which one is on top.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

GameObject* Canvas::RaycastAll(World& world, Vec2 screen) {
  const std::vector<Canvas*> cs = RootCanvases(world);
  for (auto it = cs.rbegin(); it != cs.rend(); ++it)
    if (GameObject* g = (*it)->Raycast(screen)) return g;
  return nullptr;
}

void Canvas::Populate(World& world, DrawList2D& out) {
  for (Canvas* c : RootCanvases(world)) c->Populate(out);
}

namespace {
DrawList2D& FrameList() {
  static DrawList2D list;
  return list;
}
}  // namespace

const DrawList2D& Canvas::CollectDrawList() {
  DrawList2D& list = FrameList();
  list.Clear();
  if (World* w = World::Current()) Populate(*w, list);
  return list;
}

void Canvas::ReleaseResources() {
  // Empties the list but keeps the object, so a reference from CollectDrawList stays valid.
  FrameList().Clear();
  Font::ReleaseDefault();
}

}  // namespace eng::ui
