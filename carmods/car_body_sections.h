// The frame sections that tie a body part's model to the car's systems: marker objects for the exhaust,
// camera points and mirror cameras ("system_points"), the steering wheel ("system_objects"), lamps
// ("light_points", "light_materials"), glass ("glass_break_groups", "glass_objects"), the dashboard
// ("dashboard_indicators", "dashboard_arrows") and shader changes ("special_materials").
//
// The car loader calls them on its task, in that order, after the part's model is mounted. Each reads
// its element and does all its engine work in one main-thread action (a section costs the task one
// frame, not one per entry). Every entry stands alone: a missing attribute takes its default or skips
// the entry, a missing object or material is reported and skipped, and the next entry follows.
// Messages go to the mod log in red.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/io/xml.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "softbody/soft_body_mesh.h"
#include "softbody/soft_body_records.h"

namespace eng {
class GameObject;
}
class CamCar;
class PanelLights;
class SoftBodyBodyPoints;
class SoftBodyEngine;
class lights;

// What the sections need of the car loader. Every pointer may be null (that feature is then skipped).
struct CarSectionContext {
  SoftBodyRunOnMain runOnMain;                           // empty: runs in place
  std::vector<eng::MaterialPtr>* materials = nullptr;    // the part's material instances
  std::function<void(eng::GameObject*)> registerLoaded;  // allLoadedObjects
  std::vector<SoftBodyMesh*>* softBodyMeshes = nullptr;
  SoftBodyEngine* engine = nullptr;
  lights* lightsComponent = nullptr;
  PanelLights* panelLights = nullptr;
  CamCar* camCar = nullptr;
  // Templates (may be inactive; instances are activated).
  const eng::GameObject* exhaustPrefab = nullptr;
  const eng::GameObject* lightPrefab = nullptr;
  const eng::GameObject* mirrorCameraLPrefab = nullptr;
  const eng::GameObject* mirrorCameraRPrefab = nullptr;
  const eng::GameObject* BrokeGlassParticlesPrefab = nullptr;
  eng::AudioClipPtr BrokeGlassSound;
  eng::Handle<eng::GameObject>* createdCameraMirrorLeftObject = nullptr;
  eng::Handle<eng::GameObject>* createdCameraMirrorRightObject = nullptr;
  // A texture of the mod folder through the "Car" cache (fromCache tells whether it was cached), and
  // the folder's Info for messages.
  std::function<eng::Texture2DPtr(const std::string& fileName, bool& fromCache)> loadCarTexture;
  std::string folderInfo;
};

void SetSystemPoints(eng::XElement xRoot, eng::GameObject* model, SoftBodyBodyPoints* softBodyBodyPoints,
                     const std::string& frameFileName, const std::string& meshFileName, CarSectionContext& ctx);
void SetSteeringWheel(eng::XElement xRoot, eng::GameObject* model, SoftBodyBodyPoints* softBodyBodyPoints,
                      const std::string& frameFileName, const std::string& meshFileName, CarSectionContext& ctx);
void SetLightPoints(eng::XElement xRoot, eng::GameObject* model, SoftBodyBodyPoints* softBodyBodyPoints,
                    const std::string& frameFileName, CarSectionContext& ctx);
void SetLightMaterials(eng::XElement xRoot, const std::string& frameFileName, CarSectionContext& ctx);
// Edge ids index the part's frame edges (connecting edges not counted). Groups go to the shared list.
void SetGlassBreakGroups(eng::XElement xRoot, const std::string& partName,
                         const SoftBodySpringList& softBodySpringsList, const std::string& frameFileName,
                         CarSectionContext& ctx);
void SetGlassObjects(eng::XElement xRoot, const std::string& partName, eng::GameObject* model,
                     const std::string& frameFileName, CarSectionContext& ctx);
void SetDashboardIndicators(eng::XElement xRoot, eng::GameObject* model, const std::string& frameFileName,
                            const std::string& meshFileName, CarSectionContext& ctx);
void SetDashboardArrows(eng::XElement xRoot, eng::GameObject* model, const std::string& frameFileName,
                        const std::string& meshFileName, SoftBodyBodyPoints* softBodyBodyPoints,
                        CarSectionContext& ctx);
void UpdateSpecialMaterials(eng::XElement xRoot, const std::string& frameFileName, const std::string& meshFileName,
                            CarSectionContext& ctx);

// Detaches a rigid part (steering wheel, needle) from the deforming body: a top-level NAME + "_root"
// parent at its world pose that rides on the body, the soft-body mesh dropped so the part keeps its
// modelled shape, and its soft-body shaders swapped for the plain ones. Main thread.
eng::GameObject* DetachRigidPart(eng::GameObject* object, SoftBodyBodyPoints* softBodyBodyPoints,
                                 CarSectionContext& ctx);
