// Six-sided skybox: a unit cube around the camera; the vertex colour's red channel carries the face
// index (0 front, 1 back, 2 left, 3 right, 4 up, 5 down, divided by 5). Drawn at the far plane.
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec2 a_UV;

uniform mat4 u_View;
uniform mat4 u_Proj;

out vec2 v_UV;
flat out int v_Face;

void main() {
  v_UV = a_UV;
  v_Face = int(a_Color.r * 5.0 + 0.5);
  vec4 p = u_Proj * vec4(mat3(u_View) * a_Position, 1.0);
  gl_Position = p.xyww;
}
