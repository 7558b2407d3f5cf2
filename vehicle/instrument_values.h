// The on-screen instruments' inputs, written by the player's car engine every frame and read by the
// on-screen dashboard: speed in km/h, engine speed in rpm, fuel as a share of the tank, and the gear
// (0 reverse, 1 neutral, 2 and up forward gears).
#pragma once

struct InstrumentValues {
  static inline float SpeedValue = 0;
  static inline float TahomValue = 0;
  static inline float FuelValue = 0;
  static inline int gear = 1;
};
