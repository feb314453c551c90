#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <nlohmann/json.hpp>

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

AudioMixer::AudioMixer(std::string rootName) { _groups.push_back({std::move(rootName), -1}); }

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
  if (group < 0 || group >= groupCount()) group = master();
  for (GroupId g = group; g >= 0; g = _groups[static_cast<std::size_t>(g)].parent) {
    gain *= DecibelsToLinear(_groups[static_cast<std::size_t>(g)].decibels);
  }
  return gain;
}

Result<std::shared_ptr<AudioMixer>> AudioMixer::FromJson(const nlohmann::json& json,
                                                         const std::string& file) {
  auto fail = [&file](const std::string& path, const std::string& what) {
    return Error{file + ": " + path + ": " + what};
  };
  if (!json.is_object()) return fail("", "a mixer is an object with \"groups\" and \"exposed\"");
  for (const auto& [key, value] : json.items()) {
    if (key != "groups" && key != "exposed") return fail("/" + key, "unknown key");
  }
  const auto groups = json.find("groups");
  if (groups == json.end() || !groups->is_array() || groups->empty()) {
    return fail("/groups", "expected a list of at least one group");
  }
  std::shared_ptr<AudioMixer> mixer;
  for (std::size_t i = 0; i < groups->size(); ++i) {
    const nlohmann::json& g = (*groups)[i];
    const std::string path = "/groups/" + std::to_string(i);
    if (!g.is_object() || !g.contains("name") || !g["name"].is_string() ||
        g["name"].get<std::string>().empty()) {
      return fail(path, "expected {\"name\": ..., \"parent\": ...}");
    }
    const std::string name = g["name"].get<std::string>();
    const bool hasParent = g.contains("parent");
    if (i == 0) {
      if (hasParent) return fail(path, "the first group is the root and has no parent");
      mixer = std::make_shared<AudioMixer>(name);
      continue;
    }
    if (!hasParent || !g["parent"].is_string()) return fail(path, "expected a parent group name");
    if (mixer->FindGroup(name)) return fail(path, "a second group named " + name);
    const auto parent = mixer->FindGroup(g["parent"].get<std::string>());
    if (!parent) return fail(path + "/parent", "no group named " + g["parent"].get<std::string>() +
                                                   " before this one");
    mixer->AddGroup(name, *parent);
  }
  if (const auto exposed = json.find("exposed"); exposed != json.end()) {
    if (!exposed->is_object()) return fail("/exposed", "expected parameter: group pairs");
    for (const auto& [parameter, group] : exposed->items()) {
      const std::optional<GroupId> id =
          group.is_string() ? mixer->FindGroup(group.get<std::string>()) : std::nullopt;
      if (!id) return fail("/exposed/" + parameter, "expected the name of a group");
      mixer->Expose(parameter, *id);
    }
  }
  return mixer;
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
