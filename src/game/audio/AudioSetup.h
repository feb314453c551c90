#pragma once

namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace game {

/// Names the audio layer's component types in JSON (AudioManager, MusicManager, SliderLogic,
/// SoundButtonLogic, ButtonsAudioHelper). When `registry` belongs to the running engine, also adds
/// the state-file key "music" (AddAudioStateKeys).
void RegisterAudioGameComponents(engine::ComponentRegistry& registry);
/// The state-file key "music": {"track": the playing track's asset name or null, "volume": the
/// music source's volume, "playing"}; null while no music manager exists.
void AddAudioStateKeys(engine::Engine& engine);

}  // namespace game
