/*
 * Draws a UiDrawList with OpenGL over the currently bound framebuffer. Draw has Ensure build the
 * program, buffers and vertex array on first use, or again after the context was replaced, then
 * brings glyph textures and geometry up to date by comparing revisions, and issues one indexed
 * draw per non-empty command. The GL names live in Gpu together with the context generation they
 * belong to, which decides whether they may be used or deleted.
 */
#include "engine/ui/draw/UiRenderer.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/render/detail/GlProgram.h"
#include "engine/ui/draw/UiDrawList.h"
#include "engine/ui/draw/shaders/Shaders.h"
#include "engine/ui/text/GlyphAtlas.h"

namespace engine {

struct UiRenderer::Gpu {
  unsigned generation = 0;
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
  GLint target = -1;
  std::vector<GLuint> pages;
  std::vector<std::uint32_t> pageRevisions;
  std::uint32_t atlasGeneration = ~0u;
  std::uint64_t uploadedRevision = 0;  // the list revision the buffers hold; 0 = none
};

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() { Release(); }

void UiRenderer::Release() {
  if (!_gpu) return;
  // Names are deleted only while their own context lives; in a newer one the same numbers could
  // belong to other objects.
  if (GlContext::Alive() && _gpu->generation == GlContext::Generation()) {
    if (!_gpu->pages.empty()) glDeleteTextures(static_cast<GLsizei>(_gpu->pages.size()), _gpu->pages.data());
    glDeleteBuffers(1, &_gpu->vbo);
    glDeleteBuffers(1, &_gpu->ibo);
    glDeleteVertexArrays(1, &_gpu->vao);
    glDeleteProgram(_gpu->program);
  }
  _gpu.reset();
}

bool UiRenderer::Ensure() {
  if (_gpu && _gpu->generation == GlContext::Generation()) return true;
  // A compile or link failure is remembered, so a broken shader is logged once and not retried on
  // every frame.
  if (_failed) return false;
  _gpu.reset();  // names from an older context are dead; nothing to delete
  auto gpu = std::make_unique<Gpu>();
  gpu->generation = GlContext::Generation();
  std::string log;
  // Interface pictures are stored pre-encoded (see SpriteAtlas), so the sRGB texture's decoding
  // hands back the picture's own values and the fragment shader converts nothing.
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, shaders::kUiVert, log);
  const GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, shaders::kUiFrag, log) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    Log::Error("Interface shader failed to compile: " + log);
    _failed = true;
    return false;
  }
  gpu->program = glCreateProgram();
  glAttachShader(gpu->program, vs);
  glAttachShader(gpu->program, fs);
  glLinkProgram(gpu->program);
  // Deleting attached shaders only flags them; they go with the program, so Gpu need not keep
  // their names.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(gpu->program, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(gpu->program);
    Log::Error("Interface shader failed to link");
    _failed = true;
    return false;
  }
  glUseProgram(gpu->program);
  glUniform1i(glGetUniformLocation(gpu->program, "uPicture"), 0);
  glUniform1i(glGetUniformLocation(gpu->program, "uGlyphs"), 1);
  gpu->target = glGetUniformLocation(gpu->program, "uTarget");

  glGenVertexArrays(1, &gpu->vao);
  glGenBuffers(1, &gpu->vbo);
  glGenBuffers(1, &gpu->ibo);
  glBindVertexArray(gpu->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
  // The vertex array records this index buffer binding and the attribute layout, so it must be
  // bound first, and Draw then needs to bind just the vertex array before drawing.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalised, so bytes 0..255 reach the shader as 0..1. On a little-endian machine red comes
  // first in memory, matching PackColour.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, colour)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, mode)));
  glBindVertexArray(0);
  // Handed over only once complete, so a failure above leaves _gpu empty.
  _gpu = std::move(gpu);
  return true;
}

int UiRenderer::Draw(const UiDrawList& list, GlyphAtlas& atlas, glm::ivec2 targetSize) {
  if (list.commands().empty() || targetSize.x <= 0 || targetSize.y <= 0 || !Ensure()) return 0;
  Gpu& gpu = *_gpu;

  // Glyph pages: upload the ones that changed since the last frame.
  const auto& pages = atlas.pages();
  // After a change of atlas generation the noted revisions no longer count; set to 0, they make
  // pages with any other revision upload again.
  if (gpu.atlasGeneration != atlas.generation()) {
    gpu.atlasGeneration = atlas.generation();
    std::fill(gpu.pageRevisions.begin(), gpu.pageRevisions.end(), 0u);
  }
  while (gpu.pages.size() < pages.size()) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu.pages.push_back(tex);
    gpu.pageRevisions.push_back(0);
  }
  // Rows of one-byte pixels are tightly packed, whereas GL by default expects each row to start on
  // a multiple of four bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (gpu.pageRevisions[i] == pages[i].revision) continue;
    glBindTexture(GL_TEXTURE_2D, gpu.pages[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kPageSize, GlyphAtlas::kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pages[i].pixels.data());
    gpu.pageRevisions[i] = pages[i].revision;
  }

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up in the target: 0.5 over 0.5 gives 0.5 + 0.5
  // * 0.5 = 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, targetSize.x, targetSize.y);
  glUseProgram(gpu.program);
  glUniform2f(gpu.target, static_cast<float>(targetSize.x), static_cast<float>(targetSize.y));
  glBindVertexArray(gpu.vao);
  // A still interface keeps its geometry (UiSystem::BuildDrawList), so the buffers already hold it.
  if (gpu.uploadedRevision != list.revision()) {
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
                 list.vertices().data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t)),
                 list.indices().data(), GL_DYNAMIC_DRAW);
    gpu.uploadedRevision = list.revision();
  }

  int calls = 0;
  bool scissor = false;
  for (const UiDrawCommand& cmd : list.commands()) {
    if (cmd.indexCount == 0) continue;
    if (cmd.texture) {
      cmd.texture->Bind(0);
    }
    if (cmd.glyphPage >= 0 && static_cast<std::size_t>(cmd.glyphPage) < gpu.pages.size()) {
      // Unit 1 is where uGlyphs reads; unit 0 is made active again so that later binds do not
      // replace the glyph page.
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, gpu.pages[static_cast<std::size_t>(cmd.glyphPage)]);
      glActiveTexture(GL_TEXTURE0);
    }
    if (cmd.clip) {
      if (!scissor) glEnable(GL_SCISSOR_TEST), scissor = true;
      const glm::ivec4 c = *cmd.clip;  // from the top-left; GL counts from the bottom
      // With a target height of 720, a clip at y 10 with height 50 starts 720 - 60 = 660 from the
      // bottom. Negative sizes become 0, as glScissor rejects them.
      glScissor(c.x, targetSize.y - (c.y + c.w), std::max(0, c.z), std::max(0, c.w));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST), scissor = false;
    }
    // With an index buffer bound, the pointer argument is a byte offset: firstIndex 6 becomes 24.
    glDrawElements(GL_TRIANGLES, cmd.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.firstIndex) * sizeof(std::uint32_t)));
    ++calls;
  }
  // Left on, the scissor would also cut whatever is drawn or cleared next.
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  return calls;
}

}  // namespace engine
