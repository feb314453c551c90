/*
 * Keeps geometry in memory and mirrors it in GL buffers on demand. Bind uploads on first use and
 * again when the context generation has changed, which works because the CPU copy is never
 * dropped; Draw relies on the vertex array Bind left bound. Primitive hands out shared built-in
 * shapes from a cache.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <mutex>

#include <epoxy/gl.h>

#include "engine/render/Window.h"

namespace engine {

Mesh::Mesh(MeshData data, std::string name) : _data(std::move(data)), _name(std::move(name)) {}

Mesh::~Mesh() { Release(); }

void Mesh::Release() {
  // Names are deleted only in the context generation that made them, since in a later one the same
  // numbers may belong to other objects.
  if (_vao != 0 && GlContext::Alive() && _generation == GlContext::Generation()) {
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ebo);
  }
  _vao = _vbo = _ebo = 0;
}

void Mesh::Bind() {
  if (_vao != 0 && _generation == GlContext::Generation()) {
    glBindVertexArray(_vao);
    return;
  }
  _vao = _vbo = _ebo = 0;  // names of a dead context are not ours to delete
  _generation = GlContext::Generation();
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ebo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_data.vertices.size() * sizeof(Vertex)), _data.vertices.data(),
               GL_STATIC_DRAW);
  // The vertex array records this binding, so it has to be bound first; later draws then find the
  // indices through the array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_data.indices.size() * sizeof(std::uint32_t)),
               _data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Each pointer call also captures the buffer bound to GL_ARRAY_BUFFER, so _vbo has to be bound
  // by now.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
}

void Mesh::Draw(int instances) const {
  const auto count = static_cast<GLsizei>(_data.indices.size());
  glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, std::max(instances, 1));
}

std::shared_ptr<Mesh> Mesh::Primitive(const std::string& name) {
  // The lock covers building as well as lookup, so two threads asking for the same name get the
  // same mesh. The cache holds a reference to each shape, which keeps it alive when no one else
  // uses it.
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<Mesh>> cache;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  MeshData data;
  std::shared_ptr<Mesh> coarse;
  if (name == "box") {
    data = MeshData::Box();
  } else if (name == "sphere") {
    data = MeshData::Sphere();
    coarse = std::make_shared<Mesh>(MeshData::Sphere(0.5f, 14, 8), "sphere (coarse)");
  } else if (name == "capsule") {
    data = MeshData::Capsule();
    coarse = std::make_shared<Mesh>(MeshData::Capsule(0.5f, 2.0f, 12, 4), "capsule (coarse)");
  } else if (name == "cylinder") {
    data = MeshData::Cylinder();
    coarse = std::make_shared<Mesh>(MeshData::Cylinder(0.5f, 2.0f, 14), "cylinder (coarse)");
  } else if (name == "plane") {
    data = MeshData::Plane();
  } else if (name == "cone") {
    data = MeshData::Cone();
  } else {
    // Unknown names return before the cache is touched and leave no entry behind.
    return nullptr;
  }
  auto mesh = std::make_shared<Mesh>(std::move(data), name);
  // Below about 60 pixels across the facets of the coarse shape are too small to see.
  if (coarse) mesh->SetLowDetail(std::move(coarse), 60.0f);
  cache.emplace(name, mesh);
  return mesh;
}

}  // namespace engine
