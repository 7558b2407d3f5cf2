#include "engine/render/light.h"

#include <algorithm>
#include <vector>

#include "engine/core/transform.h"

namespace eng {

namespace {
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
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

}  // namespace eng
