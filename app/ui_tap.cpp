/*
 * Turns an element's name into a screen point where a press would really reach it. LocateUiTap
 * walks the nodes of every root canvas and puts each one of that name through a chain of checks,
 * ending with a raycast at the chosen point. A failed check only notes its reason and moves on, so
 * a blocked element does not hide a usable namesake later in the order.
 */
#include "app/ui_tap.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace app {

namespace {

// A Selectable decides alone: when it is disabled or not interactable the answer is false, even if
// the object also has an EventTrigger.
bool TakesPresses(eng::GameObject* go) {
  if (auto* s = go->GetComponent<eng::ui::Selectable>()) return s->enabled() && s->interactable;
  return go->GetComponent<eng::ui::EventTrigger>() != nullptr;
}

// The raycast may return a child of the target, so the search climbs from the hit through its
// parents. A null hit gives false.
bool IsSelfOrAbove(const eng::GameObject* hit, const eng::GameObject* target) {
  for (const eng::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == target) return true;
  return false;
}

}  // namespace

bool LocateUiTap(eng::World& world, const std::string& name, eng::Vec2 at, bool forTyping, eng::Vec2& screen,
                 std::string& why) {
  bool seen = false;
  for (eng::ui::Canvas* canvas : eng::ui::Canvas::RootCanvases(world)) {
    for (const eng::ui::Canvas::Node& n : canvas->BuildNodes()) {
      eng::GameObject* go = n.rect->gameObject();
      if (go->name() != name) continue;
      seen = true;
      if (!TakesPresses(go)) {
        why = "takes no presses";
        continue;
      }
      const eng::Vec2 local = n.ctx.rect.min() + at * n.ctx.rect.size();
      // Just inside the edges, so 0 and 1 still hit the element.
      const eng::Vec2 inset = glm::clamp(local, n.ctx.rect.min() + 0.5f, n.ctx.rect.max() - 0.5f);
      const eng::Vec2 centre(n.ctx.toScreen * eng::Vec3(inset, 1.0f));
      const bool onScreen = centre.x >= 0 && centre.y >= 0 && centre.x < eng::Input::screenWidth() &&
                            centre.y < eng::Input::screenHeight();
      if (!onScreen || (n.ctx.clipped && !n.ctx.clip.Contains(centre))) {
        why = "the point is off the screen or clipped";
        continue;
      }
      eng::GameObject* hit = eng::ui::Canvas::RaycastAll(world, centre);
      if (!IsSelfOrAbove(hit, go)) {
        why = "covered by " + (hit ? "'" + hit->name() + "'" : std::string("nothing that takes the press"));
        continue;
      }
      // Reached only after the other checks have passed, so a rejected field keeps its text.
      if (forTyping) {
        auto* field = go->GetComponent<eng::ui::InputField>();
        if (!field) {
          why = "is not a text field";
          continue;
        }
        field->SetText("");
      }
      screen = centre;
      return true;
    }
  }
  // If the name was seen, `why` keeps the reason of the last rejected element.
  if (!seen) why = "no active element of that name";
  return false;
}

}  // namespace app
