#include "engine/ui/Sprite.h"

#include "engine/core/Assets.h"
#include "engine/render/Texture.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, glm::vec4 border) : _texture(std::move(texture)), _border(border) {}

glm::ivec2 Sprite::size() const { return _texture ? glm::ivec2(_texture->width(), _texture->height()) : glm::ivec2(0); }

void Sprite::RegisterLoader(Assets& assets) {
  assets.RegisterLoader<Sprite>(
      {".png", ".jpg", ".tga", ".bmp"},
      [](Assets& a, const std::string& name, const std::filesystem::path& file) -> Result<std::shared_ptr<Sprite>> {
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
        return std::make_shared<Sprite>(std::move(texture), border);
      });
}

}  // namespace engine
