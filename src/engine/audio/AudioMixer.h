#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Result.h"

namespace engine {

/// A tree of mixer groups, each with a volume in decibels, and named parameters that expose those
/// volumes to the game. Every voice routes to one group; what it hears is its own volume times the
/// gain of its group and of every group above it.
///
/// A fresh mixer holds the game's layout: "Master" at the root with "Sound" and "Music" below it,
/// each volume exposed under its group's name. Volumes live in [−80, +20] dB: −80 dB and below is
/// silence (so a slider at 0, 20·log10(0) = −∞, is silent), 0 dB is unity.
class AudioMixer {
 public:
  using GroupId = int;
  static constexpr float kSilentDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  AudioMixer();
  /// A mixer holding only its root group, named `rootName`, with nothing exposed: the start of a
  /// designer-authored layout.
  explicit AudioMixer(std::string rootName);

  /// A designer-authored layout:
  ///   {"groups": [{"name": "Master"}, {"name": "Sound", "parent": "Master"}, ...],
  ///    "exposed": {"Master": "Master", "Sound": "Sound", ...}}
  /// The first group is the root and the only one without a parent; a parent is named before its
  /// children; `exposed` maps parameter names to group names. Errors name `file` and the JSON path.
  static Result<std::shared_ptr<AudioMixer>> FromJson(const nlohmann::json& json, const std::string& file);

  /// Adds a group below `parent`; names are unique (a repeated name returns the existing group).
  GroupId AddGroup(std::string name, GroupId parent);
  /// Exposes `group`'s volume as `parameter` (replacing an earlier binding of that name).
  void Expose(std::string parameter, GroupId group);

  GroupId master() const { return 0; }
  std::optional<GroupId> FindGroup(std::string_view name) const;
  const std::string& GroupName(GroupId group) const;

  /// Sets an exposed volume, clamped to [−80, +20] dB. Returns false, with a warning, for an
  /// unknown parameter or a NaN (the volume is then unchanged).
  bool SetFloat(std::string_view parameter, float decibels);
  /// The exposed volume as stored (after clamping); nullopt for an unknown parameter.
  std::optional<float> GetFloat(std::string_view parameter) const;
  /// Clears an exposed volume back to 0 dB.
  bool ClearFloat(std::string_view parameter);

  int groupCount() const { return static_cast<int>(_groups.size()); }
  /// Linear gain of `group`, including every group above it. A group this mixer does not have
  /// (a voice routed before the mixer was replaced) hears the root.
  float GroupGain(GroupId group) const;
  /// Changes whenever any volume changes, so the voices know to take their new gains.
  std::uint64_t version() const { return _version; }

  /// 10^(dB/20), and exactly 0 at −80 dB and below (and for NaN).
  static float DecibelsToLinear(float decibels);
  /// 20·log10(v): the mapping of a volume slider onto a mixer level; −∞ for 0.
  static float LinearToDecibels(float linear);

 private:
  struct Group {
    std::string name;
    GroupId parent;
    float decibels = 0.0f;
  };
  struct Parameter {
    std::string name;
    GroupId group;
  };
  const Parameter* FindParameter(std::string_view name) const;

  std::vector<Group> _groups;
  std::vector<Parameter> _parameters;
  std::uint64_t _version = 1;
};

}  // namespace engine
