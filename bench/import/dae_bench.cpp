// The model reader against the library importer on the same XML text, from text in memory to
// finished CPU-side meshes (vertex, normal and texture-coordinate arrays and index lists). The
// importer runs with no post-processing, its cheapest setting. The reader runs with its worker threads
// and again limited to one thread. Models: the example city map when it is
// in the repo, a generated city, and a generated terrain of 204,800 triangles. After the runs, the
// importer's time over the reader's is printed per model.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <tbb/global_control.h>
#include <assimp/scene.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "bench/import/generated_models.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "import/dae_loader2.h"
#include "mods/folder_path.h"

namespace {

struct Model {
  std::string name;
  std::string folderPath;  // textures for the example map; empty for generated models
  std::string text;
};

std::vector<Model>& Models() {
  static std::vector<Model> models = [] {
    std::vector<Model> m;
    const std::filesystem::path city =
        std::filesystem::path(SOFTCAR_SOURCE_DIR) / "assets/Mods/Maps/CityMapModExample/map.dae";
    if (std::ifstream in{city, std::ios::binary}) {
      std::ostringstream ss;
      ss << in.rdbuf();
      m.push_back({"example_city_map", city.parent_path().string(), ss.str()});
    }
    m.push_back({"generated_city", "", benchmodels::CityModel(10)});
    m.push_back({"generated_terrain_204800", "", benchmodels::TerrainModel(320)});
    return m;
  }();
  return models;
}

// A folder that serves the model from memory and textures from its mod folder on disk (if any).
class BenchFolder : public ModelFolder {
 public:
  explicit BenchFolder(const Model& m)
      : model_(m), disk_(FolderPath::MakeDefault(m.folderPath.empty() ? "." : m.folderPath)) {}
  std::string Info() const override { return "bench"; }
  bool ReadFile(const std::string&, std::string& out) override {
    out = model_.text;
    return true;
  }
  eng::TexturePtr LoadTexture(const std::string& f, const std::string& tag, bool& cached) override {
    return disk_->LoadTexture(f, tag, cached);  // cached under "Map" after the first run
  }

 private:
  const Model& model_;
  std::shared_ptr<FolderPath> disk_;
};

void BM_DaeLoader2(benchmark::State& state, size_t index, bool oneThread) {
  // One thread: what the read costs where no worker is free.
  std::unique_ptr<tbb::global_control> limit;
  if (oneThread) limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, 1);
  eng::Log::SetStderr(false);
  const Model& model = Models()[index];
  BenchFolder folder(model);
  eng::World world;
  size_t triangles = 0;
  for (auto _ : state) {
    std::vector<eng::MaterialPtr> mats;
    eng::GameObject* root = DaeLoader2::LoadFile(folder, "map.dae", mats, true);
    state.PauseTiming();
    triangles = 0;
    for (auto* f : root->GetComponentsInChildren<eng::MeshFilter>()) triangles += f->sharedMesh->triangleCount();
    world.DestroyImmediate(root);
    state.ResumeTiming();
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * model.text.size()));
}

void BM_Assimp(benchmark::State& state, size_t index) {
  const Model& model = Models()[index];
  size_t triangles = 0;
  for (auto _ : state) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(model.text.data(), model.text.size(), 0, "dae");
    if (!scene) {
      state.SkipWithError(importer.GetErrorString());
      return;
    }
    triangles = 0;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) triangles += scene->mMeshes[i]->mNumFaces;
    benchmark::DoNotOptimize(scene);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * model.text.size()));
}

// Keeps each run's time to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Single runs, or the median of repetitions.
    for (const Run& r : runs)
      if (!r.error_occurred && (r.run_type == Run::RT_Iteration || r.aggregate_name == "median"))
        times[r.run_name.str()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  for (size_t i = 0; i < Models().size(); ++i) {
    const std::string& n = Models()[i].name;
    benchmark::RegisterBenchmark(("DaeLoader2/" + n).c_str(), BM_DaeLoader2, i, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("DaeLoader2_1thread/" + n).c_str(), BM_DaeLoader2, i, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Assimp/" + n).c_str(), BM_Assimp, i)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Model& m : Models()) {
    auto time = [&](const std::string& k) {
      auto it = reporter.times.find(k + "/" + m.name);
      return it == reporter.times.end() ? 0.0 : it->second;
    };
    const double ours = time("DaeLoader2"), one = time("DaeLoader2_1thread"), theirs = time("Assimp");
    if (ours > 0 && one > 0 && theirs > 0)
      std::printf("%s: %.1f MB, importer / reader = %.2fx (one thread: %.2fx)\n", m.name.c_str(), m.text.size() / 1e6,
                  theirs / ours, theirs / one);
  }
  benchmark::Shutdown();
  DaeLoader2::DestroyLoadedMapImages();
  return 0;
}
