// WAV decoding by a bounded RIFF reader of our own: every chunk size is checked against the bytes that
// are really there before anything is allocated, so the output is never larger than what the file's
// data chunk holds. Reads PCM (8, 16, 24 or 32 bits) and IEEE float (32 or 64 bits), plain or in the
// extensible format, mono or stereo; everything else is refused with a reason. Samples come out as
// signed 16-bit, interleaved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct PcmSound {
  int channels = 0;
  int frequency = 0;
  std::vector<int16_t> samples;  // interleaved
  size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// False with a reason in `error` when the bytes are not a readable WAV file.
bool DecodeWav(const uint8_t* data, size_t size, PcmSound& out, std::string& error);

}  // namespace eng
