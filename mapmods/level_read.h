// Shared pieces of the "level.xml" section readers: element-named error lines, required and optional
// attributes with their ranges, ids and id references. Every section file reads through these, so a
// mod author meets the same messages in every section.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/io/xml.h"
#include "mapmods/level_content.h"

namespace mapmods::levelread {

// Reports problems of one element, naming it and its id as mod authors see them.
class ElementLog {
 public:
  ElementLog(LevelContent& c, const char* element, const std::string& id) : c_(c), element_(element), id_(id) {}
  std::string Where() const;
  void NotFoundOrError(const std::string& attribute) const;
  void Red(const std::string& s) const;

 private:
  LevelContent& c_;
  std::string element_;
  std::string id_;
};

// A required number: false (reported) when missing or unreadable.
bool Required(eng::XmlNode e, const char* attr, float& out, const ElementLog& log);
// An optional number: absent keeps the default silently; present but unreadable, or outside
// [lo, hi], is reported and keeps the default.
void Optional(eng::XmlNode e, const char* attr, float& out, const ElementLog& log, float lo = -1e30f,
              float hi = 1e30f);
void OptionalInt(eng::XmlNode e, const char* attr, int& out, const ElementLog& log, int lo, int hi);
void OptionalFlag(eng::XmlNode e, const char* attr, bool& out);
std::vector<std::string> SplitIds(const char* text);

// Id -> index. An element left out for its own broken attribute keeps its id as kBroken, so references
// to it are none without a second red line for the same fault.
using IdIndex = std::unordered_map<std::string, int>;
constexpr int kBroken = -2;

// One id reference; empty or absent is none. An unknown id is reported and is none.
int Ref(eng::XmlNode e, const char* attr, const IdIndex& index, const char* kind, const ElementLog& log);
std::vector<int> RefList(eng::XmlNode e, const char* attr, const IdIndex& index, const char* kind,
                         const ElementLog& log);
// The element's id: false (reported) when missing, empty or taken.
bool ReadId(eng::XmlNode e, const char* element, IdIndex& taken, LevelContent& c, std::string& id);
// x, y required, z optional (map axes), converted to engine axes.
bool ReadPosition(eng::XmlNode e, eng::Vec3& out, const ElementLog& log);
// A box (centre, size_x/y/z > 0, heading) with an id taken from `index`; false (reported) when broken.
bool ReadZone(eng::XmlNode e, const char* element, IdIndex& index, LevelContent& c, LevelZone& z);

}  // namespace mapmods::levelread
