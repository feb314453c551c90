#pragma once

#include <cstdint>

namespace engine {

/// The engine's clocks. Game time is scaled by `timeScale`; unscaled time is real (or, headless,
/// the fixed frame time); the fixed step is what physics advances by. Inside the fixed-step phase
/// `deltaTime()` is the fixed step and `time()` the fixed-step clock, so code reads the same values
/// in FixedUpdate, contact callbacks and Update. The main loop (Engine::RunFrame) is the only writer
/// apart from the two settable values.
class Time {
 public:
  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

  double time() const { return _inFixedStep ? _fixedTime : _time; }
  float deltaTime() const { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
  double unscaledTime() const { return _unscaledTime; }
  float unscaledDeltaTime() const { return _unscaledDeltaTime; }
  double fixedTime() const { return _fixedTime; }
  float fixedDeltaTime() const { return _fixedDeltaTime; }
  /// Values that are not positive or not finite are refused (the previous value stays).
  void SetFixedDeltaTime(float seconds);
  float timeScale() const { return _timeScale; }
  /// Negative or non-finite scales are refused; 0 stops game time and fixed steps.
  void SetTimeScale(float scale);
  /// Frames begun so far: 1 during the first frame (it counts up as a frame starts).
  std::int64_t frameCount() const { return _frameCount; }
  int targetFrameRate() const { return _targetFrameRate; }
  /// -1 (or 0) means: as fast as the display allows.
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  bool inFixedStep() const { return _inFixedStep; }

  // --- driven by the main loop
  void BeginFrame(double unscaledDelta);
  /// Consumes one fixed step from the accumulator if a whole one is there.
  bool TakeFixedStep();
  void SetInFixedStep(bool inside) { _inFixedStep = inside; }
  void EndFixedStep() { _fixedTime += static_cast<double>(_fixedDeltaTime); }

 private:
  double _time = 0.0;
  float _deltaTime = 0.0f;
  double _unscaledTime = 0.0;
  float _unscaledDeltaTime = 0.0f;
  double _fixedTime = 0.0;
  float _fixedDeltaTime = 0.02f;
  double _accumulator = 0.0;
  float _timeScale = 1.0f;
  std::int64_t _frameCount = 0;
  int _targetFrameRate = 60;
  bool _inFixedStep = false;
};

}  // namespace engine
