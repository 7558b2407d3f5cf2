// OpenAL Soft backend. One AL source per voice, one AL buffer per clip (uploaded on first play, freed
// once the clip is gone and no voice uses it). The engine is left-handed and OpenAL right-handed, so
// positions and directions flip their Z. Pausing all pauses the playing sources and remembers them.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"

namespace eng {

namespace {

// Fills out and returns it, so the call can sit inside an AL call: (1, 2, 3) becomes (1, 2, -3).
ALfloat* Flip(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
  return out;
}

// A voice's state is split between AL and two flags. userPaused marks a pause asked for through
// Pause; resumeAfterPause marks a voice that counts as playing but is held by SetPausedAll. The
// methods that pause, resume or stop must keep both in step with the source.
class OpenALDevice : public AudioDevice {
 public:
  OpenALDevice(ALCdevice* dev, ALCcontext* ctx) : dev_(dev), ctx_(ctx) {
    // Acts on the current context, so ctx must be made current before construction. With this
    // model a spatial voice with minDistance 1 heard from 4 units away plays at 1/4 gain.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  }
  ~OpenALDevice() override {
    // Sources go before buffers because AL refuses to delete a buffer that is still attached to a
    // source. The context is then released before it is destroyed, and the device closes last.
    for (auto& [id, v] : voices_) alDeleteSources(1, &v.source);
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx_);
    alcCloseDevice(dev_);
  }
  const char* name() const override { return "OpenAL"; }
  bool isNull() const override { return false; }

