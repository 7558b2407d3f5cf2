// XML to working records, off the main thread. Element names are compared by local name (any
// namespace prefix is ignored). A lookup of one child fails when several match, as the mod library's
// element-tree helpers do.
//
// Numbers are parsed in place from the element text, never split into strings. Arrays are sized from
// a count of the numbers in the text, not from the file's "count" attributes, which may lie. The nodes
// are read first; their geometries are then read in parallel, and a large array is parsed in pieces on
// worker threads. Errors are collected per piece and per geometry and the first in document order is
// raised, so the result is the same as a serial read.
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <tbb/task_arena.h>

#include "engine/core/tasks.h"
#include "import/dae_loader2.h"
#include "mods/folder_path.h"

namespace {

using Error = DaeLoader2::Error;
using eng::Vec2;
using eng::Vec3;

constexpr int kMaxNodeDepth = 256;

std::string_view Local(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(name);
}

bool Is(const pugi::xml_node& n, std::string_view local) {
  return n.type() == pugi::node_element && Local(n.name()) == local;
}

std::string Tag(std::string_view name) { return "<" + std::string(name) + ">"; }

// The only child element named `name`, or null; several is an error.
pugi::xml_node Child(const pugi::xml_node& parent, std::string_view name) {
  pugi::xml_node found;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (!Is(c, name)) continue;
    if (found) throw Error("Several " + Tag(name) + " in " + Tag(Local(parent.name())));
    found = c;
  }
  return found;
}

// The only child element named `name` whose attribute `attr` equals `value`, or null.
pugi::xml_node ChildWith(const pugi::xml_node& parent, std::string_view name, const char* attr,
                         std::string_view value) {
  pugi::xml_node found;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (!Is(c, name) || value != c.attribute(attr).value()) continue;
    if (found)
      throw Error("Several " + Tag(name) + " with " + attr + " \"" + std::string(value) + "\" in " +
                  Tag(Local(parent.name())));
    found = c;
  }
  return found;
}

template <class F>
void ForChildren(const pugi::xml_node& parent, std::string_view name, F&& f) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (Is(c, name)) f(c);
}

// Reads the whitespace-separated numbers of an element's text. `what` names the element in errors.
// Next() walks token by token; ForEach() finds the token starts of 64-byte blocks from a mask of the
// white space first, so the conversions of neighbouring tokens do not wait for each other.
class NumberCursor {
 public:
  NumberCursor(const char* text, const std::string& what) : NumberCursor(text, text + std::strlen(text), what) {}
  NumberCursor(const char* begin, const char* end, const std::string& what) : p_(begin), end_(end), what_(what) {}

  template <class T>
  bool Next(T& out) {
    if (!SkipSpace()) return false;
    p_ = ParseAt(p_, out);
    return true;
  }

  // Calls f(value) for every number in order. Plain tokens take the short path; anything else (and
  // every error) the general one.
  template <class T, class F>
  void ForEach(F&& f) {
    for (;;) {
      while (p_ != end_ && IsSpace(*p_)) ++p_;
      if (p_ == end_) return;
      T v;
      p_ = Token(p_, v);
      f(v);
    }
  }

  // The number that starts at s (not white space) and the end of its token. Throws Error.
  template <class T>
  const char* Token(const char* s, T& out) const {
    const char* q = Plain(s, out);
    if (!q || (q != end_ && !IsSpace(*q))) q = ParseAt(s, out);
    return q;
  }

  // Unsigned decimal of at most ten digits; null for anything else. The text must end at white space
  // or a NUL (a digit at end_ would be read).
  static const char* Plain(const char* p, uint32_t& out) {
    const char* s = p;
    uint64_t v = 0;
    for (unsigned d; (d = static_cast<unsigned char>(*p) - '0') < 10; ++p) v = v * 10 + d;
    if (p == s || p - s > 10 || v > UINT32_MAX) return nullptr;
    out = static_cast<uint32_t>(v);
    return p;
  }

  // "-12.375" with at most eight digits on either side and a mantissa of at most 2^24: the same
  // conversion as FastFloat, digit by digit. Null for anything else.
  static const char* Plain(const char* p, float& out) {
    static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f};
    const bool negative = *p == '-';
    p += negative;
    const char* s = p;
    uint64_t m = 0;
    unsigned d;
    for (; (d = static_cast<unsigned char>(*p) - '0') < 10; ++p) m = m * 10 + d;
    const ptrdiff_t a = p - s;
    ptrdiff_t b = 0;
    if (*p == '.') {
      const char* f = ++p;
      for (; (d = static_cast<unsigned char>(*p) - '0') < 10; ++p) m = m * 10 + d;
      b = p - f;
    }
    if (a + b == 0 || a > 8 || b > 8 || m > (1u << 24)) return nullptr;
    const float v = static_cast<float>(m) / kPow10[b];
    out = negative ? -v : v;
    return p;
  }

