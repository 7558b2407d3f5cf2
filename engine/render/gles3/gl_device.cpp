/*
 * Draws meshes, sun shadows and 2D lists with OpenGL ES 3.0, and builds the GL objects they need
 * on first use. Textures and meshes are cached by id and uploaded again when their version
 * changes; programs are cached by name and defines. Colour work runs between BeginPass and
 * EndPass. The shadow map is filled between BeginShadowPass and EndShadowPass, ahead of the colour
 * pass that samples it. Each draw picks a program, sets GL state and uniforms, then binds the
 * material's textures. The context must be current on the calling thread, except when ids are
 * queued for release.
 */
#include "engine/render/gles3/gl_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/quality_settings.h"
#include "engine/platform/paths.h"
#include "engine/render/draw2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace eng {

namespace {

// These numbers must match the layout(location = N) inputs in the shaders. The mesh upload loops
// from 0 to kUV to switch channels off, so kUV has to stay the highest value.
enum Attr : GLuint { kPosition = 0, kNormal = 1, kTangent = 2, kColor = 3, kUV = 4 };
// The shadow map sits on the last unit every GL ES 3.0 fragment stage has, away from material textures.
constexpr GLint kShadowUnit = 15;
// GL_EXT_texture_filter_anisotropic, not in the core GL ES 3.0 headers.
constexpr GLenum kAnisotropy = 0x84FE, kMaxAnisotropy = 0x84FF;

// No #version line here, because Build puts one in front of every source. The uniforms carry the
// usual names, so DrawMesh places a mesh with a broken shader where the real one would stand.
const char* kErrorVert = R"(layout(location = 0) in vec3 a_Position;
uniform mat4 u_Model; uniform mat4 u_View; uniform mat4 u_Proj;
void main() { gl_Position = u_Proj * u_View * u_Model * vec4(a_Position, 1.0); })";
// Solid magenta, so that a failed program stands out on screen.
const char* kErrorFrag = R"(precision mediump float; out vec4 o_Color;
void main() { o_Color = vec4(1.0, 0.0, 1.0, 1.0); })";

// Returns the shader, which the caller must delete, or 0 with the compiler's message in `log`.
// Messages are cut to the 2048-byte buffer.
GLuint Compile(GLenum type, const std::string& src, std::string& log) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Sampler types not listed here fall through to the value switch in BindMaterial, which ignores
// them. A depth-comparison sampler is one of those; u_ShadowMap is bound by DrawMesh instead.
bool IsSampler(GLenum t) { return t == GL_SAMPLER_2D || t == GL_SAMPLER_CUBE; }

}  // namespace

// GL side of one texture, owned by the map entry for its id. `fbo` and `depth` stay 0 except for
// render textures. `w`, `h` and `format` describe the storage last allocated, so Upload can tell
// whether it may be reused. The destructor calls GL and needs the current context.
struct GlesDevice::GlTexture {
  GLuint tex = 0, fbo = 0, depth = 0;
  GLenum target = GL_TEXTURE_2D;
  uint64_t version = 0;
  int w = 0, h = 0;
  TextureFormat format = TextureFormat::RGBA32;
  ~GlTexture() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (tex) glDeleteTextures(1, &tex);
  }
};

// GL side of one mesh. All submeshes share one vertex and one index buffer, and `subs` holds one
// range per submesh in submesh order.
struct GlesDevice::GlMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  GLenum indexType = GL_UNSIGNED_SHORT;
  std::vector<std::pair<size_t, GLsizei>> subs;  // byte offset, index count
  ~GlMesh() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
  }
};

// A linked program with its uniform locations. Names that the device fills in itself get a field
// of their own; the rest go into `uniforms` and are filled from the material.
struct GlesDevice::GlProgram {
  struct Uniform {
    std::string name;
    GLint loc;
    GLenum type;
    bool st;  // a "_ST" scale-offset vector
  };
  GLuint id = 0;
  // A location stays -1 when the program has no such uniform. GL ignores writes to location -1, so
  // the draw code sets most of them without asking first.
  GLint model = -1, view = -1, proj = -1, normal = -1, camPos = -1, ambient = -1, sunDir = -1, sunColor = -1,
        fogColor = -1, fogParams = -1, screen = -1, mirror = -1, shadowMatrix = -1, shadowParams = -1,
        shadowMap = -1, skyLight = -1, fogDensity = -1, spotCount = -1, spotPos = -1, spotDir = -1, spotColor = -1;
  std::vector<Uniform> uniforms;  // material properties
  ~GlProgram() {
    if (id) glDeleteProgram(id);
  }
};

