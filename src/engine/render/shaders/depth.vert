#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProj;
layout(location = 4) in mat4 iModel;
void main() { gl_Position = uLightViewProj * iModel * vec4(aPosition, 1.0); }
