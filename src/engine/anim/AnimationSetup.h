#pragma once

namespace engine {

class Assets;
class ComponentRegistry;

/// Makes "Animator" a component type that scenes and templates can name.
void RegisterAnimComponents(ComponentRegistry& registry);

/// Lets the asset cache load clips (AnimationClip) and state machines (StateMachine) from JSON
/// files under the asset roots, e.g. "anim/heart" from assets/anim/heart.json. A state machine
/// names its clips as assets too ("anim/clips/heart_hit"). A track's "Type.property" must name a
/// type of `registry` and a float its Reflect lists as animated, or the clip does not load;
/// `registry` is asked when a clip loads, so it may be filled after this call.
void RegisterAnimAssets(Assets& assets, const ComponentRegistry& registry);

}  // namespace engine
