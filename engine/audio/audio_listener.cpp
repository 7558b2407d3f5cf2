/*
 * Connects the scene's listener and sources to the audio device once per frame. The pause and
 * volume switches are kept here as well as sent to the device, so Start can apply them to a newly
 * installed one.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component_index.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace eng {

namespace {
bool g_pause = false;
float g_volume = 1;
HookId g_hook = 0;
}  // namespace

void AudioListener::Awake() { ComponentIndex<AudioListener>::Add(this); }
void AudioListener::OnDestroy() { ComponentIndex<AudioListener>::Remove(this); }

bool AudioListener::pause() { return g_pause; }
void AudioListener::SetPause(bool paused) {
  g_pause = paused;
  AudioDevice::Current().SetPausedAll(paused);
}
float AudioListener::volume() { return g_volume; }
void AudioListener::SetVolume(float v) {
  // Negative volumes become 0; there is no upper limit here.
  g_volume = v < 0 ? 0 : v;
  AudioDevice::Current().SetMasterVolume(g_volume);
}

void AudioSystem::Start(bool headless) {
  AudioDevice::Install(CreateAudioDevice(headless));
  AudioDevice& d = AudioDevice::Current();
  d.SetMasterVolume(g_volume);
  d.SetPausedAll(g_pause);
  Log::Info(std::string("audio: ") + d.name());
  // The hook is added only once, so a repeated Start replaces the device without updating it twice
  // per frame. Unscaled time keeps audio independent of the game's time scale.
  if (!g_hook)
    g_hook = FrameLoop::Instance().AddHook(FrameStage::AfterLateUpdate, [] { Update(Time::unscaledDeltaTime); });
}

void AudioSystem::Shutdown() {
  if (g_hook) FrameLoop::Instance().RemoveHook(g_hook);
  g_hook = 0;
  // Leaves the null device in place, so later calls through Current still have a target.
  AudioDevice::Install(nullptr);
}

void AudioSystem::Update(float realDelta) {
  AudioDevice& d = AudioDevice::Current();
  if (World* w = World::Current()) {
    if (auto* l = ComponentIndex<AudioListener>::FirstActive(*w); l && l->enabled()) {
      const Transform* t = l->transform();
      d.SetListener(t->position(), t->forward(), t->up());
    }
    // Sources push their state before the device update below, so that update works with this
    // frame's values.
    ComponentIndex<AudioSource>::ForEachActive(*w, [](AudioSource* s) { s->Sync(); });
  }
  d.Update(realDelta);
}

}  // namespace eng
