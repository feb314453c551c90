/*
 * Makes sprites from pictures, either placed on a shared atlas page or holding a texture of their
 * own. The registered loader reads the image, takes an optional border from a JSON file beside it
 * and passes both to FromPicture, which tries the atlas first. texture() hides which of the two a
 * sprite uses.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"
#include "engine/render/Texture.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, glm::vec4 border) : _texture(std::move(texture)), _border(border) {
  // Reads _texture because the parameter has already been moved from. A null texture leaves the
  // size at its default.
  if (_texture) _size = {_texture->width(), _texture->height()};
}

Sprite::Sprite(SpriteAtlas::Placement placement, glm::ivec2 size, glm::vec4 border)
    : _page(std::move(placement.page)), _uv(placement.uv), _size(size), _border(border) {}

std::shared_ptr<Sprite> Sprite::FromPicture(int width, int height, std::vector<std::uint8_t> rgba, glm::vec4 border,
                                            SpriteAtlas* atlas) {
  // Done before the choice below, so atlas and separate textures receive the same prepared pixels.
  SpriteAtlas::PrepareForSampling(rgba);
  if (atlas) {
    if (auto placed = atlas->Add(width, height, rgba)) {
      return std::make_shared<Sprite>(std::move(*placed), glm::ivec2(width, height), border);
    }
  }
  // Reached without an atlas or when Add placed nothing. The pixels are moved only here, since the
  // attempt above still needed them.
  return std::make_shared<Sprite>(std::make_shared<Texture>(width, height, std::move(rgba)), border);
}

Texture* Sprite::texture() const { return _page ? _page->texture() : _texture.get(); }

namespace {

/// The picture's sidecar: {"border": [left, bottom, right, top]} in pixels, for sliced drawing.
Result<glm::vec4> ReadSidecar(const nlohmann::json& json, const std::string& file) {
  // Problems are gathered in the context and turned into one error at the end, so a partly read
  // border is never returned.
  ReadContext ctx(file, nullptr);
  float border[4] = {0, 0, 0, 0};
  if (!json.is_object()) {
    ctx.Expected("an object {\"border\": [left, bottom, right, top]}", json);
  } else {
    if (const auto it = json.find("border"); it == json.end()) {
      ctx.Fail("missing setting 'border'");
    } else {
      ReadContext::At at(ctx, "border");
      detail::ReadFloats(*it, border, 4, ctx);
    }
  }
  if (!ctx.ok()) return Error{ctx.ErrorText()};
  return glm::vec4(border[0], border[1], border[2], border[3]);
}

}  // namespace

void Sprite::RegisterLoader(Assets& assets) {
  // The atlas lives as long as the loader; sprites keep their pages alive themselves.
  auto atlas = std::make_shared<SpriteAtlas>();
  assets.RegisterLoader<Sprite>(
      {".png", ".jpg", ".tga", ".bmp"},
      [atlas](Assets& a, const std::string& name,
              const std::filesystem::path& file) -> Result<std::shared_ptr<Sprite>> {
        Result<std::shared_ptr<Texture>> loaded = Texture::Load(file);
        if (!loaded) return Error{file.string() + ": " + loaded.error()};
        const std::shared_ptr<Texture>& texture = loaded.value();
        glm::vec4 border(0.0f);
        // The sidecar is optional: for "panel" it is "panel.sprite.json", and without it the
        // border stays zero. One that exists but cannot be read fails the whole load, so the
        // mistake is reported instead of the picture appearing with no border.
        if (a.Resolve(name + ".sprite", {".json"})) {
          Result<nlohmann::json> json = a.ReadJson(name + ".sprite");
          if (!json) return Error{json.error()};
          if (Result<glm::vec4> read = ReadSidecar(json.value(), name + ".sprite.json"); read) {
            border = read.value();
          } else {
            return Error{read.error()};
          }
        }
        // The loaded texture only supplies its size and pixels; the sprite gets an atlas place or
        // a new texture.
        return FromPicture(texture->width(), texture->height(), texture->pixels(), border, atlas.get());
      });
}

}  // namespace engine
