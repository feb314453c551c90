/*
 * Checks how the interface scale and the colour-blind palette choice pass between the preference
 * store, the running interface and the listeners, and how the damage colours are computed. The
 * fixture points the engine's folders into a scratch folder, so the shared store that the tests
 * write to is also the one InterfacePreferences reads. A test seeds the store or calls a setter,
 * then compares the value in force, the stored value and the captured warnings. The DamagePalette
 * tests at the end call static functions and need neither engine nor store.
 */
#include "game/settings/InterfacePreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ScratchFolder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/data/PreferenceKeys.h"
#include "game/settings/DamagePalette.h"
#include "support/CaseNames.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

// The folders and the shared store belong to the process, not to the fixture, so the destructor
// has to undo them by hand; otherwise one test's settings could reach the next. `_folder` is a
// member and is therefore destroyed after the destructor body, once the store is closed.
class InterfacePreferencesTest : public testing_support::EngineTest {
 protected:
  InterfacePreferencesTest() {
    // `_folder` is already constructed when this body runs, and the folders must be set before
    // anything asks for the shared store.
    engine::Folders::Set(_folder / "data", _folder / "config");
    ui = &engine::AddUiSubsystems(engine);
  }
  ~InterfacePreferencesTest() override {
    engine::PreferenceStore::CloseShared();
    engine::Folders::Set({}, {});
  }
  static engine::PreferenceStore& Preferences() { return engine::PreferenceStore::Shared(); }

  engine::testing::ScratchFolder _folder;
  // Borrowed from AddUiSubsystems, which returns a reference; the fixture must not delete it.
  engine::UiSystem* ui = nullptr;
};

struct StoredScaleCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything. Each gets the
  // store and picks the typed setter itself, which is how a text or an integer ends up under a key
  // meant for a float.
  void (*store)(engine::PreferenceStore&);
  const char* shown;  // how the warning names the stored value; null: no warning
  // The scale expected in force afterwards: the stored value when it is accepted, 1.0 when it is
  // absent or refused.
  float scale;
};

class StoredInterfaceScaleTest : public InterfacePreferencesTest,
                                 public ::testing::WithParamInterface<StoredScaleCase> {};

TEST_P(StoredInterfaceScaleTest, AStoredValueOutsideTheRangeIsOneWarningAndTheDesignedSize) {
  const StoredScaleCase& c = GetParam();
  // An unrelated key, written first, shows at the end that refusing the scale does not cost the
  // player other preferences.
  Preferences().SetFloat(preference_keys::kMusic, 0.3f);
  c.store(Preferences());
  // Created after the case has stored its value, so the count below covers what
  // ApplyStoredInterfaceScale logs and not the seeding.
  engine::LogCapture log;
  InterfacePreferences::ApplyStoredInterfaceScale();
  EXPECT_FLOAT_EQ(ui->interfaceScale(), c.scale);
  const std::vector<std::string> warnings = log.Texts(engine::LogLevel::Warning);
  if (!c.shown) {
    // gtest evaluates the streamed message only when the expectation fails, so front() is not
    // called on an empty vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
  } else {
    // ASSERT rather than EXPECT: the next lines index warnings[0], which must exist.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("InterfaceScale"), std::string::npos) << warnings[0];
    // The comma in fragments such as "holds 3," marks the end of the number, so a warning that
    // said "holds 3.5," would not match.
    EXPECT_NE(warnings[0].find(c.shown), std::string::npos) << warnings[0];
  }
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kMusic), 0.3f) << "nothing else is lost";
}

// The cases cover a missing value, accepted ones including the lower bound 0.8 itself, numbers
// outside the range, and values of the wrong type. The integer 1 is refused although 1.0 lies in
// the range: the stored type counts as well as the number.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredInterfaceScaleTest,
    ::testing::Values(
        StoredScaleCase{"absent", [](engine::PreferenceStore&) {}, nullptr, 1.0f},
        StoredScaleCase{"in range",
                        [](engine::PreferenceStore& s) { s.SetFloat(preference_keys::kInterfaceScale, 1.25f); },
                        nullptr, 1.25f},
        StoredScaleCase{"the lowest",
                        [](engine::PreferenceStore& s) { s.SetFloat(preference_keys::kInterfaceScale, 0.8f); }, nullptr,
                        0.8f},
        StoredScaleCase{"too large",
                        [](engine::PreferenceStore& s) { s.SetFloat(preference_keys::kInterfaceScale, 3.0f); },
                        "holds 3,", 1.0f},
        StoredScaleCase{"too small",
                        [](engine::PreferenceStore& s) { s.SetFloat(preference_keys::kInterfaceScale, 0.5f); },
                        "holds 0.5,", 1.0f},
        // The store cannot hold a NaN (SQLite turns it into a refused NULL), so no case for it.
        StoredScaleCase{"negative",
                        [](engine::PreferenceStore& s) { s.SetFloat(preference_keys::kInterfaceScale, -1.0f); },
                        "holds -1,", 1.0f},
        StoredScaleCase{"a text",
                        [](engine::PreferenceStore& s) { s.SetString(preference_keys::kInterfaceScale, "big"); },
                        "holds \"big\"", 1.0f},
        StoredScaleCase{"an integer", [](engine::PreferenceStore& s) { s.SetInt(preference_keys::kInterfaceScale, 1); },
                        "holds 1 (an integer)", 1.0f}),
    testing_support::ByName{});