  VoiceId CreateVoice() override {
    Voice v;
    alGetError();  // clear a stale error so the check below is about this call
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) return 0;
    voices_[next_] = v;
    return next_++;
  }
  void DestroyVoice(VoiceId id) override {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    voices_.erase(it);
  }
  void SetParams(VoiceId id, const VoiceParams& p) override {
    if (Voice* v = Find(id)) Apply(*v, p);
  }
  void Play(VoiceId id, const AudioClipPtr& clip) override {
    Voice* v = Find(id);
    if (!v) return;
    alSourceStop(v->source);
    // AL rejects a buffer change on a playing or paused source, so the source is stopped and
    // detached first. Detaching also means a clip without a usable buffer leaves nothing old to
    // play.
    alSourcei(v->source, AL_BUFFER, 0);
    v->clip = clip;
    const ALuint buf = BufferFor(clip);
    if (!buf) return;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buf));
    if (pausedAll_) {
      v->resumeAfterPause = true;  // starts when everything resumes
      return;
    }
    alSourcePlay(v->source);
  }
  void Stop(VoiceId id) override {
    if (Voice* v = Find(id)) {
      alSourceStop(v->source);
      // State looks at the flags before AL, so a flag left set would make a stopped voice still
      // count as playing or paused, and resumeAfterPause would start it again when the global
      // pause ends.
      v->resumeAfterPause = false;
      v->userPaused = false;
    }
  }
  void Pause(VoiceId id) override {
    Voice* v = Find(id);
    // State also says Playing for a voice held by the global pause. Such a voice moves from
    // resumeAfterPause to userPaused, so lifting the global pause does not start it.
    if (!v || State(id) != VoiceState::Playing) return;
    v->userPaused = true;
    v->resumeAfterPause = false;
    if (!pausedAll_) alSourcePause(v->source);
  }
  void Resume(VoiceId id) override {
    Voice* v = Find(id);
    if (!v || !v->userPaused) return;
    v->userPaused = false;
    // Under the global pause the voice is only queued; SetPausedAll(false) starts it.
    if (pausedAll_)
      v->resumeAfterPause = true;
    else
      alSourcePlay(v->source);
  }
  VoiceState State(VoiceId id) const override {
    auto it = voices_.find(id);
    if (it == voices_.end()) return VoiceState::Stopped;
    const Voice& v = it->second;
    // The flags come first because AL cannot tell the cases apart. A one-shot played during the
    // global pause has not started, so AL reports it as initial; without resumeAfterPause it would
    // read as Stopped and Update would delete it unheard.
    if (v.userPaused) return VoiceState::Paused;
    if (v.resumeAfterPause) return VoiceState::Playing;
    ALint s = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &s);
    if (s == AL_PLAYING) return VoiceState::Playing;
    if (s == AL_PAUSED) return VoiceState::Paused;
    return VoiceState::Stopped;
  }
  float PlaybackTime(VoiceId id) const override {
    auto it = voices_.find(id);
    if (it == voices_.end()) return 0;
    ALfloat t = 0;
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &t);
    return t;
  }
  VoiceId PlayOneShot(const AudioClipPtr& clip, const VoiceParams& p) override {
    if (!clip || clip->length() <= 0) return 0;
    const VoiceId id = CreateVoice();
    if (!id) return 0;
    Voice& v = voices_[id];
    v.oneShot = true;
    VoiceParams q = p;
    // A looping source would not stop by itself, so Update could not reclaim it.
    q.loop = false;
    // Applied before Play so that the sound starts with the right gain and position.
    Apply(v, q);
    Play(id, clip);
    return id;
  }
  void SetListener(const Vec3& pos, const Vec3& fwd, const Vec3& up) override {
    ALfloat p[3], f[3], u[3];
    alListenerfv(AL_POSITION, Flip(pos, p));
    Flip(fwd, f);
    Flip(up, u);
    // AL takes the forward vector and then the up vector in one array of six.
    const ALfloat orient[6] = {f[0], f[1], f[2], u[0], u[1], u[2]};
    alListenerfv(AL_ORIENTATION, orient);
  }
  void SetMasterVolume(float v) override { alListenerf(AL_GAIN, std::max(0.0f, v)); }
  void SetPausedAll(bool paused) override {
    // Repeating the same value does nothing, so the flags change only on a real switch.
    if (paused == pausedAll_) return;
    pausedAll_ = paused;
    for (auto& [id, v] : voices_) {
      if (paused) {
        ALint s = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &s);
        // Only sources that are sounding are marked, so voices that the user paused or that have
        // ended stay silent on resume.
        if (s == AL_PLAYING) {
          alSourcePause(v.source);
          v.resumeAfterPause = true;
        }
      } else if (v.resumeAfterPause) {
        v.resumeAfterPause = false;
        alSourcePlay(v.source);
      }
    }
  }
  void Update(float) override {
    for (auto it = voices_.begin(); it != voices_.end();) {
      // Runs before the buffer pass: an ended one-shot may hold the last reference to its clip,
      // and erasing it here lets the buffer go in the same Update.
      if (it->second.oneShot && State(it->first) == VoiceState::Stopped) {
        alDeleteSources(1, &it->second.source);
        it = voices_.erase(it);
      } else {
        ++it;
      }
    }
    // Buffers of clips that are gone and that no voice holds.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      // Voices hold their clip strongly, so an expired clip also means that no source still uses
      // the buffer.
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.buffer);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }
  int voiceCount() const override { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    ALuint source = 0;
    AudioClipPtr clip;
    bool oneShot = false;
    bool userPaused = false;
    bool resumeAfterPause = false;
  };
  struct Buffer {
    ALuint buffer = 0;
    std::weak_ptr<AudioClip> clip;
  };

  Voice* Find(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
  }

  void Apply(Voice& v, const VoiceParams& p) {
    alSourcef(v.source, AL_GAIN, std::max(0.0f, p.volume));
    // AL needs a positive pitch, so 0 and negative values become 0.01.
    alSourcef(v.source, AL_PITCH, std::clamp(p.pitch, 0.01f, 8.0f));
    alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // A 2D voice sits at the origin relative to the listener, and its zero rolloff below turns
    // distance attenuation off.
    alSourcei(v.source, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
    ALfloat pos[3] = {0, 0, 0};
    if (p.spatial) Flip(p.position, pos);
    alSourcefv(v.source, AL_POSITION, pos);
    alSourcef(v.source, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
    // Keeps the maximum from falling below the minimum: 5 and 2 give 5.
    alSourcef(v.source, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
    alSourcef(v.source, AL_ROLLOFF_FACTOR, p.spatial ? 1.0f : 0.0f);
  }

  // Returns the clip's cached buffer or uploads it on first use. 0 means nothing to play: a null
  // or empty clip, a channel count other than 1 or 2, or an AL error.
  ALuint BufferFor(const AudioClipPtr& clip) {
    if (!clip || clip->samples() == 0) return 0;
    auto it = buffers_.find(clip->id());
    if (it != buffers_.end()) return it->second.buffer;
    const PcmSound& pcm = clip->pcm();
    if (pcm.channels != 1 && pcm.channels != 2) return 0;
    Buffer b;
    // Clears a stale error so that the check after the upload covers only these calls.
    alGetError();
    alGenBuffers(1, &b.buffer);
    alBufferData(b.buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.frequency);
    if (alGetError() != AL_NO_ERROR) {
      // A failed upload is not cached, so the next Play tries again.
      alDeleteBuffers(1, &b.buffer);
      return 0;
    }
    // A weak reference, so the cache does not keep the clip alive.
    b.clip = clip;
    buffers_[clip->id()] = b;
    return b.buffer;
  }

  ALCdevice* dev_;
  ALCcontext* ctx_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::unordered_map<uint64_t, Buffer> buffers_;
  VoiceId next_ = 1;
  bool pausedAll_ = false;
};

}  // namespace

// Returns null and sets error on failure, after releasing what was opened. On success the returned
// device owns dev and ctx and frees them in its destructor.
std::unique_ptr<AudioDevice> CreateOpenALDevice(std::string& error) {
  ALCdevice* dev = alcOpenDevice(nullptr);
  if (!dev) {
    error = "no OpenAL device opens";
    return nullptr;
  }
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    error = "no OpenAL context";
    return nullptr;
  }
  return std::make_unique<OpenALDevice>(dev, ctx);
}

}  // namespace eng
