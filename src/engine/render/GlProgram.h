#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// A linked vertex + fragment shader with cached uniform locations. Internal to the renderer.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false with the driver's log in `error`.
  bool Build(std::string_view vertex, std::string_view fragment, std::string* error);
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
