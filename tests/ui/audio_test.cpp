// Audio: the null device's bookkeeping behind AudioSource (play, stop, pause, loop, pitch, one-shots,
// pause all) run through the frame loop, PlayClipAtPoint's temporary object, and the OpenAL backend
// on OpenAL Soft's null output where that opens.
#include <cstdlib>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

// A mono clip of `seconds` at 1 kHz.
AudioClipPtr Clip(float seconds) {
  // The length is cut to whole samples, so 0.5 s gives 500 samples at 1000 per second. They are
  // all zero, as the tests look at timing and never at the sound itself.
  PcmSound pcm;
  pcm.channels = 1;
  pcm.frequency = 1000;
  pcm.samples.assign(static_cast<size_t>(seconds * 1000), 0);
  return AudioClip::FromPcm(std::move(pcm), "beep");
}

}  // namespace

// Each test gets its own source holding a 0.5 s clip, and the run times in the tests are chosen
// around that length. Audio starts before the source is added and shuts down only after the base
// fixture's teardown.
struct AudioTest : UiTest {
  AudioSource* src = nullptr;
  void SetUp() override {
    UiTest::SetUp();
    AudioSystem::Start(/*headless=*/true);
    src = world.CreateObject("engine sound")->AddComponent<AudioSource>();
    src->clip = Clip(0.5f);
  }
  void TearDown() override {
    // The pause is set through a static call and not on the source, so it is lifted here to keep
    // one test's pause from reaching the next.
    AudioListener::SetPause(false);
    UiTest::TearDown();
    AudioSystem::Shutdown();
  }
  void Run(float seconds) {
    // Counts whole frames at 60 a second. Adding 0.5 rounds to the nearest, so 0.35 s gives 21
    // frames even if the float product falls just under 21.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) Frame();
  }
};

TEST_F(AudioTest, HeadlessUsesTheNullDevice) { EXPECT_TRUE(AudioDevice::Current().isNull()); }

TEST_F(AudioTest, PlaybackEndsOrLoopsByClipLengthAndPitch) {
  struct Case {
    const char* name;
    bool loop;
    float pitch;
    float after;
    bool playing;
  };
  // With the 0.5 s clip, 0.4 s is before the end and 0.6 s past it. At pitch 2 the clip lasts 0.25
  // s, so 0.3 s is enough, and the loop is checked after four lengths.
  const Case cases[] = {
      {"still playing before the end", false, 1, 0.4f, true},
      {"ended after the clip length", false, 1, 0.6f, false},
      {"double pitch ends in half the time", false, 2, 0.3f, false},
      {"a loop keeps playing", true, 1, 2.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    src->loop = c.loop;
    src->pitch = c.pitch;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    Run(c.after);
    EXPECT_EQ(src->isPlaying(), c.playing);
    // The cases share one source, so it must be stopped here, or the loop would run on. For cases
    // that have already ended, this also checks that a second stop does no harm.
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
  }
}

TEST_F(AudioTest, PauseKeepsThePlaybackPosition) {
  src->Play();
  Run(0.2f);
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  const float at = src->time();
  // One second is twice the clip's length, so a position that still moved would show.
  Run(1.0f);
  EXPECT_FLOAT_EQ(src->time(), at);
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());
  // Playing time is now 0.2 + 0.2 = 0.4 s, still inside the clip. The next 0.2 s passes its end,
  // whereas a resume from the start would only have reached 0.4 s and still be playing.
  Run(0.2f);
  EXPECT_TRUE(src->isPlaying());
  Run(0.2f);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, PauseAllFreezesEverySoundUntilResumed) {
  src->loop = false;
  src->Play();
  src->PlayOneShot(Clip(0.3f));
  AudioListener::SetPause(true);
  // Longer than both the 0.5 s clip and the 0.3 s one-shot, so either would have ended had it kept
  // running. Unlike Pause on the source, the global pause leaves isPlaying true.
  Run(1.0f);
  EXPECT_TRUE(src->isPlaying()) << "paused as a whole, not stopped";
  EXPECT_EQ(src->oneShotsPlaying(), 1);
  AudioListener::SetPause(false);
  // Enough to finish the 0.3 s one-shot, with about 0.15 s of the clip left.
  Run(0.35f);
  EXPECT_EQ(src->oneShotsPlaying(), 0);
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioTest, OneShotsPlayBesideTheClipAndFreeThemselves) {
  AudioDevice& d = AudioDevice::Current();
  // Taken once the source exists, so a voice it already holds is in the count and only the
  // one-shots can change it.
  const int before = d.voiceCount();
  src->PlayOneShot(Clip(0.2f));
  src->PlayOneShot(Clip(0.4f), 0.5f);
  EXPECT_EQ(src->oneShotsPlaying(), 2);
  EXPECT_FALSE(src->isPlaying()) << "one-shots are not the source's own clip";
  // Past the 0.2 s one-shot but not the 0.4 s one. The next 0.2 s brings the total to 0.5 s and
  // ends both.
  Run(0.3f);
  EXPECT_EQ(src->oneShotsPlaying(), 1);
  Run(0.2f);
  EXPECT_EQ(src->oneShotsPlaying(), 0);
  EXPECT_EQ(d.voiceCount(), before);

  // Stop ends the one-shots too; a null clip plays nothing.
  src->PlayOneShot(Clip(1));
  src->Stop();
  EXPECT_EQ(src->oneShotsPlaying(), 0);
  src->PlayOneShot(nullptr);
  EXPECT_EQ(src->oneShotsPlaying(), 0);
}

