// The car on display is built by the same car loader as on the map level, but with a sleeping solver:
// the frame keeps its rest shape (nothing drives it, nothing settles), the body still follows it, and its
// lamps answer to the light demo instead of an engine. The room is lifted under the car's lowest frame
// point once the car is there, so the tyres stand on the floor whatever the mod's frame origin.
#include "app/garage_scene.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "app/garage_menu_ui.h"
#include "app/garage_room.h"
#include "app/garage_telemetry.h"
#include "app/garage_ui.h"
#include "carmods/soft_body_model_loader.h"
#include "economy/consts.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/platform/paths.h"
#include "engine/render/camera.h"
#include "mods/file_loader.h"
#include "player/camorbit.h"
#include "player/control_gar.h"
#include "player/spawn.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "ui/car_color.h"
#include "ui/menuoptions.h"
#include "vehicle/lights.h"
#include "vehicle/lights_gar.h"
#include "vehicle/vehicle_effects.h"

namespace app {

namespace {

using C = SoftBodyShaderSpringsController;

// Keeps the lamp templates alive as long as the garage.
class GarageEffectsOwner : public eng::Component {
 public:
  std::shared_ptr<VehicleEffects> effects;
};

// Once the car on display is loaded: the room under its tyres and the orbit's centre on its middle,
// lowered by the orbit's own lift (the camera sits half a metre above its line to the centre), so the car
// stands in the middle of the picture.
class GarageDisplay : public eng::Component {
 public:
  static constexpr float kOrbitLift = 0.45f;  // metres
  eng::Handle<eng::GameObject> room, centre;

  void LateUpdate() override {
    if (!SoftBodyModelLoader::IsLoaded) {
      placed_ = false;
      return;
    }
    const auto positions = C::PublishedWorldPositions();
    if (placed_ || positions.empty()) return;
    eng::Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const eng::Vec3& p : positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const eng::Vec3 mid = (lo + hi) * 0.5f;
    if (room) room->transform()->SetPosition({mid.x, lo.y, mid.z});
    if (centre) centre->transform()->SetPosition(mid - eng::Vec3(0, kOrbitLift, 0));
    placed_ = true;
  }

 private:
  bool placed_ = false;
};

// Catalogue car 0 onto the display, painted in the colour file's colours once it stands there.
void ShowCatalogueCar(SoftBodyModelLoader* loader) {
  const auto cars = FileLoader::carModeDirectoryList;
  if (!loader || !cars || cars->empty()) return;
  loader->folder = cars->front();
  loader->Load([] {
    if (CarColor::Instance) CarColor::Instance->ApplyColors();
  });
}

}  // namespace

void BuildGarageScene(eng::World& w, const Options&) {
  eng::GameObject* room = BuildGarageRoom(w);

  // The car root as on the map level (the frame files are Z up), on the room's centre.
  eng::GameObject* car = w.CreateObject("CarOnDisplay");
  car->transform()->SetRotation(eng::Euler(-90, 0, 0));
  car->AddComponent<SoftBodyPBDController>()->asleep = true;
  car->AddComponent<C>();
  auto* loader = car->AddComponent<SoftBodyModelLoader>();
  loader->LightsComponent = car->AddComponent<lights>();
  car->AddComponent<lightsGar>();
  auto effects = std::make_shared<VehicleEffects>(BuildVehicleEffects(w, eng::Paths::assetsDir() + "/sounds"));
  loader->effects = effects.get();
  w.CreateObject("VehicleEffectsOwner")->AddComponent<GarageEffectsOwner>()->effects = effects;

  eng::GameObject* centre = w.CreateObject("CarCentre");
  centre->transform()->SetPosition({0, 0.7f, 0});
  auto* display = w.CreateObject("GarageDisplay")->AddComponent<GarageDisplay>();
  display->room = room;
  display->centre = centre;

  // The orbit camera starts on a three-quarter front view, a little from above.
  eng::GameObject* camObj = w.CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform()->SetRotation(eng::Euler(12, 215, 0));
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->farClipPlane = 200;
  camObj->AddComponent<eng::AudioListener>();
  auto* orbit = camObj->AddComponent<camorbit>();
  orbit->target = centre->transform();
  orbit->distance = 5.5f;
  orbit->MinDist = 4.0f;
  orbit->MaxDist = 9.0f;
  orbit->yMinLimit = 3;
  orbit->yMaxLimit = 45;

  w.CreateObject("controlGar")->AddComponent<controlGar>();

  // The garage's menuoptions with its menus; the garage view gains the light pads and the car swaps.
  menuoptions* options = BuildGarageMenu(w);
  options->carLenght = consts::KolvoCar;
  spawn::numbcar = options->numbCar;
  auto* colors = w.CreateObject("CarColor")->AddComponent<CarColor>();
  BuildGarageUi(options, colors);
  auto* telemetry = w.CreateObject("Telemetry")->AddComponent<GarageTelemetry>();
  telemetry->orbit = orbit;
  telemetry->room = room;

  // The mod library's start: the car loader, then the scan, then car 0 (the room needs no map load).
  auto* lib = w.FindObjectOfType<FileLoader>(true);
  if (!lib) return;
  eng::Handle<SoftBodyModelLoader> hl(loader);
  lib->links.initCarLoader = [hl] { if (hl) hl->Init(); };
  lib->links.loadMapMod = [](std::function<void()> onLoaded) { if (onLoaded) onLoaded(); };
  lib->links.firstSpawn = [hl] { ShowCatalogueCar(hl.get()); };
}

}  // namespace app
