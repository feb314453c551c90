#include "engine/anim/AnimationSetup.h"

#include "engine/anim/AnimationJsonReader.h"
#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry) { registry.Register<Animator>(); }

void RegisterAnimAssets(Assets& assets) {
  assets.RegisterLoader<AnimationClip>(
      {".json"},
      [](Assets&, const std::string& name, const std::filesystem::path& file) -> Result<std::shared_ptr<AnimationClip>> {
        auto json = Assets::ParseJsonFile(file);
        if (!json) return Error{json.error()};
        return AnimationJsonReader::ReadClip(json.value(), name, file.string());
      });
  assets.RegisterLoader<StateMachine>(
      {".json"},
      [](Assets& a, const std::string& name, const std::filesystem::path& file) -> Result<std::shared_ptr<StateMachine>> {
        auto json = Assets::ParseJsonFile(file);
        if (!json) return Error{json.error()};
        const auto clips = [&a](std::string_view clip) -> Result<std::shared_ptr<AnimationClip>> {
          auto loaded = a.Load<AnimationClip>(std::string(clip));
          if (!loaded) return Error{loaded.error()};
          return loaded.value().ptr;
        };
        return AnimationJsonReader::ReadStateMachine(json.value(), name, file.string(), clips);
      });
}

}  // namespace engine