TEST_F(AudioTest, DisablingStopsAndDestroyingFreesTheVoice) {
  src->loop = true;
  src->Play();
  const int voices = AudioDevice::Current().voiceCount();
  src->SetEnabled(false);
  EXPECT_FALSE(src->isPlaying());
  src->Play();  // a disabled source does not play
  EXPECT_FALSE(src->isPlaying());
  world.DestroyImmediate(src->gameObject());
  // Exactly one voice goes, and without a frame in between, since the object is destroyed at once.
  EXPECT_EQ(AudioDevice::Current().voiceCount(), voices - 1);
}

TEST_F(AudioTest, PlayClipAtPointUsesATemporaryObject) {
  GameObject* go = AudioSource::PlayClipAtPoint(Clip(0.5f), {1, 2, 3});
  ASSERT_NE(go, nullptr);
  // The raw pointer dangles once the object is destroyed, so its life is followed through a
  // handle.
  Handle<GameObject> h(go);
  EXPECT_EQ(go->transform()->position(), Vec3(1, 2, 3));
  EXPECT_TRUE(go->GetComponent<AudioSource>()->isPlaying());
  EXPECT_GE(go->GetComponent<AudioSource>()->spatialBlend, 0.5f);
  Run(0.4f);
  EXPECT_TRUE(h);
  Run(0.2f);
  EXPECT_FALSE(h) << "destroyed when the clip has played";
}

TEST(OpenALDevice, PlaysAndStopsOnTheNullOutput) {
  // Must be set before the device is created, because OpenAL Soft picks its driver from this
  // variable when it starts up.
  setenv("ALSOFT_DRIVERS", "null", 1);
  std::string error;
  auto d = CreateOpenALDevice(error);
  if (!d) GTEST_SKIP() << error;
  // This is a real OpenAL device with a silent output, not the engine's own null device.
  EXPECT_FALSE(d->isNull());
  PcmSound pcm;
  pcm.channels = 1;
  pcm.frequency = 22050;
  pcm.samples.assign(22050, 0);
  AudioClipPtr clip = AudioClip::FromPcm(std::move(pcm), "one second");
  const VoiceId v = d->CreateVoice();
  ASSERT_NE(v, 0u);
  VoiceParams p;
  // Looping keeps the one-second clip from ending by itself, so the states below depend only on
  // the calls made.
  p.loop = true;
  p.spatial = true;
  p.position = {0, 0, 5};
  d->SetParams(v, p);
  d->Play(v, clip);
  EXPECT_EQ(d->State(v), VoiceState::Playing);
  d->SetPausedAll(true);
  EXPECT_EQ(d->State(v), VoiceState::Playing) << "its own state survives a global pause";
  d->SetPausedAll(false);
  d->Pause(v);
  EXPECT_EQ(d->State(v), VoiceState::Paused);
  d->Resume(v);
  d->Stop(v);
  EXPECT_EQ(d->State(v), VoiceState::Stopped);
  const VoiceId shot = d->PlayOneShot(clip, VoiceParams{});
  EXPECT_NE(shot, 0u);
  EXPECT_EQ(d->voiceCount(), 2);
  d->Stop(shot);
  // The one-shot is given an update before the count is checked. The created voice is stopped too,
  // yet it stays until DestroyVoice, which leaves 1.
  d->Update(0.016f);
  EXPECT_EQ(d->voiceCount(), 1) << "a stopped one-shot is freed";
  d->DestroyVoice(v);
  EXPECT_EQ(d->voiceCount(), 0);
}
