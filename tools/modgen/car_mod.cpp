// CarModExample and CarModExampleLight: parameters.xml, the part models and frames, the wheel
// model, the textures, the preview, the palette and the engine sound.
#include <cmath>

#include "tools/modgen/car_parts.h"
#include "tools/modgen/collada.h"
#include "tools/modgen/mods.h"
#include "tools/modgen/sound.h"
#include "tools/modgen/textures.h"
#include "tools/modgen/xml.h"

namespace modgen {

namespace {

std::string CarParameters(const car::CarBuild& car, bool light) {
  XmlElement root("parameters");
  root.Add("title").Text(light ? "Example Hatchback Light" : "Example Hatchback");
  auto& colors = root.Add("default_body_colors");
  colors.Add("default_body_color_1").Attr("color_r", light ? 0.15 : 0.78, 3).Attr("color_g", light ? 0.35 : 0.12, 3).Attr(
      "color_b", light ? 0.75 : 0.10, 3);
  colors.Add("default_body_color_2").Attr("color_r", 0.16, 3).Attr("color_g", 0.16, 3).Attr("color_b", 0.17, 3);
  root.Add("camera").Attr("default_camera_distance", 5.0, 2);
  // Drive torque of about 0.82 x the frame's mass: 0-100 km/h in about 9 s on the test ground, with
  // little wheel spin at the start (spin on one driven wheel more than the other turns the car).
  root.Add("engine").Attr("torque", std::round(car.frameMass * 0.82 * 10) / 10, 1).Attr("idling", 900.0, 0);
  // Five gears spaced so each upshift at 4000 rpm lands near 2700 rpm, above the downshift point; the
  // top gear reaches the torque curve's end (5500 rpm) at about 170 km/h, so drag and that limit set
  // the top speed together.
  root.Add("transmission")
      .Attr("gear_reverse", 3.2, 2)
      .AttrInt("gears_count", 5)
      .Attr("gear_1", 3.4, 2)
      .Attr("gear_2", 2.2, 2)
      .Attr("gear_3", 1.5, 2)
      .Attr("gear_4", 1.05, 2)
      .Attr("gear_5", 0.72, 2)
      .Attr("gear_main_multiplier", 1.0, 2)
      .Attr("rpm_upshift", 4000.0, 0)
      .Attr("rpm_downshift", 2000.0, 0);
  root.Add("fuel").Attr("max_fuel_level", 45.0, 1).Attr("level_for_low_level_light", 6.0, 1).Attr("fuel_consumption", 10.0, 1);
  // About 1 g from 100 km/h on all four wheels; the handbrake holds only the rear wheels, at about half
  // the deceleration.
  root.Add("brakes").Attr("brake_force", 70.0, 1).Attr("handbrake_force", 40.0, 1);
  root.Add("steering").Attr("steering_force", 35.0, 1);
  // A small hatchback: the drag is figured for the real car's mass, not the frame's.
  root.Add("aerodynamics")
      .Attr("drag_area", light ? 0.62 : 0.7, 2)
      .Attr("rolling_coefficient", 0.012, 3)
      .Attr("mass", light ? 950.0 : 1150.0, 0);
  root.Add("lights_parameters").Attr("turn_signal_on_time", 0.35, 2).Attr("turn_signal_off_time", 0.35, 2);
  auto& parts = root.Add("body_parts");
  for (const auto& p : car.parts)
    parts.Add("body_part").Attr("mesh_file", p + ".dae").Attr("frame_file", p + ".qmpfrm").Attr("name", p);
  root.Add("engine_sound_parameters")
      .Attr("is_custom_engine_sound", "true")
      .Attr("file_name", "engine_sound.wav")
      .Attr("main_multiplier", 1.3, 2);
  return root.Document();
}

}  // namespace

void BuildCarMod(FileSet& files, bool light) {
  const std::string dir = light ? "Mods/Cars/CarModExampleLight/" : "Mods/Cars/CarModExample/";
  car::CarBuild car = car::BuildCar(light);
  AddBytes(files, dir + "colors.png", tex::ColorPalette().Png());
  AddBytes(files, dir + "preview.png", tex::CarPreview(light).Png());
  AddText(files, dir + "parameters.xml", CarParameters(car, light));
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
