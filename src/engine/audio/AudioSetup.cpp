/*
 * Plugs the audio types into the engine's registries: a component for scenes, and loaders that
 * turn a resolved file path into a shared clip or mixer. A failed step passes its error text on
 * unchanged. The mixer loader also has a side effect on a running AudioSystem.
 */
#include "engine/audio/AudioSetup.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) { registry.Register<AudioSource>(); }

void RegisterAudioAssets(Assets& assets) {
  assets.RegisterLoader<AudioClip>(
      {".wav", ".ogg"},
      [](Assets&, const std::string&, const std::filesystem::path& file) -> Result<std::shared_ptr<AudioClip>> {
        auto clip = AudioClip::Load(file);
        if (!clip) return Error{clip.error()};
        // Assets hand out shared pointers to mutable types; nothing writes to a clip.
        return std::const_pointer_cast<AudioClip>(*clip);
      });
  assets.RegisterLoader<AudioMixer>(
      {".json"},
      [](Assets&, const std::string&, const std::filesystem::path& file) -> Result<std::shared_ptr<AudioMixer>> {
        auto json = Assets::ParseJsonFile(file);
        if (!json) return Error{json.error()};
        auto mixer = AudioMixer::FromJson(*json, file.string());
        if (!mixer) return Error{mixer.error()};
        // The system and the caller share one mixer object. Assets caches that result, so a later
        // load of the same name returns it without running this hand-over again.
        if (AudioSystem* system = FindSubsystem<AudioSystem>()) {
          system->UseMixer(*mixer);
        }
        return *mixer;
      });
}

}  // namespace engine
