// A small XML element tree and writer. Attributes keep their insertion order and elements are
// indented by two spaces, so a tree always serialises to the same bytes.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace modgen {

class XmlElement {
 public:
  explicit XmlElement(std::string name) : name_(std::move(name)) {}

  XmlElement& Attr(const std::string& key, const std::string& value);
  XmlElement& Attr(const std::string& key, double value, int decimals = 4);
  XmlElement& AttrInt(const std::string& key, long long value);
  XmlElement& Text(std::string text);
  // Appends a child and returns it.
  XmlElement& Add(const std::string& name);

  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<XmlElement>>& children() const { return children_; }

  // The whole document with an XML declaration.
  std::string Document() const;

 private:
  void Write(std::string& out, int depth) const;

  std::string name_;
  std::vector<std::pair<std::string, std::string>> attrs_;
  std::string text_;
  std::vector<std::unique_ptr<XmlElement>> children_;
};

std::string XmlEscape(const std::string& s);

}  // namespace modgen
