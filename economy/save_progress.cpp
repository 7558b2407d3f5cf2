/*
 * Moves the player's progress between the file and a set of static fields. Load parses the text
 * into a record and Apply copies it to the statics. Save goes the other way: Current refreshes the
 * statics from the car, the money and the active order, and Write stores the formatted result.
 * Sklads::RestoreOrder reads its order from these statics, so the load in Awake has to come before
 * it.
 */
#include "economy/save_progress.h"

#include "economy/money.h"
#include "economy/player_car.h"
#include "economy/sklads.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "vehicle/soft_body_engine.h"

std::string save_progress::FilePath() { return eng::Paths::dataDir() + "/saveplayer.qmr"; }

void save_progress::Awake() {
  me = gameObject();
  instance_ = this;
  Load();
}

void save_progress::OnDestroy() {
  if (me == gameObject()) me = nullptr;
  if (instance_ == this) instance_ = nullptr;
}

void save_progress::Update() {
  time_auto_save += eng::Time::deltaTime;
  // Save resets the timer even when the write fails, so a failed auto-save is tried again after a
  // full interval, not on the next frame.
  if (time_auto_save > kAutoSaveSeconds) Save();
}

bool save_progress::Write(const std::string& text) {
  std::string error;
  if (eng::WriteFileAtomic(FilePath(), text, &error)) {
    // A success re-arms the log, so the next run of failures is reported again.
    failureLogged_ = false;
    return true;
  }
  // The old file stays; one line per run of failures rather than one every 15 s.
  if (!failureLogged_) eng::Log::Error("Progress not saved to " + FilePath() + ": " + error);
  failureLogged_ = true;
  return false;
}

void save_progress::NewSave() { Write(FormatNewGameProgress()); }

void save_progress::Load() {
  ProgressRecord r;
  std::string text;
  int unreadable = 0;
  if (!eng::ReadFileBytes(FilePath(), text) || !ParseProgress(text, r, &unreadable)) {
    NewSave();
    // Back to defaults, so that nothing a failed parse may have left in the record reaches Apply.
    r = ProgressRecord();
  } else if (unreadable) {
    eng::Log::Warning("Progress file " + FilePath() + ": " + std::to_string(unreadable) + " values not readable");
  }
  Apply(r);
}

void save_progress::Apply(const ProgressRecord& r) {
  posx = r.posx, posy = r.posy, posz = r.posz;
  rotx = r.rotx, roty = r.roty, rotz = r.rotz;
  bnz = r.bnz, hp = r.hp, money = r.money;
  EstZakaz = r.EstZakaz;
  zakaz_st_punkt = r.zakaz_st_punkt, zakaz_st_okno = r.zakaz_st_okno;
  zakaz_fn_punkt = r.zakaz_fn_punkt, zakaz_fn_okno = r.zakaz_fn_okno;
  zakaz_distan = r.zakaz_distan, zakaz_type = r.zakaz_type, zakaz_damage = r.zakaz_damage;
  zakaz_ves = r.zakaz_ves, zakaz_cost = r.zakaz_cost;
}

ProgressRecord save_progress::Current() {
  eng::Vec3 p, e;
  // Without a pose the last known position and rotation stay in the statics and are saved again;
  // the fuel below works the same way.
  if (player_car::Pose(p, e)) {
    posx = p.x, posy = p.y, posz = p.z;
    rotx = e.x, roty = e.y, rotz = e.z;
  }
  if (const SoftBodyEngine* engine = player_car::Engine()) bnz = engine->kolvobnz;
  hp = player_car::Health();
  money = Money::klvmoney;
  if (based) {
    EstZakaz = based->EstZakaz;
    // The file identifies a warehouse by its point and window numbers, so both ends must exist
    // before the order is copied. With no active order the old details stay, and EstZakaz being
    // false makes RestoreOrder ignore them.
    if (EstZakaz && based->zakaz_st && based->zakaz_fn) {
      zakaz_st_punkt = based->zakaz_st->npunkt, zakaz_st_okno = based->zakaz_st->nokno;
      zakaz_fn_punkt = based->zakaz_fn->npunkt, zakaz_fn_okno = based->zakaz_fn->nokno;
      zakaz_distan = based->zakaz_distan, zakaz_type = based->zakaz_type, zakaz_damage = based->zakaz_damage;
      zakaz_ves = based->zakaz_ves, zakaz_cost = based->zakaz_cost;
    }
  }
  // Filled by position: these ten values must stay in the order of the record's first ten members.
  ProgressRecord r{posx, posy, posz, rotx, roty, rotz, bnz, hp, money, EstZakaz};
  r.zakaz_st_punkt = zakaz_st_punkt, r.zakaz_st_okno = zakaz_st_okno;
  r.zakaz_fn_punkt = zakaz_fn_punkt, r.zakaz_fn_okno = zakaz_fn_okno;
  r.zakaz_distan = zakaz_distan, r.zakaz_type = zakaz_type, r.zakaz_damage = zakaz_damage;
  r.zakaz_ves = zakaz_ves, r.zakaz_cost = zakaz_cost;
  return r;
}

void save_progress::Save() {
  Write(FormatProgress(Current()));
  if (instance_) instance_->time_auto_save = 0;
}
