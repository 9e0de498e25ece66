// The channel SDK on this desktop, until the channel SDK driver is built: it
// logs in the desktop account, an id made once from the OS random source and
// kept in the settings, with a fresh random token for every login, written to
// "player.accountID" and "player.token" (the token is never logged).
#pragma once
#include <string>
#include <string_view>

#include "game/account_interfaces.h"

namespace OrvelCloud {

class DesktopChannelSDK final : public OrvelGame::IChannelSDK {
public:
    static constexpr std::string_view AccountIdSetting = "DesktopAccountId";

    void onInit() override { m_Initialised = true; }
    void onLogin() override;
    void onCreatRole() override {}
    void onEnterGame() override {}
    void onUpdateRoleInfo() override {}

    // 32 hex digits from the OS random source.
    static std::string RandomHex();

private:
    bool m_Initialised = false;
};

}  // namespace OrvelCloud
