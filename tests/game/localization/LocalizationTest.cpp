/*
 * Tests how the game picks, stores and announces its language, and how labels, the language list,
 * the two-language button and the quality list follow it. The choice is a number in the shared
 * preference store; switching writes it, logs it and raises a static event on which the visible
 * controls refresh themselves. Loading data makes an enabled language manager take the device's
 * language if none is stored yet. The event and the device override are shared by the whole
 * process, so the fixture sets them up and undoes them around each test. Controls are built
 * inactive, filled in, then activated and stepped once so that their Start runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../gameplay/GameplayFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/SceneBuilder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/localization/ButtonSwitchLocalization.h"
#include "game/localization/GraphicSettings.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationSetting.h"
#include "game/localization/LocalizationText.h"
#include "game/localization/StringTable.h"
#include "support/CaseNames.h"

namespace game {
namespace {

using L = LanguageLocalization;
using engine::PreferenceStore;

class LocalizationTest : public testing::GameplayTest {
 protected:
  // The counter is static and would otherwise carry over from the previous test.
  LocalizationTest() {
    RegisterGame(engine);
    LocalizationManager::SwitchLocalization.Add(&Heard);
    heard = 0;
  }
  // The event outlives the fixture, so a listener left in it would be added again by the next test
  // and count double. Clearing the override keeps this test's device language from reaching later
  // ones.
  ~LocalizationTest() override {
    LocalizationManager::SwitchLocalization.Remove(&Heard);
    engine::SystemLanguage::SetOverride("");
  }
  static void Heard() { ++heard; }

  /// The persistent managers' order: the language manager is enabled before the data manager
  /// awakes and raises the start-up DataLoaded.
  void StartGame(const char* deviceLocale) {
    // Must precede CreateData: the load it raises is the moment the manager reads the device's
    // language.
    engine::SystemLanguage::SetOverride(deviceLocale);
    scene().CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
    CreateData();
  }

  // Returns an inactive label, so a test decides when it is first enabled. "unset" shows whether
  // anything has written to the text yet. Only four languages are filled in; the others stay empty
  // for the test that expects no fallback.
  engine::Text* Label(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* object = scene().CreateObjectInactive(name, parent ? &parent->transform() : nullptr);
    auto* text = object->AddComponent<engine::Text>();
    text->text = "unset";
    auto* localized = object->AddComponent<LocalizationText>();
    localized->textEnglish = "Play";
    localized->textRussian = "Играть";
    localized->textGerman = "Spielen";
    localized->textArabian = "ابدأ";
    return text;
  }
  std::vector<std::string> InfoLines() const { return log.Texts(engine::LogLevel::Info); }
  std::vector<std::string> LanguageLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : InfoLines()) {
      // Leaving out the first letter matches both "Language" and "language", as the log lines use
      // both.
      if (line.find("anguage") != std::string::npos) lines.push_back(line);
    }
    return lines;
  }

  // Static because the listener is a plain static function, which can be removed from the event by
  // the same address it was added with.
  static inline int heard = 0;
  engine::LogCapture log;
};

// `locale` is what the device reports, `code` the short form expected in the log, and `language`
// the choice that must be stored.
struct FirstStartCase {
  const char* name;
  const char* locale;
  const char* code;
  L language;
};

class FirstStartTest : public LocalizationTest, public ::testing::WithParamInterface<FirstStartCase> {};

TEST_P(FirstStartTest, TheDeviceLanguageIsStoredAndAnnouncedOnce) {
  const FirstStartCase& c = GetParam();
  StartGame(c.locale);
  // The default of -1 tells "nothing stored" apart from English, which is 0.
  EXPECT_EQ(PreferenceStore::Shared().GetInt(LocalizationManager::kNameKey, -1), static_cast<int>(c.language));
  EXPECT_EQ(LocalizationManager::CurrentLanguageLocalization(), c.language);
  EXPECT_EQ(heard, 1);
  const std::string code = c.code;
  // The whole list is compared, so order and number count: the attempt is logged first, then the
  // switch itself, then its completion. A second switch would add lines and fail.
  EXPECT_EQ(LanguageLines(),
            (std::vector<std::string>{"Try Set Language System " + code,
                                      "Switch language to: " + LanguageName(static_cast<int>(c.language)),
                                      "Set Language System " + code}));
}

// An unsupported device language is already logged as "en", so it has been replaced before the
// manager looks up the code.
INSTANTIATE_TEST_SUITE_P(Devices, FirstStartTest,
                         ::testing::Values(FirstStartCase{"Russian", "ru_RU.UTF-8", "ru", L::Russian},
                                           FirstStartCase{"Chinese", "zh_CN", "zh", L::Chinese},
                                           FirstStartCase{"Hindi", "hi_IN", "hi", L::Hindi},
                                           FirstStartCase{"Arabic", "ar_SA", "ar", L::Arabian},
                                           FirstStartCase{"English", "en_US", "en", L::English},
                                           FirstStartCase{"Unsupported", "ko_KR", "en", L::English}),
                         testing_support::ByName());

// Both "in" and "id" stand for Indonesian. The lookup is case-sensitive, so "DE" is not German but
// falls to English like an empty code.
TEST_F(LocalizationTest, CodesMapExactlyAndAnyOtherGivesEnglish) {
  EXPECT_EQ(LocalizationManager::LanguageForCode("in"), L::Indonesian);
  EXPECT_EQ(LocalizationManager::LanguageForCode("id"), L::Indonesian);
  EXPECT_EQ(LocalizationManager::LanguageForCode("de"), L::German);
  EXPECT_EQ(LocalizationManager::LanguageForCode("DE"), L::English);
  EXPECT_EQ(LocalizationManager::LanguageForCode(""), L::English);
}

TEST_F(LocalizationTest, ALaterStartKeepsThePlayersLanguageWhateverTheDeviceSays) {
  // 1 is Russian. With a value already stored the manager logs its attempt and stops there: no
  // switch, no event and no final "Set" line.
  PreferenceStore::Shared().SetInt(LocalizationManager::kNameKey, 1);
  StartGame("fr_FR");
  EXPECT_EQ(LocalizationManager::CurrentLanguageLocalization(), L::Russian);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(LanguageLines(), std::vector<std::string>{"Try Set Language System fr"});
}

TEST_F(LocalizationTest, WithoutAManagerAtStartUpNothingIsStoredUntilOneHearsALaterLoad) {
  engine::SystemLanguage::SetOverride("de_DE");
  // No manager exists yet to hear this load, so the German device leaves no trace in the store.
  DataManager* data = CreateData();
  EXPECT_FALSE(PreferenceStore::Shared().HasKey(LocalizationManager::kNameKey));
  EXPECT_EQ(LocalizationManager::CurrentLanguageLocalization(), L::English);
  EXPECT_FALSE(PreferenceStore::Shared().HasKey(LocalizationManager::kNameKey)) << "reading creates nothing";
  scene().CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
  // Saving raises the load event again, and the new manager now hears it. The read above must not
  // have stored English, or German would not be picked here.
  data->SaveProgress();
  EXPECT_EQ(LocalizationManager::CurrentLanguageLocalization(), L::German);
}

// A manager listens only while enabled. Switching it off and on must add exactly one listener
// again, which the number of "Try" lines shows.
TEST_F(LocalizationTest, AManagerDisabledHearsNothingAndTwoEnablingsDoNotStack) {
  engine::SystemLanguage::SetOverride("ja_JP");
  auto* manager = scene().CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
  manager->SetEnabled(false);
  manager->SetEnabled(true);
  manager->SetEnabled(false);
  DataManager* data = CreateData();
  EXPECT_FALSE(PreferenceStore::Shared().HasKey(LocalizationManager::kNameKey));
  manager->SetEnabled(true);
  manager->SetEnabled(false);
  manager->SetEnabled(true);
  // Cleared so that the count below covers only the one save.
  log.Clear();
  data->SaveProgress();
  const std::vector<std::string> lines = LanguageLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Try Set Language System ja"), 1);
  EXPECT_EQ(LocalizationManager::CurrentLanguageLocalization(), L::Japanese);
}

TEST_F(LocalizationTest, ALanguageOutsideTheThirteenIsRefusedAndEnglishUsed) {
  // Starting from German makes the refusal visible: the store must change to 0, not just keep its
  // old value.
  LocalizationManager::SwitchLanguage(static_cast<int>(L::German));
  log.Clear();
  // Valid numbers run from 0 to 12, so 13 is the first one outside.
  LocalizationManager::SwitchLanguage(13);
  EXPECT_EQ(PreferenceStore::Shared().GetInt(LocalizationManager::kNameKey, -1), 0);
  EXPECT_EQ(LanguageLines(), std::vector<std::string>{"Switch language to: English"});
  ASSERT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
  EXPECT_NE(log.Texts(engine::LogLevel::Warning)[0].find("13"), std::string::npos);

  // A store written by hand or by a newer build: read as English, and said once.
  for (int stored : {13, -1, 1 << 30}) {
    // The two reads of one bad value together give a single warning, yet the next bad value warns
    // again. Clearing the log on each pass lets the count be 1 for each of them.
    log.Clear();
    PreferenceStore::Shared().SetInt(LocalizationManager::kNameKey, stored);
    EXPECT_EQ(LocalizationManager::CurrentLanguageLocalization(), L::English) << stored;
    EXPECT_EQ(LocalizationManager::CurrentLanguageLocalization(), L::English) << stored;
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u) << stored;
  }
}

TEST_F(LocalizationTest, SwitchingWithoutListenersStoresAndLogs) {
  LocalizationManager::SwitchLocalization.Remove(&Heard);
  LocalizationManager::SwitchLanguage(1);
  EXPECT_EQ(LocalizationManager::CurrentLanguageLocalization(), L::Russian);
  EXPECT_EQ(LanguageLines(), std::vector<std::string>{"Switch language to: Russian"});
  // Put back so that the fixture's destructor has a listener to remove.
  LocalizationManager::SwitchLocalization.Add(&Heard);
}

TEST_F(LocalizationTest, AButtonBindsALanguageByNumber) {
  engine::GameObject* manager = scene().CreateObject("LocalizationManager");
  manager->AddComponent<LocalizationManager>();
  // Goes through the operation name and a plain number, the way a button in a template calls it;
  // 10 is German.
  ASSERT_TRUE(engine::InvokeOperation(*manager, "SwitchLanguage", 10));
  EXPECT_EQ(LocalizationManager::CurrentLanguageLocalization(), L::German);
  EXPECT_EQ(heard, 1);
}

// After Start has run once, each switch rewrites the label at once through the event, with no step
// in between.
TEST_F(LocalizationTest, ALabelShowsTheLanguageAndFollowsEverySwitch) {
  LocalizationManager::SwitchLanguage(static_cast<int>(L::German));
  engine::Text* text = Label("Label");
  text->gameObject().SetActive(true);
  EXPECT_EQ(text->text, "unset") << "the first enabling waits for Start";
  Step();
  EXPECT_EQ(text->text, "Spielen");
  LocalizationManager::SwitchLanguage(static_cast<int>(L::Russian));
  EXPECT_EQ(text->text, "Играть");
  LocalizationManager::SwitchLanguage(static_cast<int>(L::Arabian));
  // The stored Arabic is in reading order; the label gets its characters reversed for display.
  EXPECT_EQ(text->text, ReversedCharacters("ابدأ"));
  EXPECT_TRUE(text->reverseLineOrder) << "wrapped Arabic reads its first line first";
  // Label() gives no Spanish text, so the label goes blank and the line order set for Arabic must
  // be reset.
  LocalizationManager::SwitchLanguage(static_cast<int>(L::Spanish));
  EXPECT_EQ(text->text, "") << "no falling back to English";
  EXPECT_FALSE(text->reverseLineOrder);
}

TEST_F(LocalizationTest, AHiddenLabelCatchesUpWhenShownAndOneWithoutTextStaysInert) {
  engine::Text* text = Label("Label");
  text->gameObject().SetActive(true);
  Step();
  EXPECT_EQ(text->text, "Play");
  text->gameObject().SetActive(false);
  // A hidden label does not react to the event, so it keeps "Play". Enabling it again refreshes it
  // immediately, unlike the first enabling, which waits for Start.
  LocalizationManager::SwitchLanguage(static_cast<int>(L::Russian));
  EXPECT_EQ(text->text, "Play");
  text->gameObject().SetActive(true);
  EXPECT_EQ(text->text, "Играть");

  engine::GameObject* bare = scene().CreateObject("Bare");
  bare->AddComponent<LocalizationText>()->textEnglish = "x";
  Step();
  LocalizationManager::SwitchLanguage(0);  // must not reach for a label that is not there
  EXPECT_EQ(bare->GetComponent<engine::Text>(), nullptr);
}

// Reversal goes by character. The string has 1 + 4 + 2 bytes, and turning round single bytes would
// break the two longer characters. Reversing twice must give back the original.
TEST_F(LocalizationTest, ReversingKeepsCharactersOutsideTheBasicPlaneWhole) {
  const std::string mixed = "a\xF0\x9F\x8E\xB2\xD8\xA8";  // a, a four-byte character, beh
  EXPECT_EQ(ReversedCharacters(mixed),
            "\xD8\xA8\xF0\x9F\x8E\xB2"
            "a");
  EXPECT_EQ(ReversedCharacters(ReversedCharacters(mixed)), mixed);
  EXPECT_EQ(ReversedCharacters(""), "");
}

// A key takes the place of the label's own language fields. The expected texts are read from the
// shipped table, so a changed translation does not break the test.
TEST_F(LocalizationTest, AKeyFillsTheLabelFromTheSharedTexts) {
  const StringTable* table = StringTable::Shipped();
  ASSERT_NE(table, nullptr);
  const Translations* play = table->Find("menu.play");
  ASSERT_NE(play, nullptr);
  engine::GameObject* object = scene().CreateObjectInactive("Play");
  auto* text = object->AddComponent<engine::Text>();
  // Set before activation, since the label first fills itself in Start.
  object->AddComponent<LocalizationText>()->key.key = "menu.play";
  LocalizationManager::SwitchLanguage(static_cast<int>(L::Japanese));
  object->SetActive(true);
  Step();
  EXPECT_EQ(text->text, (*play)[static_cast<int>(L::Japanese)]);
  EXPECT_EQ(Tr("menu.play"), (*play)[static_cast<int>(L::Japanese)]);
  LocalizationManager::SwitchLanguage(static_cast<int>(L::Arabian));
  EXPECT_EQ(text->text, ReversedCharacters((*play)[static_cast<int>(L::Arabian)]));
}

TEST_F(LocalizationTest, AMisspeltKeyIsALoadErrorNamingTheFileAndPath) {
  engine::SceneBuilder builder(engine.assets(), engine.components(), "templates/test.json");
  // Builds from JSON because the key is checked while loading. The component is second in the
  // list, hence index 1 in the reported path.
  builder.BuildTemplate(nlohmann::json::parse(R"({"name": "Label", "components": [
      {"type": "Text"}, {"type": "LocalizationText", "key": "menu.plya"}]})"),
                        scene());
  EXPECT_FALSE(builder.ok());
  EXPECT_NE(builder.ErrorText().find("templates/test.json"), std::string::npos) << builder.ErrorText();
  EXPECT_NE(builder.ErrorText().find("/components/1/key"), std::string::npos) << builder.ErrorText();
  EXPECT_NE(builder.ErrorText().find("menu.plya"), std::string::npos) << builder.ErrorText();
}

// The inserted value is already in display order, so only the text around it may be reversed. For
// a pattern "ab {name}" and the shown value "yx" the result is "yx ba", the same as reversing "ab
// xy" as a whole.
TEST_F(LocalizationTest, FormattedTextsReverseArabicOnceWithTheValueInside) {
  const StringTable* table = StringTable::Shipped();
  ASSERT_NE(table, nullptr);
  const Translations& condition = *table->Find("menu.achievementCondition");
  LocalizationManager::SwitchLanguage(static_cast<int>(L::Arabian));
  // The value is given as shown (a reversed Arabic name, or digits that must read left to right).
  const std::string shownName = ReversedCharacters("ثلج");
  std::string stored = condition[static_cast<int>(L::Arabian)];
  // 6 is the length of "{name}". If a translation lacked the placeholder, find would give npos and
  // replace would throw, failing the test.
  stored.replace(stored.find("{name}"), 6, "ثلج");
  EXPECT_EQ(TrFormat("menu.achievementCondition", {{"name", shownName}}), ReversedCharacters(stored));
  LocalizationManager::SwitchLanguage(static_cast<int>(L::German));
  std::string german = condition[static_cast<int>(L::German)];
  german.replace(german.find("{name}"), 6, "Schnee");
  EXPECT_EQ(TrFormat("menu.achievementCondition", {{"name", "Schnee"}}), german);
}

// Starts from a complete entry and spoils one thing at a time, so each message has a single cause.
TEST(StringTableTest, EveryKeyNeedsAllThirteenLanguagesAndNoOthers) {
  nlohmann::json entry;
  for (std::string_view language : kLanguageNames) entry[std::string(language)] = "x";
  EXPECT_TRUE(StringTable::Parse({{"ok", entry}}).ok());
  nlohmann::json missing = entry;
  missing.erase("Hindi");
  nlohmann::json unknown = entry;
  unknown["Klingon"] = "x";
  nlohmann::json notText = entry;
  notText["German"] = 3;
  // The case with two bad entries shows that parsing goes on after the first problem and joins the
  // messages with a line break. They come in key order because the JSON object sorts its keys. A
  // wrong top level is reported at "/".
  for (const auto& [json, expected] : std::vector<std::pair<nlohmann::json, std::string>>{
           {{{"menu.a", missing}}, "strings.json: /menu.a: missing setting 'Hindi'"},
           {{{"menu.b", unknown}}, "strings.json: /menu.b/Klingon: unknown setting 'Klingon' of a translated text"},
           {{{"menu.c", notText}}, "strings.json: /menu.c/German: expected a text, got a number 3"},
           {{{"menu.d", "Play"}},
            "strings.json: /menu.d: expected an object of the thirteen languages, got a text 'Play'"},
           {{{"menu.a", missing}, {"menu.c", notText}},
            "strings.json: /menu.a: missing setting 'Hindi'\nstrings.json: /menu.c/German: expected a text, got a "
            "number 3"},
           {nlohmann::json::array({"menu.e"}), "strings.json: /: expected an object of text keys, got a list"}}) {
    auto parsed = StringTable::Parse(json);
    // Ends the test if parsing succeeded, as there would be no error to read below.
    ASSERT_FALSE(parsed.ok()) << expected;
    EXPECT_EQ(parsed.error(), expected);
  }
}

// --- the language list and the two-language button

class LanguageControlsTest : public LocalizationTest {
 protected:
  /// A dropdown with the language list bound to it as a designer binds it.
  LocalizationSetting* LanguageList(std::vector<std::string> names = {}) {
    engine::GameObject* object = scene().CreateObjectInactive("Languages");
    auto* dropdown = object->AddComponent<engine::Dropdown>();
    auto* setting = object->AddComponent<LocalizationSetting>();
    setting->dropdown = dropdown;
    setting->labelText = scene().CreateObject("Caption", &object->transform())->AddComponent<engine::Text>();
    // Left empty, the list takes its names from the shared texts instead.
    setting->languages = std::move(names);
    // This binding carries a chosen row to SetLanguage; without it the dropdown would change but
    // the language would not.
    dropdown->onValueChangedCalls.push_back({object, "SetLanguage", {}});
    object->SetActive(true);
    Step();
    return setting;
  }
  // The position of each name is its language's number: Arabic is 4, German 10 and Chinese 12.
  static std::vector<std::string> Names() {
    return {"English", "Русский",  "Español",          "Português", "عربي",     "हिन्दी", "Türkçe",
            "日本語",  "Français", "Bahasa Indonesia", "Deutsch",   "Italiano", "中文"};
  }
  // Needs two different sprites so that comparing them tells which one is shown. It returns
  // nothing because ASSERT_TRUE can only be used in a void function.
  void Pictures(ButtonSwitchLocalization& button) {
    auto ru = engine.assets().Load<engine::Sprite>("ui/icons/tab_levels");
    auto en = engine.assets().Load<engine::Sprite>("ui/icons/tab_skins");
    ASSERT_TRUE(ru.ok() && en.ok());
    button.ru = ru.value();
    button.en = en.value();
  }
  int SwitchLines() const {
    int n = 0;
    for (const std::string& line : InfoLines()) n += line.starts_with("Switch language to: ");
    return n;
  }
};

// Moving the dropdown to the stored language at start-up must not count as a choice: the row is
// 10, but no switch is logged. The next change must then go all the way to the store and back to
// the caption.
TEST_F(LanguageControlsTest, StartingInGermanShowsItWithoutSwitchingAndTheNextChoiceSwitches) {
  LocalizationManager::SwitchLanguage(static_cast<int>(L::German));
  log.Clear();
  LocalizationSetting* list = LanguageList(Names());
  EXPECT_EQ(list->dropdown->value(), 10);
  EXPECT_EQ(list->labelText->text, "Deutsch");
  EXPECT_EQ(SwitchLines(), 0);
  EXPECT_EQ(list->languages[4], ReversedCharacters("عربي")) << "the Arabic name is reversed once";
  list->dropdown->SetValue(1);
  EXPECT_EQ(LocalizationManager::CurrentLanguageLocalization(), L::Russian);
  EXPECT_EQ(list->labelText->text, "Русский");
}

// Guards the opposite case. A list that simply skipped its first change, to keep start-up quiet,
// would lose the player's first choice here.
TEST_F(LanguageControlsTest, StartingInEnglishTheFirstChoiceSwitches) {
  LocalizationSetting* list = LanguageList(Names());
  EXPECT_EQ(list->dropdown->value(), 0);
  list->dropdown->SetValue(7);
  EXPECT_EQ(LocalizationManager::CurrentLanguageLocalization(), L::Japanese);
  EXPECT_EQ(list->labelText->text, "日本語");
}

TEST_F(LanguageControlsTest, WithoutNamesTheListReadsTheSharedTextsAndAShortListCannotOverrun) {
  LocalizationSetting* shipped = LanguageList();
  ASSERT_EQ(shipped->dropdown->options.size(), 13u);
  // Names are taken from the English column, index 0, whatever language is in use.
  EXPECT_EQ(shipped->dropdown->options[10], (*StringTable::Shipped()->Find("language.German"))[0]);
  // Both lists now exist and follow the same event. Chinese is 12, past the end of this list's two
  // names, so its caption must go blank instead of reading beyond them.
  LocalizationSetting* shortList = LanguageList({"English", "Русский"});
  LocalizationManager::SwitchLanguage(static_cast<int>(L::Chinese));
  EXPECT_EQ(shortList->labelText->text, "");
  EXPECT_EQ(shipped->dropdown->value(), 12) << "a switch made elsewhere moves the list";
}

// `showsRussian` tells which picture is expected after the press; it is that of the language
// switched to.
struct ToggleCase {
  const char* name;
  L before;
  L after;
  bool showsRussian;
};

class ToggleTest : public LanguageControlsTest, public ::testing::WithParamInterface<ToggleCase> {};

// Only English leads to Russian; from Russian or a third language such as German the button goes
// to English.
TEST_P(ToggleTest, SwitchesBetweenEnglishAndRussianAndShowsThePicture) {
  LocalizationManager::SwitchLanguage(static_cast<int>(GetParam().before));
  engine::GameObject* object = scene().CreateObjectInactive("Toggle");
  auto* button = object->AddComponent<ButtonSwitchLocalization>();
  Pictures(*button);
  button->image = object->AddComponent<engine::Image>();
  object->SetActive(true);
  Step();
  button->SwitchLanguage();
  EXPECT_EQ(LocalizationManager::CurrentLanguageLocalization(), GetParam().after);
  EXPECT_EQ(button->image->sprite, GetParam().showsRussian ? button->ru : button->en);
}

INSTANTIATE_TEST_SUITE_P(Languages, ToggleTest,
                         ::testing::Values(ToggleCase{"EnglishGoesToRussian", L::English, L::Russian, true},
                                           ToggleCase{"RussianGoesToEnglish", L::Russian, L::English, false},
                                           ToggleCase{"GermanGoesToEnglish", L::German, L::English, false}),
                         testing_support::ByName());

// The button and the list hold no reference to each other; the switch event alone connects them.
// The step inside LanguageList also runs the button's Start, so it needs none of its own.
TEST_F(LanguageControlsTest, TheButtonsPictureFollowsAChoiceInTheList) {
  engine::GameObject* object = scene().CreateObjectInactive("Toggle");
  auto* button = object->AddComponent<ButtonSwitchLocalization>();
  Pictures(*button);
  button->image = object->AddComponent<engine::Image>();
  object->SetActive(true);
  LocalizationSetting* list = LanguageList(Names());
  EXPECT_EQ(button->image->sprite, button->en);
  list->dropdown->SetValue(1);
  EXPECT_EQ(button->image->sprite, button->ru);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// --- the quality list, over a real headless render system

class QualityListTest : public LocalizationTest {
 protected:
  // A constructor cannot use ASSERT, so a failed creation is recorded here and leaves `render`
  // null; the tests check it before use.
  QualityListTest() {
    engine::WindowSettings settings;
    settings.headless = true;
    settings.size = {64, 64};
    auto created = engine::RenderSystem::Create(settings);
    EXPECT_TRUE(created) << created.error();
    if (created) render = &engine.AddSubsystem(std::move(created.value()));
  }

  // `names` is called while the object is still inactive, so the list already has its names when
  // Start fills the dropdown.
  GraphicSettings* QualityList(const std::function<void(GraphicSettings&)>& names) {
    engine::GameObject* object = scene().CreateObjectInactive("Quality");
    auto* dropdown = object->AddComponent<engine::Dropdown>();
    auto* list = object->AddComponent<GraphicSettings>();
    list->dropdown = dropdown;
    list->labelText = scene().CreateObject("Caption", &object->transform())->AddComponent<engine::Text>();
    names(*list);
    dropdown->onValueChangedCalls.push_back({object, "SetQuality", {}});
    object->SetActive(true);
    Step();
    return list;
  }
  // The order must match the quality levels, as row 0 to 3 is also the level that gets applied.
  static void Keys(GraphicSettings& list) {
    for (const char* key : {"quality.Low", "quality.Medium", "quality.High", "quality.Ultra"})
      list.nameKeys.push_back({key});
  }
  static std::string Shipped(const char* key, L language) {
    return (*StringTable::Shipped()->Find(key))[static_cast<std::size_t>(language)];
  }

  // Not owned: the engine holds the subsystem.
  engine::RenderSystem* render = nullptr;
};

TEST_F(QualityListTest, ListsTheLevelsInTheLanguageAndAppliesAChoiceAtOnce) {
  ASSERT_NE(render, nullptr);
  LocalizationManager::SwitchLanguage(static_cast<int>(L::German));
  // Set before the list is built, so that it has to open on row 2 instead of the first.
  render->quality().SetLevel(2);
  GraphicSettings* list = QualityList(&QualityListTest::Keys);
  ASSERT_EQ(list->dropdown->options.size(), 4u);
  EXPECT_EQ(list->dropdown->value(), 2);
  EXPECT_EQ(list->dropdown->options[0], Shipped("quality.Low", L::German));
  EXPECT_EQ(list->labelText->text, Shipped("quality.High", L::German));

  std::vector<int> raised;
  list->QualitySwitchEvent.Add(list, std::function<void(int)>([&raised](int level) { raised.push_back(level); }));
  list->dropdown->SetValue(0);
  EXPECT_EQ(render->quality().currentLevel(), 0);
  // One choice raises the event exactly once, with the new level.
  EXPECT_EQ(raised, std::vector<int>{0});
  EXPECT_EQ(list->labelText->text, Shipped("quality.Low", L::German));

  LocalizationManager::SwitchLanguage(static_cast<int>(L::Arabian));
  // A language switch rebuilds the options as well as the caption, and the chosen level stays at
  // 0.
  EXPECT_EQ(list->dropdown->options[3], ReversedCharacters(Shipped("quality.Ultra", L::Arabian)));
  EXPECT_EQ(list->labelText->text, ReversedCharacters(Shipped("quality.Low", L::Arabian)));
}

// The level is set directly on the render system, not through the list. The load event raised by
// the save makes the list read the level and the names again.
TEST_F(QualityListTest, ASaveOfProgressRebuildsTheListInTheCurrentLanguage) {
  ASSERT_NE(render, nullptr);
  DataManager* data = CreateData();
  GraphicSettings* list = QualityList(&QualityListTest::Keys);
  LocalizationManager::SwitchLanguage(static_cast<int>(L::Russian));
  render->quality().SetLevel(3);
  data->SaveProgress();
  EXPECT_EQ(list->dropdown->value(), 3);
  EXPECT_EQ(list->dropdown->options[1], Shipped("quality.Medium", L::Russian));
  EXPECT_EQ(list->labelText->text, Shipped("quality.Ultra", L::Russian));
}

// The number of rows comes from the engine's levels, not from the names given. Row 0 has its own
// name, while rows 1 to 3 have none and take the engine's.
TEST_F(QualityListTest, AShortNameListFallsBackToTheEnginesNames) {
  ASSERT_NE(render, nullptr);
  render->quality().SetLevel(3);
  GraphicSettings* list = QualityList([](GraphicSettings& l) { l.textEnglish = {"Potato"}; });
  ASSERT_EQ(list->dropdown->options.size(), 4u);
  EXPECT_EQ(list->dropdown->options[0], "Potato");
  EXPECT_EQ(list->dropdown->options[3], render->quality().levels()[3].name);
  EXPECT_EQ(list->labelText->text, render->quality().levels()[3].name);
  // No Italian names were given, so row 0 takes the engine's name too and does not fall back to
  // the English "Potato".
  LocalizationManager::SwitchLanguage(static_cast<int>(L::Italian));
  EXPECT_EQ(list->dropdown->options[0], render->quality().levels()[0].name) << "an empty array names nothing";
}

}  // namespace
}  // namespace game
