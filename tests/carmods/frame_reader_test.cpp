// The frame file: sections, vertex and spring attributes, ids, connecting edges, break groups.
#include "frame_fixture.h"

using C = SoftBodyShaderSpringsController;

// Feeds small frame texts to the loader and checks what reaches the shared vertex, spring and
// break group lists and which red lines are logged. Bad input has two outcomes: a bad vertex or
// spring value is replaced by a default and the part still loads, while a missing section, an
// unknown vertex id or a repeated break relation makes Load return false. Parts loaded one after
// another in a test share a loader, so ids in the shared lists run on from part to part.
TEST_F(FrameFixture, MissingRequiredSectionsStopThePart) {
  struct Case {
    std::string body, message;
  } cases[] = {
      {"<edges/>", "Not found <vertices> in body.qmpfrm"},
      {Vertices(2), "Not found <edges> in body.qmpfrm"},
      {Vertices(2) + "<edges/><edges/>", "Error in \"body.qmpfrm\": Sequence contains more than one element <edges>"},
  };
  // The loader is kept between cases, so the zero count also shows that no earlier failure left an
  // entry for the part, even where its vertices were readable.
  for (const Case& c : cases) {
    ModLog::Clear();
    EXPECT_FALSE(Load(c.body)) << c.message;
    EXPECT_TRUE(Logged(c.message)) << Log();
    EXPECT_EQ(loader->DictionaryOfVertexForEveryObject.count("body"), 0u);
  }
  // A stopped part logs two lines: the specific cause checked above and this general one.
  ModLog::Clear();
  EXPECT_FALSE(Load("<edges/>"));
  EXPECT_TRUE(Logged("Error in \"body.qmpfrm\": Stop loading part"));
  // Optional sections may be absent.
  EXPECT_TRUE(Load(Vertices(2) + "<edges>" + Edge(0, 1) + "</edges>", "door"));
  EXPECT_EQ(loader->DictionaryOfVertexForEveryObject.at("door").size(), 2u);
}

// The second position coordinate of the first vertex has spaces around it and is still read. The
// later vertices mix missing, unreadable, non-finite and out-of-range values, and none of them
// stops the part.
TEST_F(FrameFixture, VertexAttributesFallBackWithTheirMessage) {
  ASSERT_TRUE(Load("<vertices>"
                   "<vertex pos_x='1.5' pos_y=' 2 ' pos_z='-3' mass='2' is_collision='false'/>"
                   "<vertex pos_x='1' pos_y='1' pos_z='1' mass='1' is_collision='False'/>"
                   "<vertex pos_y='x' pos_z='1' mass='0' />"
                   "<vertex pos_x='nan' pos_y='1' pos_z='1' mass='-2' is_collision='true'/>"
                   "<vertex pos_x='inf' pos_y='1' pos_z='1' mass='1e40' is_collision='true'/>"
                   "</vertices><edges/>"));
  const auto& v = GlobalVertices();
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0]->Position, eng::Vec3(-1.5f, 2, -3));  // x mirrored into the car root's space
  EXPECT_EQ(v[0]->Mass, 2.0f);
  EXPECT_FALSE(v[0]->isCollision);
  EXPECT_TRUE(v[1]->isCollision);  // only "false" turns collision off
  EXPECT_EQ(v[2]->Position, eng::Vec3(0, 0, 1));
  // A mass has to be positive and finite: 0, -2 and 1e40, which is beyond the float range, all end
  // as 0.5 with a red line.
  EXPECT_EQ(v[2]->Mass, 0.5f);
  EXPECT_TRUE(v[2]->isCollision);
  EXPECT_EQ(v[3]->Position.x, 0.0f);
  EXPECT_EQ(v[3]->Mass, 0.5f);
  EXPECT_EQ(v[4]->Mass, 0.5f);
  for (const char* a : {"pos_x", "pos_y", "mass", "is_collision"})
    EXPECT_TRUE(Logged(std::string("Not found or error in '") + a + "' in <vertex> in <vertices> in body.qmpfrm")) << a;
  EXPECT_EQ(ModLog::RedLines(), 8);  // v2: pos_x, pos_y, mass, is_collision; v3: pos_x, mass; v4: pos_x, mass
  EXPECT_EQ(v[4]->IDInList, 4);
  EXPECT_EQ(v[4]->IDInGlobalList, 4);
  // No vertex here gives a friction, so this is the default, and it is taken without a message.
  EXPECT_EQ(v[4]->Friction, 200.0f);
}

