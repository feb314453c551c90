/*
 * Checks that interface trees described in JSON load, wire up their references and behave like
 * ones built in code. The fixture makes a temporary asset directory, where a test writes its
 * template before loading it through the engine's assets. Loading gives a template, Instantiate
 * makes a live copy, and a step lays it out before positions are read or clicks sent. The later
 * tests cover the shipped widget templates and what is reported for a misspelled setting or an
 * unusable picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/core/Operations.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace ui_test {
namespace {

/// Answers the operation "Add" by counting.
class Counter : public engine::Component {
  TUMBLE_COMPONENT(Counter)
  int count = 0;
  void Add() { ++count; }
  // Ties the name used in JSON to the method; the button's binding below finds Add by this string.
  void ReflectOperations(engine::Operations& ops) override { ops("Add", &Counter::Add); }
};

// Interface elements are objects like any other: a template names the components and their
// settings, pictures by asset name, and binds a button's click to an operation of another object.
class JsonTemplateTest : public UiTest {
 protected:
  // Counter has to be registered before a template naming it is loaded. The process id in the
  // directory name keeps test processes running at the same time apart.
  JsonTemplateTest() {
    engine.components().Register<Counter>();
    dir = std::filesystem::temp_directory_path() / ("tumble_ui_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    // Two roots: the temporary one for templates written by a test, the generated one for pictures
    // such as ui/icons/button.
    engine.assets().SetRoots({dir, TUMBLE_GENERATED_ASSET_DIR});
  }
  ~JsonTemplateTest() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a load follows. It creates no directories: the constructor made templates for this.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / (name + ".json")) << text; }
  std::filesystem::path dir;
};

TEST_F(JsonTemplateTest, AMenuFromJsonLaysOutAndItsButtonCallsTheBoundOperation) {
  Write("templates/menu", R"({
    "name": "Menu",
    "components": [ { "type": "RectTransform" }, { "type": "Canvas", "referenceResolution": [1920, 1080] },
                    { "type": "Counter" } ],
    "children": [
      { "name": "Play",
        "components": [
          { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
            "anchoredPosition": [-40, 40], "sizeDelta": [300, 120] },
          { "type": "Image", "sprite": "ui/icons/button", "imageType": "Sliced", "color": "#3CC46BFF" },
          { "type": "Button", "onClick": [ { "target": { "$ref": "" }, "method": "Add" } ] } ],
        "children": [
          { "name": "Label",
            "components": [
              { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
              { "type": "Text", "text": "Play", "fontSize": 48, "alignment": "MiddleCenter", "raycastTarget": false } ] } ] },
      { "name": "Language",
        "components": [
          { "type": "RectTransform", "sizeDelta": [400, 80] },
          { "type": "Image" },
          { "type": "Dropdown", "options": ["English", "Русский"], "value": 1, "captionText": { "$ref": "Language/Caption" } } ],
        "children": [ { "name": "Caption", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] } ] })");
  auto menu = engine.assets().Load<engine::Template>("templates/menu");
  ASSERT_TRUE(menu.ok()) << menu.error();
  engine::GameObject* copy = engine::Instantiate(*menu.value());
  // Instantiate only makes the objects; the step gives them the layout that the screen position
  // and the click below depend on.
  Step();

  auto* image = copy->transform().Find("Play")->gameObject().GetComponent<engine::Image>();
  ASSERT_TRUE(image->sprite) << "the sprite named in JSON is loaded";
  // The template says nothing of a border, so this value has to come with the loaded sprite.
  EXPECT_EQ(image->sprite->border(), glm::vec4(32.0f));
  EXPECT_EQ(image->type, engine::ImageType::Sliced);
  // The dropdown's value of 1 picks the second option, and the caption, named by its path from the
  // root, receives its text.
  EXPECT_EQ(copy->transform().Find("Language/Caption")->gameObject().GetComponent<engine::Text>()->text, "Русский");

  // Bottom-right corner, 40 units in: at 1920×1080 its centre is at (1920 − 40 − 150, 1080 − 40 − 60).
  const auto centre = ui->ElementScreenCenter("Menu/Play");
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 1730.0f, 0.01f);
  EXPECT_NEAR(centre->y, 980.0f, 0.01f);
  Click(*centre);
  // The Counter sits on the menu's root and not on the button, so a count of 1 shows that the
  // binding reached another object.
  EXPECT_EQ(copy->GetComponent<Counter>()->count, 1);
}

TEST_F(JsonTemplateTest, EveryWidgetTemplateLoadsAndWorksUnderACanvas) {
  // Replaces the fixture's roots, so the temporary directory is no longer searched here.
  engine.assets().SetRoots({TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR});
  const std::vector<std::string> names = engine.assets().List("ui/widgets", {".json"});
  // Guards against a wrong or empty directory, with which the loop below would pass having loaded
  // nothing.
  ASSERT_GE(names.size(), 8u);
  engine::GameObject* canvas = MakeCanvas();
  for (const std::string& name : names) {
    auto widget = engine.assets().Load<engine::Template>(name);
    ASSERT_TRUE(widget.ok()) << widget.error();
    engine::Instantiate(*widget.value(), &canvas->transform());
  }
  // One step after the loop serves the whole set of widgets, before their wiring is inspected.
  Step();
  // The toggle's mark, the slider's fill and the dropdown's caption are wired by reference.
  auto* toggle = canvas->transform().Find("Toggle")->gameObject().GetComponent<engine::Toggle>();
  ASSERT_TRUE(toggle->graphic);
  auto* slider = canvas->transform().Find("Slider")->gameObject().GetComponent<engine::Slider>();
  EXPECT_TRUE(slider->fillRect && slider->handleRect);
  // The test never sets this value, so it has to come from the widget's template.
  EXPECT_FLOAT_EQ(slider->value(), 0.8f);
  auto* dropdown = canvas->transform().Find("Dropdown")->gameObject().GetComponent<engine::Dropdown>();
  // The first option becomes the selected one, so the caption shows Low without a call to
  // SetValue.
  dropdown->AddOptions({"Low", "High"});
  EXPECT_EQ(canvas->transform().Find("Dropdown/Caption")->gameObject().GetComponent<engine::Text>()->text, "Low");
}

TEST_F(JsonTemplateTest, AnUnknownSettingIsAnErrorNamingTheFileAndPath) {
  Write("templates/bad", R"({ "name": "Bad", "components": [ { "type": "Text", "fontSise": 12 } ] })");
  auto bad = engine.assets().Load<engine::Template>("templates/bad");
  // Stops here on failure, since the lines below read the error of a load that must have failed.
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("fontSise"), std::string::npos) << bad.error();
  EXPECT_NE(bad.error().find("bad.json"), std::string::npos) << bad.error();
}

// An unusable picture is no reason to refuse the template: the load succeeds, the sprite stays
// empty and a warning gives the JSON path.
TEST_F(JsonTemplateTest, AMissingOrBrokenPictureLeavesTheImageWithoutOneAndSaysWhere) {
  std::ofstream(dir / "broken.png") << "not a picture";
  Write("templates/pictures", R"({ "name": "Pictures", "children": [
    { "name": "Missing", "components": [ { "type": "Image", "sprite": "ui/icons/nowhere" } ] },
    { "name": "Broken", "components": [ { "type": "Image", "sprite": "broken" } ] },
    { "name": "Fine", "components": [ { "type": "Image", "sprite": "ui/icons/heart" } ] } ] })");
  // The capture has to exist before the load, which is when the warnings are written.
  engine::LogCapture log;
  auto pictures = engine.assets().Load<engine::Template>("templates/pictures");
  ASSERT_TRUE(pictures.ok()) << pictures.error();
  // Looks at the template's own objects without making a copy, since sprites are resolved during
  // the load.
  const engine::GameObject& root = pictures.value()->root();
  EXPECT_FALSE(root.transform().Find("Missing")->gameObject().GetComponent<engine::Image>()->sprite);
  EXPECT_FALSE(root.transform().Find("Broken")->gameObject().GetComponent<engine::Image>()->sprite);
  EXPECT_TRUE(root.transform().Find("Fine")->gameObject().GetComponent<engine::Image>()->sprite);
  const auto warnings = log.Texts(engine::LogLevel::Warning);
  // One warning each for Missing and Broken, in the order of the children, and none for Fine.
  ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(log.Texts());
  EXPECT_NE(warnings[0].find("pictures.json: /children/0/components/0/sprite: asset 'ui/icons/nowhere' not found"),
            std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[1].find("/children/1/components/0/sprite"), std::string::npos) << warnings[1];
}

}  // namespace
}  // namespace ui_test
