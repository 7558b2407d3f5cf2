/*
 * Checks the WAV decoder on files assembled byte by byte in memory. One helper writes a plain file
 * with a 44-byte header, and the tests then patch that header at fixed offsets, insert chunks or
 * cut the end off. Accepted files must come out as 16-bit samples whatever their own width;
 * rejected ones must give a reason and leave no samples. A change to the header layout in the
 * helper would shift the offsets used throughout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/io/wav.h"

namespace {

// WAV numbers are stored low byte first: 36 becomes 36, 0, 0, 0.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}

// A PCM WAV file: `bits` 8 or 16, interleaved `data` bytes.
std::vector<uint8_t> Wav(int channels, int rate, int bits, const std::vector<uint8_t>& data) {
  // Offsets the tests rely on: format length 16, format code 20, channels 22, rate 24, block size
  // 32, bits 34, data chunk 36, its length 40, samples 44.
  std::vector<uint8_t> v;
  v.insert(v.end(), {'R', 'I', 'F', 'F'});
  // The RIFF length leaves out the first 8 bytes, so it is the remaining 36 of the header plus the
  // samples.
  Put32(v, uint32_t(36 + data.size()));
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(v, 16);
  Put16(v, 1);
  Put16(v, uint16_t(channels));
  Put32(v, uint32_t(rate));
  // Bytes a second: 22050 * 2 * 16 / 8 = 88200 for 16-bit stereo. The block size after it is the
  // bytes of one frame, here 4.
  Put32(v, uint32_t(rate * channels * bits / 8));
  Put16(v, uint16_t(channels * bits / 8));
  Put16(v, uint16_t(bits));
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  Put32(v, uint32_t(data.size()));
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

}  // namespace

TEST(WavDecode, SixteenBitStereoKeepsSamples) {
  const int16_t s[] = {0, 1000, -1000, 32767, -32768, 5};
  std::vector<uint8_t> bytes(sizeof s);
  // Copies the samples in the machine's byte order, which matches the file format on a
  // little-endian machine.
  std::memcpy(bytes.data(), s, sizeof s);
  const auto wav = Wav(2, 22050, 16, bytes);
  eng::PcmSound pcm;
  std::string err;
  ASSERT_TRUE(eng::DecodeWav(wav.data(), wav.size(), pcm, err)) << err;
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_EQ(pcm.frequency, 22050);
  EXPECT_EQ(pcm.frames(), 3u);
  EXPECT_EQ(pcm.samples, std::vector<int16_t>(std::begin(s), std::end(s)));
}

TEST(WavDecode, EightBitIsWidenedToSixteen) {
  // Eight-bit WAV samples are unsigned with silence at 128. Scaled by 256, 255 gives 127 * 256 =
  // 32512 and 0 gives -32768, within the bounds below.
  const auto wav = Wav(1, 8000, 8, {128, 255, 0});
  eng::PcmSound pcm;
  std::string err;
  ASSERT_TRUE(eng::DecodeWav(wav.data(), wav.size(), pcm, err)) << err;
  ASSERT_EQ(pcm.samples.size(), 3u);
  EXPECT_EQ(pcm.samples[0], 0);
  EXPECT_GT(pcm.samples[1], 32000);
  EXPECT_LT(pcm.samples[2], -32000);
}

TEST(WavDecode, WideAndFloatSamplesKeepTheirTopBits) {
  // The 24-bit bytes read 0x123411, whose top 16 bits are 0x1234. The floats are 0.5, half of full
  // scale, and -2.0, which must be clamped instead of wrapping round.
  struct Case {
    const char* what;
    uint16_t format;
    int bits;
    std::vector<uint8_t> bytes;
    int16_t expected;
  } cases[] = {
      {"24-bit", 1, 24, {0x11, 0x34, 0x12}, 0x1234},
      {"32-bit", 1, 32, {0x11, 0x22, 0xcc, 0xed}, int16_t(0xedcc)},
      {"float half", 3, 32, {0x00, 0x00, 0x00, 0x3f}, 16384},
      {"float past full scale", 3, 32, {0x00, 0x00, 0x00, 0xc0}, -32767},
  };
  for (const auto& c : cases) {
    auto wav = Wav(1, 8000, c.bits, c.bytes);
    // The helper writes format code 1, so the float cases need 3 put in its place.
    wav[20] = uint8_t(c.format);
    eng::PcmSound pcm;
    std::string err;
    ASSERT_TRUE(eng::DecodeWav(wav.data(), wav.size(), pcm, err)) << c.what << ": " << err;
    ASSERT_EQ(pcm.samples.size(), 1u) << c.what;
    EXPECT_NEAR(pcm.samples[0], c.expected, 1) << c.what;
  }
}

TEST(WavDecode, ChunksBeforeAndAfterTheDataAreSkipped) {
  auto wav = Wav(1, 8000, 16, {1, 0, 2, 0, 3});  // an odd byte left over: not a whole frame
  // A "LIST" chunk of odd length (with its pad byte) before the data, and a cut-off chunk at the end.
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Byte 36 is where the data chunk starts. The RIFF length is left as it was, so the decoder has
  // to cope with one that is too small.
  wav.insert(wav.begin() + 36, list.begin(), list.end());
  // This chunk claims 0xffffffff bytes and has none, which must not spoil the samples already
  // found.
  wav.insert(wav.end(), {'j', 'u', 'n', 'k', 0xff, 0xff, 0xff, 0xff});
  eng::PcmSound pcm;
  std::string err;
  ASSERT_TRUE(eng::DecodeWav(wav.data(), wav.size(), pcm, err)) << err;
  EXPECT_EQ(pcm.samples, (std::vector<int16_t>{1, 2}));
}

TEST(WavDecode, RejectsBrokenFilesBeforeAllocating) {
  const auto good = Wav(1, 8000, 16, {1, 2, 3, 4});
  const std::string text = "RIFF but not really a wave file";
  // Takes the base by value, so `good` stays intact for the other cases. The patch must fit inside
  // it, since it overwrites and never extends.
  auto with = [&](size_t at, std::vector<uint8_t> patch, std::vector<uint8_t> base) {
    std::copy(patch.begin(), patch.end(), base.begin() + at);
    return base;
  };
  // A 68-byte file whose data chunk claims 4 GiB (which SDL's loader went on to allocate).
  auto huge = Wav(1, 8000, 16, std::vector<uint8_t>(24, 0));
  huge = with(40, {0xff, 0xff, 0xff, 0xff}, huge);
  ASSERT_EQ(huge.size(), 68u);
  // Each row breaks one thing. Cut at 30 bytes, the format chunk has 10 of its 16; cut at 36, the
  // file ends just before the data chunk. A block size of 7 contradicts mono 16-bit, which needs
  // 2.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "empty file"},
      {"text", std::vector<uint8_t>(text.begin(), text.end()), "not a RIFF WAVE file"},
      {"cut in the format", std::vector<uint8_t>(good.begin(), good.begin() + 30), "does not fit in the file"},
      {"cut in the data", std::vector<uint8_t>(good.begin(), good.end() - 1), "does not fit in the file"},
      {"data claims 4 GiB", huge, "does not fit in the file"},
      {"empty data chunk", Wav(1, 8000, 16, {}), "holds no samples"},
      {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36), "no data chunk"},
      {"ADPCM", with(20, {2, 0}, good), "is not PCM"},
      {"six channels", with(22, {6, 0}, good), "channels"},
      {"no sample rate", with(24, {0, 0, 0, 0}, good), "sample rate"},
      {"12 bits", with(34, {12, 0}, good), "bits"},
      {"block size", with(32, {7, 0}, good), "block size"},
      {"short format", with(16, {12, 0, 0, 0}, good), "too short"},
  };
  for (const auto& c : cases) {
    eng::PcmSound pcm;
    std::string err;
    EXPECT_FALSE(eng::DecodeWav(c.bytes.data(), c.bytes.size(), pcm, err)) << c.what;
    // The reason matters as well as the refusal: without this a file turned down on other grounds
    // would pass.
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    EXPECT_TRUE(pcm.samples.empty()) << c.what;
  }
}
