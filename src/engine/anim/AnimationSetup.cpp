/*
 * Registers the animator component and the two JSON asset loaders, and supplies the check that
 * ties a clip's tracks to floats that components really offer. Both loaders parse the file, pass a
 * parse error on, and otherwise hand the JSON to the reader together with that check. The state
 * machine loader also gives the reader a resolver, which goes back to the assets for the clips
 * that states name.
 */
#include "engine/anim/AnimationSetup.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationJsonReader.h"
#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace engine {
namespace {

// A default instance of the type says which floats its Reflect offers to clips.
std::string CheckAnimatedProperty(const ComponentRegistry& registry, std::string_view type, std::string_view property) {
  const std::unique_ptr<Component> instance = registry.Create(type);
  if (!instance) return "no component type named '" + std::string(type) + "'";
  Fields f;
  instance->Reflect(f);
  if (f.FindAnimated(property)) return {};
  const std::vector<std::string> names = f.AnimatedNames();
  std::string offered;
  // The first name gets only an opening quote and later ones a comma before it, so speed and scale
  // come out as 'speed', 'scale'.
  for (const std::string& name : names) offered += (offered.empty() ? "'" : ", '") + name + "'";
  return std::string(type) + " has no property '" + std::string(property) + "' that a clip can drive (" +
         (names.empty() ? "it has none" : "it has " + offered) + ")";
}

}  // namespace

void RegisterAnimComponents(ComponentRegistry& registry) { registry.Register<Animator>(); }

void RegisterAnimAssets(Assets& assets, const ComponentRegistry& registry) {
  // Holds the registry by address and is copied into both loaders, so the registry must outlive
  // every later load.
  const AnimationJsonReader::PropertyCheck properties = [reg = &registry](std::string_view type,
                                                                          std::string_view property) {
    return CheckAnimatedProperty(*reg, type, property);
  };
  assets.RegisterLoader<AnimationClip>(
      {".json"},
      [properties](Assets&, const std::string& name,
                   const std::filesystem::path& file) -> Result<std::shared_ptr<AnimationClip>> {
        auto json = Assets::ParseJsonFile(file);
        if (!json) return Error{json.error()};
        return AnimationJsonReader::ReadClip(json.value(), name, file.string(), properties);
      });
  assets.RegisterLoader<StateMachine>(
      {".json"},
      [properties](Assets& a, const std::string& name,
                   const std::filesystem::path& file) -> Result<std::shared_ptr<StateMachine>> {
        auto json = Assets::ParseJsonFile(file);
        if (!json) return Error{json.error()};
        // A named clip goes through the clip loader registered above, so its tracks get the same
        // property check as a clip loaded directly.
        const auto clips = [&a](std::string_view clip) -> Result<std::shared_ptr<AnimationClip>> {
          auto loaded = a.Load<AnimationClip>(std::string(clip));
          if (!loaded) return Error{loaded.error()};
          return loaded.value().ptr;
        };
        return AnimationJsonReader::ReadStateMachine(json.value(), name, file.string(), clips, properties);
      });
}

}  // namespace engine
