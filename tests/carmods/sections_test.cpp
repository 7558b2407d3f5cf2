// Frame sections for the powertrain (wheels, system vertices) and the "parameters.xml" sections.
#include "frame_fixture.h"

using C = SoftBodyShaderSpringsController;

namespace {
// The attributes are pasted in as raw text, so a case can leave some out or give them bad values.
std::string Wheel(const std::string& attrs) { return "<wheels><wheel " + attrs + "/></wheels>"; }
}  // namespace

// Generated wheel vertices and springs are appended after those of the frame, so the frame's own
// indices stay valid and the wheel's start at vertex 3 and spring 1.
TEST_F(FrameFixture, WheelIsGeneratedOnItsAxle) {
  ASSERT_TRUE(Load(Vertices(3) + "<edges>" + Edge(0, 1) + "</edges>" +
                   Wheel("vertex_id_1='0' vertex_id_2='1' torque_ratio='0.5' brake_ratio='1' handbrake_ratio='0' "
                         "width='0.2' disc_radius='0.2' tire_radius='0.64' mesh_file='w.dae'")));
  EXPECT_EQ(GlobalVertices().size(), 3u + 64u);
  EXPECT_EQ(GlobalSprings().size(), 1u + 320u);
  // Spring 0 is the frame's edge, so this is the wheel's first one. Generated springs carry -1
  // instead of a global index.
  EXPECT_EQ(GlobalSprings()[1]->IDInGlobalList, -1);
  EXPECT_EQ(loader->DictionaryOfVertexForEveryObject.at("body").size(), 67u);
  // The last vertex is 3 + 64 - 1 = 66. With a single part loaded, its index in the part and in
  // the global list are the same.
  EXPECT_EQ(GlobalVertices()[66]->IDInList, 66);
  EXPECT_EQ(GlobalVertices()[66]->IDInGlobalList, 66);
  ASSERT_EQ(C::SoftBodyWheelsStatic.size(), 1u);
  const SoftBodyWheelDef& w = *C::SoftBodyWheelsStatic[0];
  EXPECT_EQ(w.Point1, GlobalVertices()[0].get());
  // Force is the ratio scaled by 0.32 over the tire radius: 0.5 * 0.32 / 0.64 = 0.25, and for the
  // brake 1 * 0.32 / 0.64 = 0.5.
  EXPECT_FLOAT_EQ(w.MotorForce, 0.25f);
  EXPECT_FLOAT_EQ(w.BrakeForce, 0.5f);
  EXPECT_EQ(loader->loadedWheels.at(0).meshFile, "w.dae");
  // The frame's collider and the wheel's own.
  ASSERT_EQ(loader->softBodyVerticesGroupColliders.size(), 2u);
  EXPECT_EQ(loader->softBodyVerticesGroupColliders[1].Vertices.size(), 64u);
  EXPECT_EQ(ModLog::RedLines(), 0);
}

// A bad axle vertex drops the wheel, since there is nothing to build it on. A bad size is reported
// and replaced, and the wheel is still built. In both cases the frame itself loads.
TEST_F(FrameFixture, WheelAttributeProblems) {
  struct Case {
    std::string attrs, message;
    bool built;
  } cases[] = {
      {"vertex_id_2='1'", "Not found or error in 'vertex_id_1' in <wheel> in <wheels> in body.qmpfrm", false},
      {"vertex_id_1='0' vertex_id_2='3'", "Not found vertex with id \"3\" in body.qmpfrm", false},
      {"vertex_id_1='0' vertex_id_2='1' tire_radius='0'", "Not found or error in 'tire_radius' in <wheel> in <wheels> in body.qmpfrm", true},
      {"vertex_id_1='0' vertex_id_2='1' tire_radius='-1'", "Not found or error in 'tire_radius' in <wheel> in <wheels> in body.qmpfrm", true},
      {"vertex_id_1='0' vertex_id_2='1' width='inf'", "Not found or error in 'width' in <wheel> in <wheels> in body.qmpfrm", true},
  };
  for (const Case& c : cases) {
    // The framework runs SetUp only once for the test, so it is called again by hand: the log and
    // the wheel count below are meant for one case alone.
    SetUp();
    // The cases leave out other wheel attributes too, so the test looks for its one message and
    // does not count red lines.
    ASSERT_TRUE(Load(Vertices(3) + "<edges/>" + Wheel(c.attrs + " torque_ratio='1'")));
    EXPECT_TRUE(Logged(c.message)) << Log();
    ASSERT_EQ(C::SoftBodyWheelsStatic.size(), c.built ? 1u : 0u) << c.attrs;
    if (c.built) {
      EXPECT_FLOAT_EQ(C::SoftBodyWheelsStatic[0]->MotorForce, 1.0f);  // default radius 0.32
      // An infinite width or a zero radius that slipped through would show up as a vertex position
      // that is not finite.
      for (const auto& v : GlobalVertices()) EXPECT_TRUE(eng::IsFinite(v->Position));
    }
  }
}

