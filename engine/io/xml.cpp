#include "engine/io/xml.h"

#include <fstream>
#include <iterator>

namespace eng {

namespace {

bool ReadAll(const std::string& path, std::string& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "Could not open file " + path;
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "Could not read file " + path;
    return false;
  }
  return true;
}

// Parses into `doc`; on failure the message names the line and column of the fault.
bool Parse(pugi::xml_document& doc, std::string_view text, std::string& error) {
  doc.reset();
  pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
  if (r && !doc.document_element()) {
    error = "Root element is missing.";
    return false;
  }
  if (r) return true;
  error = ParseErrorText(r, text);
  doc.reset();
  return false;
}

void AppendText(pugi::xml_node n, std::string& out) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
      out += c.value();
    else if (c.type() == pugi::node_element)
      AppendText(c, out);
  }
}

}  // namespace

std::string ParseErrorText(const pugi::xml_parse_result& r, std::string_view text) {
  int line = 1, col = 1;
  const size_t end = r.offset < 0 ? 0 : std::min(static_cast<size_t>(r.offset), text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return std::string(r.description()) + ". Line " + std::to_string(line) + ", position " + std::to_string(col) + ".";
}

bool XmlDocument::LoadFile(const std::string& path, std::string& error) {
  std::string text;
  return ReadAll(path, text, error) && Parse(doc_, text, error);
}

bool XmlDocument::LoadString(std::string_view text, std::string& error) { return Parse(doc_, text, error); }

bool XDocument::LoadFile(const std::string& path, std::string& error) {
  std::string text;
  return ReadAll(path, text, error) && Parse(doc_, text, error);
}

bool XDocument::LoadString(std::string_view text, std::string& error) { return Parse(doc_, text, error); }

std::string InnerText(XmlNode n) {
  if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return n.value();
  std::string out;
  AppendText(n, out);
  return out;
}

// ---- node model ----

XmlNode GetChildByName(XmlNode parent, std::string_view name) {
  for (XmlNode c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && name == c.name()) return c;
  return XmlNode();
}

std::vector<XmlNode> GetChildsByName(XmlNode parent, std::string_view name) {
  std::vector<XmlNode> out;
  for (XmlNode c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && name == c.name()) out.push_back(c);
  return out;
}

XmlNode GetChildByNameAndAttribute(XmlNode parent, std::string_view name, std::string_view attribute,
                                   std::string_view value) {
  for (XmlNode c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || name != c.name()) continue;
    for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
      if (attribute == a.name() && value == a.value()) return c;
  }
  return XmlNode();
}

// ---- element tree ----

std::string_view LocalName(std::string_view qualified) {
  const size_t colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

std::string_view XElement::LocalName() const { return eng::LocalName(n_.name()); }

const char* XElement::Attribute(std::string_view name) const {
  for (pugi::xml_attribute a = n_.first_attribute(); a; a = a.next_attribute())
    if (name == a.name()) return a.value();
  for (pugi::xml_attribute a = n_.first_attribute(); a; a = a.next_attribute()) {
    std::string_view an = a.name();
    if (an.starts_with("xmlns")) continue;
    if (eng::LocalName(an) == name) return a.value();
  }
  return nullptr;
}

std::vector<XElement> XElement::Elements() const {
  std::vector<XElement> out;
  for (pugi::xml_node c = n_.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) out.emplace_back(c);
  return out;
}

XElement GetChildByName(XElement parent, std::string_view name) {
  XElement found;
  for (pugi::xml_node c = parent.node().first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || LocalName(c.name()) != name) continue;
    if (found) throw XmlError("Sequence contains more than one element <" + std::string(name) + ">");
    found = XElement(c);
  }
  return found;
}

std::vector<XElement> GetChildsByName(XElement parent, std::string_view name) {
  std::vector<XElement> out;
  for (pugi::xml_node c = parent.node().first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == name) out.emplace_back(c);
  return out;
}

XElement GetChildByNameAndAttribute(XElement parent, std::string_view name, std::string_view attribute,
                                    std::string_view value) {
  XElement found;
  for (pugi::xml_node c = parent.node().first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || LocalName(c.name()) != name) continue;
    XElement e(c);
    const char* a = e.Attribute(attribute);
    if (!a || value != a) continue;
    if (found)
      throw XmlError("Sequence contains more than one element <" + std::string(name) + "> with " +
                     std::string(attribute) + "=\"" + std::string(value) + "\"");
    found = e;
  }
  return found;
}

}  // namespace eng
