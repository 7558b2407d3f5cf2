/*
 * Checks both outputs of ModLog: the on-screen text with its colour tags, and the plain lines that
 * reach the file opened through eng::Log. The log text is shared by the whole process, so a test
 * clears it before writing and reads it back with Text(). Stderr output is switched off while
 * lines are written and on again afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "mods/mod_log.h"

TEST(ModLog, LinesAreAppendedInTheOnScreenFormat) {
  eng::Log::SetStderr(false);
  ModLog::Clear();
  // StartView itself writes the cyan "Log Start" line, which is why three Log calls give four
  // lines.
  ModLog::StartView();
  ModLog::Log("Load map mod from Maps/City", "yellow");
  ModLog::Log("Load xml error: bad");
  ModLog::Log("File not found: a.png", "red");
  eng::Log::SetStderr(true);
  EXPECT_EQ(ModLog::Text(),
            "-<color=cyan>Log Start</color>\n"
            "-<color=yellow>Load map mod from Maps/City</color>\n"
            "-Load xml error: bad\n"
            "-<color=red>File not found: a.png</color>\n");
  EXPECT_EQ(ModLog::RedLines(), 1);
}

// The log file is for reading in an editor: plain text, the colour turned into a level word, while the
// on-screen text keeps its colours.
TEST(ModLog, LogFileHoldsPlainLinesWithLevelWords) {
  // The level word is padded to eight columns: "ERROR" takes three spaces, "WARNING" one and
  // "INFO" four. In the last case the red tag sits inside the message, so it is stripped and the
  // level stays INFO.
  const struct {
    const char* color;  // nullptr: Log(s)
    const char* message;
    const char* fileLine;
  } cases[] = {
      {"red", "File not found: a.png", "ERROR   File not found: a.png"},
      {"orange", "The car has no driven wheels", "WARNING The car has no driven wheels"},
      {"yellow", "Load map mod from Maps/City", "INFO    Load map mod from Maps/City"},
      {"cyan", "Log Start", "INFO    Log Start"},
      {nullptr, "Load xml error: <color=red>bad</color>", "INFO    Load xml error: bad"},
  };
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "mod_log_levels.log";
  eng::Log::SetStderr(false);
  ASSERT_TRUE(eng::Log::OpenFile(file.string()));
  ModLog::Clear();
  for (const auto& c : cases) c.color ? ModLog::Log(c.message, c.color) : ModLog::Log(c.message);
  // Closed before reading back, so that no line is still waiting in a buffer.
  eng::Log::CloseFile();
  eng::Log::SetStderr(true);
  std::ifstream in(file);
  std::string line;
  for (const auto& c : cases) {
    ASSERT_TRUE(std::getline(in, line)) << c.message;
    EXPECT_EQ(line, c.fileLine);
  }
  EXPECT_FALSE(std::getline(in, line)) << line;
  EXPECT_NE(ModLog::Text().find("-<color=red>File not found: a.png</color>\n"), std::string::npos);
  std::filesystem::remove(file);
}

TEST(ModLog, ConcurrentWritersKeepWholeLines) {
  eng::Log::SetStderr(false);
  ModLog::Clear();
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([t] {
      for (int i = 0; i < 200; ++i) ModLog::Log("t" + std::to_string(t), "red");
    });
  for (auto& t : ts) t.join();
  eng::Log::SetStderr(true);
  const std::string text = ModLog::Text();
  size_t lines = 0, pos = 0;
  // From each line start the next newline is found, and the eight characters before it must be
  // "</color>". A line broken into by another thread would fail that or the total of 4 x 200 =
  // 800.
  while ((pos = text.find("-<color=red>t", pos)) != std::string::npos) {
    ++lines;
    const size_t end = text.find('\n', pos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text.substr(end - 8, 8), "</color>");
    pos = end;
  }
  EXPECT_EQ(lines, 800u);
  EXPECT_EQ(ModLog::RedLines(), 800);
}
