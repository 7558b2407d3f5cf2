// Opens a link in the user's browser through SDL (which starts the desktop's opener directly, never
// through a shell). Only http, https and mailto links are opened.
#pragma once

#include <string>

namespace eng {

// False when the link is refused (other scheme, control characters) or could not be handed over.
bool OpenURL(const std::string& url);
// Whether OpenURL would hand the link over.
bool IsOpenableURL(const std::string& url);

}  // namespace eng
