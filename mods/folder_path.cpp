/*
 * Turns a name relative to one mod folder into a decoded texture, a parsed document, a sound or
 * raw bytes. The two folder kinds part at finding a local path: DefaultFile resolves the name
 * inside the directory, while CopySAF looks it up among the listed entries and copies the document
 * into the cache directory. Both then go through ReadLimited, which applies the size limit, before
 * the bytes are decoded or parsed. LoadTexture handles its own document copy, since it needs the
 * entry's address first as the key of the tag's texture cache. ReadHeader builds on these loads to
 * fill the folder's menu values.
 */
#include "mods/folder_path.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/number_parse.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/document_tree.h"
#include "engine/platform/file_read.h"
#include "engine/platform/paths.h"
#include "mods/mod_file_limits.h"
#include "mods/mod_log.h"
#include "mods/tagged_texture_cache.h"

namespace fs = std::filesystem;

namespace {

// A texture of the decoded bytes; bytes that are no image leave the placeholder pixels, with a red line.
eng::Texture2DPtr Decode(const std::string& bytes, const std::string& name, const std::string& key, bool& ok) {
  auto tex = std::make_shared<eng::Texture2D>(2, 2);
  tex->name = name;
  std::string error;
  // Success is reported apart from the texture, so the caller chooses what a bad image means:
  // LoadTexture keeps the placeholder for a directory and drops it for a document.
  ok = tex->LoadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &error);
  if (!ok) ModLog::Red("Texture not loaded: " + key + ": " + error);
  tex->Apply();
  return tex;
}

