#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in mat4 iModel;         // per instance: 4 .. 7
layout(location = 8) in mat3 iNormalMatrix;  // per instance: 8 .. 10
uniform mat4 uViewProj;
uniform vec2 uTiling;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(iNormalMatrix * aNormal);
  vUv = vec2(aUv.x, 1.0 - aUv.y) * uTiling;
  gl_Position = uViewProj * world;
}
