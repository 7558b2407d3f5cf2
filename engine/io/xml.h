// XML documents in the two models the mod readers walk, both parsed by pugixml:
// - the node model (XmlDocument / XmlNode): names compared exactly, lookups return the first match;
// - the element tree (XDocument / XElement): names compared by local name (namespace prefixes are
//   ignored), and a lookup that expects one child reports two matches as an XmlError.
// Only direct children are searched. A child that has the name but lacks the attribute never matches.
#pragma once

#include <pugixml.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The parser's message with the line and column (both from 1) of the fault's offset in `text`:
// "<description>. Line N, position M."
std::string ParseErrorText(const pugi::xml_parse_result& r, std::string_view text);

// ---- node model ----

using XmlNode = pugi::xml_node;

class XmlDocument {
 public:
  // False with the parser's message (and line, column) in `error`.
  bool LoadFile(const std::string& path, std::string& error);
  bool LoadString(std::string_view text, std::string& error);
  // The root element (null node when empty).
  XmlNode DocumentElement() const { return doc_.document_element(); }
  const pugi::xml_document& doc() const { return doc_; }

 private:
  pugi::xml_document doc_;
};

// Concatenated text of every text node below `n`.
std::string InnerText(XmlNode n);

XmlNode GetChildByName(XmlNode parent, std::string_view name);
std::vector<XmlNode> GetChildsByName(XmlNode parent, std::string_view name);
XmlNode GetChildByNameAndAttribute(XmlNode parent, std::string_view name, std::string_view attribute,
                                   std::string_view value);

// ---- element tree ----

class XElement {
 public:
  XElement() = default;
  explicit XElement(pugi::xml_node n) : n_(n.type() == pugi::node_element ? n : pugi::xml_node()) {}

  explicit operator bool() const { return static_cast<bool>(n_); }
  std::string_view Name() const { return n_.name(); }  // qualified, as written
  std::string_view LocalName() const;
  // The attribute's text, or null when absent. Matches the exact name first, then the local name.
  const char* Attribute(std::string_view name) const;
  // Concatenated text of every text node below this element.
  std::string Value() const { return InnerText(n_); }
  std::vector<XElement> Elements() const;
  XElement Parent() const { return XElement(n_.parent()); }
  pugi::xml_node node() const { return n_; }
  bool operator==(const XElement& o) const { return n_ == o.n_; }

 private:
  pugi::xml_node n_;
};

class XDocument {
 public:
  bool LoadFile(const std::string& path, std::string& error);
  bool LoadString(std::string_view text, std::string& error);
  XElement Root() const { return XElement(doc_.document_element()); }

 private:
  pugi::xml_document doc_;
};

std::string_view LocalName(std::string_view qualified);

// The only child element with that local name; an empty element when none; XmlError for two or more.
XElement GetChildByName(XElement parent, std::string_view name);
std::vector<XElement> GetChildsByName(XElement parent, std::string_view name);
XElement GetChildByNameAndAttribute(XElement parent, std::string_view name, std::string_view attribute,
                                    std::string_view value);

}  // namespace eng
