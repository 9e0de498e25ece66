/*
 * Logs in by publishing an account id and a token as data nodes; the id is read from the settings
 * or made and saved on the first login, while the token is new each time.
 */
#include "cloud/desktop_account.h"

#include <random>

#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"

namespace OrvelCloud {


std::string DesktopChannelSDK::RandomHex() {
    std::random_device os;  // the OS random source
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 4; ++i) {
        // Four words of eight digits give 32, lowest four bits first: 0x1234abcd is written as
        // "dcba4321".
        std::uint32_t word = os();
        for (int n = 0; n < 8; ++n, word >>= 4) out += kHex[word & 15];
    }
    return out;
}

void DesktopChannelSDK::onLogin() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    // Tested before the settings are touched, so a failed login creates no account id.
    if (nodes == nullptr) {
        Engine::Log::Error("Desktop login: there is no data-node component.");
        return;
    }
    std::string id = OrvelGame::FlowSettings::GetString(AccountIdSetting, "");
    if (id.empty()) {
        id = RandomHex();
        OrvelGame::FlowSettings::SetString(AccountIdSetting, id);
    }
    nodes->SetData<OrvelGame::DataNodePath::AccountID::Var>(OrvelGame::DataNodePath::AccountID::Pattern_, id);
    nodes->SetData<OrvelGame::DataNodePath::Token::Var>(OrvelGame::DataNodePath::Token::Pattern_, RandomHex());
    Engine::Log::Info("Desktop login of account {0}.", id);
}

}  // namespace OrvelCloud
