/*
 * Checks a tool component that lays a square grid of ground tiles when its work flag is raised.
 * Lay runs one whole request: it builds a parent and an editor, raises the flag, steps, and hands
 * back the tiles for the tests to measure. TilesPerSide, the arithmetic behind the grid size, is
 * tested directly at the edges of the 32-bit range.
 */
#include "game/props/SpawnGroundEditor.h"

#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "../hazards/HazardFixture.h"

namespace game {
namespace {

class SpawnGroundEditorTest : public testing::HazardTest {
 protected:
  /// Lays one floor and returns the tiles under the parent.
  std::vector<engine::Transform*> Lay(std::int32_t targetSize, std::int32_t scaleGround) {
    engine::GameObject* parent = scene().CreateObject("Floor" + std::to_string(++_floors));
    parent->transform().SetPosition({7.0f, 0.0f, 7.0f});  // tiles are placed in world space
    engine::GameObject* object = scene().CreateObjectInactive("Editor");
    auto* editor = object->AddComponent<SpawnGroundEditor>();
    editor->prefabGround = MakeTemplate("Tile", [](engine::GameObject&) {});
    editor->scaleGround = scaleGround;
    editor->targetSize = targetSize;
    editor->parent = parent;
    object->SetActive(true);
    // Two idle frames show that activation alone lays nothing.
    Step(2);
    EXPECT_TRUE(parent->transform().children().empty()) << "nothing until asked";
    editor->work = true;
    Step(1);
    EXPECT_FALSE(editor->work) << "the request is cleared";
    const std::size_t laid = parent->transform().children().size();
    // A further frame with the flag down must not add a second grid.
    Step(1);
    EXPECT_EQ(parent->transform().children().size(), laid) << "one grid per request";
    return parent->transform().children();
  }

  int _floors = 0;
};

TEST_F(SpawnGroundEditorTest, LaysAnOddSquareGridOfScaledTilesAroundTheOrigin) {
  struct Case {
    std::int32_t targetSize, scaleGround;
    std::set<float> coordinates;
  };
  // The quotient of target and tile size is made odd, so 8 / 2 = 4 becomes 5 and 1 / 2 = 0 becomes
  // 1. The first tile lies at minus half the grid's width: 5 tiles of 2 start at -5 and go up by 2
  // to 3. The parent's offset of 7 must not show.
  const std::vector<Case> cases = {{10, 2, {-5, -3, -1, 1, 3}},
                                   {8, 2, {-5, -3, -1, 1, 3}},  // 4 per side becomes 5
                                   {1, 2, {-1}},
                                   {3, 3, {-1.5f}}};
  for (const Case& c : cases) {
    const std::vector<engine::Transform*> tiles = Lay(c.targetSize, c.scaleGround);
    ASSERT_EQ(tiles.size(), c.coordinates.size() * c.coordinates.size()) << c.targetSize << "/" << c.scaleGround;
    std::set<std::pair<float, float>> places;
    for (engine::Transform* tile : tiles) {
      const glm::vec3 p = tile->position();
      EXPECT_NEAR(p.y, 0.0f, 1e-5f);
      // Exact lookup of floats works here because the coordinates are multiples of 0.5, which a
      // float holds exactly.
      EXPECT_TRUE(c.coordinates.count(p.x) && c.coordinates.count(p.z)) << p.x << ", " << p.z;
      places.insert({p.x, p.z});
      const float s = static_cast<float>(c.scaleGround);
      EXPECT_EQ(tile->localScale(), glm::vec3(s, 1.0f, s));
    }
    // As many distinct places as tiles, each on an allowed coordinate, means that the grid has no
    // gaps either.
    EXPECT_EQ(places.size(), tiles.size()) << "no two tiles in one place";
  }
}

TEST_F(SpawnGroundEditorTest, ATileSizeOfZeroOrANegativeTargetLaysNothing) {
  engine::LogCapture log;
  EXPECT_TRUE(Lay(10, 0).empty());
  EXPECT_TRUE(Lay(-10, 2).empty());
  // One warning for each request. Lay steps a frame beyond the request, so a flag left up would
  // have logged more.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 2u);
}

TEST_F(SpawnGroundEditorTest, TilesPerSideIsComputedWithoutOverflow) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(SpawnGroundEditor::TilesPerSide(0, 5), 1);
  EXPECT_EQ(SpawnGroundEditor::TilesPerSide(-10, -2), 5) << "two negatives make a positive count";
  // -2^31 / -1 is 2^31, one more than an int32 can hold.
  EXPECT_EQ(SpawnGroundEditor::TilesPerSide(kMin, -1), 0) << "2^31 tiles is refused, not wrapped";
  EXPECT_EQ(SpawnGroundEditor::TilesPerSide(kMax, 1), 0);
  // 402 / 2 = 201 is the limit itself and is still accepted; larger counts such as the one above
  // give 0 instead of being clamped.
  EXPECT_EQ(SpawnGroundEditor::TilesPerSide(402, 2), SpawnGroundEditor::kMaxTilesPerSide);
  EXPECT_EQ(SpawnGroundEditor::TilesPerSide(5, 0), 0);
}

}  // namespace
}  // namespace game
