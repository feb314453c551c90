#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class RectTransform;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace game {

/// The settings panel: a modal window over every interface but the loading screen, with the
/// volumes, the mouse sensitivity, the language, the quality and the accessibility choices. Each
/// row keeps its own preference (the sliders through SliderLogic, the language and quality through
/// their own components); this component opens and closes the panel and owns the accessibility
/// rows: the interface scale slider (in percent, `kMinPercent`…`kMaxPercent`, its value shown in
/// `interfaceScaleValue`) and the colour-blind palette toggle (its state shown by one of the two
/// labels `colorBlindOn` and `colorBlindOff`, each translated on its own).
///
/// Lives in the persistent managers, so one panel serves every scene: the first to awake becomes
/// Instance(); a copy that arrives with a reloaded scene removes itself. At Awake it hands the
/// stored interface scale to the interface layer, so every canvas has it from the first frame.
/// The controls show the stored choices without writing them; from Start on, a change of either
/// control is applied and stored at once. While open, `window` is scaled down (never up) to fit
/// the screen with `margin` canvas units around it, so a large interface scale or a short screen
/// never puts a row out of reach.
class SettingsPanelLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(SettingsPanelLogic)

 public:
  static constexpr float kMinPercent = 80.0f;
  static constexpr float kMaxPercent = 150.0f;

  /// The part shown while open; it starts hidden.
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::RectTransform> window;
  float margin = 24.0f;
  engine::Ref<engine::Slider> interfaceScaleSlider;
  engine::Ref<engine::Text> interfaceScaleValue;
  engine::Ref<engine::Toggle> colorBlindToggle;
  engine::Ref<engine::GameObject> colorBlindOn;
  engine::Ref<engine::GameObject> colorBlindOff;

  void Reflect(engine::Fields& f) override;
  /// "Open" and "Close", for buttons.
  void ReflectOperations(engine::Operations& ops) override;

  static SettingsPanelLogic* Instance();

  void Open();
  void Close();
  bool isOpen() const;

  /// "100 %" — a percentage as shown beside the slider.
  static std::string PercentText(float percent);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  /// Escape closes an open panel, as players expect of a dialog.
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnInterfaceScaleChanged(float percent);
  void OnColorBlindChanged(bool on);
  void ShowChoices();
  void ShowColorBlind(bool on);
  void FitWindow();

  bool _canChange = false;
  bool _listening = false;
};

}  // namespace game
