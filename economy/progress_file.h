// The progress file's text: 9 lines (a new game) or 19 lines (a saved game), one value per line,
// numbers with "." as the decimal point. Pure text in and out, so the rules are tested without files.
#pragma once

#include <cstdint>
#include <string>

struct ProgressRecord {
  float posx = -404.5f, posy = 0.2f, posz = -1396.9f;  // the car, world metres
  float rotx = 0, roty = 0, rotz = 0;                   // degrees, [0, 360)
  float bnz = 70;                                       // fuel, litres
  float hp = 100;                                       // health, 0..100
  float money = 30000;
  bool EstZakaz = false;  // an order is active
  int zakaz_st_punkt = 0, zakaz_st_okno = 0, zakaz_fn_punkt = 0, zakaz_fn_okno = 0;
  float zakaz_distan = 0;
  int zakaz_type = 0;
  int16_t zakaz_damage = 0;
  int zakaz_ves = 0, zakaz_cost = 0;
};

inline constexpr int kProgressNewGameLines = 9;
inline constexpr int kProgressSavedLines = 19;

// The new-game file (9 lines).
std::string FormatNewGameProgress();
// The saved-game file (19 lines) of `r`.
std::string FormatProgress(const ProgressRecord& r);
// Lines as the game counts them: a final line break ends the last line rather than starting one.
int CountProgressLines(const std::string& text);
// Reads a file of 9 or 19 lines; false (r untouched) for any other count. A 9-line file has no order
// (zeros). A value that does not read keeps the new-game value of its field (zero for the order's) and
// counts in `unreadable`; an order with such a value is not restored.
bool ParseProgress(const std::string& text, ProgressRecord& r, int* unreadable = nullptr);
