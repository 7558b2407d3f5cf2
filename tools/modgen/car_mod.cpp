// CarModExample and CarModExampleLight: parameters.xml, the part models and frames, the wheel
// model, the textures, the preview, the palette and the engine sound.
#include <cmath>

#include "tools/modgen/car_parameters.h"
#include "tools/modgen/car_parts.h"
#include "tools/modgen/collada.h"
#include "tools/modgen/mods.h"
#include "tools/modgen/sound.h"
#include "tools/modgen/textures.h"

namespace modgen {

namespace {

std::string CarParametersXml(const car::CarBuild& car, bool light) {
  CarParameters p;
  p.title = light ? "Example Hatchback Light" : "Example Hatchback";
  p.color1 = light ? V3(0.15, 0.35, 0.75) : V3(0.78, 0.12, 0.10);
  // Drive torque of about 0.82 x the frame's mass: 0-100 km/h in about 9 s on the test ground, with
  // little wheel spin at the start (spin on one driven wheel more than the other turns the car).
  p.torque = std::round(car.frameMass * 0.82 * 10) / 10;
  // A small hatchback: the drag is figured for the real car's mass, not the frame's.
  p.dragArea = light ? 0.62 : 0.7;
  p.realMass = light ? 950 : 1150;
  p.parts = car.parts;
  return WriteCarParameters(p);
}

}  // namespace

void BuildCarMod(FileSet& files, bool light) {
  const std::string dir = light ? "Mods/Cars/CarModExampleLight/" : "Mods/Cars/CarModExample/";
  car::CarBuild car = car::BuildCar(light);
  AddBytes(files, dir + "colors.png", tex::ColorPalette().Png());
  AddBytes(files, dir + "preview.png", tex::CarPreview(light).Png());
  AddText(files, dir + "parameters.xml", CarParametersXml(car, light));
  AddBytes(files, dir + "body.png", tex::Body().Png());
  AddBytes(files, dir + "grille.png", tex::Grille().Png());
  AddBytes(files, dir + "grilleNormal.png", tex::GrilleNormal().Png());
  AddBytes(files, dir + "skid01.png", tex::Skid().Png());
  AddBytes(files, dir + "dashboard.png", tex::Dashboard().Png());
  AddBytes(files, dir + "dashboard_arrow.png", tex::DashboardArrow().Png());
  const int rate = 22050;
  AddBytes(files, dir + "engine_sound.wav", WavMono16(SynthEngineLoop(rate, 2.0, 33.5), rate));
  AddText(files, dir + "wheelmesh.dae", WriteCollada(car::BuildWheelModel()));
  for (const auto& p : car.parts) {
    AddText(files, dir + p + ".dae", WriteCollada(car.models.at(p)));
    AddText(files, dir + p + ".qmpfrm", WriteFrame(car.frames.at(p)));
  }
}

}  // namespace modgen
