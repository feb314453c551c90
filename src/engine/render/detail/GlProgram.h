#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Result.h"

namespace engine {

/// Compiles one shader stage (`type` is GL_VERTEX_SHADER or GL_FRAGMENT_SHADER): the shader's
/// name, or 0 with the driver's log in `log`. Context current.
unsigned CompileShader(unsigned type, std::string_view source, std::string& log);

/// A linked vertex + fragment shader with cached uniform locations. Internal to the renderer.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; an error with the driver's log when it refuses.
  Result<void> Build(std::string_view vertex, std::string_view fragment);
  void Use() const;
  int Location(const char* name);

  void Set(const char* name, int v);
  void Set(const char* name, float v);
  void Set(const char* name, glm::vec2 v);
  void Set(const char* name, glm::vec3 v);
  void Set(const char* name, glm::vec4 v);
  void Set(const char* name, const glm::mat3& v);
  void Set(const char* name, const glm::mat4& v);

 private:
  unsigned _id = 0;
  std::unordered_map<std::string, int> _locations;
};

}  // namespace engine
