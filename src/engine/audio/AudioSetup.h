#pragma once

namespace engine {

class Assets;
class ComponentRegistry;

/// Names the sound layer's components in JSON scenes and templates: "AudioSource".
void RegisterAudioComponents(ComponentRegistry& registry);

/// Lets assets name sounds and mixers:
/// - `Asset<AudioClip>`: "sounds/hit1" finds sounds/hit1.wav or sounds/hit1.ogg under the roots.
/// - `Asset<AudioMixer>`: a mixer layout in JSON (see AudioMixer::FromJson). Loading one while an
///   AudioSystem runs makes it the mixer every sound goes through, so the game's settings change
///   what is heard; the asset and the system then share that one mixer.
void RegisterAudioAssets(Assets& assets);

}  // namespace engine
