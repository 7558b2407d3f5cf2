#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace eng {

namespace {
std::mutex g_mutex;
FILE* g_file = nullptr;
bool g_stderr = true;
}  // namespace

void Log::Write(LogLevel level, const std::string& s) {
  // A level word on every line, padded so the messages line up and a reader can grep by level.
  const char* prefix = level == LogLevel::Error ? "ERROR   " : level == LogLevel::Warning ? "WARNING " : "INFO    ";
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_stderr) std::fprintf(stderr, "%s%s\n", prefix, s.c_str());
  if (g_file) {
    std::fprintf(g_file, "%s%s\n", prefix, s.c_str());
    std::fflush(g_file);
  }
}

bool Log::OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
  return path.empty() || g_file != nullptr;
}

void Log::CloseFile() { OpenFile(""); }

void Log::SetStderr(bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_stderr = on;
}

}  // namespace eng
