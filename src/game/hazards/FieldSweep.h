#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace game {

class BodyPartsLogic;

/// The reach of a black hole or an explosion: a sphere of `radius` swept from `centre` straight
/// up without end, so it takes in every body part near the vertical line above the centre however
/// high, and below the centre only those within the lower half-sphere. Returns the figure's parts
/// (tag "Player" with a BodyPartsLogic) in the order the query found them.
std::vector<engine::Ref<BodyPartsLogic>> SweepBodyParts(glm::vec3 centre, float radius);

}  // namespace game
