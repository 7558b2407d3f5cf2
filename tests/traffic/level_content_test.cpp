// The level content reader: the guide's example reads completely with positions in engine axes; every
// kind of broken input is one red line naming the element and id while the rest loads; a map without
// the file logs nothing; the checker's findings on whole graphs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "mapmods/level_content.h"
#include "mods/folder_path.h"
#include "tests/mapmods/map_fixture.h"
#include "tests/traffic/level_fixture.h"

using namespace mapmods;

namespace {

void ExpectNear(const eng::Vec3& a, const eng::Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Changes the first occurrence only. A pattern that is not in the text fails the test here, so a
// case cannot pass on an unchanged level after the guide's example has been edited.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(LevelContent, GuideShowsTheTestedExample) {
  std::ifstream in(std::string(SOFTCAR_SOURCE_DIR) + "/docs/writing-mods.md");
  const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The comparison is exact, down to indentation and the last newline: an edit of kGuideLevel
  // needs the same edit in the guide, between the xml fences.
  EXPECT_NE(guide.find(std::string("```xml\n") + levelfix::kGuideLevel + "```"), std::string::npos);
}

TEST(LevelContent, GuideExampleReadsCompletelyInEngineAxes) {
  ModLog::Clear();
  const LevelContent c = levelfix::Read(levelfix::kGuideLevel);
  EXPECT_TRUE(mapfix::RedLines().empty());
  ASSERT_EQ(c.waypoints.size(), 4u);
  const LevelWaypoint& b = c.waypoints[1];
  ExpectNear(b.position, {0, 0, -50});  // 50 m north in the file is -z in the engine
  EXPECT_EQ(b.maxspeed, 40);
  // Links are indexes into waypoints in file order, a = 0 to d = 3: b's nextP="c" becomes 2 and
  // its nextR="d" becomes 3. A link the file does not give is -1.
  EXPECT_EQ(b.nextP, 2);
  EXPECT_EQ(b.nextR, 3);
  EXPECT_EQ(b.nextL, -1);
  EXPECT_EQ(c.waypoints[0].tag, "Point1");
  // Waypoint c has no tag attribute and gets this default. In the same way a has no maxspeed and
  // gets 60 below.
  EXPECT_EQ(c.waypoints[2].tag, "Point");
  EXPECT_EQ(c.waypoints[0].maxspeed, 60);
  // Heading 0 faces north (engine -z), heading 90 east (engine -x), as the map's markers do.
  ExpectNear(c.waypoints[0].rotation * eng::kForward, {0, 0, -1});
  ExpectNear(c.waypoints[2].rotation * eng::kForward, {-1, 0, 0});
  ASSERT_EQ(c.lights.size(), 1u);
  EXPECT_EQ(c.lights[0].lamps.size(), 4u);
  // The light's stop lists hold waypoint indexes as well: pnt1="b" is 1 and pnt2="d" is 3.
  EXPECT_EQ(c.lights[0].pnt1, std::vector<int>{1});
  EXPECT_EQ(c.lights[0].pnt2, std::vector<int>{3});
  ASSERT_EQ(c.rules.size(), 2u);
  EXPECT_EQ(c.rules[1].kind, RuleKind::TurnUstup1x1);
  // An index into playerTriggers, where zone1 is the first entry.
  EXPECT_EQ(c.rules[1].left_player_trigger, 0);
  ASSERT_EQ(c.playerTriggers.size(), 1u);
  // The file has its height in z and the engine in y, so sizes 6, 10, 3 become 6, 3, 10. Sizes
  // only swap places, while the centre's y="40" also changes sign and becomes -40.
  ExpectNear(c.playerTriggers[0].size, {6, 3, 10});
  ExpectNear(c.playerTriggers[0].center, {0, 1, -40});
  ASSERT_EQ(c.speedZones.size(), 1u);
  EXPECT_EQ(c.speedZones[0].inspeed, 10);
  EXPECT_EQ(c.spawner.numb, 5);
  ASSERT_EQ(c.spawner.templates.size(), 2u);
  EXPECT_EQ(c.spawner.templates[0].weight, 3);
  EXPECT_TRUE(ValidateLevelContent(c).empty());
}

// One edit of the guide's level, the single red line it must cause, and what is left afterwards.
// Untouched, the level has 4 waypoints, 2 rules and 4 lamps, so a lower number means that the
// broken element itself was dropped.
struct BrokenCase {
  const char* from;
  const char* to;
  const char* line;
  size_t waypoints, rules, lamps;
};

TEST(LevelContent, BrokenInputIsOneRedLineAndTheRestLoads) {
  // A bad position drops the waypoint: b with x="abc" leaves 3, and although a's nextP and the
  // light's pnt1 still name b, they add no line of their own. A bad speed, weight or reference
  // keeps its element. A rule goes only when its own waypoint or its kind is unknown, and a lamp
  // when its group or colour is wrong.
  const BrokenCase cases[] = {
      {R"(tag="Point1" nextP="b")", R"(tag="Point1" nextP="zz")",
       "Unknown waypoint 'zz' in 'nextP' in <waypoint> with id='a' in level.xml", 4, 2, 4},
      {R"(x="0" y="50")", R"(x="abc" y="50")", "Not found or error in 'x' in <waypoint> with id='b' in level.xml", 3, 2,
       4},
      {R"(maxspeed="40")", R"(maxspeed="fast")",
       "Not found or error in 'maxspeed' in <waypoint> with id='b' in level.xml", 4, 2, 4},
      {R"(maxspeed="40")", R"(maxspeed="nan")",
       "Not found or error in 'maxspeed' in <waypoint> with id='b' in level.xml", 4, 2, 4},
      {"<waypoints>", R"(<waypoints><waypoint id="b" x="1" y="1" nextP="c"/>)",
       "Duplicate id 'b' in <waypoint> in level.xml", 4, 2, 4},
      {R"(tag="Point2")", R"(tag="Spawn")", "Wrong tag 'Spawn' in <waypoint> with id='d' in level.xml", 4, 2, 4},
      {R"(<bot_ifzanyat waypoint="c")", R"(<bot_ifzanyat waypoint="q")",
       "Rule <bot_ifzanyat> on unknown waypoint 'q' in level.xml", 4, 1, 4},
      {R"(ifzanyatstop="d"/>
    <bot_turn)", R"(ifzanyatstop="d zz"/>
    <bot_turn)", "Unknown waypoint 'zz' in 'ifzanyatstop' in <bot_ifzanyat> with id='c' in level.xml", 4, 2, 4},
      {R"(left_player_trigger="zone1")", R"(left_player_trigger="zone9")",
       "Unknown player_trigger 'zone9' in 'left_player_trigger' in <bot_turn_ustup_1x1> with id='a' in level.xml", 4,
       2, 4},
      {"<bot_ifzanyat ", "<bot_ifbusy ", "Unknown rule <bot_ifbusy> in <rules> in level.xml", 4, 1, 4},
      {R"(t3="31")", R"(t3="x")", "Not found or error in 't3' in <traffic_light> with id='light1' in level.xml", 4, 2,
       4},
      {R"(pnt2="d")", R"(pnt2="d zz")", "Unknown waypoint 'zz' in 'pnt2' in <traffic_light> with id='light1' in level.xml",
       4, 2, 4},
      {R"(group="2")", R"(group="7")", "Not found or error in 'group' in <lamp> with id='light1' in level.xml", 4, 2, 3},
      {R"(color="green")", R"(color="blue")", "Not found or error in 'color' in <lamp> with id='light1' in level.xml", 4,
       2, 3},
      {R"(numb="5")", R"(numb="many")", "Not found or error in 'numb' in <bot_spawner> in level.xml", 4, 2, 4},
      {R"(weight="1")", R"(weight="-1")",
       "Not found or error in 'weight' in <bot_template> with id='bot_van.dae' in level.xml", 4, 2, 4},
      // A broken trigger: the rules that name it lose the reference without a second line.
      {R"(size_x="6")", R"(size_x="six")",
       "Not found or error in 'size_x' in <player_trigger> with id='zone1' in level.xml", 4, 2, 4},
  };
  for (const BrokenCase& k : cases) {
    SCOPED_TRACE(k.line);
    // The log outlives a single read, so without this the lines of the case before would be
    // counted again.
    ModLog::Clear();
    const LevelContent c = levelfix::Read(Replace(levelfix::kGuideLevel, k.from, k.to));
    // Compares the whole list, so a follow-up line caused by the same fault fails the case just as
    // a missing line does.
    EXPECT_EQ(mapfix::RedLines(), std::vector<std::string>{k.line});
    EXPECT_EQ(c.redLines, 1);
    EXPECT_EQ(c.waypoints.size(), k.waypoints);
    EXPECT_EQ(c.rules.size(), k.rules);
    // Has to stop the test on failure, because the next check indexes the first light.
    ASSERT_EQ(c.lights.size(), 1u);
    EXPECT_EQ(c.lights[0].lamps.size(), k.lamps);
    EXPECT_EQ(c.speedZones.size(), 1u);
    EXPECT_EQ(c.spawner.templates.size(), 2u);
  }
}

TEST(LevelContent, StreetLampsReadInEngineAxesAndABrokenOneIsLeftOut) {
  ModLog::Clear();
  const LevelContent c = levelfix::Read(R"(<level>
  <street_lamps material="lamp_glow">
    <street_lamp x="10" y="50" z="6"/>
    <street_lamp x="abc" y="50"/>
    <street_lamp x="-3" y="0" z="5.5"/>
  </street_lamps>
</level>)");
  EXPECT_EQ(mapfix::RedLines(), std::vector<std::string>{"Not found or error in 'x' in <street_lamp> in level.xml"});
  EXPECT_EQ(c.streetLamps.material, "lamp_glow");
  ASSERT_EQ(c.streetLamps.heads.size(), 2u);
  // Both ground axes change sign and the height moves to y: 10, 50, 6 in the file becomes -10, 6,
  // -50.
  ExpectNear(c.streetLamps.heads[0], {-10, 6, -50});
  // The broken lamp leaves no gap: the third one in the file is the second head.
  ExpectNear(c.streetLamps.heads[1], {3, 5.5f, 0});
}

TEST(LevelContent, MapWithoutTheFileHasNoTrafficAndNoRedLine) {
  fixture::Root root;
  root.Write("maps/Plain/parameters.xml", "<map/>");
  auto folder = FolderPath::MakeDefault(root / "maps/Plain");
  ModLog::Clear();
  const LevelContent none = LoadLevelContent(*folder);
  // A missing file and one that does not parse both leave present false. Only the log tells them
  // apart, with no red line here and two below.
  EXPECT_FALSE(none.present);
  EXPECT_TRUE(none.waypoints.empty());
  EXPECT_TRUE(mapfix::RedLines().empty());

  // The same folder object is read again, so the second load has to notice a file written after
  // the first.
  root.Write("maps/Plain/level.xml", "<level><waypoints>");
  const LevelContent broken = LoadLevelContent(*folder);
  EXPECT_FALSE(broken.present);
  // The parser's error with its line and position, then the file that did not load.
  ASSERT_EQ(mapfix::RedLines().size(), 2u);
  // The text is 7 + 11 = 18 characters on one line, so the position is its end, where the closing
  // tags are missing.
  EXPECT_NE(mapfix::RedLines()[0].find("Line 1, position 18."), std::string::npos) << mapfix::RedLines()[0];
}

// One edit of the guide's level and the messages it must give, in order. firstIsError looks at the
// first finding only.
struct FindingCase {
  const char* from;
  const char* to;
  std::vector<std::string> findings;
  bool firstIsError;
};

TEST(LevelContent, CheckerFindsGraphFaults) {
  // The guide's route is a, b, c, d and back to a, with a shortcut from b to d by nextR. That
  // shortcut is why c without a successor gives one finding: d can still be reached. A dead end is
  // an error on a plain waypoint such as c, but not on a spawn point such as d, where it only
  // means that no bot is spawned.
  const FindingCase cases[] = {
      {R"(nextP="d"/>)", "/>", {"Waypoint 'c' has no successor: a bot that reaches it circles it for ever"}, true},
      // Without d's successor, a loses its only predecessor too.
      {R"(tag="Point2" nextP="a")", R"(tag="Point2")",
       {"Spawn point 'a' is reached by no route: bots leave it and never come back",
        "Spawn point 'd' has no successor: no bot is spawned there"},
       false},
      {R"(heading="180" tag="Point2" nextP="a")", R"(heading="180" tag="Point2" nextP="b")",
       {"Spawn point 'a' is reached by no route: bots leave it and never come back"}, false},
      {R"(pnt1="b" pnt2="d")", "", {"Traffic light 'light1' has no stop waypoints ('pnt1' and 'pnt2' empty)"}, true},
      {R"(weight="3"/>
    <bot_template model="bot_van.dae" weight="1")", R"(weight="0"/>
    <bot_template model="bot_van.dae" weight="0")", {"<bot_spawner> has no bot template with a weight above 0"}, true},
  };
  for (const FindingCase& k : cases) {
    SCOPED_TRACE(k.from);
    const std::vector<LevelFinding> findings = ValidateLevelContent(levelfix::Read(Replace(levelfix::kGuideLevel, k.from, k.to)));
    std::vector<std::string> messages;
    for (const LevelFinding& f : findings) messages.push_back(f.message);
    EXPECT_EQ(messages, k.findings);
    // Guards the access to the first finding, which would be out of range if the checker found
    // nothing.
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].error, k.firstIsError);
  }
}

}  // namespace
