// Texture decode time of the example mods' textures (every PNG and JPEG under assets/Mods), through
// the engine's decoder and through stb_image, the decoder it replaced, in the same run. The ratio
// counter is stb's time over the engine's on the same files (above 1: the engine is faster).
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/image.h"

namespace {

std::vector<std::string> ExampleTextures(const std::string& extension) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(SOFTCAR_SOURCE_DIR "/assets/Mods")) {
    if (e.path().extension() != extension) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

double DecodeAllEngine(const std::vector<std::string>& files) {
  const auto t0 = std::chrono::steady_clock::now();
  for (const auto& f : files) {
    eng::Image img;
    if (!eng::DecodeImage(reinterpret_cast<const uint8_t*>(f.data()), f.size(), img)) throw std::runtime_error("decode");
    benchmark::DoNotOptimize(img.rgba.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double DecodeAllStb(const std::vector<std::string>& files) {
  const auto t0 = std::chrono::steady_clock::now();
  for (const auto& f : files) {
    int w, h, n;
    stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(f.data()), static_cast<int>(f.size()), &w, &h, &n, 4);
    if (!px) throw std::runtime_error("decode");
    benchmark::DoNotOptimize(px);
    stbi_image_free(px);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Alternates the two decoders every iteration so both see the same machine state; the manual time is
// the engine's, the counters give both totals and their ratio.
void BM_DecodeExampleTextures(benchmark::State& state, const std::string& extension) {
  const auto files = ExampleTextures(extension);
  double engine = 0, stb = 0;
  for (auto _ : state) {
    const double e = DecodeAllEngine(files);
    stb += DecodeAllStb(files);
    engine += e;
    state.SetIterationTime(e);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["engine_ms"] = engine / n * 1e3;
  state.counters["stb_ms"] = stb / n * 1e3;
  state.counters["stb_over_engine"] = stb / engine;
}
BENCHMARK_CAPTURE(BM_DecodeExampleTextures, png, std::string(".png"))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeExampleTextures, jpg, std::string(".jpg"))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
