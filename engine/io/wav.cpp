#include "engine/io/wav.h"

#include <cmath>
#include <cstring>

namespace eng {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xfffe;
constexpr uint32_t kMaxFrequency = 384000;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

struct Format {
  uint16_t tag = 0;  // kFormatPcm or kFormatFloat once resolved
  uint16_t channels = 0;
  uint32_t frequency = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

bool Refuse(std::string& error, const std::string& why) {
  error = why;
  return false;
}

bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
  if (size < 16) return Refuse(error, "format chunk of " + std::to_string(size) + " bytes is too short");
  f.tag = Get16(p);
  f.channels = Get16(p + 2);
  f.frequency = Get32(p + 4);
  f.blockAlign = Get16(p + 12);
  f.bits = Get16(p + 14);
  if (f.tag == kFormatExtensible) {
    if (size < 40) return Refuse(error, "extensible format chunk of " + std::to_string(size) + " bytes is too short");
    f.tag = Get16(p + 24);  // the first two bytes of the sub-format GUID are the plain format tag
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) return Refuse(error, "format " + std::to_string(f.tag) + " is not PCM");
  if (f.channels != 1 && f.channels != 2) return Refuse(error, std::to_string(f.channels) + " channels (mono or stereo only)");
  if (f.frequency == 0 || f.frequency > kMaxFrequency)
    return Refuse(error, "sample rate " + std::to_string(f.frequency) + " is out of range");
  const bool bitsOk = f.tag == kFormatPcm ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                                          : (f.bits == 32 || f.bits == 64);
  if (!bitsOk) return Refuse(error, std::to_string(f.bits) + " bits a sample are not supported");
  if (f.blockAlign != f.channels * (f.bits / 8))
    return Refuse(error, "block size " + std::to_string(f.blockAlign) + " does not match the format");
  return true;
}

int16_t FromFloat(double v) {
  if (!(v == v)) return 0;  // NaN
  v = std::fmax(-1.0, std::fmin(1.0, v));
  return static_cast<int16_t>(std::lrint(v * 32767.0));
}

// One sample at `p` in format `f`, as signed 16 bits (wider samples keep their top 16 bits).
int16_t Sample(const uint8_t* p, const Format& f) {
  if (f.tag == kFormatFloat) {
    if (f.bits == 32) {
      float v;
      std::memcpy(&v, p, 4);
      return FromFloat(v);
    }
    double v;
    std::memcpy(&v, p, 8);
    return FromFloat(v);
  }
  switch (f.bits) {
    case 8: return static_cast<int16_t>((p[0] - 128) * 256);
    case 16: return static_cast<int16_t>(Get16(p));
    case 24: return static_cast<int16_t>(Get16(p + 1));
    default: return static_cast<int16_t>(Get16(p + 2));
  }
}

}  // namespace

bool DecodeWav(const uint8_t* data, size_t size, PcmSound& out, std::string& error) {
  out = PcmSound{};
  if (!data || size == 0) return Refuse(error, "empty file");
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return Refuse(error, "not a RIFF WAVE file");
  // The RIFF size is often wrong in files written by streaming tools; the chunks are bounded by the
  // bytes actually present instead.
  Format format;
  bool haveFormat = false;
  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;
  size_t at = 12;
  while (size - at >= 8) {
    const uint8_t* chunk = data + at;
    const uint32_t chunkSize = Get32(chunk + 4);
    const size_t room = size - at - 8;
    const bool isFormat = std::memcmp(chunk, "fmt ", 4) == 0;
    const bool isData = std::memcmp(chunk, "data", 4) == 0;
    if (chunkSize > room) {
      if (isFormat || isData)
        return Refuse(error, std::string(isData ? "data" : "format") + " chunk of " + std::to_string(chunkSize) +
                                 " bytes does not fit in the file (" + std::to_string(room) + " bytes left)");
      break;  // a cut-off chunk after the ones we need
    }
    if (isFormat) {
      if (!ReadFormat(chunk + 8, chunkSize, format, error)) return false;
      haveFormat = true;
    } else if (isData && !samples) {
      samples = chunk + 8;
      sampleBytes = chunkSize;
    }
    at += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
    if (at > size) break;
  }
  if (!haveFormat) return Refuse(error, "no format chunk");
  if (!samples) return Refuse(error, "no data chunk");
  const size_t frames = sampleBytes / format.blockAlign;
  if (frames == 0) return Refuse(error, "the data chunk holds no samples");

  out.channels = format.channels;
  out.frequency = static_cast<int>(format.frequency);
  out.samples.resize(frames * format.channels);
  const size_t width = format.bits / 8;
  for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = Sample(samples + i * width, format);
  return true;
}

}  // namespace eng
