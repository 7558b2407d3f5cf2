// Sun shadow lookup for lit surfaces. The position in the map's clip space comes from the vertex
// stage; outside the map (and in its outer tenth, fading) a surface is lit.
uniform highp sampler2DShadow u_ShadowMap;
uniform vec4 u_ShadowParams;  // mode (0 off, 1 hard, 2 soft), texel size

float SunShadow(vec4 shadowPos, float ndl) {
  if (u_ShadowParams.x < 0.5 || ndl <= 0.0) return 1.0;
  vec3 p = shadowPos.xyz / shadowPos.w;
  vec2 edge = abs(p.xy);
  float fade = clamp((1.0 - max(edge.x, edge.y)) * 10.0, 0.0, 1.0);
  if (fade <= 0.0 || p.z > 1.0) return 1.0;
  p = p * 0.5 + 0.5;
  // Steep faces need more bias: the map's texels cover more depth there.
  p.z -= u_ShadowParams.y * (0.5 + 1.5 * (1.0 - ndl));
  float lit;
  if (u_ShadowParams.x < 1.5) {
    lit = texture(u_ShadowMap, p);
  } else {
    // Four filtered taps a texel apart each way: each already blends four texels, so together they
    // cover the same 4 x 4 texels as a 3 x 3 kernel at under half its cost in a software rasteriser.
    vec2 d = vec2(u_ShadowParams.y);
    lit = texture(u_ShadowMap, p + vec3(-d.x, -d.y, 0.0)) + texture(u_ShadowMap, p + vec3(d.x, -d.y, 0.0)) +
          texture(u_ShadowMap, p + vec3(-d.x, d.y, 0.0)) + texture(u_ShadowMap, p + vec3(d.x, d.y, 0.0));
    lit *= 0.25;
  }
  return mix(1.0, lit, fade);
}
