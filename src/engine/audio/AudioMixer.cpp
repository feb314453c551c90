#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

AudioMixer::AudioMixer() {
  _groups.push_back({"Master", -1});
  const GroupId sound = AddGroup("Sound", master());
  const GroupId music = AddGroup("Music", master());
  Expose("Master", master());
  Expose("Sound", sound);
  Expose("Music", music);
}

AudioMixer::GroupId AudioMixer::AddGroup(std::string name, GroupId parent) {
  assert(parent >= 0 && parent < static_cast<GroupId>(_groups.size()) &&
         "AudioMixer::AddGroup: the parent must be a group of this mixer");
  if (auto existing = FindGroup(name)) return *existing;
  _groups.push_back({std::move(name), parent});
  return static_cast<GroupId>(_groups.size() - 1);
}

void AudioMixer::Expose(std::string parameter, GroupId group) {
  assert(group >= 0 && group < static_cast<GroupId>(_groups.size()) &&
         "AudioMixer::Expose: the group must belong to this mixer");
  for (Parameter& p : _parameters) {
    if (p.name == parameter) {
      p.group = group;
      return;
    }
  }
  _parameters.push_back({std::move(parameter), group});
}

std::optional<AudioMixer::GroupId> AudioMixer::FindGroup(std::string_view name) const {
  for (std::size_t i = 0; i < _groups.size(); ++i) {
    if (_groups[i].name == name) return static_cast<GroupId>(i);
  }
  return std::nullopt;
}

const std::string& AudioMixer::GroupName(GroupId group) const {
  return _groups.at(static_cast<std::size_t>(group)).name;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
  for (const Parameter& p : _parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  const Parameter* p = FindParameter(parameter);
  if (!p) {
    Log::Warning("Audio mixer has no exposed parameter " + std::string(parameter));
    return false;
  }
  if (std::isnan(decibels)) {
    Log::Warning("Audio mixer ignores NaN for " + std::string(parameter));
    return false;
  }
  _groups[static_cast<std::size_t>(p->group)].decibels = std::clamp(decibels, kSilentDb, kMaxDb);
  ++_version;
  return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
  const Parameter* p = FindParameter(parameter);
  if (!p) return std::nullopt;
  return _groups[static_cast<std::size_t>(p->group)].decibels;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  return FindParameter(parameter) && SetFloat(parameter, 0.0f);
}

float AudioMixer::GroupGain(GroupId group) const {
  float gain = 1.0f;
  for (GroupId g = group; g >= 0; g = _groups[static_cast<std::size_t>(g)].parent) {
    gain *= DecibelsToLinear(_groups[static_cast<std::size_t>(g)].decibels);
  }
  return gain;
}

float AudioMixer::DecibelsToLinear(float decibels) {
  if (!(decibels > kSilentDb)) return 0.0f;
  return std::pow(10.0f, std::min(decibels, kMaxDb) / 20.0f);
}

float AudioMixer::LinearToDecibels(float linear) {
  if (!(linear > 0.0f)) return -INFINITY;
  return 20.0f * std::log10(linear);
}

}  // namespace engine
