// Fields of one telemetry line (a flat JSON object) by key.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

// The number after "key":, or NAN.
inline double TelemetryNumber(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return NAN;
  return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

// The three numbers of "key":[x,y,z]; false when absent.
inline bool TelemetryVector(const std::string& line, const std::string& key, double out[3]) {
  const size_t at = line.find("\"" + key + "\":[");
  return at != std::string::npos && std::sscanf(line.c_str() + at + key.size() + 4, "%lf,%lf,%lf", &out[0], &out[1], &out[2]) == 3;
}

}  // namespace testsupport