// Covers a usable id, an explicit -1, an id beyond the three vertices and an unreadable one. Only
// the unreadable one is checked for a message; it ends as -1, the value for no vertex.
TEST_F(FrameFixture, SystemVerticesSetTheSpecialIds) {
  ASSERT_TRUE(Load(Vertices(3) + "<edges/><system_vertices>"
                   "<center_camera_vertex vertex_id='2'/>"
                   "<orientation_center_vertex vertex_id='-1'/>"
                   "<orientation_front_vertex vertex_id='40'/>"
                   "<engine_sound_vertex vertex_id='x'/>"
                   "</system_vertices>"));
  EXPECT_EQ(C::cameraTargetVertexID, 2);
  EXPECT_EQ(C::orientationCenterVertexID, -1);
  EXPECT_EQ(C::orientationFrontVertexID, 40);  // stored as written; the driver checks it
  EXPECT_EQ(C::engineSoundVertexID, -1);
  EXPECT_TRUE(Logged("Not found or error in 'vertex_id' in <engine_sound_vertex> in <system_vertices> in body.qmpfrm"));
  ASSERT_NE(C::cameraTarget, nullptr);
  EXPECT_EQ(C::cameraTarget->gameObject()->name(), "cameraTarget");
  EXPECT_EQ(C::cameraTarget->parent(), nullptr);
  // The camera target is listed among the loaded objects although it has no parent.
  EXPECT_EQ(loader->allLoadedObjects.size(), 1u);

  SetUp();
  ASSERT_TRUE(Load(Vertices(3) + "<edges/><system_vertices><center_camera_vertex vertex_id='-1'/></system_vertices>"));
  // With -1 as the camera vertex no target object is made.
  EXPECT_EQ(C::cameraTarget, nullptr);
}

namespace {
// The document is a member so that it outlives the element Root returns. Each call loads new text
// into that same document, so a test finishes with one element before asking for the next.
struct Parameters : FrameFixture {
  eng::XDocument doc;
  eng::XElement Root(const std::string& body) {
    std::string error;
    // A fatal assertion cannot be used in a function that returns a value, so a parse error is
    // only recorded here.
    EXPECT_TRUE(doc.LoadString("<parameters>" + body + "</parameters>", error)) << error;
    return doc.Root();
  }
};
}  // namespace

// The array holds the reverse gear first, then a fixed 0, then the forward gears: reverse 4 with
// gears 3 and 2 gives {4, 0, 3, 2}. A count of 0 is valid and leaves just the first two. A
// negative count, or six gears with only five given, drops the whole list for the default one
// instead of keeping a part of it.
TEST_F(Parameters, TransmissionGearArray) {
  struct Case {
    std::string section;
    std::vector<float> gears;
    bool gearMessage;
  } cases[] = {
      {"", {3, 0, 3.6f, 2.2f, 1.4f, 1, 0.7f}, true},
      {"<transmission gear_reverse='4' gears_count='2' gear_1='3' gear_2='2' gear_main_multiplier='1' rpm_upshift='1' rpm_downshift='1'/>",
       {4, 0, 3, 2}, false},
      {"<transmission gear_reverse='3' gears_count='6' gear_1='3' gear_2='2' gear_3='1' gear_4='1' gear_5='1'/>",
       {3, 0, 3.6f, 2.2f, 1.4f, 1, 0.7f}, true},
      {"<transmission gear_reverse='3' gears_count='0'/>", {3, 0}, false},
      {"<transmission gear_reverse='3' gears_count='-1'/>", {3, 0, 3.6f, 2.2f, 1.4f, 1, 0.7f}, true},
  };
  for (const Case& c : cases) {
    ModLog::Clear();
    // Fresh settings for each case, so a gear list left from the case before cannot pass for a
    // default.
    loader->engineSettings = {};
    loader->SetTransmission(Root(c.section));
    EXPECT_EQ(loader->engineSettings.gearRatio, c.gears) << c.section;
    EXPECT_EQ(Logged("Error with gears parameters (gears_count, gear_1, gear_2, etc) in <transmission> in parameters.xml"),
              c.gearMessage)
        << c.section;
  }
  // A missing section gets its own message besides the one about the gears, and the shift speeds
  // take their defaults.
  loader->SetTransmission(Root(""));
  EXPECT_TRUE(Logged("Not found <transmission> in parameters.xml"));
  EXPECT_EQ(loader->engineSettings.gearUpOborotValue, 4000.0f);
  EXPECT_EQ(loader->engineSettings.gearDownOborotValue, 2000.0f);
}

