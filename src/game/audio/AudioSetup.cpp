/*
 * Registers the audio components and publishes the music's state under the "music" key.
 * RegisterAudioGameComponents fills whichever registry it is given, but adds the state key only
 * when that registry belongs to the running engine.
 */
#include "game/audio/AudioSetup.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "game/audio/AudioManager.h"
#include "game/audio/ButtonsAudioHelper.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SliderLogic.h"
#include "game/audio/SoundButtonLogic.h"

namespace game {

void AddAudioStateKeys(engine::Engine& engine) {
  engine.AddStateKey("music", [] {
    const MusicManager* music = MusicManager::Instance();
    const engine::AudioSource* source = music ? music->audioSource() : nullptr;
    // Null stands for no manager or no source; a source that is merely silent gives an object
    // whose track is null and whose volume is still reported.
    if (!source) return nlohmann::json(nullptr);
    const bool playing = source->isPlaying();
    return nlohmann::json{{"track", playing ? nlohmann::json(source->clip.name) : nlohmann::json(nullptr)},
                          {"volume", source->volume},
                          {"playing", playing}};
  });
}

void RegisterAudioGameComponents(engine::ComponentRegistry& registry) {
  registry.Register<AudioManager>();
  registry.Register<MusicManager>();
  registry.Register<SliderLogic>();
  registry.Register<SoundButtonLogic>();
  registry.Register<ButtonsAudioHelper>();
  engine::Engine* running = engine::Engine::TryGet();
  if (!running || &running->components() != &registry) return;
  AddAudioStateKeys(*running);
}

}  // namespace game
