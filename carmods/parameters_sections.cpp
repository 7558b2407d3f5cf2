// "parameters.xml" sections of SoftBodyModelLoader: engine, transmission, fuel, brakes, steering, turn
// signal timing, aerodynamics and engine sound.
#include "carmods/read_attribute.h"
#include "carmods/soft_body_model_loader.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_pbd_controller.h"

using carmods::ReadFloat;
using carmods::ReadInt;

namespace {

// Pairs an attribute with the variable that holds its default on entry and its value on return.
struct Attr {
  const char* name;
  float* value;
};

// A section of plain numbers: defaults stay where the element or an attribute is missing or unreadable.
void ReadSimpleSection(const eng::XElement& xRoot, const char* element, std::initializer_list<Attr> attrs) {
  const eng::XElement x = eng::GetChildByName(xRoot, element);
  // A missing element logs one line and returns, instead of one line for each attribute.
  if (!x) {
    ModLog::Red(std::string("Not found <") + element + "> in parameters.xml");
    return;
  }
  for (const Attr& a : attrs) {
    float v;
    if (ReadFloat(x, a.name, v))
      *a.value = v;
    else
      ModLog::Red(std::string("Not found or error in '") + a.name + "' in <" + element + "> in parameters.xml");
  }
}

}  // namespace

// Lays the ratios out by gear index: reverse in slot 0, a zero ratio in slot 1, forward gears from
// slot 2. Reverse 3 with {3.6, 2.2, 1.4, 1, 0.7} gives {3, 0, 3.6, 2.2, 1.4, 1, 0.7}. With no
// forward gears the result is just {3, 0}.
std::vector<float> BuildGearRatioArray(float reverse, const std::vector<float>& forward) {
  std::vector<float> r(forward.size() + 2, 0.0f);
  r[0] = reverse;
  for (size_t i = 0; i < forward.size(); ++i) r[i + 2] = forward[i];
  return r;
}

// Like the other engine sections, this parses into locals that start from fixed defaults, so a
// missing attribute gives the default and not the previous car's value. The shared settings are
// then written in one hop through OnMain, before LoadCoroutine hands them to ApplyEngineSettings.
void SoftBodyModelLoader::SetEngine(const eng::XElement& xRoot) {
  SoftBodyEngineSettings& e = engineSettings;
  float torque = 100, idling = 1000;
  ReadSimpleSection(xRoot, "engine", {{"torque", &torque}, {"idling", &idling}});
  OnMain([&] {
    e.mot = torque;
    e.targetIdleObor = idling;
  });
}

// Reads its attributes itself because the number of gears varies. A missing element does not end
// the method: every read then fails, logs its own line and leaves the default.
void SoftBodyModelLoader::SetTransmission(const eng::XElement& xRoot) {
  float reverse = 3, mainPair = 1, up = 4000, down = 2000;
  std::vector<float> gears = {3.6f, 2.2f, 1.4f, 1, 0.7f};
  const eng::XElement x = eng::GetChildByName(xRoot, "transmission");
  if (!x) ModLog::Red("Not found <transmission> in parameters.xml");
  auto number = [&](const char* name, float& field) {
    float v;
    if (ReadFloat(x, name, v))
      field = v;
    else
      ModLog::Red(std::string("Not found or error in '") + name + "' in <transmission> in parameters.xml");
  };
  number("gear_reverse", reverse);
  int count;
  // The gears are taken all or nothing. They collect in a separate list, so with gears_count 4 and
  // gear_3 unreadable the two already read are dropped and the five default gears stay, rather
  // than a mix of both sets.
  std::vector<float> read;
  // A count of 0 is accepted and yields no forward gears. If the read fails, count has no value,
  // which is why the loop tests ok before it looks at count.
  bool ok = ReadInt(x, "gears_count", count) && count >= 0;
  for (int i = 1; ok && i <= count; ++i) {
    float v;
    // Attribute numbers start at 1, so gear_1 ends up in slot 2 of the final array.
    ok = ReadFloat(x, ("gear_" + std::to_string(i)).c_str(), v);
    if (ok) read.push_back(v);
  }
  if (ok)
    gears = read;
  else
    ModLog::Red("Error with gears parameters (gears_count, gear_1, gear_2, etc) in <transmission> in parameters.xml");
  number("gear_main_multiplier", mainPair);
  number("rpm_upshift", up);
  number("rpm_downshift", down);
  OnMain([&] {
    engineSettings.gearRatio = BuildGearRatioArray(reverse, gears);
    engineSettings.mainPairValue = mainPair;
    engineSettings.gearUpOborotValue = up;
    engineSettings.gearDownOborotValue = down;
  });
}