// Three vertices make 0 to 2 the valid ids, so 3 is just past the end and -1 just before the
// start. A fractional id such as 1.5 is refused, not rounded. The good edge ahead of the bad one
// does not save the part.
TEST_F(FrameFixture, EdgeIdsMustNameVerticesOfThePart) {
  struct Case {
    std::string edge, message;
  } cases[] = {
      {Edge(0, 3), "Not found vertex with id \"3\" in body.qmpfrm"},
      {Edge(-1, 0), "Not found vertex with id \"-1\" in body.qmpfrm"},
      {"<edge vertex_id_2='1'/>", "Not found or error in 'vertex_id_1' in <edge> in <edges> in body.qmpfrm"},
      {"<edge vertex_id_1='1' vertex_id_2='1.5'/>", "Not found or error in 'vertex_id_2' in <edge> in <edges> in body.qmpfrm"},
  };
  for (const Case& c : cases) {
    ModLog::Clear();
    EXPECT_FALSE(Load(Vertices(3) + "<edges>" + Edge(0, 1) + c.edge + "</edges>"));
    EXPECT_TRUE(Logged(c.message)) << Log();
    EXPECT_TRUE(Logged("Error in \"body.qmpfrm\": Stop loading part"));
  }
}

// Three springs join the same two vertices: the first has no optional attributes and shows the
// defaults, the second sets nearly all of them, and the third swaps the letter case of the two
// text values.
TEST_F(FrameFixture, SpringParameters) {
  ASSERT_TRUE(Load(Vertices(2) + "<edges>" + Edge(0, 1) +
                   Edge(0, 1, "spring='soft' damper='7' is_deformable='False' start_scale='0.5' strength='9' "
                              "steering_multiply='0.1' type='support' break_group='a'") +
                   Edge(0, 1, "is_deformable='false' type='Support' damper=''") + "</edges>"));
  const auto& s = GlobalSprings();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0]->Spring, 200000.0f);
  EXPECT_EQ(s[0]->Damper, 500.0f);
  EXPECT_TRUE(s[0]->IsDeform);
  // The default strength is the largest finite float.
  EXPECT_EQ(s[0]->Strength, 3.4028235e38f);
  EXPECT_FALSE(s[0]->HasBreakGroup);
  EXPECT_EQ(s[0]->BreakGroupID, -1);
  EXPECT_EQ(s[1]->Spring, 200000.0f);  // unreadable: default
  EXPECT_EQ(s[1]->Damper, 7.0f);
  // Values are compared with their case: 'False' leaves the spring deformable and 'false' does
  // not, just as 'support' gives type 1 and 'Support' falls back to 0.
  EXPECT_TRUE(s[1]->IsDeform);
  EXPECT_EQ(s[1]->StartScale, 0.5f);
  EXPECT_EQ(s[1]->Strength, 9.0f);
  EXPECT_EQ(s[1]->SteeringMultiply, 0.1f);
  EXPECT_EQ(s[1]->Type, 1);
  // The id is the group's index in the shared list, so the first group gets 0, and -1 marks a
  // spring without one.
  EXPECT_EQ(s[1]->BreakGroupID, 0);
  EXPECT_FALSE(s[2]->IsDeform);
  EXPECT_EQ(s[2]->Type, 0);
  EXPECT_EQ(s[2]->IDInGlobalList, 2);
  EXPECT_TRUE(Logged("Error in 'spring' in <edge> in <edges> in body.qmpfrm"));
  EXPECT_TRUE(Logged("Error in 'damper' in <edge> in <edges> in body.qmpfrm"));
  // The two lines come from 'soft' and the empty damper. Unlike a vertex attribute, a missing
  // spring attribute is not reported, nor is an unknown type.
  EXPECT_EQ(ModLog::RedLines(), 2);
}

