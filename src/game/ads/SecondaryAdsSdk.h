#pragma once

#include <span>
#include <string>
#include <string_view>

#include "game/ads/CurrentSdk.h"

namespace game {

enum class SecondaryInitError { Internal, InvalidArgument };
enum class SecondaryLoadError { NotInitialized, NoFill, Internal, InvalidArgument };
enum class SecondaryShowError { NotInitialized, NotReady, AlreadyShowing, Internal };
/// How a show ended: the player skipped it, watched it to the end, or neither could be told.
enum class SecondaryCompletion { Skipped, Completed, Unknown };

std::string_view ErrorName(SecondaryInitError error);
std::string_view ErrorName(SecondaryLoadError error);
std::string_view ErrorName(SecondaryShowError error);
std::string_view CompletionName(SecondaryCompletion state);

class SecondaryInitListener {
 public:
  virtual ~SecondaryInitListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(SecondaryInitError error, const std::string& message) = 0;
};

class SecondaryLoadListener {
 public:
  virtual ~SecondaryLoadListener() = default;
  virtual void OnAdLoaded(const std::string& unitId) = 0;
  virtual void OnAdFailedToLoad(const std::string& unitId, SecondaryLoadError error, const std::string& message) = 0;
};

class SecondaryShowListener {
 public:
  virtual ~SecondaryShowListener() = default;
  virtual void OnShowStart(const std::string& unitId) = 0;
  virtual void OnShowClick(const std::string& unitId) = 0;
  virtual void OnShowFailure(const std::string& unitId, SecondaryShowError error, const std::string& message) = 0;
  virtual void OnShowComplete(const std::string& unitId, SecondaryCompletion state) = 0;
};

/// What the game uses of the secondary advertising SDK. Listeners are called on the main thread,
/// in a later frame than the call that passed them; a listener that is a component is not called
/// once its object is gone.
class SecondaryAdsSdk {
 public:
  virtual ~SecondaryAdsSdk() = default;
  virtual void Initialize(const std::string& gameId, bool testMode, SecondaryInitListener* listener) = 0;
  virtual void Load(const std::string& unitId, SecondaryLoadListener* listener) = 0;
  virtual void Show(const std::string& unitId, SecondaryShowListener* listener) = 0;

  static SecondaryAdsSdk* Current() { return CurrentSdk<SecondaryAdsSdk>::Get(); }
  static void SetCurrent(SecondaryAdsSdk* sdk) { CurrentSdk<SecondaryAdsSdk>::Set(sdk); }
};

}  // namespace game
