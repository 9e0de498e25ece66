// The settings the login road reads and writes (the shared keys are
// SettingExtension's), by key, through the settings
// component. A missing component reads as every default and writes nothing.
#pragma once
#include <string>
#include <string_view>

#include "config/state/setting_extension.h"

namespace OrvelGame::FlowSettings {

inline constexpr std::string_view ProtocolConfirmed = SettingExtension::kProtocolConfirmed;  // bool, default false
inline constexpr std::string_view IsLoggedOut = SettingExtension::kIsLoggedout;                // bool
inline constexpr std::string_view IsSwitchedAccount = SettingExtension::kIsSwitchedAccount;    // bool
// The notice board and the server list ("http://<host>:<port>/notice", "/server").
inline constexpr std::string_view LoginServerHost = "LoginServerHost";  // text
inline constexpr std::string_view LoginServerPort = "LoginServerPort";  // int
inline constexpr std::string_view DefaultLoginServerHost = "127.0.0.1";
inline constexpr int DefaultLoginServerPort = 7000;
// The game server before the server list names one.
inline constexpr std::string_view GameServerIP = "GameServerIP";  // text
inline constexpr std::string_view GameServerPort = "GameServerPort";  // int
inline constexpr std::string_view DefaultGameServerIP = "192.168.1.10";
inline constexpr int DefaultGameServerPort = 10000;
// How long the initial fetch may wait for its replies: seconds of real time.
inline constexpr std::string_view InitialFetchTimeout = "InitialFetchTimeout";  // float
inline constexpr float DefaultInitialFetchTimeout = 30.0f;

bool GetBool(std::string_view key, bool defaultValue = false);
void SetBool(std::string_view key, bool value);
int GetInt(std::string_view key, int defaultValue);
float GetFloat(std::string_view key, float defaultValue);
std::string GetString(std::string_view key, std::string_view defaultValue);
void SetString(std::string_view key, std::string_view value);

// "http://<host>:<port>" of the notice board and the server list.
std::string LoginServerBase();

}  // namespace OrvelGame::FlowSettings
