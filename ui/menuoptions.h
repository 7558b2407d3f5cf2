// menuoptions: the player's settings (process-wide statics) and the options file "/option.qmr" in the
// data directory: 10 to 12 lines, one decimal number each (quallvl, reflect, lang, bots, water, sfps,
// rulen, gear, mirrors, deformMode, [limitfps], [soundVolume]). Lines 1 to 11 are 16-bit integers,
// line 12 a decimal with ".". A file with another line count, or with a line that is not a number,
// is replaced by the defaults (with a log line for the latter). The file is written atomically.
//
// The component's start reads the file and applies the quality preset; the garage menu built on it
// adds its own screens.
#pragma once

#include <string>

#include "engine/core/component.h"

class menuoptions : public eng::Component {
 public:
  static inline int quallvl = 2;    // 0..5
  static inline int reflect = 2;    // 0..4
  static inline int water = 1;      // 0..2
  static inline int sfps = 0;       // 0..1
  static inline int limitfps = 1;   // 0..3: 30, 60, 90, 120 frames a second
  static inline int mirrors = 0;    // 0..1
  static inline int deformMode = 0; // 0..1
  static inline int rulen = 0;      // 0 arcade, 1 realistic, 2 accelerometer
  static inline int gear = 0;       // 0 automatic, 1 manual
  static inline int bots = 1;
  static inline float soundVolume = 1.0f;  // 0..1
  static inline int ind = 0;        // garage menu state

  static void SetDefaults();
  static std::string OptionsPath();
  // Reads the file into the settings; false (settings untouched, reason in `error`) when it is missing,
  // has a wrong line count or a line that is not a number.
  static bool ReadOptions(std::string* error = nullptr);
  // Writes all 12 lines; false when the file cannot be written.
  static bool WriteOptions();
  // Start steps: replace a missing or invalid file by the defaults, read it, apply the quality preset.
  static void LoadOrCreateOptions();

  void Start() override { LoadOrCreateOptions(); }
};
