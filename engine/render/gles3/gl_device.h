// The GL ES 3.0 render device. Needs a current GL ES 3.0 context (an SDL window or an EGL
// surfaceless context) for its whole life. Resources upload lazily on first draw and again when their
// version changes; programs compile on first use from NAME.vert / NAME.frag found in the shader
// directories, with "#version 300 es" and the variant's defines prepended; a source line
// `#include "NAME"` pulls in the shared chunk NAME from the same directories. A program that fails to
// compile is reported once and drawn in magenta.
//
// Fixed attribute locations: 0 position, 1 normal, 2 tangent, 3 colour, 4 uv. Built-in uniforms:
// u_Model, u_View, u_Proj, u_NormalMatrix, u_CameraPos, u_Ambient, u_SunDir, u_SunColor, u_FogColor,
// u_FogParams (start, end, on), u_FogDensity (exponential fog when above 0), u_ScreenSize, u_Mirror (-1
// when the model matrix mirrors, else 1), u_SkyLight (sky dome colour), u_ShadowMatrix (world to the
// sun shadow map's clip space), u_ShadowParams (mode 0 off / 1 hard / 2 soft, texel size), u_ShadowMap
// (sampler2DShadow). Shadow casters draw with the "shadow_caster" program (SOFTBODY for car bodies).
// Every other active uniform is a material property of the same name (material, then global, then the shader's default); "NAME_ST" defaults to (1, 1, 0, 0).
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/device.h"
#include "engine/render/shader.h"

namespace eng {

class Texture;

// True on the current context's software rasteriser (Mesa's llvmpipe or softpipe): every sample and
// every texture tap is CPU work there, so multisampling and anisotropic filtering stay off.
bool IsSoftwareRasterizer();

class GlesDevice : public RenderDevice {
 public:
  GlesDevice();
  ~GlesDevice() override;
  GlesDevice(const GlesDevice&) = delete;

  bool isNull() const override { return false; }
  // Resources may die on any thread (loaders drop temporary textures); their GL objects are freed on
  // the GL thread at the start of the next pass.
  void ReleaseTexture(uint64_t id) override;
  void ReleaseMesh(uint64_t id) override;
  void BeginPass(const RenderPass& pass) override;
  void SetView(const ViewState& v) override { view_ = v; }
  void DrawMesh(const Mesh& mesh, int subMesh, const Material& material, const Mat4& model) override;
  void Draw2D(const DrawList2D& list, int width, int height) override;
  void EndPass() override;
  void BeginShadowPass(const ShadowView& sv) override;
  void DrawShadowCaster(const Mesh& mesh, int subMesh, const Material& material, const Mat4& model) override;
  void EndShadowPass() override;
  bool ReadPixels(RenderTexture& rt) override;

  // Directories searched in order for program sources.
  void AddShaderDirectory(const std::string& dir) { shaderDirs_.push_back(dir); }
  // The framebuffer passes without a target draw into (0: the context's default one).
  void SetScreenTarget(GLuint fbo, int width, int height);
  // Pixels of the screen target, bottom row first, 4 bytes each.
  bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height);
  // Programs that failed to build, for tests and the log.
  const std::vector<std::string>& programErrors() const { return programErrors_; }
  std::string renderer() const;

 private:
  struct GlTexture;
  struct GlMesh;
  struct GlProgram;
  GlTexture* Upload(const Texture& t);
  GlMesh* Upload(const Mesh& m);
  GlProgram* Program(const ShaderDesc& d);
  GlProgram* Build(const std::string& name, const std::string& vert, const std::string& frag,
                   const std::vector<std::string>& defines);
  bool LoadSource(const std::string& file, std::string& out, std::string& error) const;
  bool ReadSourceFile(const std::string& file, std::string& out) const;
  bool Expand(const std::string& file, std::string& out, std::vector<std::string>& included,
              std::string& error) const;
  GLuint DefaultTexture(const std::string& name);
  void ApplyState(const ShaderDesc& d, const Material& m);
  void BindMaterial(const GlProgram& p, const Material& m);
  void EnsureShadowMap(int size);
  void FreeReleased();

  std::unordered_map<uint64_t, std::unique_ptr<GlTexture>> textures_;
  std::unordered_map<uint64_t, std::unique_ptr<GlMesh>> meshes_;
  std::unordered_map<std::string, std::unique_ptr<GlProgram>> programs_;
  std::unordered_map<std::string, GLuint> defaults_;
  std::mutex releaseMutex_;
  std::vector<uint64_t> releasedTextures_, releasedMeshes_;
  std::vector<std::string> shaderDirs_;
  std::vector<std::string> programErrors_;
  std::unique_ptr<GlProgram> errorProgram_;
  ViewState view_;
  RenderPass pass_;
  GLuint screenFbo_ = 0;
  int screenW_ = 0, screenH_ = 0;
  GLuint shadowTex_ = 0, shadowFbo_ = 0;  // sun depth map (compare mode), its framebuffer
  int shadowSize_ = 0;
  Mat4 shadowViewProj_{1.0f};
  GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
};

}  // namespace eng