TEST_F(Parameters, SimpleSectionsAndEngineSound) {
  // Each section has a different gap: no idling value, an unreadable consumption, no brakes or
  // lights element, and a capital letter in the sound flag.
  const eng::XElement root = Root("<engine torque='250'/><fuel max_fuel_level='40' level_for_low_level_light='5' "
                                  "fuel_consumption='x'/><steering steering_force='20'/>"
                                  "<engine_sound_parameters is_custom_engine_sound='True' main_multiplier='2'/>");
  loader->SetEngine(root);
  loader->SetFuel(root);
  loader->SetBrakes(root);
  loader->SetSteering(root);
  loader->SetLightsParameters(root);
  loader->SetEngineSound(root);
  const SoftBodyEngineSettings& e = loader->engineSettings;
  EXPECT_EQ(e.mot, 250.0f);
  EXPECT_EQ(e.targetIdleObor, 1000.0f);
  EXPECT_EQ(e.maxbnz, 40.0f);
  // The tank starts full: the current level takes the maximum just read.
  EXPECT_EQ(e.kolvobnz, 40.0f);
  EXPECT_EQ(e.rashodbnz, 10.0f);
  EXPECT_EQ(e.brk, 500.0f);
  EXPECT_EQ(e.str, 20.0f);
  EXPECT_EQ(e.zvukStepen, 2.0f);
  // The flag is compared with case, so "True" is reported and counts as false, while the
  // multiplier beside it is still read.
  EXPECT_FALSE(e.isCustomEngineSound);
  for (const char* line : {"Not found or error in 'idling' in <engine> in parameters.xml",
                           "Not found or error in 'fuel_consumption' in <fuel> in parameters.xml",
                           "Not found <brakes> in parameters.xml", "Not found <lights_parameters> in parameters.xml",
                           "Wrong parameter 'is_custom_engine_sound' with value in <engine_sound_parameters> in parameters.xml"})
    EXPECT_TRUE(Logged(line)) << line;

  ModLog::Clear();
  // No such sound file exists here and yet no red line appears: this step only stores the name,
  // and a missing file is reported later in the load.
  loader->SetEngineSound(Root("<engine_sound_parameters is_custom_engine_sound='true' file_name='v8.wav' main_multiplier='1'/>"));
  EXPECT_TRUE(loader->engineSettings.isCustomEngineSound);
  EXPECT_EQ(loader->engineSettings.engineSoundFile, "v8.wav");
  EXPECT_EQ(ModLog::RedLines(), 0);
}

// Optional: no element means the documented defaults without a message; a bad value (unreadable,
// infinite, negative, or a mass of 0) is reported in red and takes its default.
TEST_F(Parameters, AerodynamicsIsOptionalAndRejectsBadValues) {
  const SoftBodyAerodynamics defaults;
  struct Case {
    std::string section;
    SoftBodyAerodynamics expected;
    // The attributes that must be reported, one red line for each; an empty list means a silent
    // load.
    std::vector<const char*> bad;
  } cases[] = {
      {"", defaults, {}},
      {"<aerodynamics drag_area='0.5' rolling_coefficient='0.02' mass='900'/>", {0.5f, 0.02f, 900}, {}},
      {"<aerodynamics drag_area='0' rolling_coefficient='0' mass='900'/>", {0, 0, 900}, {}},
      {"<aerodynamics drag_area='-1' rolling_coefficient='inf' mass='0'/>",
       defaults,
       {"drag_area", "rolling_coefficient", "mass"}},
      {"<aerodynamics drag_area='x' mass='nan'/>", defaults, {"drag_area", "rolling_coefficient", "mass"}},
  };
  for (const Case& c : cases) {
    ModLog::Clear();
    // The settings are not reset between cases, so the call itself has to write the defaults: the
    // case before the first bad one leaves 0, 0 and 900 behind.
    loader->SetAerodynamics(Root(c.section));
    const SoftBodyAerodynamics& a = loader->aerodynamicsSettings;
    EXPECT_EQ(a.dragArea, c.expected.dragArea) << c.section;
    EXPECT_EQ(a.rollingCoefficient, c.expected.rollingCoefficient) << c.section;
    EXPECT_EQ(a.mass, c.expected.mass) << c.section;
    // The exact count also catches a message too many. In the last case the rolling coefficient is
    // absent, not bad, and is still reported because the element is there.
    EXPECT_EQ(ModLog::RedLines(), static_cast<int>(c.bad.size())) << c.section;
    for (const char* name : c.bad)
      EXPECT_TRUE(Logged(std::string("Not found or error in '") + name + "' in <aerodynamics> in parameters.xml"))
          << c.section;
  }
}
