// The generator reproduces the committed example mods byte for byte, with exactly the game's list
// of 84 example files, and the counts header matches the committed frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <set>
#include <unistd.h>
#include <string>

#include "tests/support/bin_command.h"
#include "tools/modgen/example_counts.h"
#include "tools/modgen/mods.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(SOFTCAR_SOURCE_DIR) / "assets";

// Binary mode keeps the bytes as they are on disk. A file that can't be opened reads as an empty
// string, so the name has to be checked before two results are compared.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returned names are relative to root and use forward slashes, so they start with "Mods/" and sets
// taken from different roots compare directly. A missing Mods directory sets ec and gives an empty
// set instead of throwing.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(root / "Mods", ec))
    if (e.is_regular_file()) out.insert(fs::relative(e.path(), root).generic_string());
  return out;
}

}  // namespace

TEST(ModgenOutput, RegeneratesTheCommittedModsByteForByte) {
  const fs::path tmp = fs::temp_directory_path() / ("modgen_test_" + std::to_string(::getpid()));
  // The process id keeps parallel runs apart. Leftovers under the same id must go first, or they
  // would show up as extra generated files.
  fs::remove_all(tmp);
  const std::string cmd = testsupport::BinCommand("modgen") + " " + tmp.string() + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  const std::set<std::string> generated = FilesUnder(tmp), committed = FilesUnder(kAssets);
  const auto& list = modgen::ExampleFileList();
  const std::set<std::string> expected(list.begin(), list.end());
  // The set drops repeated names, so both sizes are checked: one name listed twice in 84 entries
  // would leave 83 in the set.
  EXPECT_EQ(list.size(), 84u);
  EXPECT_EQ(expected.size(), 84u) << "duplicate names in the example file list";
  EXPECT_EQ(generated, expected);
  EXPECT_EQ(committed, expected);
  for (const auto& rel : expected) {
    // A name missing on either side has already failed a set comparison above.
    if (!generated.count(rel) || !committed.count(rel)) continue;
    // Comparing inside EXPECT_TRUE keeps whole file contents out of the failure message.
    EXPECT_TRUE(ReadAll(tmp / rel) == ReadAll(kAssets / rel)) << rel << " differs from the committed file";
  }
  fs::remove_all(tmp);
}

TEST(ModgenOutput, CountsHeaderMatchesTheCommittedFrames) {
  struct Car {
    const char* dir;
    const example_counts::PartCounts* parts;
    size_t n;
  };
  for (const Car& car : {Car{"Mods/Cars/CarModExample/", example_counts::car::kParts, std::size(example_counts::car::kParts)},
                         Car{"Mods/Cars/CarModExampleLight/", example_counts::light::kParts,
                             std::size(example_counts::light::kParts)}}) {
    pugi::xml_document params;
    ASSERT_TRUE(params.load_file((kAssets / car.dir / "parameters.xml").c_str()));
    std::vector<std::string> names;
    for (auto bp : params.child("parameters").child("body_parts").children("body_part"))
      names.push_back(bp.attribute("name").value());
    // This must stop the test on a mismatch, because the loop below indexes names up to car.n.
    ASSERT_EQ(names.size(), car.n) << car.dir;
    for (size_t i = 0; i < car.n; ++i) {
      SCOPED_TRACE(std::string(car.dir) + names[i]);
      EXPECT_EQ(names[i], car.parts[i].name);
      pugi::xml_document frame;
      ASSERT_TRUE(frame.load_file((kAssets / car.dir / (names[i] + ".qmpfrm")).c_str()));
      auto root = frame.child("root");
      // Counts direct children of one name. A missing parent is a null pugixml node without
      // children, so it counts as 0.
      auto count = [](pugi::xml_node n, const char* child) {
        int c = 0;
        for (auto x : n.children(child)) (void)x, ++c;
        return c;
      };
      EXPECT_EQ(count(root.child("vertices"), "vertex"), car.parts[i].vertices);
      EXPECT_EQ(count(root.child("edges"), "edge"), car.parts[i].edges);
      EXPECT_EQ(count(root.child("connecting_edges"), "connecting_edge"), car.parts[i].connectingEdges);
      EXPECT_EQ(count(root.child("wheels"), "wheel"), car.parts[i].wheels);
    }
  }
}
