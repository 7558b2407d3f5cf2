#include "tools/modgen/car_parameters.h"

#include "tools/modgen/xml.h"

namespace modgen {

std::string WriteCarParameters(const CarParameters& p) {
  XmlElement root("parameters");
  root.Add("title").Text(p.title);
  auto& colors = root.Add("default_body_colors");
  auto color = [&](const char* name, const V3& c) {
    colors.Add(name).Attr("color_r", c.x, 3).Attr("color_g", c.y, 3).Attr("color_b", c.z, 3);
  };
  color("default_body_color_1", p.color1);
  color("default_body_color_2", p.color2);
  root.Add("camera").Attr("default_camera_distance", p.cameraDistance, 2);
  root.Add("engine").Attr("torque", p.torque, 1).Attr("idling", 900.0, 0);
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
  root.Add("fuel")
      .Attr("max_fuel_level", 45.0, 1)
      .Attr("level_for_low_level_light", 6.0, 1)
      .Attr("fuel_consumption", 10.0, 1);
  // About 1 g from 100 km/h on all four wheels; the handbrake holds only the rear wheels, at about half
  // the deceleration.
  root.Add("brakes").Attr("brake_force", 70.0, 1).Attr("handbrake_force", 40.0, 1);
  root.Add("steering").Attr("steering_force", 35.0, 1);
  root.Add("aerodynamics")
      .Attr("drag_area", p.dragArea, 2)
      .Attr("rolling_coefficient", p.rollingCoefficient, 3)
      .Attr("mass", p.realMass, 0);
  root.Add("lights_parameters").Attr("turn_signal_on_time", 0.35, 2).Attr("turn_signal_off_time", 0.35, 2);
  auto& parts = root.Add("body_parts");
  for (const auto& part : p.parts)
    parts.Add("body_part").Attr("mesh_file", part + ".dae").Attr("frame_file", part + ".qmpfrm").Attr("name", part);
  root.Add("engine_sound_parameters")
      .Attr("is_custom_engine_sound", "true")
      .Attr("file_name", p.engineSound)
      .Attr("main_multiplier", 1.3, 2);
  return root.Document();
}

}  // namespace modgen
