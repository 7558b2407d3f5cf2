/*
 * Escapes text for use inside a JSON string, one byte at a time.
 */
#include "engine/core/json.h"

#include <cstdio>

namespace eng {

std::string JsonEscape(const std::string& s) {
  std::string o;
  o.reserve(s.size() + 2);
  // Taken as unsigned so that UTF-8 bytes above 0x7f do not turn negative and fall below 0x20;
  // they are copied unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '\n': o += "\\n"; break;
      case '\r': o += "\\r"; break;
      case '\t': o += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          o += buf;
        } else {
          o += static_cast<char>(c);
        }
    }
  }
  return o;
}

}  // namespace eng
