// A cargo delivery on the test ground through the real UI, scripted input only: drive to warehouse A,
// stop, accept, drive to B, stop, deliver. The balance rises by the pay rule and the progress file
// holds 19 lines with no order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/run_softcar.h"

namespace fs = std::filesystem;

namespace {

double Number(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  return at == std::string::npos ? -1 : std::stod(line.substr(at + key.size() + 3));
}

}  // namespace

TEST(DeliveryRun, AcceptAtAAndDeliverAtBPaysByTheRule) {
  const fs::path dir = fs::temp_directory_path() / ("softcar-delivery-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string tel = (dir / "t.jsonl").string();
  const std::string args = "--headless --scene 2 --map 1 --seconds 28 --dt 0.0166667 --telemetry " + tel +
                           " --telemetry-every 30 --input " + SOFTCAR_SOURCE_DIR + "/tests/economy/delivery_run.txt" +
                           " --data-dir " + (dir / "data").string();
  ASSERT_EQ(testsupport::RunSoftcar(args), 0) << args;
  const auto lines = testsupport::ReadLines(tel);
  ASSERT_GT(lines.size(), 30u);
  bool ordered = false;
  for (const std::string& l : lines) ordered |= l.find("\"order\":true") != std::string::npos;
  EXPECT_TRUE(ordered) << "the offer was accepted at A";
  EXPECT_NE(lines.back().find("\"order\":false"), std::string::npos);
  const auto file = testsupport::ReadLines((dir / "data" / "saveplayer.qmr").string());
  ASSERT_EQ(file.size(), 19u);
  EXPECT_EQ(file[9], "False");
  // A and B are 100 m apart: the pay is 100 x (fragility / 2 + 1) / 5 for the type on line 16.
  static const int kDamage[] = {40, 30, 70, 50, 15, 15, 80, 100, 5, 35};
  const int type = std::stoi(file[15]);
  ASSERT_TRUE(type >= 0 && type < 10);
  EXPECT_EQ(std::stoi(file[18]), 100 * (kDamage[type] / 2 + 1) / 5);
  EXPECT_EQ(Number(lines.back(), "money"), 30000 + 100 * (kDamage[type] / 2 + 1) / 5);
  EXPECT_EQ(std::stof(file[8]), 30000 + 100 * (kDamage[type] / 2 + 1) / 5);
  fs::remove_all(dir);
}
