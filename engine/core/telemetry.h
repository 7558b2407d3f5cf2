// Telemetry: components publish named figures during the frame; every N frames the runtime writes one
// JSON object per line with "t", "frame", "fps" and the figures published so far.
#pragma once

#include <cstdio>
#include <map>
#include <string>

namespace eng {

class Telemetry {
 public:
  static bool Open(const std::string& path, int everyNFrames);
  static void Close();
  static bool enabled();
  // Timing figures (wall time) are written only when profiling is on, so plain runs stay repeatable.
  static void SetProfiling(bool on);
  static bool profiling();

  static void Set(const std::string& key, double v);
  static void Set(const std::string& key, const std::string& v);
  static void SetBool(const std::string& key, bool v);
  // Array of numbers, written as [a,b,c].
  static void Set(const std::string& key, float x, float y, float z);

  // Forgets the figures published so far (a new scene publishes its own).
  static void ClearFigures();
  // Called by the runtime at the end of each frame; writes a line on every N-th frame.
  static void EndFrame(double t, long frame, double fps);

 private:
  static std::map<std::string, std::string>& Values();
};

}  // namespace eng
