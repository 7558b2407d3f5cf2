/*
 * Drives device voices from the component's public fields. Play creates the main voice on first
 * use and keeps it for later plays, while each one-shot gets its own id in oneShots_; params()
 * turns the fields into the settings both kinds start with. Sync later refreshes the main voice
 * only, so a one-shot keeps the settings it was fired with. Awake and OnDestroy enter and leave
 * the component index.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/component_index.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace eng {

// voice_ and oneShots_ stay at their defaults: a copy that shared the ids would stop and destroy
// the original's voices.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), loop(o.loop), volume(o.volume), pitch(o.pitch), spatialBlend(o.spatialBlend),
      minDistance(o.minDistance), maxDistance(o.maxDistance), mute(o.mute), playOnAwake(o.playOnAwake) {}

AudioSource::~AudioSource() = default;

VoiceParams AudioSource::params() const {
  VoiceParams p;
  // Muting sends zero volume but leaves playback running.
  p.volume = mute ? 0.0f : volume;
  p.pitch = pitch;
  p.loop = loop;
  p.spatial = spatialBlend >= 0.5f;
  p.position = transform() ? transform()->position() : Vec3(0);
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  return p;
}

void AudioSource::Sync() {
  AudioDevice& d = AudioDevice::Current();
  if (voice_) d.SetParams(voice_, params());
  // Drops ended one-shots, or the list would grow with each one fired.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [&](VoiceId v) { return d.State(v) == VoiceState::Stopped; }),
                  oneShots_.end());
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  AudioDevice& d = AudioDevice::Current();
  if (!voice_) voice_ = d.CreateVoice();
  d.SetParams(voice_, params());
  d.Play(voice_, clip);
}

void AudioSource::Stop() {
  AudioDevice& d = AudioDevice::Current();
  // voice_ stays allocated so the next Play can reuse it.
  if (voice_) d.Stop(voice_);
  for (VoiceId v : oneShots_) d.Stop(v);
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (voice_) AudioDevice::Current().Pause(voice_);
}

void AudioSource::UnPause() {
  if (voice_) AudioDevice::Current().Resume(voice_);
}

bool AudioSource::isPlaying() const { return voice_ && AudioDevice::Current().State(voice_) == VoiceState::Playing; }

float AudioSource::time() const { return voice_ ? AudioDevice::Current().PlaybackTime(voice_) : 0.0f; }

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  VoiceParams p = params();
  p.volume *= volumeScale;
  if (VoiceId v = AudioDevice::Current().PlayOneShot(oneShot, p)) oneShots_.push_back(v);
}

int AudioSource::oneShotsPlaying() const {
  const AudioDevice& d = AudioDevice::Current();
  return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                        [&](VoiceId v) { return d.State(v) != VoiceState::Stopped; }));
}

GameObject* AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, const Vec3& position, float volume) {
  World* w = World::Current();
  if (!clip || !w) return nullptr;
  GameObject* go = w->CreateObject("One shot audio");
  go->transform()->SetPosition(position);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = clip;
  s->volume = volume;
  s->spatialBlend = 1;
  // playOnAwake is still false, so Start does not restart the clip.
  s->Play();
  // The delay follows timeScale: a 3 s clip at 0.5 gets 1.5, and the 0.01 floor keeps the factor
  // above zero when timeScale is 0.
  w->Destroy(go, clip->length() * std::max(Time::timeScale, 0.01f));
  return go;
}

void AudioSource::Awake() { ComponentIndex<AudioSource>::Add(this); }

void AudioSource::Start() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDestroy() {
  ComponentIndex<AudioSource>::Remove(this);
  AudioDevice& d = AudioDevice::Current();
  for (VoiceId v : oneShots_) d.Stop(v);
  oneShots_.clear();
  if (voice_) d.DestroyVoice(voice_);
  // Zero means no voice, so later calls skip the device.
  voice_ = 0;
}

}  // namespace eng
