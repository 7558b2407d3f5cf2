// Shared helpers of the level.xml section readers.
#include "mapmods/level_read.h"

#include <sstream>

#include "engine/core/number_parse.h"
#include "mapmods/map_parameters.h"
#include "mods/mod_log.h"

namespace mapmods::levelread {

// Ends each message with the element and its id; an empty id drops the id part, as ReadId needs
// for an element without one.
std::string ElementLog::Where() const {
  return "<" + element_ + ">" + (id_.empty() ? std::string() : " with id='" + id_ + "'") + " in level.xml";
}

void ElementLog::NotFoundOrError(const std::string& attribute) const {
  Red("Not found or error in '" + attribute + "' in " + Where());
}

// The count goes to the LevelContent held by reference, so it adds up across the short-lived logs
// made for single elements.
void ElementLog::Red(const std::string& s) const {
  ++c_.redLines;
  ModLog::Red(s);
}

// A required number: false (reported) when missing or unreadable.
bool Required(eng::XmlNode e, const char* attr, float& out, const ElementLog& log) {
  if (ReadFloatAttribute(e, attr, out)) return true;
  log.NotFoundOrError(attr);
  return false;
}

// An optional number: absent keeps the default silently; present but unreadable, or outside
// [lo, hi], is reported and keeps the default.
void Optional(eng::XmlNode e, const char* attr, float& out, const ElementLog& log, float lo, float hi) {
  if (!AttributeText(e, attr)) return;
  float v;
  // A NaN fails both comparisons, so it is reported like a value out of range.
  if (ReadFloatAttribute(e, attr, v) && v >= lo && v <= hi)
    out = v;
  else
    log.NotFoundOrError(attr);
}

// The rules of Optional for whole numbers; out is written only after the parsed value has passed
// its range.
void OptionalInt(eng::XmlNode e, const char* attr, int& out, const ElementLog& log, int lo, int hi) {
  const char* t = AttributeText(e, attr);
  if (!t) return;
  int v;
  if (eng::ParseInt(t, v) && v >= lo && v <= hi)
    out = v;
  else
    log.NotFoundOrError(attr);
}

// A present attribute replaces the default whatever its text is, and nothing is reported; only an
// absent one keeps it.
void OptionalFlag(eng::XmlNode e, const char* attr, bool& out) {
  if (const char* t = AttributeText(e, attr)) out = eng::ParseFlagExactTrue(t);
}

std::vector<std::string> SplitIds(const char* text) {
  std::vector<std::string> ids;
  std::istringstream in(text ? text : "");
  for (std::string id; in >> id;) ids.push_back(id);
  return ids;
}


// One id reference; empty or absent is none. An unknown id is reported and is none.
int Ref(eng::XmlNode e, const char* attr, const IdIndex& index, const char* kind, const ElementLog& log) {
  const char* t = AttributeText(e, attr);
  if (!t || !*t) return -1;
  auto it = index.find(t);
  // A known id gives its index; kBroken is turned into -1 so that callers meet a single value for
  // none.
  if (it != index.end()) return it->second == kBroken ? -1 : it->second;
  log.Red(std::string("Unknown ") + kind + " '" + t + "' in '" + attr + "' in " + log.Where());
  return -1;
}

// Unknown and broken ids are dropped, so the result can be shorter than the list in the file:
// three ids with one unknown give two indices, in file order.
std::vector<int> RefList(eng::XmlNode e, const char* attr, const IdIndex& index, const char* kind,
                         const ElementLog& log) {
  std::vector<int> out;
  for (const std::string& id : SplitIds(AttributeText(e, attr))) {
    auto it = index.find(id);
    if (it != index.end()) {
      if (it->second != kBroken) out.push_back(it->second);
    } else
      log.Red(std::string("Unknown ") + kind + " '" + id + "' in '" + attr + "' in " + log.Where());
  }
  return out;
}

// The element's id: false (reported) when missing, empty or taken.
bool ReadId(eng::XmlNode e, const char* element, IdIndex& taken, LevelContent& c, std::string& id) {
  // This only looks in taken; the caller has to add the id, or a later duplicate would pass.
  const char* t = AttributeText(e, "id");
  if (!t || !*t) {
    ElementLog(c, element, "").NotFoundOrError("id");
    return false;
  }
  id = t;
  if (taken.count(id)) {
    ElementLog(c, element, id).Red("Duplicate id '" + id + "' in <" + element + "> in level.xml");
    return false;
  }
  return true;
}

bool ReadPosition(eng::XmlNode e, eng::Vec3& out, const ElementLog& log) {
  float x, y, z = 0;
  // The single & evaluates both sides, so a missing x and a missing y are reported in one run.
  const bool ok = Required(e, "x", x, log) & Required(e, "y", y, log);
  Optional(e, "z", z, log);
  if (ok) out = MapToEngine({x, y, z});
  return ok;
}

bool ReadZone(eng::XmlNode e, const char* element, IdIndex& index, LevelContent& c, LevelZone& z) {
  if (!ReadId(e, element, index, c, z.id)) return false;
  ElementLog log(c, element, z.id);
  float sx, sy, sz;
  bool ok = ReadPosition(e, z.center, log);
  // Because & does not short-circuit, all three sizes are still read and reported when the
  // position has failed.
  ok = Required(e, "size_x", sx, log) & Required(e, "size_y", sy, log) & Required(e, "size_z", sz, log) & ok;
  if (!ok) return false;
  if (sx <= 0 || sy <= 0 || sz <= 0) {
    log.Red("Size not positive in " + log.Where());
    return false;
  }
  // Swapped into engine order: map sizes 4, 10, 3 become {4, 3, 10}.
  z.size = {sx, sz, sy};
  Optional(e, "heading", z.heading, log);
  z.rotation = HeadingRotation(z.heading);
  return true;
}

}  // namespace mapmods::levelread
