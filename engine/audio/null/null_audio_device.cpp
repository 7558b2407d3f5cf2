// The null audio device: voices are bookkeeping only. Playback time advances with real time times
// pitch, so a clip that is not looping ends after its length like it would with sound.
#include <cmath>
#include <unordered_map>

#include "engine/audio/audio_device.h"

namespace eng {

namespace {

class NullAudioDevice : public AudioDevice {
 public:
  const char* name() const override { return "null"; }
  bool isNull() const override { return true; }

  VoiceId CreateVoice() override {
    // Ids count up from 1, which leaves 0 free to mean no voice.
    voices_[next_] = Voice{};
    return next_++;
  }
  void DestroyVoice(VoiceId v) override { voices_.erase(v); }
  void SetParams(VoiceId v, const VoiceParams& p) override {
    if (Voice* x = Find(v)) x->params = p;
  }
  void Play(VoiceId v, const AudioClipPtr& clip) override {
    Voice* x = Find(v);
    if (!x) return;
    x->clip = clip;
    x->time = 0;
    // A null or empty clip leaves the voice Stopped, so Update can rely on a positive length when
    // it wraps a Playing voice.
    x->state = clip && clip->length() > 0 ? VoiceState::Playing : VoiceState::Stopped;
  }
  void Stop(VoiceId v) override {
    if (Voice* x = Find(v)) {
      x->state = VoiceState::Stopped;
      x->time = 0;
    }
  }
  void Pause(VoiceId v) override {
    if (Voice* x = Find(v); x && x->state == VoiceState::Playing) x->state = VoiceState::Paused;
  }
  // Only a paused voice resumes; one that was stopped or has ended stays silent until the next
  // Play.
  void Resume(VoiceId v) override {
    if (Voice* x = Find(v); x && x->state == VoiceState::Paused) x->state = VoiceState::Playing;
  }
  // An unknown id reads as Stopped, so AudioSource can still ask about a one-shot that Update has
  // already erased.
  VoiceState State(VoiceId v) const override {
    auto it = voices_.find(v);
    return it == voices_.end() ? VoiceState::Stopped : it->second.state;
  }
  float PlaybackTime(VoiceId v) const override {
    auto it = voices_.find(v);
    return it == voices_.end() ? 0.0f : it->second.time;
  }
  VoiceId PlayOneShot(const AudioClipPtr& clip, const VoiceParams& p) override {
    if (!clip || clip->length() <= 0) return 0;
    const VoiceId v = CreateVoice();
    Voice& x = voices_[v];
    x.params = p;
    // A looping one-shot would not reach Stopped by itself, and Update would keep it.
    x.params.loop = false;
    x.oneShot = true;
    // x stays valid through Play, which looks the voice up but inserts nothing.
    Play(v, clip);
    return v;
  }
  void SetListener(const Vec3&, const Vec3&, const Vec3&) override {}
  void SetMasterVolume(float) override {}
  void SetPausedAll(bool paused) override { pausedAll_ = paused; }
  void Update(float dt) override {
    if (pausedAll_) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
      Voice& x = it->second;
      if (x.state == VoiceState::Playing && x.clip) {
        const float len = x.clip->length();
        // Negative pitch counts as 0, so time holds still instead of running backwards.
        x.time += dt * std::max(0.0f, x.params.pitch);
        if (x.time >= len) {
          if (x.params.loop) {
            // Keeps the overshoot so the loop stays in step: with len 2, time 1.9, dt 0.2 and
            // pitch 1.5, time reaches 2.2 and wraps to 0.2.
            x.time = std::fmod(x.time, len);
          } else {
            x.state = VoiceState::Stopped;
            x.time = 0;
          }
        }
      }
      // A paused one-shot is kept. erase already returns the next iterator, so only the other
      // branch advances.
      if (x.oneShot && x.state == VoiceState::Stopped)
        it = voices_.erase(it);
      else
        ++it;
    }
  }
  int voiceCount() const override { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    AudioClipPtr clip;
    VoiceParams params;
    VoiceState state = VoiceState::Stopped;
    float time = 0;
    bool oneShot = false;
  };
  // The pointer holds until that voice is erased; adding others does not move unordered_map
  // elements.
  Voice* Find(VoiceId v) {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
  }
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
  bool pausedAll_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateNullAudioDevice() { return std::make_unique<NullAudioDevice>(); }

}  // namespace eng