TEST_F(InterfacePreferencesTest, AChosenScaleIsClampedAppliedAndStored) {
  EXPECT_FLOAT_EQ(InterfacePreferences::SetInterfaceScale(1.2f), 1.2f);
  EXPECT_FLOAT_EQ(ui->interfaceScale(), 1.2f);
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kInterfaceScale), 1.2f);
  EXPECT_FLOAT_EQ(InterfacePreferences::SetInterfaceScale(9.0f), 1.5f);
  EXPECT_FLOAT_EQ(InterfacePreferences::SetInterfaceScale(0.1f), 0.8f);
  // Starts after the two clamped calls, so the single warning expected below belongs to the NaN.
  engine::LogCapture log;
  // The call before left 0.8 in force and in the store, and both still hold it after the NaN.
  EXPECT_FLOAT_EQ(InterfacePreferences::SetInterfaceScale(NAN), 0.8f);
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kInterfaceScale), 0.8f);
}

TEST_F(InterfacePreferencesTest, ThePaletteChoiceIsStoredAndAnnouncedOnlyWhenItChanges) {
  std::vector<bool> heard;
  // `this` is the key by which RemoveAll finds the listener again. The lambda refers to the local
  // `heard`, so it has to be removed before the test returns, or a later announcement would write
  // to a dead vector.
  InterfacePreferences::ColorBlindPaletteChanged.Add(this,
                                                     std::function<void(bool)>([&](bool on) { heard.push_back(on); }));
  EXPECT_FALSE(InterfacePreferences::StoredColorBlindPalette());
  InterfacePreferences::SetColorBlindPalette(true);
  // The repeated choice must stay silent: `heard` ends as {true, false}, not {true, true, false}.
  InterfacePreferences::SetColorBlindPalette(true);
  EXPECT_TRUE(InterfacePreferences::StoredColorBlindPalette());
  InterfacePreferences::SetColorBlindPalette(false);
  InterfacePreferences::ColorBlindPaletteChanged.RemoveAll(this);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));

  // Written straight to the store, past the setter, because SetColorBlindPalette takes a bool and
  // could not produce a 7. Reading it gives false and one warning, not "true because nonzero".
  Preferences().SetInt(preference_keys::kColorBlindPalette, 7);
  engine::LogCapture log;
  EXPECT_FALSE(InterfacePreferences::StoredColorBlindPalette());
  const auto warnings = log.Texts(engine::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("ColorBlindPalette holds 7"), std::string::npos) << warnings[0];
}

// Inputs outside 0 to 1 end at the nearer end of the ramp (-3 at the lightest, 4 at the darkest),
// and NaN counts as the lightest. Between the ends the ramp is sampled in steps of 0.005.
TEST(DamagePalette, TheColourBlindRampRunsFromItsLightestToItsDarkestEverDarker) {
  EXPECT_EQ(DamagePalette::ColorBlindTint(0.0f), DamagePalette::kLightest);
  EXPECT_EQ(DamagePalette::ColorBlindTint(1.0f), DamagePalette::kDarkest);
  EXPECT_EQ(DamagePalette::ColorBlindTint(-3.0f), DamagePalette::kLightest);
  EXPECT_EQ(DamagePalette::ColorBlindTint(NAN), DamagePalette::kLightest);
  EXPECT_EQ(DamagePalette::ColorBlindTint(4.0f), DamagePalette::kDarkest);
  constexpr int kSteps = 200;
  float previous = DamagePalette::Lightness(DamagePalette::ColorBlindTint(0.0f));
  // Starts at 1 because `previous` already holds the lightness at 0. The comparison is strict, so
  // a flat stretch between two samples fails as well as a rise.
  for (int i = 1; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    const glm::vec4 tint = DamagePalette::ColorBlindTint(t);
    const float lightness = DamagePalette::Lightness(tint);
    EXPECT_LT(lightness, previous) << "at " << t;
    EXPECT_GT(tint.b, tint.r) << "one hue, blue, at " << t;
    EXPECT_FLOAT_EQ(tint.a, 1.0f);
    previous = lightness;
  }
  // Both ends far apart in lightness: each deficiency sees the damage by lightness alone.
  EXPECT_GT(DamagePalette::Lightness(DamagePalette::kLightest) - DamagePalette::Lightness(DamagePalette::kDarkest),
            60.0f);
}

TEST(DamagePalette, TheUsualTintsBlendTheDesignersColours) {
  const glm::vec4 start{1, 1, 1, 1}, end{1, 0, 0, 0.5f};
  // Halfway from (1, 1, 1, 1) to (1, 0, 0, 0.5) is (1, 0.5, 0.5, 0.75): alpha is blended like the
  // colours. These values are exact in binary, so exact equality works.
  EXPECT_EQ(DamagePalette::Tint(0.5f, false, start, end), glm::vec4(1, 0.5f, 0.5f, 0.75f));
  // With the palette on, the start and end colours have no effect on the result.
  EXPECT_EQ(DamagePalette::Tint(0.5f, true, start, end), DamagePalette::ColorBlindTint(0.5f));
}

}  // namespace
}  // namespace game
