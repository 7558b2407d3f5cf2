// The pay rule in 32-bit integer arithmetic and the progress file's text: the two valid line counts,
// the order lines, values that do not read.
#include <gtest/gtest.h>

#include "economy/progress_file.h"
#include "economy/sklads.h"

TEST(PayRule, IntegerArithmeticLeftToRight) {
  const struct {
    int distance, damage, weight, cost;
  } cases[] = {
      {900, 100, 800, 9180},    // "Glass": 900 x 51 x 1 / 5
      {1000, 5, 700, 600},      // "Hay": 5 / 2 = 2, so distance x 3 / 5
      {333, 5, 1499, 199},      // 999 / 5 truncates
      {100, 40, 3000, 840},     // from 3000 kg the weight factor is 2
      {0, 80, 1200, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Sklads::Cost(c.distance, c.damage, c.weight), c.cost) << c.distance;
}

TEST(ProgressFile, NewGameHasNineLinesAndNoOrder) {
  const std::string text = FormatNewGameProgress();
  EXPECT_EQ(text, "-404.5\n0.2\n-1396.9\n0\n0\n0\n70\n100\n30000\n");
  ProgressRecord r;
  r.EstZakaz = true, r.zakaz_cost = 5;
  ASSERT_TRUE(ParseProgress(text, r));
  EXPECT_EQ(r.money, 30000);
  EXPECT_FALSE(r.EstZakaz);
  EXPECT_EQ(r.zakaz_cost, 0);
}

TEST(ProgressFile, SavedGameRoundTripsWithItsOrder) {
  ProgressRecord r;
  r.posx = 12.25f, r.roty = 359.5f, r.bnz = 33.3f, r.hp = 37, r.money = -120.5f;
  r.EstZakaz = true, r.zakaz_st_punkt = 1, r.zakaz_st_okno = 2, r.zakaz_fn_punkt = 4, r.zakaz_fn_okno = 1;
  r.zakaz_distan = 900.4f, r.zakaz_type = 7, r.zakaz_damage = 100, r.zakaz_ves = 800, r.zakaz_cost = 9180;
  const std::string text = FormatProgress(r);
  EXPECT_EQ(CountProgressLines(text), 19);
  EXPECT_NE(text.find("\nTrue\n1\n2\n4\n1\n900.4\n7\n100\n800\n9180\n"), std::string::npos) << text;
  ProgressRecord back;
  ASSERT_TRUE(ParseProgress(text, back));
  EXPECT_EQ(FormatProgress(back), text);
}

TEST(ProgressFile, OnlyNineOrNineteenLinesAreValid) {
  ProgressRecord r;
  for (int lines : {0, 1, 8, 10, 12, 18, 20}) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "1\n";
    EXPECT_FALSE(ParseProgress(text, r)) << lines;
  }
  // Windows line ends and a missing final line break count the same.
  EXPECT_TRUE(ParseProgress("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9", r));
  EXPECT_EQ(r.money, 9);
}

TEST(ProgressFile, UnreadableValuesKeepDefaultsAndDropTheOrder) {
  ProgressRecord r;
  std::string text = FormatProgress(r);
  text.replace(text.find("30000"), 5, "lots");
  text.replace(text.find("False"), 5, "true");  // case does not matter
  int bad = 0;
  ASSERT_TRUE(ParseProgress(text, r, &bad));
  EXPECT_EQ(bad, 1);
  EXPECT_EQ(r.money, 30000);
  EXPECT_FALSE(r.EstZakaz) << "an order next to an unreadable value is not trusted";
  text = FormatProgress(ProgressRecord{});
  text.replace(text.find("False"), 5, "TRUE");
  ASSERT_TRUE(ParseProgress(text, r, &bad));
  EXPECT_EQ(bad, 0);
  EXPECT_TRUE(r.EstZakaz);
}
