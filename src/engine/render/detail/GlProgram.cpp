/*
 * Builds OpenGL programs from vertex and fragment source and sets their uniforms. `Build` compiles
 * each stage, links the two and ends with either a linked program in `_id` or zero there and the
 * driver's log in the error. The `Set` overloads find their uniform through `Location`, which asks
 * the driver once per name. They write to whichever program is in use, so `Use` has to come first.
 */
#include "engine/render/detail/GlProgram.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Window.h"

namespace engine {

unsigned CompileShader(unsigned type, std::string_view source, std::string& log) {
  const unsigned shader = glCreateShader(type);
  const char* text = source.data();
  // The length is passed because a string_view need not end in a null character.
  const auto length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char buffer[2048] = {};
  glGetShaderInfoLog(shader, sizeof(buffer), nullptr, buffer);
  log = buffer;
  glDeleteShader(shader);
  return 0;
}

namespace {

/// The shader's name, or 0 with the stage and the driver's log in `error`.
unsigned Compile(GLenum type, std::string_view source, std::string& error) {
  const unsigned shader = CompileShader(type, source, error);
  if (shader == 0) error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + error;
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  // A context takes its objects with it when it goes, and GL must not be called without one, so
  // the delete is then skipped.
  if (_id != 0 && GlContext::Alive()) glDeleteProgram(_id);
}

Result<void> GlProgram::Build(std::string_view vertex, std::string_view fragment) {
  std::string error;
  const unsigned vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (vs == 0) return Error{error};
  const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (fs == 0) {
    // The vertex shader already exists here and nothing else would free it.
    glDeleteShader(vs);
    return Error{error};
  }
  _id = glCreateProgram();
  glAttachShader(_id, vs);
  glAttachShader(_id, fs);
  glLinkProgram(_id);
  // Attached shaders are only marked by this; GL frees them when the program itself is deleted, so
  // both link results are covered.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(_id, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return {};
  char log[2048] = {};
  glGetProgramInfoLog(_id, sizeof(log), nullptr, log);
  glDeleteProgram(_id);
  // Zero keeps the destructor from deleting the same name again.
  _id = 0;
  return Error{std::string("link: ") + log};
}

void GlProgram::Use() const { glUseProgram(_id); }

int GlProgram::Location(const char* name) {
  auto it = _locations.find(name);
  if (it != _locations.end()) return it->second;
  // A name that is not an active uniform gives -1, which is cached as well; GL ignores a write to
  // -1, so setting it does nothing.
  const int location = glGetUniformLocation(_id, name);
  _locations.emplace(name, location);
  return location;
}

void GlProgram::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void GlProgram::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void GlProgram::Set(const char* name, glm::vec2 v) { glUniform2fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, glm::vec3 v) { glUniform3fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, glm::vec4 v) { glUniform4fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const glm::mat3& v) {
  // GL_FALSE means no transpose: glm already stores matrices by column, as GL expects.
  glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const glm::mat4& v) {
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace engine
