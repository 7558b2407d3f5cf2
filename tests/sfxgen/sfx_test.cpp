// The sound effect generator: the committed files are what it writes, none is silent or clipped, loops
// wrap without a click and one-shots end in silence.
#include "tools/sfxgen/sfx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// The sounds are generated again in memory and compared byte for byte, so a change to the
// generator's output also needs the files in assets written again.
TEST(Sfxgen, CommittedFilesAreTheGeneratorsOutput) {
  for (const sfxgen::Sfx& s : sfxgen::GenerateVehicleSounds()) {
    std::ifstream f(std::string(SOFTCAR_SOURCE_DIR) + "/assets/sounds/" + s.fileName, std::ios::binary);
    ASSERT_TRUE(f) << s.fileName << " missing: run sfxgen assets";
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(committed == sfxgen::WavBytes(s)) << s.fileName << " differs: run sfxgen assets";
  }
}

TEST(Sfxgen, AudibleUnclippedAndSeamless) {
  for (const sfxgen::Sfx& s : sfxgen::GenerateVehicleSounds()) {
    SCOPED_TRACE(s.fileName);
    // Stops the test on a short or empty sound, since the code below divides by the size and reads
    // front() and back().
    ASSERT_GT(s.samples.size(), static_cast<size_t>(sfxgen::kSampleRate / 2));
    double sum = 0;
    int peak = 0, maxStep = 0;
    for (size_t i = 0; i < s.samples.size(); ++i) {
      // Summed as double because squares near full scale are about 1.07e9, so three of them would
      // already overflow a 32-bit int.
      sum += double(s.samples[i]) * s.samples[i];
      peak = std::max(peak, std::abs(int(s.samples[i])));
      if (i) maxStep = std::max(maxStep, std::abs(s.samples[i] - s.samples[i - 1]));
    }
    // The root mean square as a share of full scale: 0.05 is a level of about 1638 out of 32767.
    EXPECT_GT(std::sqrt(sum / s.samples.size()) / 32767, 0.05) << "not silent";
    EXPECT_LT(peak, 32767) << "not clipped";
    if (s.loop)
      EXPECT_LE(std::abs(s.samples.front() - s.samples.back()), maxStep) << "the wrap is no bigger than any step";
    else
      EXPECT_EQ(s.samples.back(), 0) << "one-shots fade out";
  }
}

}  // namespace
