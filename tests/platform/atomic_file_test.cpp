#include "engine/platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

// Runs `body` in a child process that dies (exit 3) when the atomic writer reaches its midpoint.
void CrashDuringWrite(const std::function<void()>& body) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    eng::SetAtomicWriteFaultForTesting([](const std::string&) { _exit(3); });
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 3) << "the write did not reach the fault point";
}

}  // namespace

TEST(AtomicWrite, ReplacesContentAndLeavesNoTemporaryFile) {
  TempDir d;
  const std::string f = d / "option.qmr";
  ASSERT_TRUE(eng::WriteFileAtomic(f, "old contents that are longer\n"));
  ASSERT_TRUE(eng::WriteFileAtomic(f, "new\n"));
  EXPECT_EQ(d.Read("option.qmr"), "new\n");
  EXPECT_EQ(d.Count(), 1u);
  ASSERT_TRUE(eng::WriteFileAtomic(f, ""));
  EXPECT_EQ(d.Read("option.qmr"), "");
}

TEST(AtomicWrite, FailureLeavesTargetUntouched) {
  TempDir d;
  std::string err;
  EXPECT_FALSE(eng::WriteFileAtomic(d / "missing/dir/file", "x", &err));
  EXPECT_FALSE(err.empty());
  // The target is a folder: the rename fails and the temporary file is cleaned up.
  std::filesystem::create_directories(d / "folder/sub");
  EXPECT_FALSE(eng::WriteFileAtomic(d / "folder", "x", &err));
  EXPECT_TRUE(std::filesystem::is_directory(d / "folder"));
  EXPECT_EQ(d.Count(), 1u);
}

TEST(AtomicWrite, CrashHalfwayKeepsTheOldFile) {
  TempDir d;
  const std::string f = d / "save.qmr";
  ASSERT_TRUE(eng::WriteFileAtomic(f, "1\n2\n3\n"));
  CrashDuringWrite([&] { eng::WriteFileAtomic(f, std::string(4096, '9')); });
  EXPECT_EQ(d.Read("save.qmr"), "1\n2\n3\n");
}

TEST(AtomicWrite, TheNextWriteRemovesTemporariesOfDeadWritersOnly) {
  TempDir d;
  const std::string f = d / "option.qmr";
  ASSERT_TRUE(eng::WriteFileAtomic(f, "1\n"));
  for (int i = 0; i < 3; ++i) CrashDuringWrite([&] { eng::WriteFileAtomic(f, std::string(4096, '9')); });
  EXPECT_EQ(d.Count(), 2u) << "each write removed the temporary of the crash before it";
  // Files of live processes (this one, init) and names that only look similar stay.
  const std::string self = std::to_string(::getpid());
  const std::vector<std::string> kept = {".option.qmr.tmp" + self + "_7", ".save.qmr.tmp1_0", ".option.qmr.tmpx_1",
                                         "option.qmr.tmp99999999_1", ".option.qmr.tmp_1"};
  for (const auto& name : kept) d.Write(name, "x");
  ASSERT_TRUE(eng::WriteFileAtomic(d / "save.qmr", "2\n"));  // any write to the folder cleans it
  EXPECT_EQ(d.Read("option.qmr"), "1\n");
  EXPECT_EQ(d.Count(), 2u + kept.size());
  for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(d / name)) << name;
}
