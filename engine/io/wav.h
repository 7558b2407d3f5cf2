// WAV decoding through SDL: any format SDL reads, converted to signed 16-bit samples, interleaved.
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
