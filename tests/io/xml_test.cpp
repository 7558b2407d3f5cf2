/*
 * Holds two XML interfaces to their lookup rules and to their behaviour on broken text. The lookup
 * helpers share names and are picked by argument type: the eng::XmlNode versions take the first
 * match and compare qualified names, while the eng::XElement ones compare local names and, when
 * asked for one child, throw eng::XmlError if several match. Two tests query the same kDoc, so a
 * differing answer comes from the model and not from the input.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/xml.h"

namespace {

// Duplicates, namespaced names and a same-named child without the attribute, under one parent.
constexpr const char* kDoc = R"(<?xml version="1.0"?>
<root xmlns:c="urn:x">
  <part id="a">first</part>
  <other/>
  <part id="b">second</part>
  <part>no id</part>
  <c:mesh id="m1"/>
  <single id="s"><inner>deep <b>text</b></inner></single>
  <wrap><part id="a">nested</part></wrap>
</root>)";

}  // namespace

TEST(XmlNodeModel, LookupsReturnFirstMatchInDocumentOrder) {
  eng::XmlDocument doc;
  std::string err;
  ASSERT_TRUE(doc.LoadString(kDoc, err)) << err;
  eng::XmlNode root = doc.DocumentElement();

  EXPECT_STREQ(eng::GetChildByName(root, "part").attribute("id").value(), "a");
  EXPECT_FALSE(eng::GetChildByName(root, "Part"));       // exact, case-sensitive
  EXPECT_FALSE(eng::GetChildByName(root, "mesh"));       // node model compares the qualified name
  EXPECT_TRUE(eng::GetChildByName(root, "c:mesh"));
  EXPECT_FALSE(eng::GetChildByName(root, "inner"));      // direct children only
  // Three parts sit directly under the root: a, b and the one without an id. The part inside wrap
  // is not counted.
  EXPECT_EQ(eng::GetChildsByName(root, "part").size(), 3u);
  EXPECT_TRUE(eng::GetChildsByName(root, "none").empty());
  EXPECT_EQ(eng::InnerText(eng::GetChildByNameAndAttribute(root, "part", "id", "b")), "second");
  EXPECT_FALSE(eng::GetChildByNameAndAttribute(root, "part", "id", "zz"));
  // Text is gathered from every depth: "deep " from inner joined with "text" from b.
  EXPECT_EQ(eng::InnerText(eng::GetChildByName(root, "single")), "deep text");
}

TEST(XmlElementTree, SingleMatchLookupsReportDuplicates) {
  eng::XDocument doc;
  std::string err;
  ASSERT_TRUE(doc.LoadString(kDoc, err)) << err;
  eng::XElement root = doc.Root();

  EXPECT_THROW(eng::GetChildByName(root, "part"), eng::XmlError);
  EXPECT_EQ(eng::GetChildByName(root, "mesh").Name(), "c:mesh");  // local names, prefix ignored
  EXPECT_FALSE(eng::GetChildByName(root, "absent"));
  EXPECT_FALSE(eng::GetChildByName(root, "inner"));
  EXPECT_EQ(eng::GetChildByName(root, "single").Value(), "deep text");

  const auto parts = eng::GetChildsByName(root, "part");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1].Value(), "second");
  EXPECT_EQ(parts[2].Attribute("id"), nullptr);

  // The name alone matches three children and would throw; the id narrows them to one.
  EXPECT_EQ(eng::GetChildByNameAndAttribute(root, "part", "id", "b").Value(), "second");
  EXPECT_FALSE(eng::GetChildByNameAndAttribute(root, "part", "id", "zz"));
  EXPECT_EQ(eng::GetChildByNameAndAttribute(root, "mesh", "id", "m1").LocalName(), "mesh");

  // Two children with the same name and attribute value.
  ASSERT_TRUE(doc.LoadString(R"(<r><p id="x"/><p id="x"/><p id="y"/></r>)", err));
  EXPECT_THROW(eng::GetChildByNameAndAttribute(doc.Root(), "p", "id", "x"), eng::XmlError);
  // The repeated x does not spoil the lookup of y, as only children matching both name and value
  // count.
  EXPECT_TRUE(eng::GetChildByNameAndAttribute(doc.Root(), "p", "id", "y"));
}

TEST(XmlParse, MalformedTextFailsWithPosition) {
  struct Case {
    const char* text;
    const char* mustContain;
  } cases[] = {
      {"<a><b></a>", "Line 1"},
      {"<a>\n<b x='1'>\n</c>", "Line 3"},
      {"", "No document element"},
      {"just text", ""},
  };
  for (const auto& c : cases) {
    eng::XmlDocument n;
    eng::XDocument x;
    std::string e1, e2;
    EXPECT_FALSE(n.LoadString(c.text, e1)) << c.text;
    EXPECT_FALSE(x.LoadString(c.text, e2)) << c.text;
    // An empty mustContain is found at position 0, so "just text" may fail with any message.
    EXPECT_NE(e1.find(c.mustContain), std::string::npos) << e1;
    EXPECT_FALSE(n.DocumentElement());
  }
  eng::XmlDocument d;
  std::string err;
  EXPECT_FALSE(d.LoadFile("/nonexistent/dir/file.xml", err));
  EXPECT_FALSE(err.empty());
}
