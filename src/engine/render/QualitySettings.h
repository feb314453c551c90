#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// One named level of drawing cost.
struct QualityLevel {
  std::string name;
  int shadowResolution = 2048;   ///< shadow map texels per side; 0 draws no shadows
  float shadowDistance = 30.0f;  ///< metres from the camera that shadows cover
  int antiAliasing = 4;          ///< multisamples; 0 or 1 is none
  float resolutionScale = 1.0f;  ///< the 3D scene is drawn at this fraction of the screen size
  float particleScale = 1.0f;    ///< fraction of particles effects emit
};

/// The engine's quality levels and the current one, remembered between runs through a
/// persistence hook (the app binds it to the preference store). Lives in the render system; the
/// renderer reads the current level at the start of each frame.
class QualitySettings {
 public:
  /// Four levels: "Low", "Medium", "High", "Ultra"; "High" is current until a stored choice loads
  /// (the render system starts software-rendered runs at "Medium").
  QualitySettings();
  explicit QualitySettings(std::vector<QualityLevel> levels, int current);

  const std::vector<QualityLevel>& levels() const { return _levels; }
  std::vector<std::string> names() const;
  int count() const { return static_cast<int>(_levels.size()); }
  int currentLevel() const { return _current; }
  const QualityLevel& current() const { return _levels[static_cast<std::size_t>(_current)]; }

  /// Makes `index` current (clamped into range), stores it, and tells the listener. The renderer
  /// applies every change from the next frame on; there is nothing cheaper to defer, so
  /// `applyExpensiveChanges` is accepted for callers that name it and has no other effect.
  void SetLevel(int index, bool applyExpensiveChanges = true);

  /// Where the choice is kept: `load` answers the stored index (none when nothing is stored) and is
  /// asked once, now; `save` is called with every new choice. An out-of-range stored index is
  /// ignored (the default stays) so a store written by a build with more levels cannot break this
  /// one.
  void BindStorage(std::function<std::optional<int>()> load, std::function<void(int)> save);

  /// Called after every change of level (one listener; the render system's).
  void SetOnChanged(std::function<void(int)> listener) { _onChanged = std::move(listener); }

 private:
  std::vector<QualityLevel> _levels;
  int _current = 0;
  std::function<void(int)> _save;
  std::function<void(int)> _onChanged;
};

}  // namespace engine
