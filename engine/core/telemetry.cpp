/*
 * Collects named figures as ready-made JSON text and writes them out as one object per sampled
 * frame. The setters store into the map behind Values() while a file is open, and EndFrame joins
 * that map into a line. Values stay after a write, so a figure not set again repeats its last
 * value.
 */
#include "engine/core/telemetry.h"

#include <cmath>

#include "engine/core/json.h"
#include "engine/core/number_parse.h"

namespace eng {

namespace {
FILE* g_file = nullptr;
int g_every = 1;

// JSON has no NaN or infinity; null keeps the line parseable.
std::string Num(double v) { return std::isfinite(v) ? FormatDouble(v) : std::string("null"); }
}  // namespace

std::map<std::string, std::string>& Telemetry::Values() {
  static std::map<std::string, std::string> v;
  return v;
}

bool Telemetry::Open(const std::string& path, int everyNFrames) {
  Close();
  g_file = std::fopen(path.c_str(), "w");
  // An interval of 0 would make EndFrame's remainder divide by zero.
  g_every = everyNFrames > 0 ? everyNFrames : 1;
  return g_file != nullptr;
}

void Telemetry::Close() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
  Values().clear();
}

bool Telemetry::enabled() { return g_file != nullptr; }

namespace {
bool g_profiling = false;
}
void Telemetry::SetProfiling(bool on) { g_profiling = on; }
bool Telemetry::profiling() { return g_file != nullptr && g_profiling; }

void Telemetry::Set(const std::string& key, double v) { if (g_file) Values()[key] = Num(v); }
void Telemetry::Set(const std::string& key, const std::string& v) { if (g_file) Values()[key] = "\"" + JsonEscape(v) + "\""; }
void Telemetry::SetBool(const std::string& key, bool v) { if (g_file) Values()[key] = v ? "true" : "false"; }
void Telemetry::Set(const std::string& key, float x, float y, float z) {
  if (g_file) Values()[key] = "[" + Num(x) + "," + Num(y) + "," + Num(z) + "]";
}

void Telemetry::ClearFigures() { Values().clear(); }

void Telemetry::EndFrame(double t, long frame, double fps) {
  // With g_every at 3, frames 0, 3 and 6 are written.
  if (!g_file || frame % g_every != 0) return;
  std::string line = "{\"t\":" + Num(t) + ",\"frame\":" + std::to_string(frame) + ",\"fps\":" + Num(fps);
  for (const auto& [k, v] : Values()) line += ",\"" + JsonEscape(k) + "\":" + v;
  line += "}\n";
  std::fputs(line.c_str(), g_file);
  // Flushed per line so that finished lines outlive a crash.
  std::fflush(g_file);
}

}  // namespace eng
