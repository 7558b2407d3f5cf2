// The on-screen instruments' inputs, written by the player's car engine every frame and read by the
// on-screen dashboard and the driving buttons: speed in km/h, engine speed in rpm, fuel as a share of
// the tank, the gear (0 reverse, 1 neutral, 2 and up forward gears), the scales of this car's gauges
// and the state of the switches the driver works from the screen.
#pragma once

struct InstrumentValues {
  static inline float SpeedValue = 0;
  static inline float TahomValue = 0;
  static inline float FuelValue = 0;
  static inline int gear = 1;

  // Gauge scales of the car under control; 0 until a car reports them.
  static inline float TopSpeed = 0;      // km/h the engine can drive the car to in its top gear
  static inline float RevLimit = 0;      // rpm the engine is held below
  static inline float RedlineRpm = 0;    // rpm from which the engine gives no more drive

  // Switch states of the car under control.
  static inline int headlightMode = 0;   // 0 off, 1 marker, 2 low beam, 3 high beam
  static inline int turnSignal = 0;      // 0 off, 1 left, 2 right, 3 hazard
  static inline bool signalLit = false;  // the blinking lamps' phase
  static inline bool engineOn = false;
  static inline bool handbrake = false;
};
