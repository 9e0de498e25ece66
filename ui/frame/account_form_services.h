// What the login and account forms need of the game and the account layer
// beyond the frame's services: the player's name and its requests, the
// offline earnings, tips, quitting and opening an address. One seam, so that
// tests stand in for the game; the default asks the player record, the game
// controller and the engine. The channel SDK is reached through the shell's
// ChannelSDKComponent, which tests fill with a recording driver.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace OrvelKit {
class ChannelSDKComponent;
}

namespace OrvelUI {

class IAccountFormServices {
public:
    virtual ~IAccountFormServices() = default;
    // The player record's nickname, empty until the player has one.
    virtual std::string NickName() const = 0;
    // An accepted rename: "player.nickName" and the record's nickname.
    virtual void StoreNickName(const std::string& name) = 0;
    // Sends U2GS_ChangeNickname; the answer comes as ChangeNameEventArgs.
    virtual void ChangeName(const std::string& name) = 0;
    // The record's naming: done(status) when the server answered (0 accepted).
    virtual void SetNickName(const std::string& name, std::function<void(int status)> done) = 0;
    // Saves the player record.
    virtual void SaveUser() = 0;
    // Seconds away and the output gathered meanwhile (server resource id to amount).
    virtual std::int64_t OfflineIntervalTime() const = 0;
    virtual std::map<std::int32_t, std::int64_t> OutLineResource() const = 0;
    // A floating tip with a localisation term, no parameters and no sound.
    virtual void ShowTip(std::string term) = 0;
    // Shuts the framework down with the quit type (the app ends).
    virtual void Quit() = 0;
    // Opens an http or https address in the browser; false (logged) otherwise.
    virtual bool OpenAddress(std::string_view address) = 0;
};

// The installed services, or the default.
IAccountFormServices& AccountFormServices();
// nullptr puts the default back. The caller keeps services alive while installed.
void SetAccountFormServices(IAccountFormServices* services);

// The settings that name the two documents and the desktop login's token marker.
namespace AccountFormSettings {
inline constexpr std::string_view UserAgreementAddress = "Login.UserAgreementAddress";  // text, default empty
inline constexpr std::string_view PrivacyPolicyAddress = "Login.PrivacyPolicyAddress";  // text, default empty
inline constexpr std::string_view DesktopTokenMarker = "Login.DesktopTokenMarker";      // text
inline constexpr std::string_view DefaultDesktopTokenMarker = "pc";
// Opens the address the setting holds; an empty setting is logged and opens nothing.
void OpenDocument(std::string_view settingKey);
}  // namespace AccountFormSettings

// A typed name the naming forms may send: an empty one shows "Tips_EmptyName",
// one whose weighted length is above maxLength "Tips_OverNum"; false then.
bool CheckTypedName(std::string_view text, int maxLength);
// The tip of a refused name as the server numbers it (-1 too long, -2 against
// the rules, -3 taken, -4 not enough materials, -5 not open); nothing for
// another status.
void ShowNameRefusal(int status);

// The shell's channel SDK component; nullptr with a logged warning naming the operation.
OrvelKit::ChannelSDKComponent* ChannelFor(std::string_view operation);

// A name's length as the naming forms weigh it: every code point from U+4E00
// to U+9FBB counts 2, every other one 1 (UTF-8 in; a malformed byte counts 1).
int WeightedNameLength(std::string_view text);

}  // namespace OrvelUI
