/*
 * Polls two menu settings and acts when they change; the -1 start values make the first Update
 * apply both.
 */
#include "ui/seefps.h"

#include <cstdio>

#include "engine/core/time.h"
#include "ui/menuoptions.h"

int seefps::CapFor(int limitSetting) {
  switch (limitSetting) {
    case 0: return 30;
    case 1: return 60;
    case 2: return 90;
    case 3: return 120;
    default: return -1;
  }
}

std::string seefps::Format(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  return buf;
}

void seefps::Update() {
  const double now = eng::Time::realtimeSinceStartup;
  if (menuoptions::sfps != lastsfps) {
    lastsfps = menuoptions::sfps;
    const bool on = lastsfps == 1;
    if (counter) counter->SetActive(on);
    if (on) {
      // Restarting the interval keeps the time spent hidden out of the first average.
      frames = 0;
      lastInterval = now;
    }
  }
  if (lastsfps == 1) {
    ++frames;
    timeNow = now;
    if (timeNow > lastInterval + updateInterval) {
      // Divides by the measured time, not the nominal interval: 31 frames in 0.52 s read 59.6.
      fps = static_cast<float>(frames / (timeNow - lastInterval));
      frames = 0;
      lastInterval = timeNow;
      if (fpsText) fpsText->text = Format(fps);
    }
  }
  if (menuoptions::limitfps != lastlimitfps) {
    lastlimitfps = menuoptions::limitfps;
    const int cap = CapFor(lastlimitfps);
    // An unknown setting keeps the cap chosen before, initially 60.
    if (cap > 0) limitFPS = cap;
    eng::Time::targetFrameRate = limitFPS;
  }
}
