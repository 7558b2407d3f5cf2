// The progress file on disk: a fresh installation, files of the wrong length, saving the 19 lines,
// a folder that cannot be written, and a process killed while it saves.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "economy/money.h"
#include "economy/progress_file.h"
#include "economy/save_progress.h"
#include "engine/core/world.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"

namespace fs = std::filesystem;

namespace {

// Points the data folder at a temporary one for each test, so saving never touches the folder that
// was set before, and puts the old path back afterwards.
struct SaveProgress : ::testing::Test {
  fs::path dir;
  std::string saved;
  void SetUp() override {
    saved = eng::Paths::dataDir();
    // The process id keeps test processes running side by side out of each other's folder.
    dir = fs::temp_directory_path() / ("softcar-progress-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Paths::SetDataDir(dir.string());
  }
  void TearDown() override {
    // One test takes away the write permission, without which the folder's entries could not be
    // deleted.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
    eng::Paths::SetDataDir(saved);
  }
  // The read's result is ignored: text starts empty, so a missing file fails the comparisons that
  // follow.
  std::string File() const {
    std::string s;
    eng::ReadFileBytes(save_progress::FilePath(), s);
    return s;
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next call reads it.
  void Write(const std::string& s) const { std::ofstream(save_progress::FilePath()) << s; }
};

}  // namespace

TEST_F(SaveProgress, FreshInstallStartsWithThirtyThousandAndNoOrder) {
  eng::World w;
  eng::World::SetCurrent(&w);
  eng::GameObject* cam = w.CreateObject("cam");
  cam->AddComponent<save_progress>();
  auto* money = cam->AddComponent<Money>();
  // No file was written beforehand; the components' own start-up must create it and hand the
  // balance to Money.
  w.RunUpdate();
  EXPECT_EQ(File(), FormatNewGameProgress());
  EXPECT_EQ(money->klvmoney, 30000);
  EXPECT_FALSE(save_progress::EstZakaz);
  EXPECT_EQ(save_progress::me, cam);
}

TEST_F(SaveProgress, AFileOfTwelveLinesIsReplacedByTheNewGame) {
  // Twelve lines match neither valid length, 9 or 19.
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += "5\n";
  Write(twelve);
  save_progress::Load();
  EXPECT_EQ(File(), FormatNewGameProgress());
  EXPECT_EQ(save_progress::money, 30000);
}

TEST_F(SaveProgress, SaveWritesNineteenLinesWithTheBalance) {
  Write(FormatNewGameProgress());
  save_progress::Load();
  // 12345.5 has an exact float value, so it must survive the trip through text unchanged.
  Money::klvmoney = 12345.5f;
  save_progress::Save();
  ProgressRecord r;
  ASSERT_EQ(CountProgressLines(File()), 19);
  ASSERT_TRUE(ParseProgress(File(), r));
  EXPECT_EQ(r.money, 12345.5f);
  EXPECT_FALSE(r.EstZakaz);
}

TEST_F(SaveProgress, AFolderThatCannotBeWrittenKeepsTheOldFile) {
  // Permission bits do not stop root, so the save would succeed and prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only folders";
  Write(FormatNewGameProgress());
  // Read and execute still let the file be opened, but no entry can be created, renamed or removed
  // in the folder.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  // A balance of 1 differs from the 30000 on disk, so any write that got through would be noticed.
  Money::klvmoney = 1;
  save_progress::Save();
  save_progress::Save();
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(File(), FormatNewGameProgress());
}

TEST_F(SaveProgress, AFileReplacedByAFolderIsNotLost) {
  // The target cannot be replaced (a folder is in its way): the save fails and nothing is removed.
  fs::create_directories(save_progress::FilePath());
  // The entry makes the folder non-empty, and it would vanish if a save cleared the path to make
  // room.
  std::ofstream(fs::path(save_progress::FilePath()) / "keep") << "x";
  save_progress::Save();
  EXPECT_TRUE(fs::exists(fs::path(save_progress::FilePath()) / "keep"));
}

TEST_F(SaveProgress, KilledWhileSavingNeverLeavesADamagedOrMissingFile) {
  // A valid file exists before the first kill, so even a child stopped before finishing one save
  // must leave a readable file.
  Write(FormatNewGameProgress());
  // The wait runs from 200 to 1100 microseconds in seven steps, so the kills land at different
  // moments of a save.
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no exit: the child ends by the signal and never returns into the test
      // framework.
      for (int i = 0;; ++i) {
        Money::klvmoney = static_cast<float>(i);
        save_progress::Save();
      }
    }
    ::usleep(200 + 150 * (round % 7));
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure it is gone before the file is read, and leaves no zombie
    // process behind.
    int status = 0;
    ::waitpid(child, &status, 0);
    ProgressRecord r;
    const std::string text = File();
    // Parsing fails for any line count but 9 or 19, which catches an empty, missing or cut-off
    // file.
    ASSERT_TRUE(ParseProgress(text, r)) << "round " << round << ": " << CountProgressLines(text) << " lines";
  }
}
