/*
 * Keeps EnabledList<LensFlare> in step as flares are enabled and disabled.
 */
#include "engine/render/lens_flare.h"

#include "engine/render/enabled_list.h"

namespace eng {

void LensFlare::OnEnable() { EnabledList<LensFlare>::Add(this); }
void LensFlare::OnDisable() { EnabledList<LensFlare>::Remove(this); }

}  // namespace eng
