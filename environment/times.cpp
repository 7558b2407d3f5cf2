/*
 * Advances a game clock by the frame time, then derives the sun's visibility, angle and light and
 * the sky's blend from the hour and minute.
 */
#include "environment/times.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"

float Times::SunAngle(int hour) {
  // Hour 4 gives 5 degrees and hour 11 gives 79.4; the other branch starts at 90 for noon.
  if (hour >= 4 && hour <= 11) return (hour - 4) * 0.125f * 85.0f + 5.0f;
  return (hour - 12) * 0.125f * 85.0f + 90.0f;
}

float Times::SkyBlend(int hour, float minutes) {
  const float h = hour + minutes / 60.0f;
  // Falls from 1 at 3:00 to 0 at 5:00; 4:30 gives 0.25.
  if (hour == 3 || hour == 4) return 1.0f - 0.5f * (h - 3.0f);
  if (hour == 19 || hour == 20) return 0.5f * (h - 19.0f);
  return hour >= 5 && hour <= 18 ? 0.0f : 1.0f;
}

void Times::Update() {
  S += eng::Time::deltaTime * Speed;
  if (S >= 60) {
    // Subtracting keeps the minutes beyond the full hour.
    S -= 60;
    if (++H > 23) H -= 24;
  }
  if (eng::GameObject* s = sun.get()) {
    s->SetActive(SunShown(H));
    if (SunShown(H)) s->transform()->SetLocalRotation(eng::Euler(SunAngle(H), 0, 0));
    if (auto* light = s->GetComponentInChildren<eng::Light>(true)) {
      if (H == 4) light->intensity = S / 60.0f;
      else if (H == 19) light->intensity = 1.0f - S / 60.0f;
    }
  }
  if (skymat) skymat->SetFloat("_Blend", SkyBlend(H, S));
}
