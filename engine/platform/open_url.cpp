/*
 * Filters a link by its characters and scheme, then hands it to SDL; a refusal and an SDL failure
 * are both logged and return false.
 */
#include "engine/platform/open_url.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace eng {

bool IsOpenableURL(const std::string& url) {
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
  for (const char* scheme : {"http://", "https://", "mailto:"}) {
    const std::string s(scheme);
    if (url.size() > s.size() && SDL_strncasecmp(url.c_str(), scheme, s.size()) == 0) return true;
  }
  return false;
}

bool OpenURL(const std::string& url) {
  if (!IsOpenableURL(url)) {
    Log::Warning("link not opened: " + url);
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("link not opened: " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace eng
