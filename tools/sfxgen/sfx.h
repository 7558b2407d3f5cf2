// The game's own sound effects, synthesised from code so they are reproducible: the crash, the tyre
// skid, rolling on the four surfaces (grass, sand, dirt, asphalt), breaking glass and the built-in
// engine. Mono, 16-bit,
// 22050 Hz. Loops are generated a little longer than their length and the overhang is crossfaded into
// the start, so the last sample runs into the first without a click.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sfxgen {

inline constexpr int kSampleRate = 22050;

struct Sfx {
  std::string fileName;  // under assets/sounds
  bool loop = false;
  std::vector<int16_t> samples;
};

// Every effect, in a fixed order.
std::vector<Sfx> GenerateVehicleSounds();
// The effect's WAV file bytes.
std::vector<uint8_t> WavBytes(const Sfx& s);

}  // namespace sfxgen