// The other part must already be loaded, so the order of the Load calls matters: door comes before
// hood.
TEST_F(FrameFixture, ConnectingEdgesReachEarlierPartsOnly) {
  ASSERT_TRUE(Load(Vertices(3) + "<edges/>", "door", "door.qmpfrm"));
  const std::string edges = "<edges/><connecting_edges>"
                            "<connecting_edge vertex_id_this='1' other_part_name='door' vertex_id_other='2' damper='9'/>"
                            "</connecting_edges>";
  ASSERT_TRUE(Load(Vertices(2) + edges, "hood", "hood.qmpfrm"));
  const auto& s = GlobalSprings();
  ASSERT_EQ(s.size(), 1u);
  // The door's vertices take global places 0 to 2 and the hood's 3 and 4, so the hood's own vertex
  // 1 is at 3 + 1 = 4. VertexA is the end in the part being loaded, VertexB the end in the other
  // part.
  EXPECT_EQ(s[0]->VertexA, GlobalVertices()[4].get());
  EXPECT_EQ(s[0]->VertexB, GlobalVertices()[2].get());
  EXPECT_EQ(s[0]->Damper, 9.0f);

  struct Case {
    std::string edge, message;
  } cases[] = {
      {"vertex_id_this='0' other_part_name='trunk' vertex_id_other='0'", ""},  // a part that comes later
      {"vertex_id_this='0' other_part_name='door' vertex_id_other='3'", "Not found vertex with id \"3\" in part \" door\""},
      {"vertex_id_this='2' other_part_name='door' vertex_id_other='0'", "Not found vertex with id \"2\" in roof.qmpfrm"},
      {"vertex_id_this='0' vertex_id_other='0'",
       "Not found or error in 'other_part_name' in <connecting_edge> in <connecting_edges> in roof.qmpfrm"},
  };
  for (const Case& c : cases) {
    ModLog::Clear();
    EXPECT_FALSE(Load(Vertices(2) + "<edges/><connecting_edges><connecting_edge " + c.edge + "/></connecting_edges>",
                      "roof", "roof.qmpfrm"));
    // The case with an empty message is checked by its return value and the line below alone.
    if (!c.message.empty()) {
      EXPECT_TRUE(Logged(c.message)) << Log();
    }
    // Searches for the start of the line, because Logged would need its full text.
    EXPECT_NE(Log().find("<color=red>Error in \"roof.qmpfrm\": "), std::string::npos);
  }
}

// Loading the same frame as two parts shows that equal group names do not merge: the part name is
// put in front, giving four groups instead of two.
TEST_F(FrameFixture, BreakGroupsAreLocalToTheirPart) {
  const std::string frame = Vertices(2) + "<edges>" + Edge(0, 1, "break_group='hinge'") + Edge(0, 1, "break_group='lock'") +
                            Edge(0, 1, "break_group='hinge'") + "</edges>"
                            "<break_group_by_break_groups>"
                            "<break_group_by_break_group break_group='lock' by='hinge'/>"
                            "<break_group_by_break_group break_group='lock' by='missing'/>"
                            "<break_group_by_break_group by='hinge'/>"
                            "</break_group_by_break_groups>";
  ASSERT_TRUE(Load(frame, "door"));
  ASSERT_TRUE(Load(frame, "hood"));
  const auto& groups = C::BreakEdgesGroupsList;
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0]->GroupName, "door_hinge");
  EXPECT_EQ(groups[1]->GroupName, "door_lock");
  EXPECT_EQ(groups[2]->GroupName, "hood_hinge");
  const auto& s = GlobalSprings();
  EXPECT_EQ(s[0]->BreakGroupID, 0);
  EXPECT_EQ(s[2]->BreakGroupID, 0);
  // Springs 3 to 5 belong to the hood, so this is its second 'hinge' edge, which shares index 2
  // with its first.
  EXPECT_EQ(s[5]->BreakGroupID, 2);
  // Of the three relations in each part one survives, which makes two in all. The one naming an
  // unknown group is dropped and does not count as a second relation for 'lock', and the one
  // without 'break_group' is logged; neither stops the part.
  ASSERT_EQ(C::BreakGroupByBreakGroupsList.size(), 2u);
  // The first of the pair is the group named by 'break_group', the second the one named by 'by'.
  EXPECT_EQ(C::BreakGroupByBreakGroupsList[0].first, groups[1].get());
  EXPECT_EQ(C::BreakGroupByBreakGroupsList[0].second, groups[0].get());
  EXPECT_TRUE(Logged("Not found or error in 'break_group' in <break_group_by_break_group> in "
                     "<break_group_by_break_groups> in body.qmpfrm"));

  // A second relation for the same group fails the part.
  EXPECT_FALSE(Load(Vertices(2) + "<edges>" + Edge(0, 1, "break_group='a'") + Edge(0, 1, "break_group='b'") +
                        "</edges><break_group_by_break_groups>"
                        "<break_group_by_break_group break_group='a' by='b'/>"
                        "<break_group_by_break_group break_group='a' by='b'/>"
                        "</break_group_by_break_groups>",
                    "trunk"));
}
