/*
 * Moves loaded car data into the vehicle's live objects: parameters into the engine and lamps, a
 * sound clip into the engine's source, wheel records into components, and one part's XML through
 * its section passes. Work that touches engine objects goes through OnMain, which uses the
 * supplied dispatcher or calls straight through. The gate is connected both when the engine gets
 * its settings and before the first wheel is created, so either may come first.
 */
#include "carmods/vehicle_setup.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "vehicle/lights.h"
#include "vehicle/soft_body_engine.h"
#include "vehicle/soft_body_wheel.h"
#include "vehicle/vehicle_gate.h"

namespace {
// An empty runOnMain runs f on the calling thread, so a caller that omits it must already be on
// the main thread. A dispatcher has to finish f before it returns: the lambdas capture locals by
// reference, and AddSoftBodyWheels uses w straight afterwards.
void OnMain(const SoftBodyRunOnMain& runOnMain, const std::function<void()>& f) {
  if (runOnMain)
    runOnMain(f);
  else
    f();
}
}  // namespace

void ConnectVehicleToLoader() {
  // The gate holds a function, not a copied value, so each query reads the loader's current flag.
  VehicleGate::IsLoaded = [] { return SoftBodyModelLoader::IsLoaded.load(); };
}

void ApplyEngineSettings(SoftBodyEngine& e, const SoftBodyEngineSettings& s, const SoftBodyRunOnMain& runOnMain) {
  OnMain(runOnMain, [&] {
    ConnectVehicleToLoader();  // the engine reads the gate every frame: written on the main thread only
    e.mot = s.mot;
    e.targetIdleObor = s.targetIdleObor;
    e.gearRatio = s.gearRatio;
    e.mainPairValue = s.mainPairValue;
    e.gearUpOborotValue = s.gearUpOborotValue;
    e.gearDownOborotValue = s.gearDownOborotValue;
    e.maxbnz = s.maxbnz;
    e.kolvobnz = s.kolvobnz;
    e.minkolvosignlamp = s.minkolvosignlamp;
    e.rashodbnz = s.rashodbnz;
    e.brk = s.brk;
    e.spbrk = s.spbrk;
    e.str = s.str;
    e.zvukStepen = s.zvukStepen;
  });
}

namespace {
// Null without an audio1 object or without a source on it; both callers then do nothing.
eng::AudioSource* EngineSource(SoftBodyEngine& e) {
  return e.audio1 ? e.audio1->GetComponent<eng::AudioSource>() : nullptr;
}
}  // namespace

void PlayEngineSound(SoftBodyEngine& e, const eng::AudioClipPtr& carClip, const eng::AudioClipPtr& builtIn) {
  eng::AudioSource* source = EngineSource(e);
  if (!source) return;
  const eng::AudioClipPtr& clip = carClip ? carClip : builtIn;
  // With neither clip the source keeps whatever it had, and its playback is left alone.
  if (!clip) return;
  source->clip = clip;
  source->loop = true;
  source->spatialBlend = 1;
  source->Play();
}

void StopEngineSound(SoftBodyEngine& e) {
  if (eng::AudioSource* source = EngineSource(e)) source->Stop();
}

void ApplyLightsSettings(lights& l, const SoftBodyLightsSettings& s, const SoftBodyRunOnMain& runOnMain) {
  OnMain(runOnMain, [&] {
    l.migtime1 = s.migtime1;
    l.migtime2 = s.migtime2;
  });
}

std::vector<SoftBodyWheel*> AddSoftBodyWheels(eng::GameObject* carRoot, const std::vector<SoftBodyLoadedWheel>& wheels,
                                              const SoftBodyWheelAssets* assets,
                                              std::vector<eng::GameObject*>& allLoadedObjects,
                                              const SoftBodyRunOnMain& runOnMain) {
  OnMain(runOnMain, [] { ConnectVehicleToLoader(); });  // the gate is read every frame on the main thread
  std::vector<SoftBodyWheel*> out;
  for (const SoftBodyLoadedWheel& lw : wheels) {
    // Records without a def are skipped, so the result can be shorter than the input: with the
    // second of three missing, the third wheel is returned at index 1.
    if (!lw.def) continue;
    SoftBodyWheel* w = nullptr;
    OnMain(runOnMain, [&] {
      eng::World* world = carRoot ? carRoot->world() : eng::World::Current();
      eng::GameObject* go = world->CreateObject("SoftBodyWheel", carRoot ? carRoot->transform() : nullptr);
      allLoadedObjects.push_back(go);
      w = go->AddComponent<SoftBodyWheel>();
      w->SetFrom(*lw.def);
      w->assets = assets;
    });
    // Init is called on the loader's own thread and takes the dispatcher along; the record and
    // assets must be set by then.
    w->Init(runOnMain);
    out.push_back(w);
  }
  return out;
}

void SetBodySections(const eng::XElement& xRoot, const std::string& partName, eng::GameObject* model,
                     SoftBodyBodyPoints* points, const SoftBodySpringList& partEdges, const std::string& frame,
                     const std::string& mesh, CarSectionContext& ctx) {
  // The passes share ctx, so keep their order: a later one may meet what an earlier one left
  // there.
  SetSystemPoints(xRoot, model, points, frame, mesh, ctx);
  SetSteeringWheel(xRoot, model, points, frame, mesh, ctx);
  SetLightPoints(xRoot, model, points, frame, ctx);
  SetLightMaterials(xRoot, frame, ctx);
  SetGlassBreakGroups(xRoot, partName, partEdges, frame, ctx);
  SetGlassObjects(xRoot, partName, model, frame, ctx);
  SetDashboardIndicators(xRoot, model, frame, mesh, ctx);
  SetDashboardArrows(xRoot, model, frame, mesh, points, ctx);
  UpdateSpecialMaterials(xRoot, frame, mesh, ctx);
}
