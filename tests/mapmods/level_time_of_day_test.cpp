// The time-of-day section of level.xml: values, defaults, and what malformed input keeps.
#include <gtest/gtest.h>

#include "mapmods/level_time_of_day.h"

namespace {

// Parses short XML texts and checks the settings ReadLevelTimeOfDay returns, together with how
// many warnings it adds. Read reports a parse error as a test failure and hands over the root
// element. Its document is static, so each call loads over the one before, while the result comes
// back by value and the caller supplies the warning list.
LevelTimeOfDay Read(const char* xml, std::vector<std::string>& warnings) {
  static eng::XmlDocument doc;  // the nodes live in the document
  std::string error;
  EXPECT_TRUE(doc.LoadString(xml, error)) << error;
  return ReadLevelTimeOfDay(doc.DocumentElement(), warnings);
}

TEST(LevelTimeOfDay, ReadsTheCycleAndItsTransitions) {
  std::vector<std::string> w;
  const LevelTimeOfDay t = Read(R"(<level><timeOfDay startHour="17.5" dayCycleInMinutes="12" initialState="1">
      <transition name="Day" startHour="6" durationInHours="2" sunIntensity="1" />
      <transition name="Night" enabled="0" startHour="20" durationInHours="1.5" ambientLight="0.05 0.05 0.1"
                  skyboxBlendValue="1" fogDensity="0.01" sunColor="0.2 0.2 0.4 1" />
    </timeOfDay></level>)", w);
  EXPECT_TRUE(w.empty());
  ASSERT_TRUE(t.present);
  EXPECT_FLOAT_EQ(t.startHour, 17.5f);
  EXPECT_FLOAT_EQ(t.dayCycleInMinutes, 12);
  EXPECT_EQ(t.initialStateIndex, 1);
  ASSERT_EQ(t.transitions.size(), 2u);
  const TimeOfDayTransition& night = t.transitions[1];
  EXPECT_EQ(night.name, "Night");
  EXPECT_FALSE(night.enabled);
  EXPECT_FLOAT_EQ(night.durationInHours, 1.5f);
  EXPECT_FLOAT_EQ(night.target.ambientLight.b, 0.1f);
  // Only three numbers were given for this colour, so alpha is filled in as 1.
  EXPECT_FLOAT_EQ(night.target.ambientLight.a, 1);
  EXPECT_FLOAT_EQ(night.target.skyboxBlendValue, 1);
  EXPECT_FLOAT_EQ(night.target.fogDensity, 0.01f);
  EXPECT_FLOAT_EQ(night.target.sunColor.b, 0.4f);
}

// Each unreadable or out-of-range attribute counts as one warning: hour 30 and a day of 0 minutes
// make two. The last case has five: two start hours, the infinite fog density, a colour with two
// numbers and one with five.
TEST(LevelTimeOfDay, MissingSectionOrBadValuesKeepDefaults) {
  struct Case {
    const char* what;
    const char* xml;
    bool present;
    size_t warnings;
  } cases[] = {
      {"no section", "<level><traffic /></level>", false, 0},
      {"empty section", "<level><timeOfDay /></level>", true, 0},
      {"hour out of range, zero-length day", R"(<level><timeOfDay startHour="30" dayCycleInMinutes="0" /></level>)", true, 2},
      {"not a number", R"(<level><timeOfDay startHour="nan"><transition startHour="x" fogDensity="inf"
          ambientLight="1 2" sunColor="0.1 0.2 0.3 0.4 0.5" /></timeOfDay></level>)", true, 5},
  };
  for (const Case& c : cases) {
    std::vector<std::string> w;
    const LevelTimeOfDay t = Read(c.xml, w);
    EXPECT_EQ(t.present, c.present) << c.what;
    EXPECT_EQ(w.size(), c.warnings) << c.what;
    // The same defaults hold for every case, whether the value is absent or rejected.
    EXPECT_FLOAT_EQ(t.startHour, 12) << c.what;
    EXPECT_FLOAT_EQ(t.dayCycleInMinutes, 24) << c.what;
    // Only the last case has a transition; for the others this loop has nothing to check.
    for (const TimeOfDayTransition& tr : t.transitions) {
      EXPECT_FLOAT_EQ(tr.startHour, 0) << c.what;
      EXPECT_FLOAT_EQ(tr.target.fogDensity, 0) << c.what;
      EXPECT_FLOAT_EQ(tr.target.ambientLight.r, 0.2f) << c.what;
    }
  }
}

}  // namespace