void SoftBodyModelLoader::SetFuel(const eng::XElement& xRoot) {
  float maxFuel = 70, low = 10, consumption = 10;
  ReadSimpleSection(xRoot, "fuel",
                    {{"max_fuel_level", &maxFuel}, {"level_for_low_level_light", &low}, {"fuel_consumption", &consumption}});
  OnMain([&] {
    // Both fields take max_fuel_level, so they are equal after each load: 70 and 70 by default.
    engineSettings.maxbnz = engineSettings.kolvobnz = maxFuel;
    engineSettings.minkolvosignlamp = low;
    engineSettings.rashodbnz = consumption;
  });
}

void SoftBodyModelLoader::SetBrakes(const eng::XElement& xRoot) {
  float brake = 500, handbrake = 1000;
  ReadSimpleSection(xRoot, "brakes", {{"brake_force", &brake}, {"handbrake_force", &handbrake}});
  OnMain([&] {
    engineSettings.brk = brake;
    engineSettings.spbrk = handbrake;
  });
}

void SoftBodyModelLoader::SetSteering(const eng::XElement& xRoot) {
  float force = 35;
  ReadSimpleSection(xRoot, "steering", {{"steering_force", &force}});
  OnMain([&] { engineSettings.str = force; });
}

void SoftBodyModelLoader::SetLightsParameters(const eng::XElement& xRoot) {
  float on = 0.3f, off = 0.3f;
  ReadSimpleSection(xRoot, "lights_parameters", {{"turn_signal_on_time", &on}, {"turn_signal_off_time", &off}});
  OnMain([&] {
    lightsSettings.migtime1 = on;
    lightsSettings.migtime2 = off;
  });
}

// Starts from a fresh SoftBodyAerodynamics, so nothing carries over from the last car. A rejected
// attribute keeps its own default without affecting the others.
void SoftBodyModelLoader::SetAerodynamics(const eng::XElement& xRoot) {
  SoftBodyAerodynamics a;
  // Optional: a car without it gets the defaults, which are those of a small real car.
  if (const eng::XElement x = eng::GetChildByName(xRoot, "aerodynamics")) {
    struct Field {
      const char* name;
      float* value;
      bool positive;  // 0 is not allowed either
    };
    for (const Field& f : {Field{"drag_area", &a.dragArea, false}, Field{"rolling_coefficient", &a.rollingCoefficient, false},
                           Field{"mass", &a.mass, true}}) {
      float v;
      // The value goes to a temporary first, so a rejected one never reaches the settings. A
      // drag_area of 0 passes, a mass of 0 does not, and negative numbers fail for all three.
      if (ReadFloat(x, f.name, v) && (f.positive ? v > 0 : v >= 0))
        *f.value = v;
      else
        ModLog::Red(std::string("Not found or error in '") + f.name + "' in <aerodynamics> in parameters.xml");
    }
  }
  // The loader keeps its own copy whether or not a solver controller exists at this point; the
  // controller gets the values only if there is one.
  aerodynamicsSettings = a;
  OnMain([&] {
    if (auto* pbd = SoftBodyPBDController::Instance) pbd->aerodynamics = a;
  });
}

// Only the exact text "true" selects a custom sound, and "false" is the one other value accepted
// silently. Something like "True" is logged and counts as not custom. The multiplier is read in
// either case.
void SoftBodyModelLoader::SetEngineSound(const eng::XElement& xRoot) {
  bool custom = false;
  std::string file = "engine_sound.wav";
  float multiplier = 1.3f;
  const eng::XElement x = eng::GetChildByName(xRoot, "engine_sound_parameters");
  if (!x) ModLog::Red("Not found <engine_sound_parameters> in parameters.xml");
  const char* flag = carmods::ReadText(x, "is_custom_engine_sound");
  // This test must come first, since building a string_view from a null pointer is undefined. A
  // missing element also arrives here as null.
  if (!flag) {
    ModLog::Red("Not found or error in 'is_custom_engine_sound' in <engine_sound_parameters> in parameters.xml");
  } else if (std::string_view(flag) == "true") {
    custom = true;
    // Without file_name the sound remains custom and the default "engine_sound.wav" is looked for
    // in the mod folder.
    if (const char* f = carmods::ReadText(x, "file_name"))
      file = f;
    else
      ModLog::Red("Not found or error in 'file_name' in <engine_sound_parameters> in parameters.xml");
  } else if (std::string_view(flag) != "false") {
    ModLog::Red("Wrong parameter 'is_custom_engine_sound' with value in <engine_sound_parameters> in parameters.xml");
  }
  float v;
  if (ReadFloat(x, "main_multiplier", v))
    multiplier = v;
  else
    ModLog::Red("Not found or error in 'main_multiplier' in <engine_sound_parameters> in parameters.xml");
  // LoadParameters reads the flag and the file name straight after this method to load the clip,
  // so both must be stored by the time it returns.
  OnMain([&] {
    engineSettings.zvukStepen = multiplier;
    engineSettings.isCustomEngineSound = custom;
    engineSettings.engineSoundFile = file;
  });
}
