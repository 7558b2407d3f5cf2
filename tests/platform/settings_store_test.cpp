/*
 * Saves settings and reads them back through a second store on the same path, so the checked
 * values come from the disk and not from memory. The file is a header line followed by lines of
 * type, key and value parted by tabs. A wrong header makes Load fail, while a bad line is only
 * skipped. Further tests cut a save short in a child process and check that unreadable files are
 * kept aside. Logging to stderr is a shared switch, so tests that turn it off turn it on again.
 */
#include "engine/platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "tests/support/temp_dir.h"

TEST(SettingsStore, ValuesSurviveSaveAndLoadWithTheirTypes) {
  TempDir d;
  eng::SettingsStore s(d / "settings.txt");
  ASSERT_TRUE(s.Load());  // no file yet: empty
  EXPECT_FALSE(s.HasKey("saved_player_folder_uri"));
  s.SetString("saved_player_folder_uri", "content://x/tree/a%2Fb");
  // Tabs, line breaks and backslashes would break up the file's lines if they were written
  // unescaped, in keys as well as in values.
  s.SetString("odd key\twith\ttabs\\", "line1\nline2\r\\end\t");
  s.SetInt("count", -42);
  s.SetFloat("volume", 0.3f);
  s.SetString("empty", "");
  ASSERT_TRUE(s.Save());

  eng::SettingsStore r(d / "settings.txt");
  ASSERT_TRUE(r.Load());
  EXPECT_EQ(r.GetString("saved_player_folder_uri"), "content://x/tree/a%2Fb");
  EXPECT_EQ(r.GetString("odd key\twith\ttabs\\"), "line1\nline2\r\\end\t");
  EXPECT_EQ(r.GetInt("count"), -42);
  EXPECT_FLOAT_EQ(r.GetFloat("volume"), 0.3f);
  EXPECT_TRUE(r.HasKey("empty"));
  // A key read as another type than stored, or absent, yields the default.
  EXPECT_EQ(r.GetInt("volume", 7), 7);
  EXPECT_EQ(r.GetString("count", "d"), "d");
  EXPECT_FLOAT_EQ(r.GetFloat("nothing", 1.5f), 1.5f);

  r.DeleteKey("count");
  // The deletion reaches the file only with this save.
  ASSERT_TRUE(r.Save());
  eng::SettingsStore t(d / "settings.txt");
  t.Load();
  EXPECT_FALSE(t.HasKey("count"));
  EXPECT_TRUE(t.HasKey("volume"));
}

TEST(SettingsStore, ForeignOrDamagedLinesAreSkipped) {
  TempDir d;
  eng::Log::SetStderr(false);
  d.Write("a.txt", "not a settings file\ns\tk\tv\n");
  eng::SettingsStore a(d / "a.txt");
  EXPECT_FALSE(a.Load());
  EXPECT_FALSE(a.HasKey("k"));
  // Between good lines stand an unknown type, a line without a value and an unknown escape. The
  // last good line shows that reading goes on after them.
  d.Write("b.txt", "softcar-settings 1\ns\tgood\tyes\nx\tbad\ttype\ni\tnotab\ns\tesc\tbad\\q\ni\tnum\t12\n");
  eng::SettingsStore b(d / "b.txt");
  EXPECT_TRUE(b.Load());
  eng::Log::SetStderr(true);
  EXPECT_EQ(b.GetString("good"), "yes");
  EXPECT_EQ(b.GetInt("num"), 12);
  EXPECT_FALSE(b.HasKey("bad"));
  EXPECT_FALSE(b.HasKey("esc"));
}

TEST(SettingsStore, CrashDuringSaveKeepsThePreviousFile) {
  TempDir d;
  {
    eng::SettingsStore s(d / "settings.txt");
    s.SetString("saved_player_folder_uri", "content://old");
    s.SetInt("n", 1);
    ASSERT_TRUE(s.Save());
  }
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    eng::SettingsStore s(d / "settings.txt");
    s.Load();
    s.SetString("saved_player_folder_uri", std::string(10000, 'n'));
    s.SetInt("n", 2);
    // Set in the child only, so the parent's later saves run normally. It ends the process in the
    // middle of the write.
    eng::SetAtomicWriteFaultForTesting([](const std::string&) { _exit(3); });
    s.Save();
    // _exit skips destructors and exit handlers, which belong to the parent's test run.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Status 0 would mean that the save ended without reaching the fault, and the checks below would
  // prove nothing.
  ASSERT_EQ(WEXITSTATUS(status), 3);

  eng::SettingsStore r(d / "settings.txt");
  ASSERT_TRUE(r.Load());
  EXPECT_EQ(r.GetString("saved_player_folder_uri"), "content://old");
  EXPECT_EQ(r.GetInt("n"), 1);
  // The half-written temporary file does not stop the next save.
  r.SetInt("n", 3);
  ASSERT_TRUE(r.Save());
  eng::SettingsStore t(d / "settings.txt");
  t.Load();
  EXPECT_EQ(t.GetInt("n"), 3);
}

TEST(SettingsStore, CrLfLinesAreReadAndUnreadFilesAreKeptAside) {
  TempDir d;
  eng::Log::SetStderr(false);
  d.Write("crlf.txt", "softcar-settings 1\r\ns\tsaved_player_folder_uri\tcontent://a\r\ni\tn\t5\r\n");
  eng::SettingsStore crlf(d / "crlf.txt");
  EXPECT_TRUE(crlf.Load());
  // The carriage return must be dropped with the line end, or it would become part of the value.
  EXPECT_EQ(crlf.GetString("saved_player_folder_uri"), "content://a");
  EXPECT_EQ(crlf.GetInt("n"), 5);

  // A save after a load that could not read the file whole keeps the old file under another name.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"foreign", "not a settings file\ns\tk\tv\n"},
      {"damaged line", "softcar-settings 1\ns\tgood\tyes\nx\tbad\n"},
  };
  for (const auto& c : cases) {
    TempDir e;
    e.Write("settings.txt", c.text);
    // The first name for the kept file is already taken, so the save has to move on to the one
    // ending in ".1" without overwriting it.
    e.Write("settings.txt.unreadable", "an earlier one");
    eng::SettingsStore s(e / "settings.txt");
    // The result is not checked because it differs: a foreign file fails to load, a damaged line
    // does not. Both must lead to a kept copy.
    s.Load();
    s.SetInt("n", 1);
    ASSERT_TRUE(s.Save()) << c.what;
    EXPECT_EQ(e.Read("settings.txt.unreadable.1"), c.text) << c.what;
    EXPECT_EQ(e.Read("settings.txt.unreadable"), "an earlier one") << c.what;
    ASSERT_TRUE(s.Save());  // only the first save keeps the file aside
    // The three are the new settings, the earlier kept file and the one kept by the first save.
    EXPECT_EQ(e.Count(), 3u) << c.what;
    eng::SettingsStore r(e / "settings.txt");
    EXPECT_TRUE(r.Load());
    EXPECT_EQ(r.GetInt("n"), 1);
  }
  eng::Log::SetStderr(true);
}
