/*
 * Creates one icon per marked place at start, then repositions them and the player's arrow on the
 * picture each frame. Everything is placed through the minimap's scale and origin, so without a
 * minimap LateUpdate does nothing.
 */
#include "economy/minimap_points.h"

#include "economy/minimap.h"
#include "engine/core/world.h"
#include "player/cam_car.h"

void minimap_points::Start() {
  eng::World& w = *gameObject()->world();
  // Sized to the marks, so index i means the same place in both lists; a mark without a usable
  // template keeps an empty entry that LateUpdate skips.
  objicons.assign(pos.size(), {});
  for (size_t i = 0; i < pos.size() && i < numbicon.size(); ++i) {
    const int k = numbicon[i];
    if (k < 0 || k >= static_cast<int>(Icons.size()) || !Icons[k] || !father) continue;
    eng::GameObject* icon = w.Instantiate(Icons[k].get(), father->transform());
    icon->SetActive(true);
    objicons[i] = icon;
  }
  if (!Cam && baseskript) Cam = baseskript->gameObject();
}

void minimap_points::LateUpdate() {
  const minimap* m = baseskript.get();
  if (!m) return;
  const float s = m->Scale();
  const eng::Vec3 origin = m->IconOrigin();
  for (size_t i = 0; i < objicons.size(); ++i) {
    eng::GameObject* icon = objicons[i].get();
    const eng::GameObject* at = i < pos.size() ? pos[i].get() : nullptr;
    if (!icon || !at) continue;
    const bool shown = at->activeInHierarchy();
    if (icon->activeSelf() != shown) icon->SetActive(shown);
    if (auto* r = icon->GetComponent<eng::ui::RectTransform>()) r->anchoredPosition = m->ToMap(at->transform()->position(), origin);
    icon->transform()->SetLocalScale(iconsize / s);
  }
  if (!player_icon) return;
  // The car's heading: its followed object's forward, else the camera's.
  const eng::Transform* car = CamCar::Instance && CamCar::Instance->Car() ? CamCar::Instance->Car() : Cam ? Cam->transform() : nullptr;
  eng::Vec3 fwd = car ? car->forward() : eng::kForward;
  // Only the horizontal part counts, and a car pointing straight up or down falls back to 0.
  fwd.y = 0;
  const float heading = glm::length(fwd) > 1e-6f ? m->PictureAngle(fwd) : 0;
  // While closed the origin is this same position, so the arrow sits at the picture's zero.
  player_icon->anchoredPosition = m->ToMap(m->pos, origin);
  player_icon->transform()->SetLocalScale(iconsize / s);
  // The closed picture is already turned against the camera's heading, so on screen the arrow
  // shows the car's direction relative to the camera.
  player_icon->transform()->SetLocalRotation(eng::Euler(0, 0, heading));
}
