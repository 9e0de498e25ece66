#include "cloud/desktop_account.h"

#include <algorithm>
#include <random>

#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"

namespace OrvelCloud {

namespace {

const std::string* NickNameNode() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* v = nodes ? nodes->GetData<OrvelGame::DataNodePath::NickName::Var>(
                                OrvelGame::DataNodePath::NickName::Pattern_)
                          : nullptr;
    return v ? &v->Value() : nullptr;
}

}  // namespace

std::string DesktopChannelSDK::RandomHex() {
    std::random_device os;  // the OS random source
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t word = os();
        for (int n = 0; n < 8; ++n, word >>= 4) out += kHex[word & 15];
    }
    return out;
}

void DesktopChannelSDK::onLogin() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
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

std::string LocalPlayerInfo::NickName() const {
    const std::string* name = NickNameNode();
    return name ? *name : std::string();
}

std::int64_t LocalPlayerInfo::GetResource(std::string_view key) const {
    const auto it = m_Resources.find(key);
    return it == m_Resources.end() ? 0 : it->second;
}

void LocalPlayerInfo::AddActivity(int num) {
    if (num < 0) return;
    SetResource("activity", std::min<std::int64_t>(GetResource("activity") + num, 100));
}

std::shared_ptr<OrvelGame::ICloudPlayer> LocalUserManager::Load() {
    if (NickNameNode() == nullptr) return nullptr;
    if (!m_Player) m_Player = std::make_shared<LocalPlayer>();
    return m_Player;
}

}  // namespace OrvelCloud
