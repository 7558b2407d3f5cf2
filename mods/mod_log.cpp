/*
 * Collects log lines from several threads into one text, with a red-line count and a version
 * number, all guarded by one mutex. Log also writes to the engine log, with the markup stripped,
 * while WriteOnScreen touches only the text. Each change of the text raises the version, which
 * views can compare.
 */
#include "mods/mod_log.h"

#include <mutex>

#include "engine/core/log.h"
#include "engine/ui/rich_text.h"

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

eng::LogLevel ModLog::LevelOf(const std::string& color) {
  if (color == "red") return eng::LogLevel::Error;
  if (color == "orange") return eng::LogLevel::Warning;
  return eng::LogLevel::Info;
}

void ModLog::Log(const std::string& s, const std::string& color) {
  const std::string tagged = "<color=" + color + ">" + s + "</color>";
  // The log file is read in a text editor: the colour becomes the line's level word.
  eng::Log::Write(LevelOf(color), eng::ui::StripRichText(s));
  if (color == "red") {
    // The inner scope frees the mutex before Append locks it again; std::mutex is not recursive,
    // so holding it would deadlock.
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_red;
  }
  Append("-" + tagged + "\n");
}

void ModLog::Log(const std::string& s) {
  eng::Log::Info(eng::ui::StripRichText(s));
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

// Replaces the text but keeps the red count, which Clear resets.
void ModLog::StartView() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_text = kStartLine;
  ++g_version;
}

void ModLog::EnsureStarted() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Searching backwards from position 0 can match only there, so this is a starts-with test.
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