// The error_code overload makes a path that is missing or cannot be examined answer false instead
// of throwing.
bool IsRegularFile(const std::string& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// A failed delete is ignored, so a leftover temporary file cannot turn a finished read into an
// error.
void RemoveQuietly(const std::string& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

}  // namespace

// Trailing separators are cut because Path is compared and hashed as text and is joined with "/"
// to build cache keys: "/mods/car//" becomes "/mods/car". The size test keeps a lone "/" from
// becoming empty.
std::shared_ptr<FolderPath> FolderPath::MakeDefault(const std::string& path) {
  auto f = std::make_shared<FolderPath>();
  f->PathType = PathTypeEnum::Default;
  f->Path = path;
  while (f->Path.size() > 1 && (f->Path.back() == '/' || f->Path.back() == '\\')) f->Path.pop_back();
  return f;
}

std::shared_ptr<FolderPath> FolderPath::MakeSAF(const std::string& safName, std::vector<SAFFileInfo> files) {
  auto f = std::make_shared<FolderPath>();
  f->PathType = PathTypeEnum::SAF;
  f->SAFName = safName;
  // Entry names must arrive already normalised. FindSAFEntry normalises only the requested name,
  // so an entry listed as "Body.PNG" would never match.
  f->SAFFilesInfos = std::move(files);
  return f;
}

// Covers the same three fields as operator==, so equal folders hash alike; a field added to one
// must be added to the other. Multiplying before each XOR makes the position of a field count, and
// overflow simply wraps.
size_t FolderPath::Hash() const {
  size_t h = std::hash<int>{}(static_cast<int>(PathType));
  h = h * 1000003u ^ std::hash<std::string>{}(Path);
  h = h * 1000003u ^ std::hash<std::string>{}(SAFName);
  return h;
}

// ---- name rules ----

bool FolderPath::IsConfinedName(const std::string& fileName) {
  if (fileName.empty() || fileName[0] == '/' || fileName[0] == '\\') return false;
  // A letter and a colon are refused even without a separator after them, so "C:x" fails as well
  // as "C:/x".
  if (fileName.size() >= 2 && std::isalpha(static_cast<unsigned char>(fileName[0])) && fileName[1] == ':') return false;
  size_t start = 0;
  // Runs one step past the last character so that the final component is tested too. In "a/../b"
  // the separator at index 4 closes the component that starts at 2, which is ".." and is refused;
  // "a..b" passes because only a whole component counts.
  for (size_t i = 0; i <= fileName.size(); ++i) {
    // A path handed on as a C string would end at an embedded NUL, so the name opened would differ
    // from the name tested here.
    if (i < fileName.size() && fileName[i] == '\0') return false;
    if (i == fileName.size() || fileName[i] == '/' || fileName[i] == '\\') {
      if (fileName.compare(start, i - start, "..") == 0 && i - start == 2) return false;
      start = i + 1;
    }
  }
  return true;
}

// "Textures\Body.PNG" becomes "textures/body.png". The cast to unsigned char is needed because
// tolower is undefined for negative values other than EOF, which bytes above 127 can be where char
// is signed.
std::string FolderPath::NormalizeSAFName(const std::string& fileName) {
  std::string s = fileName;
  for (char& c : s) {
    if (c == '\\') c = '/';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

// The result points into SAFFilesInfos, so it is valid only while that vector is left unchanged.
const SAFFileInfo* FolderPath::FindSAFEntry(const std::string& fileName) const {
  if (!IsConfinedName(fileName)) return nullptr;
  const std::string n = NormalizeSAFName(fileName);
  const SAFFileInfo* found = nullptr;
  for (const auto& e : SAFFilesInfos) {
    if (e.name != n) continue;
    // The scan goes on after the first match to find a second one; returning early would make the
    // choice depend on the order of the listing.
    if (found) throw FolderPathError("Sequence contains more than one matching element: " + n + " in " + SAFName);
    found = &e;
  }
  return found;
}

std::string FolderPath::DefaultFile(const std::string& fileName) const {
  if (!IsConfinedName(fileName)) return "";
  const std::string full = Path + "/" + fileName;
  // Tested before the links are resolved, so a missing file gives a quiet empty result and the red
  // line below is kept for a file that exists but leads outside.
  if (!IsRegularFile(full)) return "";
  // The name's text is confined; a link (of the file or of a folder on the way) may still lead out.
  const std::string real = eng::ResolveInside(Path, fileName);
  if (real.empty()) ModLog::Red("File \"" + fileName + "\" in " + Path + " leads outside the mod folder; not read");
  return real;
}

// The limit follows the mod's own name, not the path being read. A "car.dae" copied to
// "tempfile.bin" is thus allowed the 128 MiB of models; by the temporary name it would get 16 MiB.
bool FolderPath::ReadLimited(const std::string& fileName, const std::string& file, std::string& out) const {
  switch (eng::ReadFileLimited(file, ModFileLimitFor(fileName).maxBytes, out)) {
    case eng::ReadStatus::Ok: return true;
    case eng::ReadStatus::TooLarge: ModLog::Red(ModFileTooLargeMessage(fileName, Info())); return false;
    case eng::ReadStatus::Missing:
    case eng::ReadStatus::Failed: eng::Log::Warning("Cannot read \"" + fileName + "\" in " + Info()); return false;
  }
  return false;
}

// NoEntry is kept apart from Failed so that callers can treat an absent file differently:
// LoadDocument and LoadSound return null for it without a message, while ReadFileBytes warns. The
// temporary names are fixed per kind of load, so a copy has to be read before the next load of
// that kind replaces it.
FolderPath::CopyResult FolderPath::CopySAF(const std::string& fileName, const std::string& tempName,
                                           std::string& tempPath) const {
  const SAFFileInfo* e = FindSAFEntry(fileName);
  if (!e || e->uri.empty()) return CopyResult::NoEntry;
  tempPath = eng::Paths::cacheDir() + "/" + tempName;
  // The copy's own success is not enough; a regular file must also be present at the target before
  // the path is used.
  if (!eng::DocumentTree::CopyUriToPath(e->uri, tempPath) || !IsRegularFile(tempPath)) return CopyResult::Failed;
  return CopyResult::Done;
}

// ---- loads ----

eng::Texture2DPtr FolderPath::LoadTexture(const std::string& fileName, const std::string& tag, bool& isLoadedFromCache) {
  isLoadedFromCache = false;
  std::string key;
  const SAFFileInfo* entry = nullptr;
  if (PathType == PathTypeEnum::SAF) {
    entry = FindSAFEntry(fileName);
    if (!entry) {
      eng::Log::Warning("Texture not found: " + NormalizeSAFName(fileName));
      return nullptr;
    }
    // The document's address serves as key, so differently spelled names that normalise to one
    // entry share one cached texture.
    key = entry->uri;
  } else {
    key = Path + "/" + fileName;
  }

  auto& cache = TaggedTextureCache::GetLoadedCustomImagesListForTag(tag);
  // A cached null is returned like any other entry, with isLoadedFromCache true, so callers must
  // still test the pointer.
  if (auto it = cache.find(key); it != cache.end()) {
    isLoadedFromCache = true;
    return std::dynamic_pointer_cast<eng::Texture2D>(it->second);
  }

  eng::Texture2DPtr result;
  std::string bytes;
  bool ok;
  if (PathType == PathTypeEnum::Default) {
    const std::string full = DefaultFile(fileName);
    if (full.empty())
      eng::Log::Warning("Texture not found: " + key);
    else if (ReadLimited(fileName, full, bytes))
      result = Decode(bytes, fileName, key, ok);  // a file that is no image keeps the placeholder pixels
  } else {
    const std::string temp = eng::Paths::cacheDir() + "/temp.png";
    if (eng::DocumentTree::CopyUriToPath(entry->uri, temp) && IsRegularFile(temp) && ReadLimited(fileName, temp, bytes)) {
      result = Decode(bytes, fileName, key, ok);
      if (ok)
        RemoveQuietly(temp);
      else
        result.reset();
    }
  }
  // Failures are stored as well, so a texture that could not be loaded is not read or reported
  // again for this tag while the entry stays. A name without a SAF entry returned earlier and is
  // not stored.
  cache[key] = result;
  return result;
}

// The template body lives in this source file, so each document type needs an instantiation here,
// as the two wrappers below provide. Doc must be default constructible and offer LoadString(text,
// error).
template <class Doc>
std::unique_ptr<Doc> FolderPath::LoadDocument(const std::string& fileName) {
  try {
    std::string file;
    if (PathType == PathTypeEnum::SAF) {
      switch (CopySAF(fileName, "tempxml.xml", file)) {
        case CopyResult::NoEntry: return nullptr;
        case CopyResult::Failed: eng::Log::Warning("Error with copy file xml in temp"); return nullptr;
        case CopyResult::Done: break;
      }
    } else {
      file = DefaultFile(fileName);
      if (file.empty()) {
        eng::Log::Warning("File \"" + fileName + "\" in " + Path + " not found!");
        return nullptr;
      }
    }
    std::string text, error;
    if (!ReadLimited(fileName, file, text)) return nullptr;
    auto doc = std::make_unique<Doc>();
    if (!doc->LoadString(text, error)) {
      eng::Log::Warning("Error in loading file \"" + fileName + "\" in " + Info() + ": " + error);
      return nullptr;
    }
    return doc;
  } catch (const FolderPathError&) {
    // Must stand before the std::exception handler, which would otherwise catch this derived type
    // and turn a duplicate name into an ordinary null result.
    throw;
  } catch (const std::exception& e) {
    ModLog::WriteOnScreen(std::string("Load xml error: ") + e.what());
    return nullptr;
  }
}

std::unique_ptr<eng::XmlDocument> FolderPath::LoadXmlDocument(const std::string& fileName) {
  return LoadDocument<eng::XmlDocument>(fileName);
}

std::unique_ptr<eng::XDocument> FolderPath::LoadXDocument(const std::string& fileName) {
  return LoadDocument<eng::XDocument>(fileName);
}

eng::AudioClipPtr FolderPath::LoadSound(const std::string& fileName) {
  try {
    std::string file;
    if (PathType == PathTypeEnum::SAF) {
      switch (CopySAF(fileName, "temp.wav", file)) {
        case CopyResult::NoEntry: return nullptr;
        case CopyResult::Failed: eng::Log::Warning("Error with copy file sound in temp"); return nullptr;
        case CopyResult::Done: break;
      }
    } else {
      file = DefaultFile(fileName);
      if (file.empty()) {
        eng::Log::Warning("File \"" + fileName + "\" not found in " + Path + "!");
        return nullptr;
      }
    }
    // A local file is read at once, so the one-second wait of a streamed load never arises.
    std::string bytes, error;
    const bool read = ReadLimited(fileName, file, bytes);
    // Done before the result is tested, so the copy goes away whether or not the read worked. The
    // SAF condition is vital: for a directory folder, file is the mod's own sound and would be
    // deleted.
    if (PathType == PathTypeEnum::SAF) RemoveQuietly(file);
    if (!read) return nullptr;
    auto clip = eng::AudioClip::FromWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fileName, error);
    if (!clip) ModLog::Red("Error with load sound: \"" + fileName + "\" in " + Info() + ": " + error);
    return clip;
  } catch (const FolderPathError&) {
    throw;
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("Error with load sound: ") + e.what());
    return nullptr;
  }
}

// For SAF only the listing is consulted and nothing is copied; a duplicated name still throws
// FolderPathError.
bool FolderPath::IsFileExists(const std::string& filename) const {
  if (PathType == PathTypeEnum::SAF) return FindSAFEntry(filename) != nullptr;
  return IsConfinedName(filename) && !eng::ResolveInside(Path, filename).empty();
}

// There is no handler here, so a FolderPathError from the lookup reaches the caller, just as it
// does from the other loads.
bool FolderPath::ReadFileBytes(const std::string& fileName, std::string& out) {
  std::string file;
  if (PathType == PathTypeEnum::SAF) {
    switch (CopySAF(fileName, "tempfile.bin", file)) {
      case CopyResult::NoEntry: eng::Log::Warning("File \"" + fileName + "\" in " + Info() + " not found!"); return false;
      case CopyResult::Failed: eng::Log::Warning("Error with copy file in temp"); return false;
      case CopyResult::Done: break;
    }
    const bool ok = ReadLimited(fileName, file, out);
    RemoveQuietly(file);
    return ok;
  }
  file = DefaultFile(fileName);
  if (file.empty()) {
    eng::Log::Warning("File \"" + fileName + "\" in " + Path + " not found!");
    return false;
  }
  return ReadLimited(fileName, file, out);
}

// ---- header ----

namespace {

// A finite number from the attribute; false when missing or not a number.
bool ReadNumber(eng::XmlNode n, const char* attribute, float& out) {
  pugi::xml_attribute a = n.attribute(attribute);
  // Parsed into a local first, so out keeps its earlier value on failure and the caller's default
  // survives.
  float v;
  if (!a || !eng::ParseFloat(a.value(), v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Each channel stands alone: if color_g is "abc", green keeps the value it had, one red line is
// logged, and red and blue are still read. The two arrays must stay in the same order.
void ReadRgb(eng::XmlNode n, const std::string& element, eng::Color& c, const std::string& info) {
  float* channels[] = {&c.r, &c.g, &c.b};
  const char* names[] = {"color_r", "color_g", "color_b"};
  for (int i = 0; i < 3; ++i)
    if (!ReadNumber(n, names[i], *channels[i]))
      ModLog::Red(std::string("Not found or error in '") + names[i] + "' in " + element +
                  " in <default_body_colors> in parameters.xml in " + info);
  c.a = 1;
}

}  // namespace

// Fills the values in stages, each problem giving a red line while the rest goes on where it can.
// Exceptions end here, FolderPathError included, so one bad mod does not stop a caller that reads
// many.
void FolderPath::ReadHeader(bool isCar) {
  try {
    Preview = LoadTexture("preview.png", isCar ? "CarModesMenu" : "MapModesMenu");
    if (!Preview) ModLog::Red("Preview image not loaded from: " + Info());
    Title = "No Name";
    if (isCar) {
      // Reset before parameters.xml is opened, so a missing file or element leaves defaults rather
      // than the values of an earlier read.
      BodyColors = menupause::BodyColors{};
      CameraDistantion = 4.0f;
    }
    std::unique_ptr<eng::XmlDocument> doc = LoadXmlDocument("parameters.xml");
    if (!doc) {
      ModLog::Red("File parameters not loaded from: " + Info());
      return;
    }
    const eng::XmlNode root = doc->DocumentElement();
    if (eng::XmlNode title = eng::GetChildByName(root, "title"))
      Title = eng::InnerText(title);
    else
      ModLog::Red("Not found or error in <title> in parameters.xml in " + Info());
    if (!isCar) return;

    if (eng::XmlNode colors = eng::GetChildByName(root, "default_body_colors")) {
      if (eng::XmlNode c1 = eng::GetChildByName(colors, "default_body_color_1"))
        ReadRgb(c1, "<default_body_color_1>", BodyColors.color1, Info());
      else
        ModLog::Red("Not found <default_body_color_1> in <default_body_colors> in parameters.xml in " + Info());
      if (eng::XmlNode c2 = eng::GetChildByName(colors, "default_body_color_2"))
        ReadRgb(c2, "<default_body_color_2>", BodyColors.color2, Info());
      else
        ModLog::Red("Not found or error in <default_body_color_2> in <default_body_colors> in parameters.xml in " +
                    Info());
    } else {
      ModLog::Red("Not found <default_body_colors> in parameters.xml in " + Info());
    }

    // A missing camera element, or a distance such as "0" or "-2", leaves the 4.0 set above.
    eng::XmlNode camera = eng::GetChildByName(root, "camera");
    if (!camera) {
      ModLog::Red("Not found <camera> in parameters.xml in " + Info());
      return;
    }
    float d;
    // A distance that is not a positive finite number would put the camera inside or behind the car.
    if (ReadNumber(camera, "default_camera_distance", d) && d > 0)
      CameraDistantion = d;
    else
      ModLog::Red("Not found or error in 'default_camera_distance' in <camera> in parameters.xml in " + Info());
  } catch (const std::exception& e) {
    ModLog::Red("Error in \"parameters.xml\" in " + Info() + ": " + e.what());
  }
}

void FolderPath::UpdateDataVariablesForCar() { ReadHeader(true); }
void FolderPath::UpdateDataVariablesForMap() { ReadHeader(false); }
