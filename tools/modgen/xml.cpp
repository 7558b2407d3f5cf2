/*
 * Builds an element tree through chained calls and serialises it recursively. Attr and Text return
 * the element itself, while Add returns the new child, so a chain continues one level deeper after
 * Add. Escaping happens only on writing, so callers pass raw text.
 */
#include "tools/modgen/xml.h"

#include "tools/modgen/text.h"

namespace modgen {

XmlElement& XmlElement::Attr(const std::string& key, const std::string& value) {
  // Appends without looking for the key, so setting a key twice writes it twice.
  attrs_.emplace_back(key, value);
  return *this;
}

XmlElement& XmlElement::Attr(const std::string& key, double value, int decimals) {
  return Attr(key, Num(value, decimals));
}

XmlElement& XmlElement::AttrInt(const std::string& key, long long value) { return Attr(key, Int(value)); }

XmlElement& XmlElement::Text(std::string text) {
  text_ = std::move(text);
  return *this;
}

XmlElement& XmlElement::Add(const std::string& name) {
  // Children are held by pointer, so the returned reference stays valid when the vector grows.
  children_.push_back(std::make_unique<XmlElement>(name));
  return *children_.back();
}

std::string XmlEscape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      // Each input character is looked at once, so the ampersands added here are not escaped
      // again.
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void XmlElement::Write(std::string& out, int depth) const {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += '<';
  out += name_;
  for (const auto& [k, v] : attrs_) {
    out += ' ';
    out += k;
    out += "=\"";
    out += XmlEscape(v);
    out += '"';
  }
  if (children_.empty() && text_.empty()) {
    out += "/>\n";
    return;
  }
  out += '>';
  out += XmlEscape(text_);
  // Without children the closing tag follows the text directly, adding no whitespace to it.
  if (!children_.empty()) {
    out += '\n';
    for (const auto& c : children_) c->Write(out, depth + 1);
    out.append(static_cast<size_t>(depth) * 2, ' ');
  }
  out += "</";
  out += name_;
  out += ">\n";
}

std::string XmlElement::Document() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  Write(out, 0);
  return out;
}

}  // namespace modgen
