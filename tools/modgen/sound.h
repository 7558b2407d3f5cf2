// WAV writing and the engine sound: mono, 16-bit PCM. The engine loop is built from components that
// each complete a whole number of cycles over the loop (harmonics of the firing frequency and a noise
// table as long as the loop, filtered circularly), so the last sample runs into the first without a
// click when the game loops it.
#pragma once

#include <cstdint>
#include <vector>

namespace modgen {

std::vector<uint8_t> WavMono16(const std::vector<int16_t>& samples, int sampleRate);
// `seconds` long at `sampleRate`; the firing frequency is rounded so it fits the loop exactly.
std::vector<int16_t> SynthEngineLoop(int sampleRate, double seconds, double firingHz);

}  // namespace modgen
