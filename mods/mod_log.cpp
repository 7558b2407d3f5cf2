#include "mods/mod_log.h"

#include <mutex>

#include "engine/core/log.h"

namespace {
std::mutex g_mutex;
std::string g_text;
int g_red = 0;
uint64_t g_version = 0;

void Append(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_text += line;
  ++g_version;
}
}  // namespace

void ModLog::Log(const std::string& s, const std::string& color) {
  const std::string tagged = "<color=" + color + ">" + s + "</color>";
  eng::Log::Write(color == "red" ? eng::LogLevel::Error : eng::LogLevel::Info, tagged);
  if (color == "red") {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_red;
  }
  Append("-" + tagged + "\n");
}

void ModLog::Log(const std::string& s) {
  eng::Log::Info(s);
  Append("-" + s + "\n");
}

void ModLog::WriteOnScreen(const std::string& s, const std::string& color) {
  if (color == "red") {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_red;
  }
  Append("-<color=" + color + ">" + s + "</color>\n");
}

void ModLog::WriteOnScreen(const std::string& s) { Append("-" + s + "\n"); }

std::string ModLog::Text() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_text;
}

namespace {
const char* const kStartLine = "-<color=cyan>Log Start</color>\n";
}

void ModLog::StartView() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_text = kStartLine;
  ++g_version;
}

void ModLog::EnsureStarted() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_text.rfind(kStartLine, 0) == 0) return;
  g_text = kStartLine + g_text;
  ++g_version;
}

void ModLog::Clear() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_text.clear();
  g_red = 0;
  ++g_version;
}

int ModLog::RedLines() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_red;
}

uint64_t ModLog::Version() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_version;
}
