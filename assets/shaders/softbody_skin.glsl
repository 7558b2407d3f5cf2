// Car body skinning: every vertex of a bound body mesh is rebuilt in world space from three frame
// vertices that the solver publishes each frame in _globalVerticesTexture (RGBA32F, vertex i at column
// i / size, row i % size). The mesh's channels carry the binding, not geometry:
//   position  global ids of the three corners (floats)
//   normal    (a, b, d) of the vertex
//   tangent   (a, b, d) of the point one unit along the vertex normal, and the tangent's w
//   colour    (a, b, d) of the point one unit along the vertex tangent
// A point (a, b, d) is P1 + a (P2 - P1) + b (P3 - P1) - d u, with u the corners' unit normal. The
// arithmetic is the one the CPU rebuild uses (zero normal below a length of 0.00001, a corner id outside
// the texture gives a zero vertex), so both draw the same body.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Tangent;
layout(location = 3) in vec4 a_Color;

uniform highp sampler2D _globalVerticesTexture;
uniform int _globalVerticesTextureSize;

vec3 SoftBodyUnit(vec3 v) {
  float len = length(v);
  return len > 0.00001 ? v / len : vec3(0.0);
}

vec3 SoftBodyPoint(vec3 p1, vec3 p2, vec3 p3, vec3 abd) {
  vec3 e1 = p2 - p1;
  vec3 e2 = p3 - p1;
  vec3 u = SoftBodyUnit(cross(e1, e2));
  return p1 + e1 * abd.x + e2 * abd.y - u * abd.z;
}

bool SoftBodyCorner(float id, int size, out vec3 p) {
  int i = int(floor(id + 0.5));
  p = vec3(0.0);
  if (i < 0 || i >= size * size) return false;
  p = texelFetch(_globalVerticesTexture, ivec2(i / size, i - (i / size) * size), 0).xyz;
  return true;
}

// World position, unit normal and unit tangent (w: handedness) of this vertex.
void SoftBodySkin(out vec3 position, out vec3 normal, out vec4 tangent) {
  int size = _globalVerticesTextureSize > 0 ? _globalVerticesTextureSize : textureSize(_globalVerticesTexture, 0).x;
  vec3 p1, p2, p3;
  position = vec3(0.0);
  normal = vec3(0.0);
  tangent = vec4(0.0);
  if (!SoftBodyCorner(a_Position.x, size, p1) || !SoftBodyCorner(a_Position.y, size, p2) ||
      !SoftBodyCorner(a_Position.z, size, p3))
    return;
  position = SoftBodyPoint(p1, p2, p3, a_Normal);
  normal = SoftBodyUnit(SoftBodyPoint(p1, p2, p3, a_Tangent.xyz) - position);
  tangent = vec4(SoftBodyUnit(SoftBodyPoint(p1, p2, p3, a_Color.xyz) - position), a_Tangent.w);
}
