// `softcar-mod new`: what it refuses, and that what it writes loads the way the game loads it with no
// red line in the mod log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/softcar-mod/car_command.h"
#include "tools/softcar-mod/check_command.h"
#include "tools/softcar-mod/new_command.h"

namespace fs = std::filesystem;

namespace {

// What one command run leaves behind: its return code and the text it wrote to each stream.
struct Result {
  int code;
  std::string out, err;
};

// Calls the command function inside the test process, with args[0] in the place of the subcommand
// name. `args` is taken by value because argv needs writable characters that outlive the call.
template <class F>
Result RunCommand(std::vector<std::string> args, F command) {
  // These pointers go into the strings of `args`, so that vector must not change until the command
  // returns. No null pointer ends the list: the command has to go by argc.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = command(static_cast<int>(argv.size()), argv.data());
  // Both captures must be ended on every run, as gtest allows one capturer per stream at a time
  // and the next call starts new ones.
  const std::string out = testing::internal::GetCapturedStdout();
  return {code, out, testing::internal::GetCapturedStderr()};
}

// A scratch folder named after the process id, emptied on creation and removed at the end. Two
// alive at once in one process would share and delete the same folder.
class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("softcar-new-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

 private:
  fs::path path_;
};

}  // namespace

TEST(SoftcarModNew, RefusesBadUsageWithExitTwoAndWritesNothing) {
  TempDir dir;
  fs::create_directories(dir / "Full");
  // The temporary stream closes at the end of the statement, so the file is on disk before a
  // command looks at the folder.
  std::ofstream(dir / "Full/keep.txt") << "mine";
  std::ofstream(dir / "AFile") << "x";
  // `message` need only occur somewhere in stderr. A value out of range is expected as the parsed
  // number (1e30 comes back as 1e+30), an unreadable one as typed (4m).
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"new"}, "usage:"},
      {{"new", "truck", dir / "T"}, "unknown kind 'truck' (car or map)"},
      {{"new", "car", dir / "Full"}, "exists and is not an empty folder"},
      {{"new", "map", dir / "AFile"}, "exists and is not an empty folder"},
      {{"new", "car", dir / "C", "--length"}, "--length needs a value"},
      {{"new", "car", dir / "C", "--length", "4m"}, "--length 4m is not a number"},
      {{"new", "car", dir / "C", "--mass", "nan"}, "--mass nan is not a number"},
      {{"new", "car", dir / "C", "--width", "0.5"}, "--width 0.5 is outside 1.2..2.6"},
      {{"new", "car", dir / "C", "--height", "-1"}, "--height -1 is outside 1..3"},
      {{"new", "car", dir / "C", "--length", "1e30"}, "--length 1e+30 is outside 2.5..8"},
      {{"new", "car", dir / "C", "--mass", "5000"}, "--mass 5000 is outside 20..200"},
      {{"new", "car", dir / "C", "--drive", "both"}, "--drive both is not front, rear or all"},
      {{"new", "car", dir / "C", "--size", "100"}, "unknown option --size for a car"},
      {{"new", "map", dir / "M", "--size", "10"}, "--size 10 is outside 50..2000"},
      {{"new", "map", dir / "M", "--mass", "10"}, "unknown option --mass for a map"},
  };
  for (const Case& c : cases) {
    const Result r = RunCommand(c.args, RunNewCommand);
    EXPECT_EQ(r.code, 2) << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Checked once after the loop, since no case that names C or M may create it.
  EXPECT_FALSE(fs::exists(dir / "C"));
  EXPECT_FALSE(fs::exists(dir / "M"));
  // Still the four bytes of "mine".
  EXPECT_EQ(fs::file_size(dir / "Full/keep.txt"), 4u);
}

TEST(SoftcarModNew, TemplatesLoadWithoutARedLine) {
  TempDir dir;
  fs::create_directories(dir / "Empty");
  // Small and Big sit exactly on the limits quoted by the refusals above, such as length 2.5 and
  // 8, so both ends must be accepted.
  struct Case {
    std::vector<std::string> args;
  } cars[] = {
      {{"new", "car", dir / "Default"}},
      {{"new", "car", dir / "Empty"}},  // an empty folder is fine
      {{"new", "car", dir / "Small", "--length", "2.5", "--width", "1.2", "--height", "1", "--mass", "20", "--drive",
        "front"}},
      {{"new", "car", dir / "Big", "--length", "8", "--width", "2.6", "--height", "3", "--mass", "200", "--drive",
        "all"}},
  };
  for (const Case& c : cars) {
    // Stops the test on failure, as the load below needs the written files; args[2] is the target
    // folder.
    ASSERT_EQ(RunCommand(c.args, RunNewCommand).code, 0) << c.args[2];
    const Result load = RunCommand({"car", c.args[2]}, RunCarCommand);
    EXPECT_EQ(load.code, 0) << load.out;
    EXPECT_NE(load.out.find("loaded: yes"), std::string::npos) << load.out;
    EXPECT_NE(load.out.find("wheels: 4"), std::string::npos) << load.out;
    EXPECT_EQ(load.out.find("color=red"), std::string::npos) << load.out;
  }
  // 50 and 2000 are the ends of the allowed size range.
  for (const std::string size : {"50", "200", "2000"}) {
    const std::string map = dir / ("Map" + size);
    ASSERT_EQ(RunCommand({"new", "map", map, "--size", size}, RunNewCommand).code, 0);
    const Result check = RunCommand({"check", map, "--map", "--plain"}, RunCheckCommand);
    EXPECT_EQ(check.code, 0) << check.out;
  }
}
