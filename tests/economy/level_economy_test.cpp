// The economy's level sections: the guide's example reads completely in engine axes; each kind of
// broken element is one red line naming it while the rest loads; the checker's findings.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "mapmods/level_content.h"
#include "mods/mod_log.h"
#include "tests/economy/economy_fixture.h"
#include "tests/mapmods/map_fixture.h"

using namespace mapmods;

// The match is exact, byte for byte, so an edit to kGuideEconomy needs the same edit in the guide.
// The raw string starts at "<level>" and ends with a newline, which is why the code fences join it
// directly.
TEST(LevelEconomy, GuideShowsTheTestedExample) {
  std::ifstream in(std::string(SOFTCAR_SOURCE_DIR) + "/docs/writing-mods.md");
  const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(guide.find(std::string("```xml\n") + econfix::kGuideEconomy + "```"), std::string::npos);
}

TEST(LevelEconomy, GuideExampleReadsCompletely) {
  // Cleared first, so that the red lines counted below come from this read alone.
  ModLog::Clear();
  const LevelContent c = econfix::Read(econfix::kGuideEconomy);
  EXPECT_TRUE(mapfix::RedLines().empty());
  const LevelEconomy& e = c.economy;
  ASSERT_EQ(e.warehouses.size(), 3u);
  EXPECT_EQ(e.warehouses[1].town, 2);
  EXPECT_EQ(e.warehouses[2].point, 1);
  EXPECT_EQ(e.warehouses[2].window, 2);
  EXPECT_NEAR(e.warehouses[1].zone.center.z, -900, 1e-3);  // north is -z
  EXPECT_NEAR(e.warehouses[0].zone.center.x, -10, 1e-3);   // east is -x
  ASSERT_EQ(e.fuelStations.size(), 1u);
  ASSERT_EQ(e.repairStations.size(), 1u);
  ASSERT_EQ(e.checkpoints.size(), 3u);
  // Successors are stored as indices into the checkpoint list, not as ids: c3 has next="c1", and
  // c1 is element 0.
  EXPECT_EQ(e.checkpoints[2].next, std::vector<int>{0});
  ASSERT_TRUE(e.minimap.present);
  EXPECT_EQ(e.minimap.picture, "minimap.png");
  EXPECT_NEAR(e.minimap.center.z, -450, 1e-3);
  EXPECT_EQ(e.minimap.sizeX, 1200);
  EXPECT_EQ(e.minimap.icons[static_cast<int>(MinimapIcon::Fuel)], "icon_fuel.png");
  // The example gives icons for fuel and warehouse only; a kind without an <icon> keeps an empty
  // picture name.
  EXPECT_TRUE(e.minimap.icons[static_cast<int>(MinimapIcon::Player)].empty());
  // Any finding fails the test, warnings as well as errors.
  for (const LevelFinding& f : ValidateLevelContent(c)) ADD_FAILURE() << f.message;
}

TEST(LevelEconomy, BrokenElementsAreOneRedLineEachAndTheRestLoads) {
  // Replace changes only the first match, so each pattern must reach its element first: point="2"
  // first occurs in farm, and the trailing "heading" picks the fuel station, since the repair
  // station has the same sizes but no heading.
  const struct {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {R"(town="Secondtown")", R"(town="Atlantis")", "'town' in <warehouse> with id='farm'"},
      {R"(point="2")", R"(point="-4")", "'point' in <warehouse> with id='farm'"},
      {R"(window="2")", R"(window="two")", "'window' in <warehouse> with id='mill2'"},
      {R"(id="sto1" x="-10")", R"(id="sto1" x="nan(")", "'x' in <repair_station> with id='sto1'"},
      {R"(size_x="6" size_y="10" size_z="4" heading)", R"(size_x="-6" size_y="10" size_z="4" heading)",
       "Size not positive in <fuel_station> with id='fuel1'"},
      {R"(next="c3")", R"(next="c9")", "Unknown checkpoint 'c9' in 'next' in <checkpoint> with id='c2'"},
      {R"(size_x="1200")", R"(size_x="0")", "Size not positive in <minimap>"},
      {R"(kind="fuel")", R"(kind="bank")", "'kind' in <icon> with id='bank'"},
  };
  for (const auto& k : cases) {
    ModLog::Clear();
    const LevelContent c = econfix::Read(econfix::Replace(econfix::kGuideEconomy, k.from, k.to));
    const auto red = mapfix::RedLines();
    // Replace returns the text unchanged when the pattern is absent, so a row that no longer fits
    // the example ends here with 0 red lines. Stopping also protects red[0] below.
    ASSERT_EQ(red.size(), 1u) << k.to;
    EXPECT_NE(red[0].find(k.message), std::string::npos) << red[0];
    EXPECT_EQ(c.redLines, 1);
    EXPECT_EQ(c.economy.checkpoints.size(), 3u);  // the other sections are untouched
  }
}

TEST(LevelEconomy, CheckerFindsWarehousesWithoutDestinationsAndDeadEnds) {
  // Only one point among the drawable warehouses (the last is never drawn): no offer is possible.
  std::string one = econfix::Replace(econfix::kGuideEconomy, R"(point="2")", R"(point="1")");
  // Takes the link out of c3, the one checkpoint that leads to c1, and so opens the loop.
  one = econfix::Replace(one, R"(next="c1")", "");
  const auto findings = ValidateLevelContent(econfix::Read(one));
  int noDestination = 0, deadEnd = 0;
  for (const LevelFinding& f : findings) {
    // A missing destination must be an error, while the dead end below must not be.
    noDestination += f.error && f.message.find("no warehouse of another point") != std::string::npos;
    deadEnd += !f.error && f.message.find("'c3' has no successor") != std::string::npos;
  }
  // With farm moved to point 1 all three warehouses share that point, so each gets its own
  // finding.
  EXPECT_EQ(noDestination, 3);
  EXPECT_EQ(deadEnd, 1);
  // The same point and window twice.
  const auto twice = ValidateLevelContent(econfix::Read(econfix::Replace(econfix::kGuideEconomy, R"(window="2")", R"(window="1")")));
  // mill and mill2 now both hold point 1, window 1; the pair gives one finding, not one for each
  // warehouse.
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_NE(twice[0].message.find("used twice"), std::string::npos);
}
