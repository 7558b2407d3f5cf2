#include "app/map_reflections.h"

#include "carmods/soft_body_model_loader.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "environment/global_reflection_cubemap.h"
#include "environment/render_cubemap_reflection.h"
#include "mapmods/map_mod_loader.h"
#include "player/zarkala.h"
#include "softbody/soft_body_shader_springs_controller.h"

namespace app {

namespace {

// Mirror pictures: wide like the glass; small, since a mirror is a few centimetres on screen.
constexpr int kMirrorWidth = 256, kMirrorHeight = 128;

// A car body material that shows `texture` unlit (full self-illumination) and reflects nothing.
eng::MaterialPtr MirrorGlassMaterial(const char* name, eng::TexturePtr texture) {
  auto m = std::make_shared<eng::Material>("SoftBody/SoftBodySpecular");
  m->name = name;
  m->SetColor(eng::Color::White());
  m->SetMainTexture(std::move(texture));
  m->SetFloat("_isSelfIllumination", 1);
  m->SetColor("_ReflectColor", eng::Color(0, 0, 0, 1));
  return m;
}

eng::GameObject* MirrorCameraTemplate(eng::World& w, eng::GameObject* holder, const char* name,
                                      std::shared_ptr<eng::RenderTexture> texture) {
  eng::GameObject* go = w.CreateObject(name, holder->transform());
  auto* cam = go->AddComponent<eng::Camera>();
  cam->SetEnabled(false);  // an instance never renders by itself
  cam->fieldOfView = 22;
  cam->nearClipPlane = 0.05f;
  cam->farClipPlane = 150;  // a mirror is small: what lies further is a few pixels
  cam->targetTexture = std::move(texture);
  go->AddComponent<zarkala>()->renderFrameNumber = 1;
  return go;
}

}  // namespace

void BuildReflectionsAndMirrors(eng::World& w, MapModLoader& mapLoader, SoftBodyModelLoader& carLoader,
                                SoftBodyShaderSpringsController& driver) {
  // The probe reflects everything but the car itself, which it sits inside.
  eng::GameObject* probeObj = w.CreateObject("ReflectionProbe");
  auto* probe = probeObj->AddComponent<RenderCubemapReflection>();
  // (A setting outside the quality table keeps these values.)
  probe->sceneLayerMask = probe->layerMask = ~(1u << SoftBodyModelLoader::kCarLayer);
  eng::Handle<MapModLoader> hm(&mapLoader);
  probe->mapLoaded = [hm] { return hm && hm->IsLoaded(); };
  probe->carLoaded = [] { return SoftBodyModelLoader::IsLoaded.load(); };
  driver.reflectionObject = probeObj->transform();

  auto* sky = w.CreateObject("GlobalReflectionCubemap")->AddComponent<GlobalReflectionCubemapController>();
  eng::Handle<GlobalReflectionCubemapController> hs(sky);
  mapLoader.GlobalReflectionCubemapController = [hs](const MapModLoader::SkyFaces& f) {
    if (hs) hs->UpdateCubemapWithNewTextures(f[0], f[1], f[2], f[3], f[4], f[5]);
  };

  eng::GameObject* holder = w.CreateObject("mirror_camera_templates");
  holder->SetActive(false);
  auto left = std::make_shared<eng::RenderTexture>(kMirrorWidth, kMirrorHeight);
  auto right = std::make_shared<eng::RenderTexture>(kMirrorWidth, kMirrorHeight);
  left->name = "MirrorLeft";
  right->name = "MirrorRight";
  carLoader.mirrorCameraLPrefab = MirrorCameraTemplate(w, holder, "mirror_camera_left", left);
  carLoader.mirrorCameraRPrefab = MirrorCameraTemplate(w, holder, "mirror_camera_right", right);
  auto inner = std::make_shared<eng::Material>("SoftBody/SoftBodySpecular");
  inner->name = kMirrorGlassInner;
  inner->SetColor(eng::Color(0.05f, 0.05f, 0.05f, 1));
  inner->SetColor("_ReflectColor", eng::Color(0.9f, 0.9f, 0.9f, 1));
  carLoader.reservedMaterials.push_back({kMirrorGlassLeft, MirrorGlassMaterial(kMirrorGlassLeft, left)});
  carLoader.reservedMaterials.push_back({kMirrorGlassRight, MirrorGlassMaterial(kMirrorGlassRight, right)});
  carLoader.reservedMaterials.push_back({kMirrorGlassInner, inner});
}

}  // namespace app