// Needs a current context. It sets the GL state that the later code takes for granted: constant
// attribute values, pixel alignment, the depth function and the vertex layout for 2D drawing.
GlesDevice::GlesDevice() {
  shaderDirs_.push_back(Paths::assetsDir() + "/shaders");
  // Defaults for channels a mesh does not have.
  glVertexAttrib4f(kNormal, 0, 1, 0, 0);
  // These constant values belong to the context, not to a vertex array, so one call here serves
  // every mesh whose attribute array is disabled. A mesh without colours, for example, is drawn as
  // if each vertex were white.
  glVertexAttrib4f(kTangent, 1, 0, 0, 1);
  glVertexAttrib4f(kColor, 1, 1, 1, 1);
  glVertexAttrib4f(kUV, 0, 0, 0, 0);
  // Rows are tightly packed on upload and on read back, with no padding between them.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Equal depth passes, so a surface drawn again at the same depth is not rejected by its own
  // first drawing.
  glDepthFunc(GL_LEQUAL);
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  // The vertex array records the attribute pointers and the index buffer binding. Draw2D therefore
  // only binds uiVao_ and refills the two buffers.
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, pos)));
  glEnableVertexAttribArray(kUV);
  glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(kColor);
  // Colour bytes are normalized, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glBindVertexArray(0);
  std::string log;
  // Built up front because Program hands it out whenever another program cannot be loaded or
  // built.
  errorProgram_.reset(Build("error", kErrorVert, kErrorFrag, {}));
}

// The maps are emptied here by hand because their entries delete GL objects. The context must
// still be current when the device is destroyed.
GlesDevice::~GlesDevice() {
  textures_.clear();
  meshes_.clear();
  programs_.clear();
  errorProgram_.reset();
  for (auto& [n, t] : defaults_) glDeleteTextures(1, &t);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &uiIbo_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
}

// The answer is worked out once and kept, so the first call needs a current context. With no
// renderer string the result is false, and stays false.
bool IsSoftwareRasterizer() {
  static const bool software = [] {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r && (std::strstr(r, "llvmpipe") || std::strstr(r, "softpipe"));
  }();
  return software;
}

std::string GlesDevice::renderer() const {
  const GLubyte* v = glGetString(GL_VERSION);
  const GLubyte* r = glGetString(GL_RENDERER);
  return std::string(v ? reinterpret_cast<const char*>(v) : "?") + " | " + (r ? reinterpret_cast<const char*>(r) : "?");
}

// Only queues the id under the lock and makes no GL call, so a thread without the context may use
// it. The GL texture lives on until the next pass begins.
void GlesDevice::ReleaseTexture(uint64_t id) {
  std::lock_guard<std::mutex> lock(releaseMutex_);
  releasedTextures_.push_back(id);
}

void GlesDevice::ReleaseMesh(uint64_t id) {
  std::lock_guard<std::mutex> lock(releaseMutex_);
  releasedMeshes_.push_back(id);
}

// Runs at the start of each colour or shadow pass. The queues are swapped out under the lock and
// the GL objects deleted after it is let go, so a thread releasing something never waits for GL.
// An id that was never uploaded is simply not found.
void GlesDevice::FreeReleased() {
  std::vector<uint64_t> tex, mesh;
  {
    std::lock_guard<std::mutex> lock(releaseMutex_);
    tex.swap(releasedTextures_);
    mesh.swap(releasedMeshes_);
  }
  for (uint64_t id : tex) textures_.erase(id);
  for (uint64_t id : mesh) meshes_.erase(id);
}

// Only records the target and binds nothing. It takes effect when a pass without a target begins,
// or when a pass or read back returns to the screen.
void GlesDevice::SetScreenTarget(GLuint fbo, int width, int height) {
  screenFbo_ = fbo;
  screenW_ = width;
  screenH_ = height;
}

// ---- resources ----

GLuint GlesDevice::DefaultTexture(const std::string& name) {
  auto it = defaults_.find(name);
  if (it != defaults_.end()) return it->second;
  // White unless one of the names below matches, so an unknown name gives white too.
  uint8_t px[4] = {255, 255, 255, 255};
  if (name == "black") px[0] = px[1] = px[2] = 0;
  else if (name == "gray" || name == "grey") px[0] = px[1] = px[2] = 128;
  else if (name == "bump") px[0] = px[1] = 128, px[2] = 255;
  GLuint t;
  glGenTextures(1, &t);
  // Creating the texture changes the binding of the active unit. Callers therefore select their
  // unit first and bind the result themselves.
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  defaults_[name] = t;
  return t;
}

// Sets filtering and wrapping on the texture bound to `target`. It runs only when Upload gets past
// its version check, so a changed quality preset reaches an existing texture with its next new
// version.
static void SamplerState(GLenum target, const Texture& t, bool hasMips, bool isFloat) {
  GLint minF = GL_LINEAR, magF = GL_LINEAR;
  if (isFloat || t.filterMode == FilterMode::Point) {
    // Float textures are not filterable in GL ES 3.0: always point-sampled.
    minF = hasMips && !isFloat ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    magF = GL_NEAREST;
  } else if (hasMips) {
    // Trilinear blends two mip levels; the other filtered mode reads the nearest level alone and
    // can show a visible step between levels.
    minF = t.filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  }
  const GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  if (hasMips && !isFloat && target == GL_TEXTURE_2D) {
    // The preset drops the largest mip levels and filters across steep angles (where the driver can, and
    // not in software: there even 2x anisotropy sends every tap down a slow path, measured at over ten
    // times the frame cost of the city).
    const QualitySettings& q = QualitySettings::Current();
    // Index of the smallest mip level: 1024x512 gives floor(log2(1024)) = 10. The clamp keeps a
    // large offset from pointing past the last level, and the inner max keeps log2 away from 0.
    const int levels = static_cast<int>(std::floor(std::log2(std::max(std::max(t.width(), t.height()), 1))));
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, std::clamp(q.textureMipOffset, 0, levels));
    // Queried once and kept. It stays 0 when the extension is absent or rendering is in software,
    // and the parameter is then never set.
    static const float maxAniso = [] {
      const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
      GLfloat m = 0;
      if (ext && std::strstr(ext, "GL_EXT_texture_filter_anisotropic") && !IsSoftwareRasterizer())
        glGetFloatv(kMaxAnisotropy, &m);
      return m;
    }();
    if (maxAniso >= 1) glTexParameterf(target, kAnisotropy, std::clamp(static_cast<float>(q.anisoLevel), 1.0f, maxAniso));
  }
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minF);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magF);
  // Cube maps always clamp, whatever the texture asks for.
  glTexParameteri(target, GL_TEXTURE_WRAP_S, target == GL_TEXTURE_CUBE_MAP ? GL_CLAMP_TO_EDGE : wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, target == GL_TEXTURE_CUBE_MAP ? GL_CLAMP_TO_EDGE : wrap);
}

