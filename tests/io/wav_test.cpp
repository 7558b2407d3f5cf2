#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/io/wav.h"

namespace {

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}

// A PCM WAV file: `bits` 8 or 16, interleaved `data` bytes.
std::vector<uint8_t> Wav(int channels, int rate, int bits, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> v;
  v.insert(v.end(), {'R', 'I', 'F', 'F'});
  Put32(v, uint32_t(36 + data.size()));
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(v, 16);
  Put16(v, 1);
  Put16(v, uint16_t(channels));
  Put32(v, uint32_t(rate));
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
  const auto wav = Wav(1, 8000, 8, {128, 255, 0});
  eng::PcmSound pcm;
  std::string err;
  ASSERT_TRUE(eng::DecodeWav(wav.data(), wav.size(), pcm, err)) << err;
  ASSERT_EQ(pcm.samples.size(), 3u);
  EXPECT_EQ(pcm.samples[0], 0);
  EXPECT_GT(pcm.samples[1], 32000);
  EXPECT_LT(pcm.samples[2], -32000);
}

TEST(WavDecode, RejectsBrokenFiles) {
  const auto good = Wav(1, 8000, 16, {1, 2, 3, 4});
  const std::string text = "RIFF but not really a wave file";
  struct Case {
    std::vector<uint8_t> bytes;
  } cases[] = {{{}}, {std::vector<uint8_t>(text.begin(), text.end())}, {std::vector<uint8_t>(good.begin(), good.begin() + 30)}};
  for (const auto& c : cases) {
    eng::PcmSound pcm;
    std::string err;
    EXPECT_FALSE(eng::DecodeWav(c.bytes.data(), c.bytes.size(), pcm, err)) << c.bytes.size();
    EXPECT_FALSE(err.empty());
  }
}
