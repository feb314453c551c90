#pragma once

#include <memory>
#include <string>

#include "engine/render/MeshData.h"

namespace engine {

/// Geometry the renderer can draw. Made anywhere (scene loading builds meshes on its worker); the
/// GPU copy is made on first draw on the render thread, and made again after a new GL context.
class Mesh {
 public:
  explicit Mesh(MeshData data, std::string name = {});
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const MeshData& data() const { return _data; }
  const std::string& name() const { return _name; }
  int triangleCount() const { return static_cast<int>(_data.indices.size() / 3); }

  /// Render thread, context current: binds the vertex array, uploading first when needed.
  void Bind();
  /// Draws the bound mesh (`Bind` first) `instances` times; the renderer's per-instance attributes
  /// (locations 4 and up) must be set on the bound vertex array.
  void Draw(int instances = 1) const;

  /// A coarser version drawn in this one's place while it covers fewer than `belowPixels` pixels
  /// across on screen (far balls and props). The coarse mesh must have the same bounds.
  void SetLowDetail(std::shared_ptr<Mesh> coarse, float belowPixels) {
    _lowDetail = std::move(coarse);
    _lowDetailBelow = belowPixels;
  }
  Mesh* lowDetail() const { return _lowDetail.get(); }
  float lowDetailBelow() const { return _lowDetailBelow; }

  /// Shared unit shapes by name: "box", "sphere", "capsule", "cylinder", "plane", "cone" (the
  /// default sizes of MeshData's builders), the round ones with a coarse version for small sizes on
  /// screen. Null for any other name.
  static std::shared_ptr<Mesh> Primitive(const std::string& name);

 private:
  void Release();
  MeshData _data;
  std::string _name;
  std::shared_ptr<Mesh> _lowDetail;
  float _lowDetailBelow = 0.0f;
  unsigned _vao = 0;
  unsigned _vbo = 0;
  unsigned _ebo = 0;
  unsigned _generation = 0;
};

}  // namespace engine