// Returns the GL copy of a texture, creating or refreshing it if the version differs. When it does
// refresh, the texture is left bound to the active unit. The returned pointer survives later
// uploads, because the map owns each entry through a unique_ptr; it dies when the id is released.
GlesDevice::GlTexture* GlesDevice::Upload(const Texture& t) {
  auto& slot = textures_[t.id()];
  if (!slot) slot = std::make_unique<GlTexture>();
  GlTexture& g = *slot;
  if (g.tex && g.version == t.version()) return &g;
  const bool created = g.tex == 0;
  if (created) glGenTextures(1, &g.tex);
  switch (t.kind()) {
    case TextureKind::Tex2D: {
      const auto& t2 = static_cast<const Texture2D&>(t);
      g.target = GL_TEXTURE_2D;
      glBindTexture(GL_TEXTURE_2D, g.tex);
      const bool isFloat = t2.format() == TextureFormat::RGBAFloat;
      // With the same size and format the existing storage is overwritten in place; otherwise it
      // is allocated anew. A texture just created has no storage yet, so it never counts as the
      // same shape.
      const bool sameShape = !created && g.w == t2.width() && g.h == t2.height() && g.format == t2.format();
      const void* data = isFloat ? static_cast<const void*>(t2.floatPixels().data())
                                 : static_cast<const void*>(t2.pixels32().data());
      if (t2.width() > 0 && t2.height() > 0) {
        if (sameShape)
          glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t2.width(), t2.height(), GL_RGBA, isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, data);
        else
          glTexImage2D(GL_TEXTURE_2D, 0, isFloat ? GL_RGBA32F : GL_RGBA8, t2.width(), t2.height(), 0, GL_RGBA,
                       isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, data);
      }
      const bool mips = t2.mipmaps() && !isFloat && t2.width() > 0;
      if (mips) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);  // mips come from the full image
        glGenerateMipmap(GL_TEXTURE_2D);
      }
      SamplerState(GL_TEXTURE_2D, t, mips, isFloat);
      g.format = t2.format();
      break;
    }
    case TextureKind::Cube: {
      const auto& c = static_cast<const Cubemap&>(t);
      g.target = GL_TEXTURE_CUBE_MAP;
      glBindTexture(GL_TEXTURE_CUBE_MAP, g.tex);
      const int n = c.size();
      // One buffer of n x n pixels is reused for the six faces. With n = 4, row 0 of the buffer
      // comes from source row 3, and row 3 from source row 0.
      std::vector<Color32> flipped(static_cast<size_t>(n) * n);
      for (int f = 0; f < 6; ++f) {
        // Faces are kept bottom row first; GL cube faces start at the top row.
        const auto& px = c.face(static_cast<CubemapFace>(f));
        for (int y = 0; y < n; ++y)
          std::copy_n(px.begin() + static_cast<size_t>(n - 1 - y) * n, n, flipped.begin() + static_cast<size_t>(y) * n);
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
      }
      glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
      SamplerState(GL_TEXTURE_CUBE_MAP, t, true, false);
      break;
    }
    case TextureKind::Render2D:
    case TextureKind::RenderCube: {
      const auto& rt = static_cast<const RenderTexture&>(t);
      const bool cube = rt.isCube();
      g.target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
      // Storage is replaced only when the size changes, so a new version alone keeps what was
      // rendered. New storage starts with undefined contents, and a pass that does not clear would
      // show them.
      if (created || g.w != rt.width() || g.h != rt.height()) {
        glBindTexture(g.target, g.tex);
        if (cube)
          for (int f = 0; f < 6; ++f)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        else
          glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Colour is not attached here. BeginPass does that, since a cube map renders into a
        // different face each time; the one depth buffer is shared by all six.
        if (!g.fbo) glGenFramebuffers(1, &g.fbo);
        if (rt.hasDepth()) {
          if (!g.depth) glGenRenderbuffers(1, &g.depth);
          glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
          glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
        }
      }
      glBindTexture(g.target, g.tex);
      SamplerState(g.target, t, false, false);
      break;
    }
  }
  g.w = t.width();
  g.h = t.height();
  // Recorded last for every kind of texture. The next call with the same version returns at the
  // top without touching GL.
  g.version = t.version();
  return &g;
}

