// JSON text helpers for the tools and the telemetry writer.
#pragma once

#include <string>

namespace eng {

// `s` escaped for the inside of a JSON string (quotes, backslashes, control characters).
std::string JsonEscape(const std::string& s);
// `s` as a JSON string literal, quotes included.
inline std::string JsonQuote(const std::string& s) { return "\"" + JsonEscape(s) + "\""; }

}  // namespace eng
