/*
 * Creates clips from WAV bytes or from samples already decoded; the first way ends in the second.
 */
#include "engine/audio/audio_clip.h"

#include <atomic>

namespace eng {

namespace {
// Counts up from 1 atomically, so each clip gets its own id even when clips are created on several
// threads.
std::atomic<uint64_t> g_nextClip{1};
}

AudioClip::AudioClip() : id_(g_nextClip++) {}
AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::FromWav(const uint8_t* data, size_t size, const std::string& name, std::string& error) {
  PcmSound pcm;
  if (!DecodeWav(data, size, pcm, error)) return nullptr;
  return FromPcm(std::move(pcm), name);
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(PcmSound pcm, const std::string& name) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->pcm_ = std::move(pcm);
  return clip;
}

}  // namespace eng
