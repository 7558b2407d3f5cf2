/*
 * Advances a game clock and turns it into a rotation and a blended environment. Start caches the
 * sun's light and applies one configured state as the starting point. Each Update moves the time,
 * then carries on with the running transition or looks for one whose window holds the current
 * hour. Apply writes a state to the scene and remembers it for the next blend.
 */
#include "environment/game_time.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace {
eng::Material* DiscMaterial(const eng::Handle<eng::GameObject>& disc) {
  auto* r = disc ? disc->GetComponent<eng::MeshRenderer>() : nullptr;
  return r ? r->sharedMaterial().get() : nullptr;
}
}  // namespace

EnvironmentTargets GameTime::Targets() const { return {sunLight_, DiscMaterial(sun), DiscMaterial(moon)}; }

void GameTime::Apply(const EnvironmentState& s) {
  ApplyEnvironmentState(s, Targets());
  _currentEnvironmentState = s;
  hasCurrent_ = true;
}

void GameTime::Start() {
  sunLight_ = sun ? sun->GetComponentInChildren<eng::Light>() : nullptr;
  if (timeOfDayTransitions.empty()) return;
  const int n = static_cast<int>(timeOfDayTransitions.size());
  const int index = InitialStateIndex >= 0 && InitialStateIndex < n ? InitialStateIndex : 0;
  _currentTransition = index;
  _timeInSeconds = timeInHours * kHour;
  _sourceEnvironmentState = timeOfDayTransitions[index].target;
  Apply(_sourceEnvironmentState);
}

void GameTime::Update() {
  // With dayCycleInMinutes at 1, a real second adds 1440 game seconds, so 60 of them make up the
  // 86400 of a day.
  _timeInSeconds += kDay / kMinute / dayCycleInMinutes * eng::Time::deltaTime;
  if (_timeInSeconds >= kDay) {
    _timeInSeconds -= kDay;
    ++daysPassed;
  }
  timeInHours = _timeInSeconds / kHour;
  transform()->SetRotation(eng::Euler(_timeInSeconds / (kDay / 360.0f), 0, 0));

  if (eng::Camera* cam = playerCamera.get()) {
    if (attachedTo) transform()->SetPosition(attachedTo->transform()->position());
    if (sunLight_) cam->backgroundColor = sunLight_->color * sunLight_->intensity;
  }

  if (_currentTransition < 0) {
    for (int i = 0; i < static_cast<int>(timeOfDayTransitions.size()); ++i) {
      const TimeOfDayTransition& t = timeOfDayTransitions[i];
      if (t.enabled && t.startHour < timeInHours && timeInHours - t.startHour < t.durationInHours) {
        _currentTransition = i;
        // The blend starts from the live scene values, so nothing jumps even if they were changed
        // since the last Apply.
        _sourceEnvironmentState = ReadEnvironmentState(Targets(), hasCurrent_ ? &_currentEnvironmentState : nullptr);
        break;
      }
    }
    if (_currentTransition < 0) return;
  }
  const TimeOfDayTransition& t = timeOfDayTransitions[_currentTransition];
  float since = timeInHours - t.startHour;
  // Past midnight the hour is below the start: for a start of 22 and 4 hours' duration, hour 1
  // gives -21 + 24 = 3, progress 0.75.
  if (since < 0) since += 24;
  float progress = t.durationInHours > 0 ? since / t.durationInHours : 2.0f;
  if (progress > 1) {
    // Cleared before the last Apply, which still lands exactly on the target; the next Update
    // searches again.
    _currentTransition = -1;
    progress = 1;
  }
  Apply(EnvironmentState::Lerp(_sourceEnvironmentState, t.target, progress));
}
