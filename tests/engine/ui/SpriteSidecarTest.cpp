/*
 * Runs one scenario per table row: a picture and a JSON sidecar of the same stem lie in a scratch
 * folder, and loading the sprite must give either the stated border or the exact error text. The
 * fixture supplies the picture and points the asset roots at the folder. The test body then writes
 * the row's sidecar and only afterwards loads.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/platform/ScratchFolder.h"
#include "engine/ui/Sprite.h"
#include "support/CaseNames.h"

namespace ui_test {
namespace {

struct SidecarCase {
  const char* name;
  const char* sidecar;  // the text of pic.sprite.json
  glm::vec4 border;     // when it loads
  const char* error;    // or how it fails, after the file name
};

class SpriteSidecarTest : public UiTest, public ::testing::WithParamInterface<SidecarCase> {
 protected:
  SpriteSidecarTest() {
    // The folder member already exists when this body runs. Every row gets its own copy of the
    // picture, so a failed load is down to the sidecar.
    std::filesystem::copy_file(std::filesystem::path(TUMBLE_GENERATED_ASSET_DIR) / "ui/icons/button.png",
                               folder / "pic.png");
    engine.assets().SetRoots({folder.path()});
  }
  engine::testing::ScratchFolder folder;
};

TEST_P(SpriteSidecarTest, GivesThePictureItsBorderOrSaysWhatIsWrongWhere) {
  const SidecarCase& c = GetParam();
  engine::testing::ScratchFolder::Write(folder / "pic.sprite.json", c.sidecar);
  const auto sprite = engine.assets().Load<engine::Sprite>("pic");
  if (std::string(c.error).empty()) {
    ASSERT_TRUE(sprite.ok()) << sprite.error();
    EXPECT_EQ(sprite.value()->border(), c.border);
  } else {
    ASSERT_FALSE(sprite.ok());
    EXPECT_EQ(sprite.error(), std::string("pic.sprite.json: ") + c.error);
  }
}

// Four different numbers in the first row would expose swapped sides, and 4.5 a border cut to
// whole numbers. Error paths count list items from zero, so the text "2" in second place is
// reported at /border/1.
INSTANTIATE_TEST_SUITE_P(
    Sidecars, SpriteSidecarTest,
    ::testing::Values(
        SidecarCase{"FourNumbers", R"({"border": [1, 2, 3, 4.5]})", {1, 2, 3, 4.5f}, ""},
        SidecarCase{"OtherKeysAreLeftToOtherTools", R"({"border": [8, 8, 8, 8], "note": "x"})", glm::vec4(8), ""},
        SidecarCase{"NotAnObject",
                    "[1, 2, 3, 4]",
                    {},
                    "/: expected an object {\"border\": [left, bottom, right, top]}, got a list"},
        SidecarCase{"NoBorder", "{}", {}, "/: missing setting 'border'"},
        SidecarCase{
            "ThreeNumbers", R"({"border": [1, 2, 3]})", {}, "/border: expected a list of 4 numbers, got a list"},
        SidecarCase{
            "ATextInside", R"({"border": [1, "2", 3, 4]})", {}, "/border/1: expected a finite number, got a text '2'"}),
    testing_support::ByName{});

}  // namespace
}  // namespace ui_test
