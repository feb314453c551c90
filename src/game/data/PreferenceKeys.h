#pragma once

namespace game {

/// Every key the game keeps in the preference store (engine::PreferenceStore::Shared()). None of
/// these values is in the save file, so they outlast it.
namespace preference_keys {

/// Text, empty when absent: the chosen level, skin and ball (written by the main menu).
inline constexpr const char* kLevelID = "LevelID";
inline constexpr const char* kSkinID = "SkinID";
inline constexpr const char* kBallID = "BallID";
/// Integer 1 or 0, 1 when absent (DataManager::IsFirstSession / SetFirstSessionFalse).
inline constexpr const char* kIsFirstSession = "IsFirstSession";
/// Integer, a LanguageLocalization value, 0 (English) when absent; its presence is also tested.
inline constexpr const char* kLanguageLocalization = "LanguageLocalization";
/// Floats, linear volumes: 0.8 for the audio manager when absent, the slider's default for the
/// sliders.
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kMusic = "Music";
/// Float, linear like the other volumes, 1 when absent: the volume of everything (the mixer's
/// "Master").
inline constexpr const char* kMaster = "Master";
/// Float written and read only by the Mouse slider.
inline constexpr const char* kMouse = "Mouse";
/// Float in [0.8, 1.5], 1 when absent: the factor on the size of every interface.
inline constexpr const char* kInterfaceScale = "InterfaceScale";
/// Integer 1 or 0, 0 when absent: the body diagram's tints in the colour-blind-safe palette.
inline constexpr const char* kColorBlindPalette = "ColorBlindPalette";
/// Text: the objectIDs of every level ever started, each followed by ",". Kept beside the save
/// file so that a level counts once towards the level achievements however often it is played.
inline constexpr const char* kPlayedLevels = "PlayedLevels";
/// Integer 1 once a session has begun on this device: advertisements keep quiet at the start of
/// the first session only (AdsManager).
inline constexpr const char* kAdsSessionSeen = "AdsSessionSeen";

}  // namespace preference_keys
}  // namespace game
