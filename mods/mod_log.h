// The mod log: how every mod reader reports progress and problems. Each message goes to the engine log
// as plain text ("red" lines as errors, "orange" ones as warnings, the rest as information) and is
// appended with its colour to the on-screen log text (shown by the UIDebugLog panel):
//   Log(s, color): "-<color=COLOR>s</color>\n"     Log(s): "-s\n"
// The text starts with "-<color=cyan>Log Start</color>\n" when the log view is created (StartView).
// Thread-safe: background loaders log while the main thread draws.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/log.h"

class ModLog {
 public:
  static void Log(const std::string& s, const std::string& color);
  static void Log(const std::string& s);
  // The engine log level a colour stands for.
  static eng::LogLevel LevelOf(const std::string& color);
  // A problem in a mod: Log(s, "red").
  static void Red(const std::string& s) { Log(s, "red"); }
  // On-screen log only (no engine log line), same formats: the UIDebugLog writers.
  static void WriteOnScreen(const std::string& s, const std::string& color);
  static void WriteOnScreen(const std::string& s);

  // The on-screen log text so far.
  static std::string Text();
  // Starts a fresh log text with the "Log Start" line.
  static void StartView();
  // Puts the "Log Start" line first unless it already is, keeping the lines logged so far.
  static void EnsureStarted();
  static void Clear();
  // Lines logged in red since the last Clear (the mod checker's failure test).
  static int RedLines();
  // Grows with every append, so a view redraws only when the text changed.
  static uint64_t Version();
};
