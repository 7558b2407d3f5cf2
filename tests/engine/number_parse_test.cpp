/*
 * Runs the number helpers over tables of accepted and rejected text, then sends formatted floats
 * back through the parser.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "engine/core/number_parse.h"

using namespace eng;

TEST(NumberParse, FloatsReadWithDotWhateverTheLocale) {
  // A decimal-comma locale must not change anything (skipped silently when not installed).
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  struct Case {
    const char* text;
    bool ok;
    float value;
  } cases[] = {
      {"1.5", true, 1.5f},        {"  -2.25\t", true, -2.25f}, {"\n3\n", true, 3.0f},     {"+4.5", true, 4.5f},
      {"1e3", true, 1000.0f},     {"-0", true, 0.0f},           {".5", true, 0.5f},         {"1,5", false, 0},
      {"", false, 0},             {"   ", false, 0},            {"1.5x", false, 0},         {"x1", false, 0},
      {"1 2", false, 0},          {"+-1", false, 0},            {"3.4028235e38", true, 3.4028235e38f},
  };
  for (const Case& c : cases) {
    // A rejected text only has its return value checked, so the table's 0 there is filler and v is
    // not compared.
    float v = -999;
    EXPECT_EQ(ParseFloat(c.text, v), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_FLOAT_EQ(v, c.value) << c.text;
    }
  }
  // The locale is process-wide, so it must go back to "C" or later tests in this binary would
  // inherit the decimal comma.
  std::setlocale(LC_ALL, "C");
}

TEST(NumberParse, IntegersAndFlags) {
  // 9999999999 exceeds a 32-bit int (2147483647) and must be refused, not wrapped.
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"42", true, 42}, {" -7 ", true, -7}, {"+3", true, 3}, {"1.0", false, 0}, {"", false, 0}, {"9999999999", false, 0}};
  for (const Case& c : cases) {
    int v = -1;
    EXPECT_EQ(ParseInt(c.text, v), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
  // The two flag readers differ in their fallback: one is true for exactly "true", the other false
  // for exactly "false".
  EXPECT_TRUE(ParseFlagExactTrue("true"));
  EXPECT_FALSE(ParseFlagExactTrue("True"));
  EXPECT_FALSE(ParseFlagExactTrue(" true"));
  EXPECT_FALSE(ParseFlagUnlessFalse("false"));
  EXPECT_TRUE(ParseFlagUnlessFalse("FALSE"));
  EXPECT_TRUE(ParseFlagUnlessFalse(""));
}

TEST(NumberParse, FormatRoundTrips) {
  for (float v : {0.1f, -3.5f, 1e-7f, 123456.789f, 3.4028235e38f}) {
    float back = 0;
    ASSERT_TRUE(ParseFloat(FormatFloat(v), back));
    // Exact equality, no tolerance: the text must carry enough digits to restore the same float.
    EXPECT_EQ(back, v);
  }
  EXPECT_EQ(FormatFloat(0.5f), "0.5");
}
