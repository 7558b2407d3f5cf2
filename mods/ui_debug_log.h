// The text side of the in-game log panel: the writers append to the mod log's on-screen text in its
// formats ("-<color=C>s</color>\n", "-s\n") without an engine log line. The panel that shows the text
// (UpdateTextOnGUI) belongs to the UI and reads ModLog::Text().
#pragma once

#include <string>

#include "mods/mod_log.h"

class UIDebugLog {
 public:
  static void WriteLine(const std::string& s, const std::string& color) { ModLog::WriteOnScreen(s, color); }
  static void WriteLine(const std::string& s) { ModLog::WriteOnScreen(s); }
  static void Clear() { ModLog::Clear(); }
  // Started when the panel is created: the "Log Start" line in cyan.
  static void Start() { ModLog::StartView(); }
  static std::string stringText() { return ModLog::Text(); }
};
