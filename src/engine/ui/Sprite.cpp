#include "engine/ui/Sprite.h"

#include "engine/core/Assets.h"
#include "engine/render/Texture.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, glm::vec4 border) : _texture(std::move(texture)), _border(border) {
  if (_texture) _size = {_texture->width(), _texture->height()};
}

Sprite::Sprite(SpriteAtlas::Placement placement, glm::ivec2 size, glm::vec4 border)
    : _page(std::move(placement.page)), _uv(placement.uv), _size(size), _border(border) {}

std::shared_ptr<Sprite> Sprite::FromPicture(int width, int height, std::vector<std::uint8_t> rgba, glm::vec4 border,
                                            SpriteAtlas* atlas) {
  SpriteAtlas::PrepareForSampling(rgba);
  if (atlas) {
    if (auto placed = atlas->Add(width, height, rgba)) {
      return std::make_shared<Sprite>(std::move(*placed), glm::ivec2(width, height), border);
    }
  }
  return std::make_shared<Sprite>(std::make_shared<Texture>(width, height, std::move(rgba)), border);
}

Texture* Sprite::texture() const { return _page ? _page->texture() : _texture.get(); }

void Sprite::RegisterLoader(Assets& assets) {
  // The atlas lives as long as the loader; sprites keep their pages alive themselves.
  auto atlas = std::make_shared<SpriteAtlas>();
  assets.RegisterLoader<Sprite>(
      {".png", ".jpg", ".tga", ".bmp"},
      [atlas](Assets& a, const std::string& name, const std::filesystem::path& file) -> Result<std::shared_ptr<Sprite>> {
        std::string why;
        std::shared_ptr<Texture> texture = Texture::Load(file, &why);
        if (!texture) return Error{file.string() + ": " + why};
        glm::vec4 border(0.0f);
        if (a.Resolve(name + ".sprite", {".json"})) {
          Result<nlohmann::json> json = a.ReadJson(name + ".sprite");
          if (!json) return Error{json.error()};
          const nlohmann::json& b = json.value().value("border", nlohmann::json::array());
          if (!b.is_array() || b.size() != 4) return Error{name + ".sprite.json: /border: expected four numbers"};
          for (int i = 0; i < 4; ++i) {
            if (!b[static_cast<std::size_t>(i)].is_number()) {
              return Error{name + ".sprite.json: /border/" + std::to_string(i) + ": expected a number"};
            }
            border[i] = b[static_cast<std::size_t>(i)].get<float>();
          }
        }
        return FromPicture(texture->width(), texture->height(), texture->pixels(), border, atlas.get());
      });
}

}  // namespace engine
