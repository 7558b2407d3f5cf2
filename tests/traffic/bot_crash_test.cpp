// The soft-body car against a bot, as the game runs it: a copy of the test ground whose level holds
// one bot parked across the start line (a spawn point leading to a waypoint that stops while a bot
// heads to it). The car drives into it at about 50 km/h: the bot is shoved more than a metre, the
// car's front dents, nothing turns to NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_softcar.h"

namespace fs = std::filesystem;

namespace {

const char* kParkedBotLevel = R"(<level>
  <waypoints>
    <waypoint id="park" x="-8" y="40" heading="90" tag="Point2" maxspeed="10" nextP="parked"/>
    <waypoint id="parked" x="3.5" y="40" heading="90" maxspeed="10" nextP="park"/>
  </waypoints>
  <rules>
    <bot_ifzanyat waypoint="parked" ifzanyatstop="parked"/>
  </rules>
  <bot_spawner numb="1" distmin="20" distmax="250">
    <bot_template model="bot_sedan.dae" weight="1"/>
  </bot_spawner>
</level>
)";

// Held at 50 km/h by the scripted cruise all the way into the bot 40 m up the line, whatever the
// car's gearing.
const char* kScript = "0.5 cruise 50 W\n";

double Number(const std::string& line, const std::string& key, int index = -1) {
  size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return NAN;
  at += key.size() + 3;
  if (index >= 0) {
    ++at;  // '['
    for (int k = 0; k < index; ++k) at = line.find(',', at) + 1;
  }
  return std::strtod(line.c_str() + at, nullptr);
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

TEST(BotCrash, CarAtFiftyShovesAParkedBotAndDentsItsFront) {
  const fs::path dir = fs::temp_directory_path() / ("softcar-botcrash-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path map = dir / "data/Mods/Maps/CrashGround";
  fs::create_directories(map.parent_path());
  fs::copy(fs::path(SOFTCAR_SOURCE_DIR) / "assets/Mods/Maps/TestMapModExample", map, fs::copy_options::recursive);
  {
    std::ifstream in(map / "parameters.xml");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("Test Ground");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 11, "Crash Ground");
    std::ofstream(map / "parameters.xml") << text;
  }
  std::ofstream(map / "level.xml") << kParkedBotLevel;
  std::ofstream(dir / "crash.txt") << kScript;

  // The map's catalogue id, as the game numbers it.
  const std::string list = Output(testsupport::BinCommand("softcar-mod") + " catalogue " + (dir / "data").string() +
                               " --package " + SOFTCAR_PACKAGE_DIR);
  const size_t line = list.find("Crash Ground");
  ASSERT_NE(line, std::string::npos) << list;
  const size_t start = list.rfind("map ", line);
  const int id = std::atoi(list.c_str() + start + 4);

  const std::string tel = (dir / "t.jsonl").string();
  const std::string args = "--headless --scene 2 --map " + std::to_string(id) + " --car 0 --dt 0.0166667 --seconds 9" +
                           " --input " + (dir / "crash.txt").string() + " --telemetry " + tel +
                           " --telemetry-every 3 --data-dir " + (dir / "data").string();
  ASSERT_EQ(testsupport::RunSoftcar(args), 0) << args;
  const auto lines = testsupport::ReadLines(tel);
  ASSERT_GT(lines.size(), 10u);

  double restingDents = -1, impactKmh = NAN, botZ0 = NAN;
  bool hit = false;
  for (const std::string& l : lines) {
    if (l.find("\"loaded\":true") == std::string::npos) continue;
    EXPECT_NE(l.find("\"nan\":false"), std::string::npos) << l;
    const double dents = Number(l, "deformed_springs");
    if (restingDents < 0) restingDents = dents;
    if (!hit && Number(l, "bot_contacts") > 0) hit = true;
    if (!hit) {
      impactKmh = Number(l, "speed_kmh");
      botZ0 = Number(l, "bot_nearest", 2);
    }
  }
  ASSERT_TRUE(hit) << "the car never hit the bot";
  const std::string& last = lines.back();
  const double moved = std::abs(Number(last, "bot_nearest", 2) - botZ0);
  std::printf("impact %.1f km/h, bot moved %.2f m, dented springs %.0f\n", impactKmh, moved,
              Number(last, "deformed_springs") - restingDents);
  RecordProperty("impact_kmh", std::to_string(impactKmh));
  RecordProperty("bot_moved_m", std::to_string(moved));
  EXPECT_NEAR(impactKmh, 50, 8);
  EXPECT_GT(moved, 1.0);
  EXPECT_GT(Number(last, "deformed_springs"), restingDents + 100);  // the front dented
  fs::remove_all(dir);
}

}  // namespace