// Same caching as for textures: nothing is sent while the version is unchanged. `subs` is rebuilt
// only here, so a mesh that gains or loses submeshes must also get a new version before it is
// drawn.
GlesDevice::GlMesh* GlesDevice::Upload(const Mesh& m) {
  auto& slot = meshes_[m.id()];
  if (!slot) slot = std::make_unique<GlMesh>();
  GlMesh& g = *slot;
  if (g.vao && g.version == m.version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  const size_t n = m.vertices().size();
  // Channels one after another in one buffer; a channel of the wrong length is left out.
  struct Ch {
    const void* data;
    size_t bytes;
    GLuint attr;
    GLint comps;
  };
  // Positions set the vertex count n, and every other channel is compared with it. A mesh with 4
  // vertices and 3 normals is drawn with the constant normal from the constructor.
  std::vector<Ch> chs = {{m.vertices().data(), n * sizeof(Vec3), kPosition, 3}};
  if (m.normals().size() == n) chs.push_back({m.normals().data(), n * sizeof(Vec3), kNormal, 3});
  if (m.tangents().size() == n) chs.push_back({m.tangents().data(), n * sizeof(Vec4), kTangent, 4});
  if (m.colors().size() == n) chs.push_back({m.colors().data(), n * sizeof(Color), kColor, 4});
  if (m.uv().size() == n) chs.push_back({m.uv().data(), n * sizeof(Vec2), kUV, 2});
  size_t total = 0;
  for (const Ch& c : chs) total += c.bytes;
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_DYNAMIC_DRAW);
  // Switch every channel off first: an earlier version of this mesh may have had one that is now
  // gone, and its pointer would refer to data that has been replaced.
  for (GLuint a = 0; a <= kUV; ++a) glDisableVertexAttribArray(a);
  size_t off = 0;
  for (const Ch& c : chs) {
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(off), static_cast<GLsizeiptr>(c.bytes), c.data);
    glEnableVertexAttribArray(c.attr);
    // Stride 0 means tightly packed. With 4 vertices the positions take 4 * 12 = 48 bytes, so the
    // next channel starts at byte 48.
    glVertexAttribPointer(c.attr, c.comps, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(off));
    off += c.bytes;
  }
  // Indices: 16-bit when the mesh asks for it and every index fits, else 32-bit.
  const std::vector<uint32_t> all = m.triangles();
  uint32_t maxIndex = 0;
  for (uint32_t i : all) maxIndex = std::max(maxIndex, i);
  const bool use16 = m.indexFormat == IndexFormat::UInt16 && maxIndex <= 0xffff;
  g.indexType = use16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  // Must happen while the mesh's vertex array is bound, since that array remembers the index
  // buffer for the draw calls.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  if (use16) {
    std::vector<uint16_t> s(all.begin(), all.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.size() * 2), s.data(), GL_DYNAMIC_DRAW);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * 4), all.data(), GL_DYNAMIC_DRAW);
  }
  glBindVertexArray(0);
  g.subs.clear();
  size_t start = 0;
  const size_t isz = use16 ? 2 : 4;
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const size_t cnt = m.GetTriangles(s).size();
    // The offset is in bytes, as glDrawElements wants it. Submeshes of 6 and 3 indices in 16-bit
    // form give {0, 6} and {12, 3}.
    g.subs.push_back({start * isz, static_cast<GLsizei>(cnt)});
    start += cnt;
  }
  g.version = m.version();
  // Index values past the vertex count would read outside the buffer: such a mesh is not drawn.
  if (maxIndex >= n && !all.empty()) g.subs.assign(g.subs.size(), {0, 0});
  return &g;
}

// ---- programs ----

bool GlesDevice::ReadSourceFile(const std::string& file, std::string& out) const {
  // Directories are searched in the order they were added, and the first one holding the file
  // wins.
  for (const std::string& d : shaderDirs_) {
    std::ifstream in(d + "/" + file, std::ios::binary);
    if (!in) continue;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
  }
  return false;
}

// Expands one source file with a fresh include list, so the vertex and the fragment source each
// get their own copy of a shared chunk. On failure `out` may hold part of the text.
bool GlesDevice::LoadSource(const std::string& file, std::string& out, std::string& error) const {
  std::vector<std::string> included;
  return Expand(file, out, included, error);
}

// Replaces every line `#include "NAME"` by the file NAME (found like a program source). A file is
// inserted once per program, so chunks may include what they need without guards. Each inserted file
// counts lines from 1 under its own source number, and the including file resumes its numbering after
// it, so compiler messages point at the right file and line.
bool GlesDevice::Expand(const std::string& file, std::string& out, std::vector<std::string>& included,
                        std::string& error) const {
  std::string src;
  if (!ReadSourceFile(file, src)) {
    error = file + " not found";
    return false;
  }
  // Listed before its lines are read, so a file that includes itself, directly or through others,
  // is skipped instead of recursing forever. The position in the list doubles as the source
  // number, with 0 for the top file.
  included.push_back(file);
  const int sourceNumber = static_cast<int>(included.size()) - 1;
  std::istringstream lines(src);
  std::string line;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 8, "#include") != 0) {
      out += line;
      out += '\n';
      continue;
    }
    // When the first quote is missing, q2 becomes npos as well, so the single test below catches
    // either missing quote.
    const size_t q1 = line.find('"', start + 8), q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
    if (q2 == std::string::npos) {
      error = file + ":" + std::to_string(lineNo) + ": malformed #include";
      return false;
    }
    const std::string name = line.substr(q1 + 1, q2 - q1 - 1);
    if (std::find(included.begin(), included.end(), name) == included.end()) {
      const int number = static_cast<int>(included.size());
      out += "#line 1 " + std::to_string(number) + "\n";
      if (!Expand(name, out, included, error)) {
        // Each level puts its own file and line in front, so a failure deep down reads as the
        // whole chain of includes.
        error = file + ":" + std::to_string(lineNo) + ": cannot include " + name + " (" + error + ")";
        return false;
      }
    }
    out += "#line " + std::to_string(lineNo + 1) + " " + std::to_string(sourceNumber) + "\n";
  }
  return true;
}

