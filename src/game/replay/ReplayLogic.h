#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "game/replay/ReplayClip.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

/// The HUD's instant replay: its button and the key R start it, the panel's buttons choose the
/// speed (1×, 0.5×, 0.25×), and a button, R or Escape leave it. While it plays the game's clock is
/// held (HoldGameSpeed, counted with the advertisements' hold), the panel's full-screen backdrop
/// keeps taps from the game, and ReplaySystem draws the recorded poses. The recorded camera plays
/// until the player turns it (the camera's turning button) or zooms (the wheel); from then on it
/// orbits the recorded pivot. At the end the replay starts again from its beginning, with its
/// effects, until the player leaves.
///
/// No replay starts with less than two recorded frames, under an advertisement or a paused window
/// (AdsManager's count), over the settings panel or during a scene switch. A scene switch ends it.
/// Leaving gives back the held clock; every pose was only lent to the drawing, so the level goes on
/// exactly where it stood.
class ReplayLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(ReplayLogic)

 public:
  engine::Ref<engine::GameObject> panel;
  /// Three images, tinted to show the speed chosen (1×, 0.5×, 0.25×).
  std::vector<engine::Ref<engine::Image>> speedButtons;
  /// A filled image showing where in the replay the picture is.
  engine::Ref<engine::Image> timeline;
  engine::Ref<engine::AudioSource> audioSource;
  /// The live HUD, faded out and let through while the replay plays.
  std::vector<engine::Ref<engine::CanvasGroup>> hiddenWhileWatching;
  /// The replay's own buttons, left out of a clip's frames.
  engine::Ref<engine::CanvasGroup> controls;
  /// Shown while a clip is written, with its bar filling.
  engine::Ref<engine::GameObject> saving;
  engine::Ref<engine::Image> savingBar;
  /// Names the clip written, or says it could not be.
  engine::Ref<engine::Text> message;

  static ReplayLogic* Instance();
  void Reflect(engine::Fields& f) override;
  void ReflectOperations(engine::Operations& ops) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  ~ReplayLogic() override;

  /// Starts the replay if it can start now; false (and one log line) if not.
  bool StartReplay();
  void LeaveReplay();
  void ToggleReplay();
  /// 1, 0.5 or 0.25; other values are refused with a warning.
  void SetSpeed(float speed);
  /// Starts writing the replay into the videos folder (engine::Folders::Videos), a few frames per
  /// game frame; the message names the file when it is done, or says it failed (and the log why).
  void SaveClip();
  /// Writes the whole replay to `path` now (a headless run's end), starting and leaving the replay
  /// around it. The error names the file and what failed.
  engine::Result<void> ExportClip(const std::filesystem::path& path);
  bool savingClip() const { return _clip != nullptr; }
  bool watching() const { return _watching; }
  float speed() const { return _speed; }
  /// Seconds since the replay's first frame.
  double playTime() const;

 private:
  void Advance(float realSeconds);
  void PlayEffects(double from, double to);
  void AdvanceEffects(float seconds);
  void ClearEffects();
  void SteerCamera();
  void ShowSpeed();
  void FadeHud(bool out);
  void StepClip();
  void EndClip();
  /// Runs `draw` (frames drawn into a clip) with the replay's own buttons faded out, so they stay
  /// out of the clip while the badge stays in.
  template <class Draw>
  auto WithControlsHidden(Draw&& draw);
  void Say(const std::string& text);

  bool _watching = false;
  bool _held = false;
  float _speed = 1.0f;
  bool _orbiting = false;
  float _yaw = 0.0f;
  float _pitch = 0.0f;
  float _distance = 2.0f;
  int _turnButton = 0;
  float _turnFactor = 1.0f;
  std::vector<engine::Ref<engine::GameObject>> _effects;
  struct Faded {
    float alpha;
    bool blocksRaycasts;
  };
  std::vector<Faded> _faded;
  std::unique_ptr<ReplayClip> _clip;
  double _messageUntil = 0.0;
};

}  // namespace game
