// save_progress: the progress file "/saveplayer.qmr" in the data directory. Read when the level
// starts (a missing file, or one of neither 9 nor 19 lines, is replaced by the new-game file), written
// on delivery and every 15 seconds. Writing is atomic (temporary file, then rename): a crash while
// saving leaves the old file or the new one, and a file that cannot be written leaves the old one
// and is logged once. Of what is read, only the money and the order are used; the car's pose, fuel
// and health are a snapshot nothing applies.
#pragma once

#include <cstdint>
#include <string>

#include "economy/progress_file.h"
#include "engine/core/component.h"

class Sklads;

class save_progress : public eng::Component {
 public:
  static constexpr float kAutoSaveSeconds = 15;

  static inline float posx, posy, posz, rotx, roty, rotz, bnz, hp, money;
  static inline Sklads* based = nullptr;  // the level's warehouse manager (it registers itself)
  static inline bool EstZakaz = false;
  static inline int zakaz_st_punkt, zakaz_st_okno, zakaz_fn_punkt, zakaz_fn_okno;
  static inline float zakaz_distan;
  static inline int zakaz_type;
  static inline int16_t zakaz_damage;
  static inline int zakaz_ves, zakaz_cost;
  static inline eng::GameObject* me = nullptr;  // carries the chase camera
  float time_auto_save = 0;

  static std::string FilePath();  // data directory + "/saveplayer.qmr"

  void Awake() override;  // loads the progress
  void Update() override;  // auto-save
  void OnDestroy() override;

  static void NewSave();
  static void Save();
  // Reads the file into the statics (replacing an invalid one first).
  static void Load();

 private:
  static inline save_progress* instance_ = nullptr;
  static inline bool failureLogged_ = false;
  static ProgressRecord Current();
  static void Apply(const ProgressRecord& r);
  static bool Write(const std::string& text);
};
