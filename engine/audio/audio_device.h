// AudioDevice: the backend behind audio sources (OpenAL Soft, or the null device when no sound device
// opens, when running headless, and in tests). A voice is one playing sound with its own parameters;
// AudioSource components own a voice each and fire one-shot voices that free themselves when done.
// The null device keeps the same bookkeeping and advances playback with real time, so play, stop,
// loop and one-shot ends behave alike without sound. Positions are engine space (left-handed, Y up).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace eng {

using VoiceId = uint32_t;  // 0: none

struct VoiceParams {
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool spatial = false;  // false: plays at the listener, unattenuated
  Vec3 position{0, 0, 0};
  float minDistance = 1;    // full volume up to here
  float maxDistance = 500;  // attenuation stops here
};

enum class VoiceState { Stopped, Playing, Paused };

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* name() const = 0;
  virtual bool isNull() const = 0;

  virtual VoiceId CreateVoice() = 0;
  virtual void DestroyVoice(VoiceId v) = 0;
  virtual void SetParams(VoiceId v, const VoiceParams& p) = 0;
  // Plays `clip` from its start (a null clip leaves the voice stopped).
  virtual void Play(VoiceId v, const AudioClipPtr& clip) = 0;
  virtual void Stop(VoiceId v) = 0;
  virtual void Pause(VoiceId v) = 0;
  virtual void Resume(VoiceId v) = 0;
  virtual VoiceState State(VoiceId v) const = 0;
  virtual float PlaybackTime(VoiceId v) const = 0;  // seconds into the clip
  // A voice that plays `clip` once and frees itself when it ends; 0 when nothing plays.
  virtual VoiceId PlayOneShot(const AudioClipPtr& clip, const VoiceParams& p) = 0;

  virtual void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) = 0;
  virtual void SetMasterVolume(float v) = 0;
  // Pauses every voice (and keeps new ones silent) until resumed; each voice's own state is kept.
  virtual void SetPausedAll(bool paused) = 0;
  // Once per frame with the real time passed: frees finished one-shots.
  virtual void Update(float realDelta) = 0;
  virtual int voiceCount() const = 0;  // live voices, one-shots included

  // Never null: the null device until a backend is installed.
  static AudioDevice& Current();
  static void Install(std::unique_ptr<AudioDevice> d);  // null restores the null device
};

std::unique_ptr<AudioDevice> CreateNullAudioDevice();
// Null with the reason in `error` when no device opens.
std::unique_ptr<AudioDevice> CreateOpenALDevice(std::string& error);
// OpenAL unless headless or no device opens; then the null device.
std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless);

}  // namespace eng
