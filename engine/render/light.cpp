/*
 * Keeps one list of enabled lights, which sun() and Spots() search. It holds raw pointers, so
 * lights leave it on disable and again on destroy.
 */
#include "engine/render/light.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace eng {

namespace {
// Built on first use, so it doesn't depend on the order of static initialisation.
std::vector<Light*>& Lights() {
  static std::vector<Light*> v;
  return v;
}
void Unlist(Light* l) {
  auto& v = Lights();
  v.erase(std::remove(v.begin(), v.end(), l), v.end());
}
}  // namespace

void Light::OnEnable() {
  if (std::find(Lights().begin(), Lights().end(), this) == Lights().end()) Lights().push_back(this);
}
void Light::OnDisable() { Unlist(this); }
void Light::OnDestroy() { Unlist(this); }

Vec3 Light::direction() const { return glm::normalize(transform()->forward()); }

Light* Light::sun() {
  for (Light* l : Lights())
    if (l->type == LightType::Directional && l->isActiveAndEnabled()) return l;
  return nullptr;
}

int Light::Spots(const World* world, const Vec3& point, Light** out, int max) {
  // dist holds 8 entries, hence the cap; `out` needs room for the capped count.
  max = std::min(max, 8);
  if (max <= 0) return 0;
  float dist[8];
  int n = 0;
  for (Light* l : Lights()) {
    if (l->type != LightType::Spot || !l->isActiveAndEnabled() || l->intensity <= 0 || l->gameObject()->world() != world)
      continue;
    const float d = glm::length(l->transform()->position() - point);
    if (n == max && d >= dist[n - 1]) continue;
    // Sorted insertion, nearest first; when full the farthest falls off.
    int i = n < max ? n++ : n - 1;
    // With max 2 and distances 3 and 7 kept, a light at 5 replaces the 7; one at 9 was skipped
    // above.
    for (; i > 0 && dist[i - 1] > d; --i) {
      out[i] = out[i - 1];
      dist[i] = dist[i - 1];
    }
    out[i] = l;
    dist[i] = d;
  }
  return n;
}

}  // namespace eng
