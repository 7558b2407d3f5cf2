// Locale-independent number parsing: "." is always the decimal point, surrounding white space is
// accepted, anything else left over fails. Flags: mod files turn a flag on only for the exact text
// "true"; frame files turn it off only for the exact text "false".
#pragma once

#include <string>
#include <string_view>

namespace eng {

bool ParseFloat(std::string_view s, float& out);
bool ParseDouble(std::string_view s, double& out);
bool ParseInt(std::string_view s, int& out);
bool ParseLong(std::string_view s, long long& out);
inline bool ParseFlagExactTrue(std::string_view s) { return s == "true"; }
inline bool ParseFlagUnlessFalse(std::string_view s) { return s != "false"; }
// Shortest text that reads back to the same float, with "." as decimal point.
std::string FormatFloat(float v);
std::string FormatDouble(double v);

}  // namespace eng
