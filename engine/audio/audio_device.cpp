/*
 * Holds the one installed audio backend and chooses which to create, falling back to the null
 * device.
 */
#include "engine/audio/audio_device.h"

#include "engine/core/log.h"

namespace eng {

namespace {
std::unique_ptr<AudioDevice>& Slot() {
  // Created on first use, so Current works before any Install and does not depend on static
  // initialisation order.
  static std::unique_ptr<AudioDevice> d = CreateNullAudioDevice();
  return d;
}
}  // namespace

AudioDevice& AudioDevice::Current() { return *Slot(); }

void AudioDevice::Install(std::unique_ptr<AudioDevice> d) { Slot() = d ? std::move(d) : CreateNullAudioDevice(); }

std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless) {
  if (headless) return CreateNullAudioDevice();
  std::string error;
  if (auto d = CreateOpenALDevice(error)) return d;
  Log::Warning("no audio device (" + error + "); sound is off");
  return CreateNullAudioDevice();
}

}  // namespace eng
