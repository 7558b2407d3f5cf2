/*
 * Turns the command line into an Options structure and supplies the usage and version texts.
 * ParseOptions walks the arguments from left to right, and small lambdas inside it fetch and check
 * the value of the current flag. They share the loop index and the error text, so taking a value
 * also moves the loop past it. The first bad argument ends the parse; fields already set by
 * earlier flags stay set.
 */
#include "app/options.h"

#include <cctype>

#include "app/build_settings.h"
#include "engine/core/number_parse.h"

namespace app {

// The string is static, so the returned pointer stays valid after the call; it is built once, on
// the first call.
const char* VersionText() {
  static const std::string text = std::string("softcar ") + build::kVersion;
  return text.c_str();
}

std::string Usage() {
  return "usage: softcar [options]\n"
         "  --headless               run without a window (null renderer and audio)\n"
         "  --scene N                start scene (0 start-up, 1 garage, 2 map level, 3 test scene; default 0)\n"
         "  --map ID|FOLDER          map catalogue id (or mod folder name) for the map level\n"
         "  --car ID|FOLDER          car catalogue id (or mod folder name) of the first spawn (testing)\n"
         "  --start X,Z,YAW          first spawn at world X,Z, turned YAW degrees from the map's start (testing)\n"
         "  --time-of-day H          start hour (0 to 24) of the map's day cycle (testing)\n"
         "  --frames N               stop after N frames\n"
         "  --seconds S              stop after S seconds of game time\n"
         "  --dt SEC                 fixed frame time for repeatable runs (default: real time)\n"
         "  --data-dir DIR           writable data directory (mods, settings, log)\n"
         "  --package DIR            app package folder holding assets/\n"
         "  --log FILE               engine log file (default: DATA_DIR/softcar.log)\n"
         "  --input FILE             scripted input (TIME EVENT ARGS per line)\n"
         "  --telemetry FILE         JSON lines of figures\n"
         "  --telemetry-every N      one telemetry line every N frames (default 1)\n"
         "  --profile                telemetry also carries frame_ms, solver_ms, collision_ms, rss_mb\n"
         "  --no-ads                 no house ads (and no consent dialog) in a window\n"
         "  --width W --height H     window size (default 1280x720)\n"
         "  --fullscreen             start in full screen (F11 toggles)\n"
         "  --screenshot FILE@S      write a PNG of the frame at game time S (repeatable)\n"
         "  --help, --version\n";
}

// Writes only the fields whose flags are given, so the defaults of Options survive otherwise. A
// repeated scalar flag overwrites the earlier value, while each --screenshot adds one more entry.
bool ParseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument whatever it looks like: in "--log --headless" the log file is named
    // "--headless" and the run is not headless. Advancing i here keeps the loop from reading the
    // value as a flag.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    // `lo` is the smallest accepted value: --width 64 passes and 63 is refused. `out` is written
    // only after the check, so a refused value leaves the field as it was. The type is generic
    // because the fields are int and long.
    auto intValue = [&](auto& out, long long lo) {
      std::string v;
      long long n;
      if (!value(v)) return false;
      if (!eng::ParseLong(v, n) || n < lo) {
        error = "bad value for " + a + ": '" + v + "'";
        return false;
      }
      out = static_cast<std::remove_reference_t<decltype(out)>>(n);
      return true;
    };
    // A catalogue id, or a mod's folder name (anything that does not start with a digit or a sign).
    auto idOrFolder = [&](int& id, std::string& folder) {
      // Only peeks at the next argument; value() or intValue() then consumes it. "my_mod" goes to
      // the folder, "12" to the id, and "-1" to intValue, which refuses it as below 0. A missing
      // argument also goes there and gets the "needs a value" error. The cast is needed because
      // isdigit is undefined for negative char values, which non-ASCII folder names can hold.
      if (i + 1 < argc && argv[i + 1][0] && !std::isdigit(static_cast<unsigned char>(argv[i + 1][0])) &&
          argv[i + 1][0] != '-' && argv[i + 1][0] != '+')
        return value(folder);
      return intValue(id, 0);
    };
    // Negative numbers are always refused, which keeps -1 free to mean "not given" in Options.
    // `positive` refuses zero as well: --dt 0 is an error, --seconds 0 is not.
    auto realValue = [&](double& out, bool positive) {
      std::string v;
      double d;
      if (!value(v)) return false;
      if (!eng::ParseDouble(v, d) || d < 0 || (positive && d <= 0)) {
        error = "bad value for " + a + ": '" + v + "'";
        return false;
      }
      out = d;
      return true;
    };
    bool ok = true;
    if (a == "--headless") o.headless = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--profile") o.profile = true;
    else if (a == "--no-ads") o.noAds = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--scene") ok = intValue(o.scene, 0);
    else if (a == "--map") ok = idOrFolder(o.mapId, o.mapFolder);
    else if (a == "--car") ok = idOrFolder(o.carId, o.carFolder);
    else if (a == "--time-of-day") {
      ok = realValue(o.timeOfDay, false);
      // 24 itself is refused, so 23.5 passes; realValue has already refused negative hours.
      if (ok && o.timeOfDay >= 24) {
        error = "bad value for --time-of-day: hours run from 0 to 24";
        ok = false;
      }
    }
    else if (a == "--frames") ok = intValue(o.frames, 0);
    else if (a == "--telemetry-every") ok = intValue(o.telemetryEvery, 1);
    else if (a == "--width") ok = intValue(o.width, 64);
    else if (a == "--height") ok = intValue(o.height, 64);
    else if (a == "--seconds") ok = realValue(o.seconds, false);
    else if (a == "--dt") ok = realValue(o.dt, true);
    else if (a == "--start") {
      std::string v;
      ok = value(v);
      if (ok) {
        o.start.clear();
        size_t from = 0;
        // Splits at the commas. "10,-5,90" has them at 2 and 5; the third round finds none, uses
        // the length 8, and from = 9 ends the loop. The test is <= so that a trailing comma, as in
        // "1,2,", still gives an empty third field to the parser instead of being dropped.
        for (size_t comma = 0; ok && from <= v.size(); from = comma + 1) {
          comma = v.find(',', from);
          if (comma == std::string::npos) comma = v.size();
          double d;
          ok = eng::ParseDouble(v.substr(from, comma - from), d);
          if (ok) o.start.push_back(d);
        }
        // The count is checked apart from the parse: "1,2" holds two good numbers and is still
        // refused.
        if (!ok || o.start.size() != 3) {
          error = "bad value for --start: '" + v + "' (expected X,Z,YAW)";
          ok = false;
        }
      }
    } else if (a == "--data-dir") ok = value(o.dataDir);
    else if (a == "--package") ok = value(o.packageDir);
    else if (a == "--log") ok = value(o.logFile);
    else if (a == "--input") ok = value(o.inputFile);
    else if (a == "--telemetry") ok = value(o.telemetryFile);
    else if (a == "--screenshot") {
      std::string v;
      ok = value(v);
      if (ok) {
        const size_t at = v.rfind('@');
        Screenshot s;
        if (at == std::string::npos || at == 0 || !eng::ParseDouble(v.substr(at + 1), s.atSeconds) || s.atSeconds < 0) {
          error = "bad value for --screenshot: '" + v + "' (expected FILE@SECONDS)";
          ok = false;
        } else {
          s.path = v.substr(0, at);
          o.screenshots.push_back(s);
        }
      }
    } else {
      error = "unknown option '" + a + "'";
      ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace app
