// menuoptions: the player's settings (process-wide statics) and the options file "/option.qmr" in the
// data directory: 10 to 12 lines, one decimal number each (quallvl, reflect, lang, bots, water, sfps,
// rulen, gear, mirrors, deformMode, [limitfps], [soundVolume]). Lines 1 to 11 are 16-bit integers,
// line 12 a decimal with ".". A file with another line count, or with a line that is not a number,
// is replaced by the defaults (with a log line for the latter). The file is written atomically.
//
// The component's start reads the file and applies the quality preset; the garage menu built on it
// adds its own screens. The garage's instance (`garage`) shows its garage view (ind 0) or its menu
// canvas (any other state) whenever ind changes, and the banner advertisement on leaving the view.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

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

  // The garage's instance (scene values).
  bool garage = false;
  int numbCar = 0;    // the garage's selected built-in car
  int carLenght = 0;  // built-in cars (the garage scene sets it at start)
  eng::Handle<eng::GameObject> mainGarageCanvas;  // the garage view, shown while ind is 0
  eng::Handle<eng::GameObject> menuCanvas;        // the menus, shown while ind is not 0
  int lastind = -1;
  // Hands a newly selected built-in car on to spawning (set by the garage scene).
  std::function<void(int)> selectCar;

  void Start() override { LoadOrCreateOptions(); }
  void Update() override;

  void ClickButtonOpenMenu() { ind = 1; }
  // Step through the built-in cars, wrapping round; nothing without any.
  void ClickButtonSwapLeft();
  void ClickButtonSwapRight();
};
