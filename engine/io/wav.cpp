#include "engine/io/wav.h"

#include <SDL.h>

#include <cstring>

namespace eng {

bool DecodeWav(const uint8_t* data, size_t size, PcmSound& out, std::string& error) {
  if (!data || size == 0 || size > 0x7fffffff) {
    error = "empty file";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_AudioSpec format;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &format, &buf, &len)) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioCVT cvt;
  const int needs = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, format.channels, format.freq);
  if (needs < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(buf);
    return false;
  }
  std::vector<uint8_t> work(static_cast<size_t>(len) * (needs ? cvt.len_mult : 1));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  size_t outLen = len;
  if (needs) {
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) != 0) {
      error = SDL_GetError();
      return false;
    }
    outLen = static_cast<size_t>(cvt.len_cvt);
  }
  out.channels = format.channels;
  out.frequency = format.freq;
  out.samples.resize(outLen / 2);
  std::memcpy(out.samples.data(), work.data(), out.samples.size() * 2);
  return true;
}

}  // namespace eng