#if defined(__SSE2__)
  // Bit k set when byte k is one of the four white-space characters.
  static unsigned SpaceMask16(const char* p) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ws = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))),
                                    _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\r'))));
    return static_cast<unsigned>(_mm_movemask_epi8(ws));
  }
#endif
  static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

 private:
  // The number that starts at s (not white space); returns the end of its token.
  const char* ParseAt(const char* s, float& out) const {
    const char* q = FastFloat(s, out);
    if (!q) {  // exponents, long mantissas and anything that is no plain decimal
      auto [r, ec] = std::from_chars(*s == '+' ? s + 1 : s, end_, out);
      if (ec != std::errc() || !std::isfinite(out)) Bad(s);
      q = r;
    }
    if (q != end_ && !IsSpace(*q)) Bad(s);
    return q;
  }

  const char* ParseAt(const char* s, uint32_t& out) const {
    const char* q = *s == '+' ? s + 1 : s;
    uint64_t v = 0;
    const int n = DigitRun(q, v);
    if (n == 0 || n > 10 || v > UINT32_MAX || (q != end_ && !IsSpace(*q))) Bad(s);
    out = static_cast<uint32_t>(v);
    return q;
  }

  bool SkipSpace() {
    while (p_ != end_ && IsSpace(*p_)) ++p_;
    return p_ != end_;
  }

  // Reads the run of decimal digits at p into v and advances p past it; returns its length. Runs of
  // up to eight digits are converted eight bytes at a time; a longer run is read digit by digit and
  // may overflow v (callers reject lengths they cannot hold).
  int DigitRun(const char*& p, uint64_t& v) const {
    if (end_ - p >= 8) {
      uint64_t chunk;
      std::memcpy(&chunk, p, 8);
      // Zero bytes where the character is a digit: high nibble 3 and low nibble at most 9.
      const uint64_t m = ((chunk & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull) |
                         (((chunk + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull);
      const uint64_t nonDigit = (((m & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | m) & 0x8080808080808080ull;
      const int len = nonDigit ? __builtin_ctzll(nonDigit) >> 3 : 8;
      if (len == 0) return 0;
      if (len < 8 || end_ - p == 8 || static_cast<unsigned>(p[8] - '0') >= 10) {
        // Digits are the low `len` bytes; shifting them to the top leaves leading zeros below.
        uint64_t d = (chunk - 0x3030303030303030ull) << (8 * (8 - len));
        d = d * 10 + (d >> 8);
        d = (((d & 0x000000FF000000FFull) * 0x000F424000000064ull) +
             (((d >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >> 32;
        v = d;
        p += len;
        return len;
      }
    }
    int len = 0;
    v = 0;
    while (p != end_ && static_cast<unsigned>(*p - '0') < 10) {
      if (len < 20) v = v * 10 + static_cast<unsigned>(*p - '0');
      ++p;
      ++len;
    }
    return len;
  }

  // Plain decimals ("-12.375") whose digits make a mantissa of at most 2^24 with at most 10 fraction
  // digits: mantissa and power of ten are exact floats, so one division rounds correctly. Null
  // otherwise, and the caller takes the general parser.
  const char* FastFloat(const char* p, float& out) const {
    static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    static constexpr uint64_t kPow10i[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    const bool negative = *p == '-';
    p += negative | (*p == '+');  // no branch: signs in model data are as good as random
    uint64_t ip = 0, fp = 0;
    const int a = DigitRun(p, ip);
    int b = 0;
    if (p != end_ && *p == '.') {
      ++p;
      b = DigitRun(p, fp);
    }
    if (a + b == 0 || a > 8 || b > 8) return nullptr;
    if (p != end_ && (*p == 'e' || *p == 'E')) return nullptr;
    const uint64_t mantissa = ip * kPow10i[b] + fp;
    if (mantissa > (1u << 24)) return nullptr;
    const float v = static_cast<float>(mantissa) / kPow10[b];
    out = negative ? -v : v;
    return p;
  }

  [[noreturn]] void Bad(const char* start) const {
    const char* e = start;
    while (e != end_ && !IsSpace(*e) && e - start < 32) ++e;
    throw Error("Not a number in " + what_ + ": '" + std::string(start, e) + "'");
  }

  const char* p_;
  const char* end_;
  const std::string& what_;
};

// Exactly `n` numbers from an element's text.
void ReadFloats(const pugi::xml_node& n, float* out, int count, const std::string& what) {
  NumberCursor cur(n.child_value(), what);
  int got = 0;
  float v;
  while (cur.Next(v)) {
    if (got < count) out[got] = v;
    ++got;
  }
  if (got != count)
    throw Error("Expected " + std::to_string(count) + " numbers in " + what + ", found " + std::to_string(got));
}

std::string IdRef(const char* url) {
  // "#id" -> "id"; the first character is dropped whatever it is.
  return *url ? std::string(url + 1) : std::string();
}

// Geometry lookup by id, built once per file.
struct GeometryIndex {
  std::unordered_map<std::string_view, pugi::xml_node> byId;
  std::unordered_set<std::string_view> duplicated;
  void Build(const pugi::xml_node& lib) {
    byId.clear();
    duplicated.clear();
    if (!lib) return;
    ForChildren(lib, "geometry", [&](const pugi::xml_node& g) {
      std::string_view id = g.attribute("id").value();
      if (!byId.emplace(id, g).second) duplicated.insert(id);
    });
  }
};

// Arrays a geometry read works in. Pooled, so their capacity is reused across geometries and files
// and no two concurrent reads share one.
struct Scratch {
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
};

class ScratchPool {
 public:
  std::unique_ptr<Scratch> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_.empty()) return std::make_unique<Scratch>();
    auto s = std::move(free_.back());
    free_.pop_back();
    return s;
  }
  void Give(std::unique_ptr<Scratch> s) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(s));
  }
  // Frees the arrays that a large model grew, so they are not held between loads.
  void Trim(size_t maxBytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& s : free_) {
      const size_t bytes = (s->positions.capacity() + s->normals.capacity()) * sizeof(Vec3) +
                           s->uvs.capacity() * sizeof(Vec2);
      if (bytes > maxBytes) s = std::make_unique<Scratch>();
    }
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<Scratch>> free_;
};

// A node's geometry, read after the node pass so that geometries are read in parallel.
struct GeometryJob {
  size_t node;  // index into the node list
  pugi::xml_node geometry;
  std::string id;
  std::string error;               // set when the read failed
  std::vector<std::string> notes;  // written to the log in node order afterwards
  std::vector<DaeLoader2::Problem> problems;  // for the mod log, in node order afterwards
};

struct ReadState {
  pugi::xml_node libraryGeometries;
  GeometryIndex geometries;
  std::vector<GeometryJob> jobs;
  ScratchPool scratch;
};

ReadState& State() {
  static ReadState s;
  return s;
}

void ReadGeometry(GeometryJob& job, DaeLoader2::MeshInfo& info, Scratch& st);

// Asks for huge pages in the 2 MiB-aligned part of [p, p + bytes), before its first touch: a fresh
// 4 KiB page costs a fault of its own, which for arrays of many megabytes takes longer than parsing
// the numbers written into them.
void AdviseHugePages([[maybe_unused]] void* p, [[maybe_unused]] size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const uintptr_t b = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (e > b) madvise(reinterpret_cast<void*>(b), e - b, MADV_HUGEPAGE);
#endif
}

// resize() of a large array. Fresh storage gets huge pages, and its first touch is spread over worker
// threads, where faults overlap. Elements already in the array are kept.
template <class T>
void ResizeLarge(std::vector<T>& v, size_t n) {
  constexpr size_t kSpan = 1 << 20;
  if (n > v.capacity()) {
    if (v.empty()) v = std::vector<T>();  // no copy of dead elements into the new storage
    v.reserve(n);
    char* fresh = reinterpret_cast<char*>(v.data() + v.size());
    const size_t bytes = (n - v.size()) * sizeof(T);
    AdviseHugePages(fresh, bytes);
    if (bytes >= 4 * kSpan && tbb::this_task_arena::max_concurrency() > 1)
      eng::ParallelFor(0, (bytes + kSpan - 1) / kSpan, [&](size_t k) {
        std::memset(fresh + k * kSpan, 0, std::min(kSpan, bytes - k * kSpan));
      });
  }
  v.resize(n);
}

// Text larger than this is split into pieces parsed in parallel.
constexpr size_t kPieceBytes = 192 * 1024;

// Piece boundaries of [b, e): about kPieceBytes each, every boundary at white space.
std::vector<const char*> Pieces(const char* b, const char* e) {
  std::vector<const char*> cuts{b};
  for (const char* c = b + kPieceBytes; c < e; c += kPieceBytes) {
    while (c < e && !NumberCursor::IsSpace(*c)) ++c;
    if (c >= e) break;
    cuts.push_back(c);
  }
  cuts.push_back(e);
  return cuts;
}

// Bits set in a 64-bit value, without relying on a popcount instruction being enabled.
inline size_t BitCount64(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<size_t>((x * 0x0101010101010101ull) >> 56);
}

// Number of runs of non-white-space bytes.
size_t CountTokens(const char* b, const char* e) {
  size_t n = 0;
  bool prevSpace = true;
#if defined(__SSE2__)
  for (; e - b >= 64; b += 64) {
    uint64_t space = 0;
    for (int k = 0; k < 4; ++k) space |= static_cast<uint64_t>(NumberCursor::SpaceMask16(b + 16 * k)) << (16 * k);
    n += BitCount64(~space & ((space << 1) | (prevSpace ? 1u : 0u)));
    prevSpace = space >> 63;
  }
#endif
  for (; b != e; ++b) {
    const bool space = NumberCursor::IsSpace(*b);
    n += !space & prevSpace;
    prevSpace = space;
  }
  return n;
}

// Parses the whitespace-separated numbers of `text` in pieces on worker threads. `reserve(n)` is
// called once with the number count, then `put(i, value)` for every number i. A bad number fails
// with the error of the first bad token in text order, as a serial read would.
template <class T, class Reserve, class Put>
void ParseAll(const char* text, const std::string& what, Reserve&& reserve, Put&& put) {
  const char* end = text + std::strlen(text);
  if (static_cast<size_t>(end - text) < 2 * kPieceBytes) {
    NumberCursor cur(text, end, what);
    const size_t n = CountTokens(text, end);
    reserve(n);
    size_t i = 0;
    cur.ForEach<T>([&](T v) {
      if (i >= n) throw Error("Malformed numbers in " + what);
      put(i++, v);
    });
    return;
  }
  const std::vector<const char*> cuts = Pieces(text, end);
  const size_t pieces = cuts.size() - 1;
  std::vector<size_t> first(pieces + 1, 0);
  eng::ParallelFor(0, pieces, [&](size_t k) { first[k + 1] = CountTokens(cuts[k], cuts[k + 1]); });
  for (size_t k = 0; k < pieces; ++k) first[k + 1] += first[k];
  reserve(first[pieces]);
  std::vector<std::string> errors(pieces);
  eng::ParallelFor(0, pieces, [&](size_t k) {
    try {
      NumberCursor cur(cuts[k], cuts[k + 1], what);
      size_t i = first[k];
      cur.ForEach<T>([&](T v) {
        if (i >= first[k + 1]) throw Error("Malformed numbers in " + what);
        put(i++, v);
      });
    } catch (const Error& e) {
      errors[k] = e.what();
    }
  });
  for (const std::string& e : errors)
    if (!e.empty()) throw Error(e);
}

}  // namespace

void DaeLoader2::ReadDocument(const pugi::xml_node& doc, bool isMap) {
  pugi::xml_node root;
  for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) {
      if (root) throw Error("Several top-level elements in COLLADA file");
      root = c;
    }
  if (!root || Local(root.name()) != "COLLADA") throw Error("Top-level element is not <COLLADA>");

  ReadEffects(root);
  ReadMaterials(root, isMap);
  ReadImages(root);

  ReadState& st = State();
  // The state points into this document: drop it on every way out.
  struct Reset {
    ReadState& st;
    ~Reset() {
      st.jobs.clear();
      st.libraryGeometries = pugi::xml_node();
      st.geometries.Build(pugi::xml_node());
      st.scratch.Trim(8u << 20);
    }
  } reset{st};
  st.libraryGeometries = Child(root, "library_geometries");
  st.geometries.Build(st.libraryGeometries);
  pugi::xml_node scenes = Child(root, "library_visual_scenes");
  if (!scenes) throw Error("No <library_visual_scenes> in COLLADA file");
  st.jobs.clear();
  // Node pass first; a failure in it still lets the geometries of earlier nodes report theirs, so the
  // error is the first in document order.
  std::string nodeError;
  try {
    ForChildren(scenes, "visual_scene", [&](const pugi::xml_node& scene) {
      ForChildren(scene, "node", [&](const pugi::xml_node& node) { ReadNode(node, -1, 0); });
    });
  } catch (const Error& e) {
    nodeError = e.what();
  }
  eng::ParallelFor(0, st.jobs.size(), [&](size_t j) {
    GeometryJob& job = st.jobs[j];
    std::unique_ptr<Scratch> scratch = st.scratch.Take();
    try {
      ReadGeometry(job, meshInfos[job.node], *scratch);
    } catch (const Error& e) {
      job.error = e.what();
    } catch (const std::bad_alloc&) {
      job.error = "Out of memory in geometry '" + job.id + "'";
    }
    st.scratch.Give(std::move(scratch));
  });
  for (GeometryJob& job : st.jobs) {
    for (const std::string& n : job.notes) Note(n);
    problems.insert(problems.end(), job.problems.begin(), job.problems.end());
    if (!job.error.empty()) throw Error(job.error);
  }
  if (!nodeError.empty()) throw Error(nodeError);
  // Sections find objects by name: of two with one name, only the first is ever found.
  std::unordered_set<std::string_view> names;
  for (const MeshInfo& n : meshInfos)
    if (!names.insert(n.Name).second)
      problems.push_back({false, "Two nodes named '" + n.Name + "': a section naming it finds only the first"});
}

void DaeLoader2::ReadEffects(const pugi::xml_node& root) {
  pugi::xml_node lib = Child(root, "library_effects");
  if (!lib) return;
  std::unordered_set<std::string_view> seen;
  ForChildren(lib, "effect", [&](const pugi::xml_node& effect) {
    const std::string id = effect.attribute("id").value();
    if (!seen.insert(effect.attribute("id").value()).second) throw Error("Duplicate effect id '" + id + "'");
    libraryEffectsInfo info;
    pugi::xml_node profile = Child(effect, "profile_COMMON");
    if (!profile) throw Error("No <profile_COMMON> in effect '" + id + "'");
    pugi::xml_node technique = ChildWith(profile, "technique", "sid", "common");
    if (!technique) throw Error("No <technique sid=\"common\"> in effect '" + id + "'");

    // Lambert is the model this subset is written in; older exports use phong or blinn, and constant
    // carries its colour as emission. All four are read alike.
    pugi::xml_node shading;
    std::string_view colourName = "diffuse";
    for (std::string_view model : {"lambert", "phong", "blinn", "constant"}) {
      shading = Child(technique, model);
      if (shading) {
        if (model == "constant") colourName = "emission";
        break;
      }
    }
    pugi::xml_node colourElem = shading ? Child(shading, colourName) : pugi::xml_node();
    bool usable = false;
    if (colourElem) {
      pugi::xml_node color = ChildWith(colourElem, "color", "sid", colourName);
      if (!color) color = Child(colourElem, "color");
      if (color) {
        float c[4];
        ReadFloats(color, c, 4, "<color> of effect '" + id + "'");
        info.diffuseColor = {c[0], c[1], c[2], c[3]};
        usable = true;
      }
      if (pugi::xml_node texture = Child(colourElem, "texture")) {
        // texture -> sampler newparam -> surface newparam -> image id. Exports that name the image
        // directly in the texture attribute are read too.
        const std::string samplerSid = texture.attribute("texture").value();
        std::string image = samplerSid;
        if (pugi::xml_node sampler = ChildWith(profile, "newparam", "sid", samplerSid))
          if (pugi::xml_node s2d = Child(sampler, "sampler2D"))
            if (pugi::xml_node src = Child(s2d, "source"))
              if (pugi::xml_node surfaceParam = ChildWith(profile, "newparam", "sid", src.child_value()))
                if (pugi::xml_node surface = Child(surfaceParam, "surface"))
                  if (pugi::xml_node init = Child(surface, "init_from")) image = init.child_value();
        info.diffuseTextureName = image;
        usable = usable || !image.empty();
      }
    }
    if (!usable) Note("No usable colour in effect '" + id + "', white is used");
    if (shading)
      if (pugi::xml_node transparent = Child(shading, "transparent"))
        if (std::string_view(transparent.attribute("opaque").value()) == "A_ONE")
          if (pugi::xml_node alpha = ChildWith(transparent, "color", "sid", "alpha")) {
            float c[4];
            ReadFloats(alpha, c, 4, "<transparent> of effect '" + id + "'");
            info.diffuseColor.a = c[3];
          }
    effectsDictionary.emplace_back(id, info);
  });
}

void DaeLoader2::ReadMaterials(const pugi::xml_node& root, bool isMap) {
  pugi::xml_node lib = Child(root, "library_materials");
  if (!lib) return;
  std::unordered_map<std::string_view, size_t> effectIndex;
  for (size_t i = 0; i < effectsDictionary.size(); ++i) effectIndex.emplace(effectsDictionary[i].first, i);
  std::unordered_set<std::string_view> seen;
  ForChildren(lib, "material", [&](const pugi::xml_node& m) {
    MaterialInfo info;
    info.Key = m.attribute("id").value();
    if (!seen.insert(m.attribute("id").value()).second) throw Error("Duplicate material id '" + info.Key + "'");
    info.Name = m.attribute("name").value();
    info.Shiness = 0.3f;
    info.ShaderName = isMap ? "Specular" : "SoftBody/SoftBodySpecular";
    pugi::xml_node inst = Child(m, "instance_effect");
    const std::string effectId = inst ? IdRef(inst.attribute("url").value()) : std::string();
    auto it = effectIndex.find(effectId);
    if (it != effectIndex.end()) {
      const libraryEffectsInfo& e = effectsDictionary[it->second].second;
      if (e.diffuseColor.a < 1.0f) info.ShaderName = isMap ? "Transparent/Specular" : "SoftBody/SoftBodyTransparentSpecular";
      info.Color = e.diffuseColor;
      info.MainTexture = e.diffuseTextureName;
    } else {
      Note("Effect in effectsDictionary not found: " + effectId);
    }
    materialInfos.push_back(std::move(info));
  });
}

void DaeLoader2::ReadImages(const pugi::xml_node& root) {
  // An untextured model is exported without the library: read it as an empty one.
  pugi::xml_node lib = Child(root, "library_images");
  if (!lib) return;
  std::unordered_set<std::string_view> seen;
  ForChildren(lib, "image", [&](const pugi::xml_node& img) {
    ImageInfo info;
    info.id = img.attribute("id").value();
    if (!seen.insert(img.attribute("id").value()).second) throw Error("Duplicate image id '" + info.id + "'");
    if (pugi::xml_node init = Child(img, "init_from")) {
      pugi::xml_node ref = Child(init, "ref");  // the later schema wraps the name
      info.fileName = ref ? ref.child_value() : init.child_value();
    }
    if (info.fileName.empty())
      problems.push_back({true, "Image '" + info.id + "' names no file"});
    else if (!FolderPath::IsConfinedName(info.fileName))
      problems.push_back({true, "Image '" + info.id + "' names '" + info.fileName +
                                    "', outside the mod folder: name the file relative to the folder"});
    imageInfos.push_back(std::move(info));
  });
}

void DaeLoader2::ReadNode(const pugi::xml_node& node, int parent, int depth) {
  if (depth >= kMaxNodeDepth) throw Error("Nodes nested deeper than " + std::to_string(kMaxNodeDepth));
  pugi::xml_attribute nameAttr = node.attribute("name");
  if (!nameAttr) throw Error("Node without name");
  MeshInfo info;
  info.Name = nameAttr.value();
  info.Parent = parent;

  pugi::xml_node matrix;
  for (pugi::xml_node c = node.first_child(); c && !matrix; c = c.next_sibling())
    if (Is(c, "matrix") && std::string_view(c.attribute("sid").value()) == "transform") matrix = c;
  if (!matrix) throw Error("No transform matrix in node '" + info.Name + "'");
  float a[16];
  ReadFloats(matrix, a, 16, "<matrix> of node '" + info.Name + "'");
  // P * M * P^T with P: (x, y, z) -> (-x, z, -y). Rows of the result:
  const float rows[4][4] = {{a[0], -a[2], a[1], -a[3]},
                            {-a[8], a[10], -a[9], a[11]},
                            {a[4], -a[6], a[5], -a[7]},
                            {-a[12], a[14], -a[13], a[15]}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) info.MatrixTransform[c][r] = rows[r][c];  // glm is column-major

  const int self = static_cast<int>(meshInfos.size());
  if (pugi::xml_node inst = Child(node, "instance_geometry")) {
    const std::string g = IdRef(inst.attribute("url").value());
    ReadState& st = State();
    if (!st.libraryGeometries) throw Error("No <library_geometries> for geometry '" + g + "'");
    if (st.geometries.duplicated.count(g)) throw Error("Duplicate geometry id '" + g + "'");
    auto git = st.geometries.byId.find(g);
    if (git == st.geometries.byId.end()) throw Error("Geometry not found: " + g);
    info.Geometry = g;
    st.jobs.push_back({static_cast<size_t>(self), git->second, g, {}, {}, {}});
  }
  meshInfos.push_back(std::move(info));
  ForChildren(node, "node", [&](const pugi::xml_node& child) { ReadNode(child, self, depth + 1); });
}

namespace {

void ReadGeometry(GeometryJob& job, DaeLoader2::MeshInfo& info, Scratch& st) {
  const std::string& g = job.id;
  pugi::xml_node mesh = Child(job.geometry, "mesh");
  if (!mesh) {
    job.notes.push_back("no have triangles in: " + g);
    return;
  }

  auto floatArray = [&](const std::string& suffix, bool required) -> pugi::xml_node {
    pugi::xml_node src = ChildWith(mesh, "source", "id", g + suffix);
    pugi::xml_node arr = src ? ChildWith(src, "float_array", "id", g + suffix + "-array") : pugi::xml_node();
    if (!arr && required) throw Error("No source '" + g + suffix + "' in geometry '" + g + "'");
    return arr;
  };
  auto what = [](const pugi::xml_node& arr) { return "<float_array id=\"" + std::string(arr.attribute("id").value()) + "\">"; };
  // Points and directions to engine axes, (x, y, z) -> (-x, z, -y); a trailing partial triple is dropped.
  auto readVectors = [&](const pugi::xml_node& arr, std::vector<Vec3>& out) {
    size_t n = 0;
    ParseAll<float>(
        arr.child_value(), what(arr), [&](size_t count) { n = count / 3 * 3; out.clear(); ResizeLarge(out, count / 3); },
        [&](size_t i, float v) {
          if (i >= n) return;
          float* dst = &out[i / 3].x;
          switch (i % 3) {
            case 0: dst[0] = -v; break;
            case 1: dst[2] = -v; break;
            default: dst[1] = v; break;
          }
        });
  };
  readVectors(floatArray("-positions", true), st.positions);
  readVectors(floatArray("-normals", true), st.normals);
  const pugi::xml_node mapArr = floatArray("-map-0", false);
  st.uvs.clear();
  if (mapArr) {
    size_t n = 0;
    ParseAll<float>(
        mapArr.child_value(), what(mapArr), [&](size_t count) { n = count / 2 * 2; ResizeLarge(st.uvs, count / 2); },
        [&](size_t i, float v) {
          if (i < n) (&st.uvs[i / 2].x)[i % 2] = v;
        });
  }

  struct Group {
    int vOff = -1, nOff = -1, tOff = -1;
    size_t stride = 1, triangles = 0;
    const char* text = "";
    const char* end = text;
    std::vector<const char*> cuts;  // pieces of the text, cut at white space
    std::vector<size_t> first;      // index of the first number of each piece; last: the count
  };
  std::vector<Group> groups;
  size_t total = 0;
  const std::string pWhat = "<p> of geometry '" + g + "'";
  // The numbers of the groups read so far, for their errors only: a bad number comes before any fault
  // found later in the file.
  auto checkNumbers = [&] {
    for (const Group& grp : groups) NumberCursor(grp.text, grp.end, pWhat).ForEach<uint32_t>([](uint32_t) {});
  };
  try {
    ForChildren(mesh, "triangles", [&](const pugi::xml_node& tris) {
      Group grp;
      long long maxOff = 0;
      ForChildren(tris, "input", [&](const pugi::xml_node& in) {
        const char* offText = in.attribute("offset").value();
        long long off = 0;
        if (*offText) {
          auto [q, ec] = std::from_chars(offText, offText + std::strlen(offText), off);
          if (ec != std::errc() || *q || off < 0 || off > 1024)
            throw Error("Bad input offset '" + std::string(offText) + "' in geometry '" + g + "'");
        }
        maxOff = std::max(maxOff, off);
        const std::string_view sem = in.attribute("semantic").value();
        if (sem == "VERTEX" && grp.vOff < 0) grp.vOff = static_cast<int>(off);
        else if (sem == "NORMAL" && grp.nOff < 0) grp.nOff = static_cast<int>(off);
        else if (sem == "TEXCOORD" && grp.tOff < 0) grp.tOff = static_cast<int>(off);
      });
      grp.stride = static_cast<size_t>(maxOff) + 1;
      if (pugi::xml_node pe = Child(tris, "p")) {
        grp.text = pe.child_value();
        grp.end = grp.text + std::strlen(grp.text);
      }
      grp.cuts = static_cast<size_t>(grp.end - grp.text) < 2 * kPieceBytes ? std::vector<const char*>{grp.text, grp.end}
                                                                              : Pieces(grp.text, grp.end);
      const size_t pieces = grp.cuts.size() - 1;
      grp.first.assign(pieces + 1, 0);
      eng::ParallelFor(0, pieces, [&](size_t k) { grp.first[k + 1] = CountTokens(grp.cuts[k], grp.cuts[k + 1]); });
      for (size_t k = 0; k < pieces; ++k) grp.first[k + 1] += grp.first[k];
      grp.triangles = grp.first[pieces] / (3 * grp.stride);
      total += grp.triangles;
      groups.push_back(std::move(grp));
      info.Materials.emplace_back(tris.attribute("material").value());
    });
  } catch (const Error&) {
    checkNumbers();
    throw;
  }
  for (const char* other : {"polylist", "polygons"}) {
    bool found = false;
    ForChildren(mesh, other, [&](const pugi::xml_node&) { found = true; });
    if (found)
      job.problems.push_back({true, "Geometry '" + g + "' has <" + other +
                                        ">: only <triangles> are read, its faces are lost (export triangulated)"});
  }
  for (const Group& grp : groups)
    if (grp.nOff < 0) {
      job.problems.push_back({false, "Geometry '" + g + "' has no NORMAL input: its shading is wrong"});
      break;
    }
  if (groups.empty()) {
    job.notes.push_back("no have triangles in: " + g);
    return;
  }
  if (total > static_cast<size_t>(INT32_MAX / 3)) {
    checkNumbers();
    throw Error("Too many triangles in geometry '" + g + "'");
  }

  info.IsFullObject = true;
  info.AllTrianglesCount = static_cast<int>(total);
  eng::ParallelFor(0, 3, [&](size_t a) {
    if (a == 0) ResizeLarge(info.VerticesArray, total * 3);
    if (a == 1) ResizeLarge(info.NormalsArray, total * 3);
    if (a == 2) ResizeLarge(info.TexturesArray, total * 3);  // (0, 0) without a map source
  });
  info.TrianglesArrayDictionary.resize(groups.size());
  const bool hasMap = static_cast<bool>(mapArr);

  // The indices are read and the triangles filled in one pass, a piece of the text per task.
  // Corners are stored third, second, first; triangle t of the mesh fills entries 3t to 3t + 2. A piece
  // fills the triangles whose first number lies in it, reading on into the next piece for the last.
  // After the pass the first bad number in the text is the error, else the first bad index.
  struct PieceResult {
    const char* badAt = nullptr;  // start of the first bad number
    std::string numberError, indexError;
  };
  std::vector<std::vector<PieceResult>> results(groups.size());
  size_t firstTriangle = 0;
  for (size_t k = 0; k < groups.size(); ++k) {
    const Group& grp = groups[k];
    std::vector<uint32_t>& indices = info.TrianglesArrayDictionary[k];
    ResizeLarge(indices, grp.triangles * 3);
    const size_t pieces = grp.cuts.size() - 1;
    results[k].resize(pieces);
    const size_t b0 = firstTriangle, per = 3 * grp.stride;
    eng::ParallelFor(0, pieces, [&](size_t j) {
      PieceResult& res = results[k][j];
      const NumberCursor cur(grp.text, grp.end, pWhat);
      const char* p = grp.cuts[j];
      const char* tokenAt = p;
      auto next = [&](uint32_t& v) {  // the piece's numbers are counted: one is always there
        while (NumberCursor::IsSpace(*p)) ++p;
        tokenAt = p;
        p = cur.Token(p, v);
      };
      auto outOfRange = [&](uint32_t index, size_t size, const char* name) {
        res.indexError = "Index " + std::to_string(index) + " out of range (" + std::to_string(size) + " " + name +
                         ") in <triangles> of geometry '" + g + "'";
        return false;
      };
      std::vector<uint32_t> c(per);
      // Fills triangle t of the group from its numbers c; false at a bad index.
      auto fill = [&](size_t t) {
        size_t out = (b0 + t) * 3;
        for (size_t i = 0; i < 3; ++i) indices[t * 3 + i] = static_cast<uint32_t>(out + i);
        for (int corner = 2; corner >= 0; --corner, ++out) {
          const uint32_t* cc = c.data() + static_cast<size_t>(corner) * grp.stride;
          const uint32_t vi = grp.vOff >= 0 ? cc[grp.vOff] : 0;
          const uint32_t ni = grp.nOff >= 0 ? cc[grp.nOff] : 0;
          if (vi >= st.positions.size()) return outOfRange(vi, st.positions.size(), "positions");
          if (ni >= st.normals.size()) return outOfRange(ni, st.normals.size(), "normals");
          info.VerticesArray[out] = st.positions[vi];
          info.NormalsArray[out] = st.normals[ni];
          if (hasMap) {
            const uint32_t ti = grp.tOff >= 0 ? cc[grp.tOff] : 0;
            if (ti >= st.uvs.size()) return outOfRange(ti, st.uvs.size(), "texture coordinates");
            info.TexturesArray[out] = st.uvs[ti];
          }
        }
        return true;
      };
      try {
        size_t i = grp.first[j];
        const size_t iEnd = grp.first[j + 1];
        size_t t = (i + per - 1) / per;
        uint32_t v;
        for (const size_t stop = std::min(iEnd, t * per); i < stop; ++i) next(v);  // the previous piece's
        bool filling = true;
        while (i < iEnd) {
          if (t < grp.triangles) {
            for (size_t n = 0; n < per; ++n) next(c[n]);
            i += per;
            if (filling) filling = fill(t);
            ++t;
          } else {  // after the last whole triangle: read, not used
            next(v);
            ++i;
          }
        }
      } catch (const Error& e) {
        res.badAt = tokenAt;
        res.numberError = e.what();
      }
    });
    firstTriangle += grp.triangles;
  }
  const PieceResult* bad = nullptr;
  for (const auto& group : results)
    for (const PieceResult& r : group)
      if (r.badAt && (!bad || r.badAt < bad->badAt)) bad = &r;
  if (bad) throw Error(bad->numberError);
  for (const auto& group : results)
    for (const PieceResult& r : group)
      if (!r.indexError.empty()) throw Error(r.indexError);
}

}  // namespace
