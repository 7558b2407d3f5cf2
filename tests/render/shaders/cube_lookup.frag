// Shows the cube map in one direction.
precision mediump float;
uniform samplerCube _Cube;
uniform vec4 _Dir;
out vec4 o_Color;
void main() { o_Color = texture(_Cube, _Dir.xyz); }
