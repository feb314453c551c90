#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Result.h"

namespace engine {

/// Reads clips and state machines from their JSON form (written down in assets/anim/README.md).
/// A load reports every error, each naming the file and the JSON path of the offending value, e.g.
/// `assets/anim/heart.json: /transitions/2/to: expected the name of a state, got a text 'Hti'`
/// (one error a line); nothing half-read is returned.
class AnimationJsonReader {
 public:
  /// Finds a clip by asset name for a state ("anim/clips/heart_hit"); its error is reported
  /// under the state's path.
  using ClipResolver = std::function<Result<std::shared_ptr<AnimationClip>>(std::string_view name)>;
  /// What is wrong with a track's "ComponentType.property" (no such type, or no such float of it),
  /// or "" when a clip may drive it. Without one, any such name is taken.
  using PropertyCheck = std::function<std::string(std::string_view componentType, std::string_view property)>;

  /// `name` is the asset name (kept on the clip for log lines), `file` what errors call it.
  static Result<std::shared_ptr<AnimationClip>> ReadClip(const nlohmann::json& json, std::string_view name,
                                                         std::string_view file, const PropertyCheck& properties = {});
  /// States name their clips through `clips`, or carry them inline as clip objects.
  static Result<std::shared_ptr<StateMachine>> ReadStateMachine(const nlohmann::json& json, std::string_view name,
                                                                std::string_view file, const ClipResolver& clips,
                                                                const PropertyCheck& properties = {});
};

}  // namespace engine
