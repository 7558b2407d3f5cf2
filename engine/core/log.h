// Engine log: every line goes to stderr and, once a file is opened, to the log file, as plain text after
// its level word ("INFO", "WARNING", "ERROR"). Thread-safe.
// Sinks let other parts (the on-screen log) see lines as they are written.
#pragma once

#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(const std::string& s) { Write(LogLevel::Info, s); }
  static void Warning(const std::string& s) { Write(LogLevel::Warning, s); }
  static void Error(const std::string& s) { Write(LogLevel::Error, s); }
  static void Write(LogLevel level, const std::string& s);

  // Opens (truncates) the log file; an empty path closes it. Returns false when it cannot be opened.
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  // Silences stderr (tests and tools that print their own output).
  static void SetStderr(bool on);
};

}  // namespace eng
