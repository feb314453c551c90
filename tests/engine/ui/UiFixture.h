#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSetup.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace ui_test {

/// An engine with the interface subsystems, a 1920×1080 screen (the reference resolution, so one
/// canvas unit is one pixel) and mouse mode; helpers build elements and feed the pointer.
class UiTest : public testing_support::EngineTest {
 protected:
  UiTest() {
    engine::RegisterUiComponents(engine.components());
    ui = &engine::AddUiSubsystems(engine);
    events = engine.GetSubsystem<engine::EventSystem>();
    ui->SetScreenSize({1920, 1080});
    engine.input().SetMouseActsAsTouch(false);
  }
  ~UiTest() override { engine.scenes().ResetActive("Empty"); }

  engine::GameObject* MakeCanvas(const std::string& name = "Canvas") {
    engine::GameObject* canvas = scene().CreateObject(name);
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    return canvas;
  }
  /// An element anchored at its parent's centre, `position` being its centre in canvas units.
  engine::RectTransform* MakeRect(const std::string& name, engine::GameObject* parent, glm::vec2 position,
                                  glm::vec2 size) {
    engine::GameObject* object = scene().CreateObject(name, &parent->transform());
    auto* rt = object->AddComponent<engine::RectTransform>();
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
  }
  engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, glm::vec2 position, glm::vec2 size) {
    return MakeRect(name, parent, position, size)->gameObject().AddComponent<engine::Image>();
  }

  /// Screen point (top-left origin) of a canvas-unit offset from the screen centre, at 1920×1080.
  static glm::vec2 Screen(glm::vec2 fromCentre) { return {960.0f + fromCentre.x, 540.0f - fromCentre.y}; }

  void MouseDown(glm::vec2 p) {
    engine.input().QueuePointerMove(p);
    engine.input().QueueMouseButton(0, true, p);
    Step();
  }
  void MouseMove(glm::vec2 p) {
    engine.input().QueuePointerMove(p);
    Step();
  }
  void MouseUp(glm::vec2 p) {
    engine.input().QueuePointerMove(p);
    engine.input().QueueMouseButton(0, false, p);
    Step();
  }
  void Click(glm::vec2 p) {
    MouseDown(p);
    MouseUp(p);
  }

  engine::UiSystem* ui = nullptr;
  engine::EventSystem* events = nullptr;
};

}  // namespace ui_test
