precision highp float;

uniform sampler2D _MainTex;
uniform vec4 _Color;
#ifdef SPECULAR
uniform vec4 _SpecColor;
uniform float _Shininess;
#endif
#ifdef BUMP
uniform sampler2D _BumpMap;
#endif
#ifdef SELFILLUM
uniform float _isSelfIllumination;
#endif
#ifdef REFLECT
uniform samplerCube _Cube;   // none bound: black, no reflection
uniform vec4 _ReflectColor;  // reflection strength per channel, times the texture's gloss (alpha)
#endif

uniform vec3 u_CameraPos;
uniform vec3 u_Ambient;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform vec3 u_SkyLight;  // sky dome colour on an upward face
uniform int u_SpotCount;  // spot lights (headlights, street lamps), up to 8
uniform vec4 u_SpotPosRange[8];
uniform vec4 u_SpotDirCos[8];  // direction the light travels, cosine of the half cone
uniform vec3 u_SpotColor[8];
#include "fog.glsl"
#include "shadow.glsl"
#ifdef SOFTBODY
// The body is drawn with an identity model matrix; a mirrored part says so by culling its front faces.
uniform float _Cull;
#define MIRRORED (abs(_Cull - 1.0) < 0.5)
#else
uniform float u_Mirror;    // -1: the model matrix mirrors, so its front faces wind the other way
#define MIRRORED (u_Mirror < 0.0)
#endif

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in float v_ViewDepth;
in vec4 v_ShadowPos;
#ifdef BUMP
in vec3 v_Tangent;
in vec3 v_Bitangent;
#endif

out vec4 o_Color;

void main() {
  vec4 tex = texture(_MainTex, v_UV);
  vec4 albedo = tex * _Color;
  vec3 n = normalize(v_Normal);
#ifdef BUMP
  vec3 tn = texture(_BumpMap, v_UV).xyz * 2.0 - 1.0;
  n = normalize(tn.x * normalize(v_Tangent) + tn.y * normalize(v_Bitangent) + tn.z * n);
#endif
  // Seen from behind (two-sided drawing), the surface is lit from its other side.
  if (gl_FrontFacing == MIRRORED) n = -n;
  float ndl = max(dot(n, u_SunDir), 0.0);
  float sunLit = SunShadow(v_ShadowPos, ndl);
  // Hemisphere sky light: full from straight above, half at the horizon, none from below.
  vec3 sky = u_SkyLight * (0.5 + 0.5 * n.y);
  vec3 spots = vec3(0.0);
  for (int i = 0; i < 8; ++i) {
    if (i >= u_SpotCount) break;
    vec3 toLight = u_SpotPosRange[i].xyz - v_WorldPos;
    float dist = length(toLight);
    vec3 l = toLight / max(dist, 1e-4);
    float cone = smoothstep(u_SpotDirCos[i].w, mix(u_SpotDirCos[i].w, 1.0, 0.3), dot(-l, u_SpotDirCos[i].xyz));
    float reach = clamp(1.0 - dist / u_SpotPosRange[i].w, 0.0, 1.0);
    spots += u_SpotColor[i] * max(dot(n, l), 0.0) * cone * reach * reach;
  }
  vec3 col = albedo.rgb * (u_Ambient + sky + u_SunColor * ndl * sunLit + spots);
  vec3 v = normalize(u_CameraPos - v_WorldPos);
#ifdef SPECULAR
  vec3 h = normalize(u_SunDir + v);
  float specular = pow(max(dot(n, h), 0.0), max(_Shininess, 0.03) * 128.0) * tex.a;
  col += u_SunColor * _SpecColor.rgb * specular * step(0.0, ndl) * sunLit;
#endif
#ifdef REFLECT
  col += texture(_Cube, reflect(-v, n)).rgb * _ReflectColor.rgb * tex.a;
#endif
#ifdef SELFILLUM
  col = mix(col, albedo.rgb, clamp(_isSelfIllumination, 0.0, 1.0));
#endif
  col = ApplyFog(col, v_ViewDepth);
  o_Color = vec4(col, albedo.a);
}
