// AudioSource: plays a clip at its object's position (spatial) or at the listener (2D). It owns one
// device voice for Play/Stop/Pause; PlayOneShot fires extra voices that end on their own (Stop ends
// them too). Parameters are pushed to the device when playback starts and every frame by the audio
// system, so fields may be changed at any time. Disabling the source stops it.
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/component.h"

namespace eng {

class GameObject;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  AudioClipPtr clip;
  bool loop = false;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 0;  // 0: 2D; 1 (>= 0.5): at the transform
  float minDistance = 1;
  float maxDistance = 500;
  bool mute = false;
  bool playOnAwake = false;  // plays at Start when set

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  float time() const;
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
  // Number of this source's one-shots still playing.
  int oneShotsPlaying() const;

  // Plays `clip` once at `position` from a temporary object that is destroyed when the clip ends.
  static GameObject* PlayClipAtPoint(const AudioClipPtr& clip, const Vec3& position, float volume = 1);

  void Awake() override;
  void Start() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override;

  // Pushes the parameters and position to the device (the audio system calls it each frame).
  void Sync();
  VoiceParams params() const;

 private:
  VoiceId voice_ = 0;
  std::vector<VoiceId> oneShots_;
};

}  // namespace eng
