#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;
uniform vec4 uColor;          // linear
uniform sampler2D uAlbedo;    // sRGB texture, read as linear
uniform float uSmoothness;
uniform vec3 uEmission;       // linear
uniform int uUnlit;
uniform int uReceiveShadows;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;       // towards the light
uniform vec3 uLightColor;     // linear, times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uFogOn;
uniform vec2 uFogRange;
uniform int uShadowOn;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform float uShadowTexel;
uniform float uShadowStrength;
uniform float uNormalOffset;

#include "sky_color.glsl"

float Shadow(vec3 n, float ndl) {
  vec3 p = vWorld + n * uNormalOffset * (1.5 - ndl);
  vec4 ls = uLightViewProj * vec4(p, 1.0);
  vec3 c = ls.xyz / ls.w * 0.5 + 0.5;
  if (c.z >= 1.0 || c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0) return 1.0;
  float sum = 0.0;
  // 16 taps of hardware 2x2 comparisons: a soft 5x5 texel penumbra.
  for (float x = -1.5; x <= 1.5; x += 1.0) {
    for (float y = -1.5; y <= 1.5; y += 1.0) {
      sum += texture(uShadowMap, vec3(c.xy + vec2(x, y) * uShadowTexel, c.z - 0.0004));
    }
  }
  float lit = sum / 16.0;
  // Fade out towards the edge of the shadowed area instead of ending in a line.
  vec2 edge = min(c.xy, 1.0 - c.xy);
  float fade = smoothstep(0.0, 0.08, min(edge.x, edge.y));
  return mix(1.0, lit, fade);
}

// Bright sunlit surfaces roll off towards white instead of clipping flat.
vec3 Shoulder(vec3 x) {
  const float t = 0.72;
  vec3 over = max(x - t, 0.0);
  return min(x, vec3(t)) + (1.0 - t) * (1.0 - exp(-over / (1.0 - t)));
}

void main() {
  vec4 albedo = uColor * texture(uAlbedo, vUv);
  if (uUnlit == 1) {
    fragColor = vec4(pow(albedo.rgb, vec3(1.0 / 2.2)), albedo.a);
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toCamera = uCameraPos - vWorld;
  float distance = length(toCamera);
  vec3 v = toCamera / max(distance, 1e-5);
  float ndl = dot(n, uLightDir);
  // A slightly wrapped diffuse keeps the terminator soft, as toys under a softbox look.
  float diffuse = clamp((ndl + 0.2) / 1.2, 0.0, 1.0);
  diffuse *= diffuse * (3.0 - 2.0 * diffuse) * 0.35 + 0.65 * diffuse;
  float shadow = 1.0;
  if (uShadowOn == 1 && uReceiveShadows == 1) shadow = mix(1.0, Shadow(n, clamp(ndl, 0.0, 1.0)), uShadowStrength);
  shadow = min(shadow, mix(1.0, smoothstep(-0.05, 0.25, ndl), uShadowStrength));
  vec3 h = normalize(uLightDir + v);
  float power = exp2(2.0 + 9.0 * uSmoothness);
  float highlight = pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 25.0 * 0.045 * uSmoothness;
  float hemi = n.y * 0.5 + 0.5;
  vec3 ambient = mix(uAmbientGround, uAmbientSky, hemi);
  float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
  vec3 color = albedo.rgb * (ambient + uLightColor * diffuse * shadow)
             + uLightColor * highlight * shadow
             + uAmbientSky * fresnel * 0.18
             + uEmission;
  color = Shoulder(color);
  // Near surfaces skip the sky colour altogether (most of the picture, on a software rasteriser).
  if (uFogOn == 1 && distance > uFogRange.x) {
    float f = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    f = f * f * (3.0 - 2.0 * f);
    color = mix(color, SkyColor(-v, 0.25), f);
  }
  fragColor = vec4(pow(max(color, vec3(0.0)), vec3(1.0 / 2.2)), albedo.a);
}
