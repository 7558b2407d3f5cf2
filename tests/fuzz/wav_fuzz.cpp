// WAV decoding: the samples never outnumber the file's bytes, and come in whole frames.
#include "engine/io/wav.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::PcmSound pcm;
  std::string error;
  if (eng::DecodeWav(data, size, pcm, error)) {
    fuzz::Check(pcm.channels == 1 || pcm.channels == 2);
    fuzz::Check(!pcm.samples.empty() && pcm.samples.size() <= size && pcm.samples.size() % pcm.channels == 0);
  } else {
    fuzz::Check(!error.empty());
  }
  return 0;
}
