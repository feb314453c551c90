#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProj;

#include "sky_color.glsl"

void main() {
  vec4 a = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c = SkyColor(dir, uSunDisc);
  fragColor = vec4(pow(c, vec3(1.0 / 2.2)), 1.0);
}