// Compiles and links one program and sorts its uniforms. The caller owns the result. On failure
// the message is logged and kept in programErrors_, and the result is null.
GlesDevice::GlProgram* GlesDevice::Build(const std::string& name, const std::string& vert, const std::string& frag,
                                         const std::vector<std::string>& defines) {
  std::string head = "#version 300 es\n";
  for (const std::string& d : defines) head += "#define " + d + " 1\n";
  head += "#line 1\n";
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, head + vert, log);
  if (!vs) {
    programErrors_.push_back(name + ".vert: " + log);
    Log::Error("shader " + name + ".vert: " + log);
    return nullptr;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, head + frag, log);
  if (!fs) {
    glDeleteShader(vs);
    programErrors_.push_back(name + ".frag: " + log);
    Log::Error("shader " + name + ".frag: " + log);
    return nullptr;
  }
  auto p = std::make_unique<GlProgram>();
  p->id = glCreateProgram();
  glAttachShader(p->id, vs);
  glAttachShader(p->id, fs);
  glLinkProgram(p->id);
  // Attached shaders are only marked for deletion and go away together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p->id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(p->id, sizeof buf, nullptr, buf);
    programErrors_.push_back(name + " link: " + buf);
    Log::Error("shader " + name + " link: " + std::string(buf));
    return nullptr;
  }
  GLint count = 0;
  glGetProgramiv(p->id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char nm[256];
    GLint size;
    GLenum type;
    glGetActiveUniform(p->id, static_cast<GLuint>(i), sizeof nm, nullptr, &size, &type, nm);
    std::string n = nm;
    // GL reports an array as "u_SpotColor[0]". The suffix is cut so the name can be compared,
    // while the location is still looked up by the full name.
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
    const GLint loc = glGetUniformLocation(p->id, nm);
    if (n == "u_Model") p->model = loc;
    else if (n == "u_View") p->view = loc;
    else if (n == "u_Proj") p->proj = loc;
    else if (n == "u_NormalMatrix") p->normal = loc;
    else if (n == "u_CameraPos") p->camPos = loc;
    else if (n == "u_Ambient") p->ambient = loc;
    else if (n == "u_SunDir") p->sunDir = loc;
    else if (n == "u_SunColor") p->sunColor = loc;
    else if (n == "u_FogColor") p->fogColor = loc;
    else if (n == "u_FogParams") p->fogParams = loc;
    else if (n == "u_ScreenSize") p->screen = loc;
    else if (n == "u_Mirror") p->mirror = loc;
    else if (n == "u_ShadowMatrix") p->shadowMatrix = loc;
    else if (n == "u_ShadowParams") p->shadowParams = loc;
    else if (n == "u_ShadowMap") p->shadowMap = loc;
    else if (n == "u_SkyLight") p->skyLight = loc;
    else if (n == "u_FogDensity") p->fogDensity = loc;
    else if (n == "u_SpotCount") p->spotCount = loc;
    else if (n == "u_SpotPosRange") p->spotPos = loc;
    else if (n == "u_SpotDirCos") p->spotDir = loc;
    else if (n == "u_SpotColor") p->spotColor = loc;
    else p->uniforms.push_back({n, loc, type, n.size() > 3 && n.compare(n.size() - 3, 3, "_ST") == 0});
  }
  return p.release();
}

// Never returns the caller's own copy: the map or errorProgram_ keeps ownership. The key joins
// name and defines, for example "shadow_caster|SOFTBODY", so the same defines in another order
// make a second entry.
GlesDevice::GlProgram* GlesDevice::Program(const ShaderDesc& d) {
  std::string key = d.program;
  for (const std::string& def : d.defines) key += "|" + def;
  auto it = programs_.find(key);
  if (it != programs_.end()) return it->second ? it->second.get() : errorProgram_.get();
  std::string vs, fs;
  GlProgram* p = nullptr;
  std::string error;
  if (!LoadSource(d.program + ".vert", vs, error) || !LoadSource(d.program + ".frag", fs, error)) {
    programErrors_.push_back(d.program + ": " + error);
    Log::Error("shader program " + d.program + " for '" + d.name + "': " + error);
  } else {
    p = Build(d.program, vs, fs, d.defines);
  }
  // A failure is stored as a null entry. Later draws then take the error program at once, without
  // reading files, compiling or logging again.
  programs_[key].reset(p);
  return p ? p : errorProgram_.get();
}

// ---- drawing ----

