// Right-hand traffic on every street, one lane each way 3 m from the centre line. At each junction
// every arriving lane has an approach waypoint 8 m before the centre and every leaving lane an exit
// 8 m after it; a mid-block waypoint joins them and serves as a spawn point (the two groups
// alternate). Approaches choose straight, right through a waypoint on the curve, or left through a
// waypoint inside the junction; both turn waypoints are slow. The nine junctions of even streets have traffic lights (north-south first); at
// the others the north-south street has the right of way: east-west approaches give way, their right
// turns yield to the lane they join and their left turns to both other lanes; left turns from the
// main street yield to the oncoming lane. Player triggers on every approach lane make bots wait for
// the player's car, and speed zones slow the traffic round the park and the pond.
#include "tools/modgen/city_level.h"

#include <cmath>

#include "tools/modgen/bot_bodies.h"
#include "tools/modgen/geom.h"
#include "tools/modgen/level_writer.h"
#include "tools/modgen/sound.h"

namespace modgen {

namespace {

constexpr double kLane = 3, kStopBack = 8, kTurnIn = 2;
const char* const kDirName = "NESW";
const V2 kDir[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

int Right(int d) { return (d + 1) % 4; }
int Left(int d) { return (d + 3) % 4; }
int Back(int d) { return (d + 2) % 4; }

class CityGraph {
 public:
  explicit CityGraph(const CityGrid& g) : g_(g) {}

  bool Junction(int i, int j) const { return i >= 0 && j >= 0 && i <= g_.blocks && j <= g_.blocks; }
  // Whether a street leaves junction (i, j) in direction d.
  bool Street(int i, int j, int d) const {
    return Junction(i + static_cast<int>(kDir[d].x), j + static_cast<int>(kDir[d].y));
  }
  bool Lights(int i, int j) const { return i % 2 == 0 && j % 2 == 0 && i > 0 && j > 0 && i < g_.blocks && j < g_.blocks; }
  V2 Centre(int i, int j) const { return {g_.first + g_.pitch * i, g_.first + g_.pitch * j}; }
  V2 LaneOffset(int d) const { return kDir[Right(d)] * kLane; }

  static std::string Id(char kind, int i, int j, int d) {
    return std::string(1, kind) + std::to_string(i) + "_" + std::to_string(j) + kDirName[d];
  }
  // Approach to (i, j) travelling d; exit from it travelling d; mid-block after that exit; turn points.
  static std::string A(int i, int j, int d) { return Id('A', i, j, d); }
  static std::string X(int i, int j, int d) { return Id('X', i, j, d); }
  static std::string M(int i, int j, int d) { return Id('M', i, j, d); }
  static std::string T(int i, int j, int d) { return Id('T', i, j, d); }
  static std::string R(int i, int j, int d) { return Id('R', i, j, d); }
  static std::string P(int i, int j, int d) { return Id('P', i, j, d); }  // player trigger on A's lane

  LevelPoint Point(const std::string& id, const V2& at, int d, double maxspeed) const {
    LevelPoint p;
    p.id = id;
    p.x = at.x, p.y = at.y;
    p.heading = 90.0 * d;
    p.maxspeed = maxspeed;
    return p;
  }

  void Build(LevelOut& out) const {
    for (int i = 0; i <= g_.blocks; ++i)
      for (int j = 0; j <= g_.blocks; ++j) BuildJunction(out, i, j);
  }

 private:
  bool HasApproach(int i, int j, int d) const { return Street(i, j, Back(d)); }

  void BuildJunction(LevelOut& out, int i, int j) const {
    const V2 c = Centre(i, j);
    const bool lights = Lights(i, j);
    for (int d = 0; d < 4; ++d) {
      const V2 lane = LaneOffset(d);
      if (Street(i, j, d)) {
        LevelPoint x = Point(X(i, j, d), c + kDir[d] * kStopBack + lane, d, 45);
        x.nextP = M(i, j, d);
        out.points.push_back(x);
        LevelPoint m = Point(M(i, j, d), c + kDir[d] * (g_.pitch / 2) + lane, d, 50);
        m.tag = (i + j + d) % 2 == 0 ? "Point1" : "Point2";
        m.nextP = A(i + static_cast<int>(kDir[d].x), j + static_cast<int>(kDir[d].y), d);
        out.points.push_back(m);
      }
      if (!HasApproach(i, j, d)) continue;
      const bool minor = !lights && (d == 1 || d == 3);
      LevelPoint a = Point(A(i, j, d), c - kDir[d] * kStopBack + lane, d, 40);
      if (Street(i, j, d)) a.nextP = X(i, j, d);
      if (Street(i, j, Right(d))) a.nextR = R(i, j, d);
      if (Street(i, j, Left(d))) a.nextL = T(i, j, d);
      out.points.push_back(a);
      out.triggers.push_back({P(i, j, d), (c - kDir[d] * 14.0 + lane).x, (c - kDir[d] * 14.0 + lane).y, 1.5,
                              std::abs(kDir[d].x) > 0 ? 14.0 : 5.0, std::abs(kDir[d].y) > 0 ? 14.0 : 5.0, 3});
      if (Street(i, j, Left(d))) {
        LevelPoint t = Point(T(i, j, d), c + kDir[d] * kTurnIn + lane * 0.3, d, 20);
        t.nextP = X(i, j, Left(d));
        out.points.push_back(t);
      }
      // Turns go through a slow waypoint on the curve, so a bot never takes a corner at the exit's speed.
      if (Street(i, j, Right(d))) {
        LevelPoint r = Point(R(i, j, d), c - kDir[d] * 4.0 + lane * 1.6, d, 20);
        r.nextP = X(i, j, Right(d));
        out.points.push_back(r);
      }
    }
    for (int d = 0; d < 4; ++d) Rules(out, i, j, d, lights);
    if (lights) Light(out, i, j);
  }

  // Ids of waypoints that exist, for rule references.
  std::string IfApproach(int i, int j, int d, const std::string& id) const { return HasApproach(i, j, d) ? id : ""; }
  std::string IfTurn(int i, int j, int d) const {
    return HasApproach(i, j, d) && Street(i, j, Left(d)) ? T(i, j, d) : "";
  }
  std::string IfExit(int i, int j, int d) const { return Street(i, j, d) ? X(i, j, d) : ""; }

  void Rules(LevelOut& out, int i, int j, int d, bool lights) const {
    if (!HasApproach(i, j, d)) return;
    const int o = Back(d);  // the oncoming lane travels o
    const bool minor = !lights && (d == 1 || d == 3);
    auto attrs = [](std::initializer_list<std::pair<const char*, std::string>> list) {
      std::vector<std::pair<std::string, std::string>> v;
      for (const auto& [k, val] : list)
        if (!val.empty()) v.emplace_back(k, val);
      return v;
    };
    if (Street(i, j, Left(d))) {
      if (minor) {
        // From the side street: the oncoming lane and the main street's lane from the right.
        out.rules.push_back({"bot_turnleft", T(i, j, d),
                             attrs({{"vstr_left_end", IfExit(i, j, o)}, {"vstr_left_start", IfApproach(i, j, o, A(i, j, o))},
                                    {"vstr_right_end", IfExit(i, j, Left(d))},
                                    {"vstr_right_start", IfApproach(i, j, Left(d), A(i, j, Left(d)))},
                                    {"vstr_turn", IfTurn(i, j, o)},
                                    {"player_trigger", IfApproach(i, j, o, P(i, j, o))}})});
      } else {
        out.rules.push_back({"bot_turnleft1x1", T(i, j, d),
                             attrs({{"vstr_end", IfExit(i, j, o)}, {"vstr_start", IfApproach(i, j, o, A(i, j, o))},
                                    {"vstr_turn", IfTurn(i, j, o)}, {"player_trigger", IfApproach(i, j, o, P(i, j, o))}})});
      }
    }
    if (Street(i, j, Right(d)) && lights) {
      // Joining the street an oncoming left-turner turns into: wait while it turns.
      const std::string turner = IfTurn(i, j, o);
      if (!turner.empty()) out.rules.push_back({"bot_ifzanyat", R(i, j, d), attrs({{"ifzanyatstop", turner}})});
    }
    if (Street(i, j, Right(d)) && minor) {
      const int joined = Right(d);  // the lane joined travels Right(d); it arrives from Left(d)'s side
      out.rules.push_back({"bot_turnright1x1", R(i, j, d),
                           attrs({{"vstr_end", IfExit(i, j, joined)},
                                  {"vstr_start", IfApproach(i, j, joined, A(i, j, joined))},
                                  {"player_trigger", IfApproach(i, j, joined, P(i, j, joined))}})});
    }
    if (minor) {
      std::vector<std::string> busy;
      // Main-street bots from 70 m before the centre (heading to the approach) until 2 m before it
      // (heading to the exit), and its left-turners.
      for (int m : {0, 2}) {
        if (HasApproach(i, j, m)) busy.push_back(A(i, j, m));
        if (!IfExit(i, j, m).empty() && HasApproach(i, j, m)) busy.push_back(X(i, j, m));
        if (!IfTurn(i, j, m).empty()) busy.push_back(T(i, j, m));
      }
      out.rules.push_back({"bot_turn_ustup_1x1", A(i, j, d),
                           attrs({{"ifzanyatstop", JoinIds(busy)}, {"left_player_trigger", IfApproach(i, j, 0, P(i, j, 0))},
                                  {"right_player_trigger", IfApproach(i, j, 2, P(i, j, 2))}})});
    }
  }

  void Light(LevelOut& out, int i, int j) const {
    LevelLightOut l;
    l.id = "L" + std::to_string(i) + "_" + std::to_string(j);
    const V2 c = Centre(i, j);
    for (int d = 0; d < 4; ++d) {
      const bool northSouth = d == 0 || d == 2;
      (northSouth ? l.pnt1 : l.pnt2).push_back(A(i, j, d));
      // The head stands at the far right corner of the approach, beside the stop line.
      const V2 at = c - kDir[d] * 7.0 + LaneOffset(d) * (8.0 / kLane);
      l.lamps.push_back({northSouth ? 3 : 1, at.x, at.y, 4.0, "red"});
      l.lamps.push_back({2, at.x, at.y, 3.6, "yellow"});
      l.lamps.push_back({4, at.x, at.y, 3.6, "yellow"});
      l.lamps.push_back({northSouth ? 1 : 3, at.x, at.y, 3.2, "green"});
    }
    out.lights.push_back(l);
  }

  CityGrid g_;
};

}  // namespace

void AddCityLevel(FileSet& files, const std::string& dir, const CityGrid& grid, const EconomyOut& economy,
                  const std::vector<V3>& streetLamps) {
  LevelOut out;
  out.dayCycle = true;
  out.streetLamps = streetLamps;
  out.streetLampMaterial = "lamp_glow";
  out.economy = economy;
  CityGraph(grid).Build(out);
  // Slow round the park with the ramp and round the pond: the streets along those blocks.
  const struct {
    const char* id;
    int bx, by;
  } slow[] = {{"park", 3, 4}, {"pond", 5, 2}};
  for (const auto& s : slow) {
    const double x = grid.first + grid.pitch * (s.bx + 0.5), y = grid.first + grid.pitch * (s.by + 0.5);
    const double span = grid.pitch + 2 * grid.streetHalf;
    out.speedZones.push_back({std::string(s.id) + "_south", x, y - grid.pitch / 2, 1.5, span, 2 * grid.streetHalf, 4, 0, 25, 45});
    out.speedZones.push_back({std::string(s.id) + "_north", x, y + grid.pitch / 2, 1.5, span, 2 * grid.streetHalf, 4, 0, 25, 45});
  }
  // 15 bots a group; a wider ring than the default 50..100 m keeps more of them round the player on a
  // grid this sparse (the spawner tries one random spawn point of the whole city per frame).
  out.numb = 15;
  out.distmax = 160;
  out.bots = AddBotBodies(files, dir);
  // A smaller engine than the example car's, a little higher.
  constexpr int kRate = 22050;
  AddBytes(files, dir + "bot_engine.wav", WavMono16(SynthEngineLoop(kRate, 2.0, 41.0), kRate));
  out.engineSound = "bot_engine.wav";
  AddText(files, dir + "level.xml", out.Document());
}

}  // namespace modgen
