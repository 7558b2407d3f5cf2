// The template car mod: parameters.xml, one body part (model and frame), the shared wheel model, the
// preview and the engine sound.
#include <cmath>
#include <cstdio>

#include "tools/modgen/canvas.h"
#include "tools/modgen/car_parameters.h"
#include "tools/modgen/car_parts.h"
#include "tools/modgen/collada.h"
#include "tools/modgen/sound.h"
#include "tools/modgen/template_car.h"

namespace modgen {

namespace {

std::string OutOfRange(const char* name, double v, TemplateRange r) {
  if (std::isfinite(v) && v >= r.min && v <= r.max) return {};
  char buf[160];
  std::snprintf(buf, sizeof buf, "--%s %g is outside %g..%g", name, v, r.min, r.max);
  return buf;
}

// Side view of the box: sky, ground, body, windows and wheels.
Canvas Preview(const CarTemplate& t, const tmpl::BoxCar& b) {
  const int w = 512, h = 256;
  Canvas c(w, h);
  c.Paint([](double, double v) {
    return v < 0.78 ? Mix(Rgba{0.45, 0.62, 0.85, 1}, Rgba{0.85, 0.9, 0.95, 1}, v / 0.78) : Rgba{0.3, 0.3, 0.3, 1};
  });
  const double s = std::min(440 / t.length, 170 / t.height), ox = w / 2.0, oy = 0.80 * h;
  auto X = [&](double z) { return ox + z * s; };
  auto Y = [&](double y) { return oy - y * s; };
  c.FillRect(X(-b.halfLength), Y(b.roofY), X(b.halfLength), Y(tmpl::kFloorY), {0.2, 0.45, 0.3, 1});
  c.FillRect(X(-b.halfLength + 0.35), Y(b.roofY - 0.1), X(b.halfLength - 0.35), Y(b.beltY), {0.12, 0.16, 0.22, 1});
  for (int k : {b.frontSection(), b.rearSection()})
    c.FillCircle(X(b.z(k)), Y(tmpl::kAxleY), tmpl::kTireRadius * s, {0.08, 0.08, 0.08, 1});
  return c;
}

}  // namespace

std::string CheckCarTemplate(const CarTemplate& t) {
  for (const std::string& e : {OutOfRange("length", t.length, kCarLength), OutOfRange("width", t.width, kCarWidth),
                               OutOfRange("height", t.height, kCarHeight), OutOfRange("mass", t.mass, kCarMass)})
    if (!e.empty()) return e;
  return {};
}

std::string CheckMapTemplate(const MapTemplate& t) { return OutOfRange("size", t.size, kMapSize); }

FileSet BuildTemplateCar(const CarTemplate& t) {
  const tmpl::BoxCar b = tmpl::BoxCarOf(t);
  Frame frame = tmpl::BuildTemplateFrame(t, b);
  Model model = tmpl::BuildTemplateModel(b);
  // Built in design axes; the files are z up.
  const M3 toFile = DesignToFileRotation();
  for (auto& v : frame.vertices) v.p = toFile * v.p;
  TurnModel(model, toFile);

  CarParameters p;
  p.title = t.title;
  p.color1 = {0.2, 0.45, 0.3};
  p.cameraDistance = std::round((t.length + 1.5) * 10) / 10;
  // As on the example cars: drive torque 0.82 x the frame's mass.
  p.torque = std::round(t.mass * 0.82 * 10) / 10;
  p.parts = {"body"};

  FileSet files;
  AddText(files, "parameters.xml", WriteCarParameters(p));
  AddText(files, "body.dae", WriteCollada(model));
  AddText(files, "body.qmpfrm", WriteFrame(frame));
  AddText(files, "wheelmesh.dae", WriteCollada(car::BuildWheelModel()));
  AddBytes(files, "preview.png", Preview(t, b).Png());
  const int rate = 22050;
  AddBytes(files, "engine_sound.wav", WavMono16(SynthEngineLoop(rate, 2.0, 33.5), rate));
  return files;
}

}  // namespace modgen