void GlesDevice::BeginPass(const RenderPass& pass) {
  FreeReleased();
  pass_ = pass;
  GLuint fbo = screenFbo_;
  if (pass.target) {
    GlTexture* g = Upload(*pass.target);
    fbo = g->fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const GLenum texTarget = pass.target->isCube() ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::clamp(pass.cubeFace, 0, 5)
                                                   : GL_TEXTURE_2D;
    // Attached at every pass, because the face may differ from last time. For a texture without
    // depth, g->depth is 0, which detaches the depth buffer.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texTarget, g->tex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g->depth);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  }
  glViewport(pass.x, pass.y, pass.width, pass.height);
  // glClear ignores the viewport but obeys the scissor. Without it, a pass covering part of the
  // target would wipe all of it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(pass.x, pass.y, pass.width, pass.height);
  GLbitfield bits = 0;
  if (pass.clearColor) {
    glClearColor(pass.clear.r, pass.clear.g, pass.clear.b, pass.clear.a);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (pass.clearDepth) {
    // Clearing obeys the write mask, and the last draw may have left depth writes off.
    glDepthMask(GL_TRUE);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (bits) glClear(bits);
  // Clockwise front faces on screen; a flipped pass mirrors the winding.
  glFrontFace(pass.flipY ? GL_CCW : GL_CW);
}

void GlesDevice::EndPass() {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
}

// Sets blending, depth and culling in full for each draw, so nothing left over from a previous
// mesh, the shadow pass or 2D drawing matters. Material properties may override the shader's depth
// test and cull mode.
void GlesDevice::ApplyState(const ShaderDesc& d, const Material& m) {
  switch (d.blend) {
    case BlendMode::Opaque: glDisable(GL_BLEND); break;
    case BlendMode::AlphaBlend:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that the target collects coverage. Alpha 0.5 over 0.5 gives
      // 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
  }
  bool zTest = d.zTest;
  if (m.vectors().count("_ZTest")) zTest = m.GetFloat("_ZTest") > 0.5f;
  if (zTest) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  // With the depth test disabled GL writes no depth at all, whatever this mask says.
  glDepthMask(d.zWrite ? GL_TRUE : GL_FALSE);
  CullMode cull = d.cull;
  if (m.vectors().count("_Cull") || Material::globalVectors().count("_Cull") || m.shader()->FindProperty("_Cull")) {
    // Adding 0.5 rounds to the nearest whole number for values from 0 up. 1 culls front faces, 2
    // back faces, and anything else turns culling off.
    const int c = static_cast<int>(m.GetFloat("_Cull") + 0.5f);
    cull = c == 1 ? CullMode::Front : c == 2 ? CullMode::Back : CullMode::Off;
  }
  if (cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(cull == CullMode::Front ? GL_FRONT : GL_BACK);
  }
}

// Material properties into the program's remaining uniforms; samplers take units from 0 up.
void GlesDevice::BindMaterial(const GlProgram& p, const Material& mat) {
  GLint unit = 0;
  const auto& globals = Material::globalVectors();
  for (const auto& u : p.uniforms) {
    if (IsSampler(u.type)) {
      const GLenum want = u.type == GL_SAMPLER_CUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
      GLuint tex = 0;
      // Select the unit first: an upload binds the texture to the active unit.
      glActiveTexture(GL_TEXTURE0 + unit);
      if (TexturePtr t = mat.GetTexture(u.name)) {
        GlTexture* gt = Upload(*t);
        // A texture of the wrong kind is refused, and so is the one this pass renders into:
        // reading and writing the same image gives undefined results in GL. The default texture
        // steps in for 2D samplers; a cube sampler gets texture 0.
        if (gt->target == want && (pass_.target == nullptr || pass_.target->id() != t->id())) tex = gt->tex;
      }
      if (!tex && want == GL_TEXTURE_2D) {
        const ShaderProperty* sp = mat.shader()->FindProperty(u.name);
        tex = DefaultTexture(sp ? sp->defaultTexture : "white");
      }
      glBindTexture(want, tex);
      glUniform1i(u.loc, unit++);
      continue;
    }
    Vec4 v;
    // Nobody supplies this scale and offset, so use scale 1 and offset 0, which leave the texture
    // coordinates as they are.
    if (u.st && !mat.vectors().count(u.name) && !globals.count(u.name) && !mat.shader()->FindProperty(u.name))
      v = Vec4(1, 1, 0, 0);
    else
      v = mat.GetVector(u.name);
    switch (u.type) {
      case GL_FLOAT: glUniform1f(u.loc, v.x); break;
      case GL_FLOAT_VEC2: glUniform2f(u.loc, v.x, v.y); break;
      case GL_FLOAT_VEC3: glUniform3f(u.loc, v.x, v.y, v.z); break;
      case GL_FLOAT_VEC4: glUniform4f(u.loc, v.x, v.y, v.z, v.w); break;
      case GL_INT:
      case GL_BOOL: glUniform1i(u.loc, static_cast<GLint>(v.x)); break;
      default: break;
    }
  }
}

// Draws one submesh inside a colour pass. An index out of range, a mesh without vertices or an
// empty range draws nothing.
void GlesDevice::DrawMesh(const Mesh& mesh, int subMesh, const Material& mat, const Mat4& model) {
  if (subMesh < 0 || subMesh >= mesh.subMeshCount() || mesh.vertices().empty()) return;
  GlMesh* gm = Upload(mesh);
  if (gm->subs[subMesh].second == 0) return;
  const ShaderDesc& d = mat.shader()->desc();
  GlProgram* p = Program(d);
  ApplyState(d, mat);
  glUseProgram(p->id);
  glUniformMatrix4fv(p->model, 1, GL_FALSE, &model[0][0]);
  glUniformMatrix4fv(p->view, 1, GL_FALSE, &view_.view[0][0]);
  glUniformMatrix4fv(p->proj, 1, GL_FALSE, &view_.proj[0][0]);
  if (p->normal >= 0) {
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale. A model
    // stretched by 2 along x scales the normal's x by 0.5.
    const Mat3 n = glm::transpose(glm::inverse(Mat3(model)));
    glUniformMatrix3fv(p->normal, 1, GL_FALSE, &n[0][0]);
  }
  glUniform3fv(p->camPos, 1, &view_.cameraPosition[0]);
  glUniform3fv(p->ambient, 1, &view_.ambient[0]);
  glUniform3fv(p->sunDir, 1, &view_.sunDirection[0]);
  glUniform3fv(p->sunColor, 1, &view_.sunColor[0]);
  glUniform3f(p->fogColor, view_.fogColor.r, view_.fogColor.g, view_.fogColor.b);
  glUniform3f(p->fogParams, view_.fogStart, view_.fogEnd, view_.fog ? 1.0f : 0.0f);
  glUniform2f(p->screen, static_cast<float>(pass_.width), static_cast<float>(pass_.height));
  // A negative determinant means the model matrix mirrors, as a scale of (-1, 1, 1) does, and the
  // winding of its triangles turns round.
  if (p->mirror >= 0) glUniform1f(p->mirror, glm::determinant(Mat3(model)) < 0 ? -1.0f : 1.0f);

  if (p->shadowMatrix >= 0) glUniformMatrix4fv(p->shadowMatrix, 1, GL_FALSE, &view_.shadowViewProj[0][0]);
  // Until the first shadow pass has created the map, the mode is sent as 0. The second parameter
  // is the size of a texel, 1/2048 for a map of 2048; the max avoids a division by zero.
  const bool shadowed = view_.shadowMode != ShadowMode::Off && shadowTex_ != 0;
  glUniform4f(p->shadowParams, shadowed ? static_cast<float>(view_.shadowMode) : 0.0f,
              1.0f / static_cast<float>(std::max(shadowSize_, 1)), 0, 0);
  // Set even when shadows are off. An unset sampler reads unit 0, where a material texture of
  // another sampler type may sit, and GL rejects a draw with two sampler types on one unit.
  if (p->shadowMap >= 0) {
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glUniform1i(p->shadowMap, kShadowUnit);
  }
  glUniform3fv(p->skyLight, 1, &view_.skyLight[0]);
  glUniform1f(p->fogDensity, view_.fogDensity);
  glUniform1i(p->spotCount, view_.spotCount);
  // Sends just the entries in use; those past the count keep their values from earlier draws.
  if (view_.spotCount > 0 && p->spotPos >= 0) {
    glUniform4fv(p->spotPos, view_.spotCount, &view_.spotPosRange[0][0]);
    glUniform4fv(p->spotDir, view_.spotCount, &view_.spotDirCos[0][0]);
    glUniform3fv(p->spotColor, view_.spotCount, &view_.spotColor[0][0]);
  }
  BindMaterial(*p, mat);
  glBindVertexArray(gm->vao);
  glDrawElements(GL_TRIANGLES, gm->subs[subMesh].second, gm->indexType, reinterpret_cast<void*>(gm->subs[subMesh].first));
  glBindVertexArray(0);
}

// ---- sun shadows ----

void GlesDevice::EnsureShadowMap(int size) {
  if (shadowTex_ && shadowSize_ == size) return;
  if (!shadowTex_) glGenTextures(1, &shadowTex_);
  if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // In comparison mode a lookup returns the result of a test, not a depth: a reference of 0.4
  // against a stored 0.5 passes and gives 1.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  const GLenum none = GL_NONE;
  // The framebuffer has no colour attachment, so drawing and reading of colour are turned off.
  // Both settings are stored in the framebuffer and need no repeating.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  shadowSize_ = size;
}

// Call it before BeginPass, not within a colour pass: it replaces the framebuffer, viewport and
// scissor state, and EndShadowPass does not put the last two back. The matrix given here must
// agree with view_.shadowViewProj, which DrawMesh uses for the lookup.
void GlesDevice::BeginShadowPass(const ShadowView& sv) {
  FreeReleased();
  EnsureShadowMap(sv.resolution);
  // Soft shadows filter each tap between four texels; hard ones take the nearest.
  const GLint filter = sv.mode == ShadowMode::Soft ? GL_LINEAR : GL_NEAREST;
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  // A scissor left on would limit the clear to part of the map.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  // Both sides cast (mirrored car parts wind the other way); the offset keeps lit faces off their own depth.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // The first number scales with the slope of the triangle towards the light, the second is a
  // constant step. Larger values push stored depths further away and can detach a shadow from its
  // object.
  glPolygonOffset(2.0f, 4.0f);
  shadowViewProj_ = sv.viewProj;
}

// Draws one submesh into the shadow map with a depth program instead of the material's own. Of the
// material's defines only SOFTBODY is carried over, so all other materials share one program.
void GlesDevice::DrawShadowCaster(const Mesh& mesh, int subMesh, const Material& mat, const Mat4& model) {
  if (subMesh < 0 || subMesh >= mesh.subMeshCount() || mesh.vertices().empty()) return;
  GlMesh* gm = Upload(mesh);
  if (gm->subs[subMesh].second == 0) return;
  const auto& defs = mat.shader()->desc().defines;
  const bool softBody = std::find(defs.begin(), defs.end(), "SOFTBODY") != defs.end();
  static const ShaderDesc kCaster = [] {
    ShaderDesc d;
    d.name = "Hidden/ShadowCaster";
    d.program = "shadow_caster";
    return d;
  }();
  static const ShaderDesc kSoftBodyCaster = [] {
    ShaderDesc d = kCaster;
    d.defines = {"SOFTBODY"};
    return d;
  }();
  GlProgram* p = Program(softBody ? kSoftBodyCaster : kCaster);
  glUseProgram(p->id);
  const Mat4 identity(1.0f);
  glUniformMatrix4fv(p->model, 1, GL_FALSE, &model[0][0]);
  // shadowViewProj_ already combines view and projection, so the view slot gets the identity.
  glUniformMatrix4fv(p->view, 1, GL_FALSE, &identity[0][0]);
  glUniformMatrix4fv(p->proj, 1, GL_FALSE, &shadowViewProj_[0][0]);
  BindMaterial(*p, mat);
  glBindVertexArray(gm->vao);
  glDrawElements(GL_TRIANGLES, gm->subs[subMesh].second, gm->indexType, reinterpret_cast<void*>(gm->subs[subMesh].first));
  glBindVertexArray(0);
}

void GlesDevice::EndShadowPass() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
}

// Draws the commands of the list in order, blended over what is there and without depth. `width`
// and `height` give the pixel area the clip rectangles are cut to.
void GlesDevice::Draw2D(const DrawList2D& list, int width, int height) {
  if (list.empty()) return;
  // Looked up once and kept, so the shader must exist by the first call and outlive the device's
  // use of it.
  static const ShaderDesc* ui = &Shader::Find("UI/Default")->desc();
  GlProgram* p = Program(*ui);
  glUseProgram(p->id);
  glUniform2f(p->screen, static_cast<float>(width), static_cast<float>(height));
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(uiVao_);
  // The array buffer binding is not part of the vertex array, so it is bound again. The index
  // buffer is, which is why uiVao_ must be bound before the index upload below.
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(Vertex2D)), list.vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * 4), list.indices().data(), GL_STREAM_DRAW);
  GLint samplerLoc = -1;
  for (const auto& u : p->uniforms)
    if (u.name == "_MainTex") samplerLoc = u.loc;
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(samplerLoc, 0);
  glEnable(GL_SCISSOR_TEST);
  for (const DrawCmd2D& c : list.commands()) {
    if (c.indexCount == 0) continue;
    // Cut the clip rectangle to the area. With a width of 800, a clip from x = -10 with w = 50
    // becomes 0 to 40. An empty result is skipped, since a negative size is an error in glScissor.
    const float x0 = std::max(c.clip.x, 0.0f), y0 = std::max(c.clip.y, 0.0f);
    const float x1 = std::min(c.clip.x + c.clip.w, static_cast<float>(width));
    const float y1 = std::min(c.clip.y + c.clip.h, static_cast<float>(height));
    if (x1 <= x0 || y1 <= y0) continue;
    glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(x1 - x0 + 0.5f), static_cast<GLsizei>(y1 - y0 + 0.5f));
    GLuint tex = DefaultTexture("white");
    if (c.texture) {
      // Uploads go to unit 0, selected before the loop. A cube texture cannot feed the 2D sampler,
      // so white is used instead.
      GlTexture* gt = Upload(*c.texture);
      if (gt->target == GL_TEXTURE_2D) tex = gt->tex;
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(c.firstIndex) * 4));
  }
  glBindVertexArray(0);
  // Back to the rectangle of the pass, so meshes drawn after the 2D list are not cut to its last
  // clip.
  glScissor(pass_.x, pass_.y, pass_.width, pass_.height);
}

// Copies a 2D render texture into rt.readback, one element per pixel with the bottom row first.
// Cube maps and empty sizes are refused. The screen framebuffer is bound afterwards, so a pass in
// progress must be begun again before more drawing.
bool GlesDevice::ReadPixels(RenderTexture& rt) {
  if (rt.isCube() || rt.width() <= 0 || rt.height() <= 0) return false;
  GlTexture* g = Upload(rt);
  glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
  // Attach the texture again, because the framebuffer may never have been used by a pass.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->tex, 0);
  rt.readback.resize(static_cast<size_t>(rt.width()) * rt.height());
  glReadPixels(0, 0, rt.width(), rt.height(), GL_RGBA, GL_UNSIGNED_BYTE, rt.readback.data());
  glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
  return glGetError() == GL_NO_ERROR;
}

// Returns false and leaves the outputs alone until SetScreenTarget has given a positive size. Four
// bytes per pixel, bottom row first: 800x600 takes 1,920,000 bytes.
bool GlesDevice::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (screenW_ <= 0 || screenH_ <= 0) return false;
  width = screenW_;
  height = screenH_;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

}  // namespace eng
