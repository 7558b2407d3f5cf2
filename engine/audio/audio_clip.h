// AudioClip: decoded PCM samples with their format. The audio device uploads a clip on first play.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/wav.h"

namespace eng {

class AudioClip {
 public:
  AudioClip();
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;

  // Decodes WAV bytes; null with `error` set when they are not a WAV file.
  static std::shared_ptr<AudioClip> FromWav(const uint8_t* data, size_t size, const std::string& name, std::string& error);
  static std::shared_ptr<AudioClip> FromPcm(PcmSound pcm, const std::string& name);

  uint64_t id() const { return id_; }
  std::string name;
  int channels() const { return pcm_.channels; }
  int frequency() const { return pcm_.frequency; }
  size_t samples() const { return pcm_.frames(); }  // frames per channel
  float length() const { return pcm_.frequency ? static_cast<float>(pcm_.frames()) / pcm_.frequency : 0.0f; }
  const PcmSound& pcm() const { return pcm_; }

 private:
  uint64_t id_;
  PcmSound pcm_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace eng
