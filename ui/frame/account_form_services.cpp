#include "ui/frame/account_form_services.h"

#include "cloud/player_info.h"
#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/sdk_components.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/framework/base_component.h"
#include "platform/framework/data_node_component.h"
#include "ui/frame/frame_services.h"

namespace OrvelUI {
namespace {

class DefaultAccountFormServices final : public IAccountFormServices {
public:
    std::string NickName() const override {
        const OrvelGame::IPlayerInfo* info = OrvelGame::AccountServices::PlayerInfo();
        return info ? info->NickName() : std::string();
    }
    void StoreNickName(const std::string& name) override {
        // The data node is optional, while the record's own field is set in either case, so
        // NickName() does not depend on the node.
        if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode())
            nodes->SetData<OrvelGame::DataNodePath::NickName::Var>(OrvelGame::DataNodePath::NickName::Pattern_, name);
        OrvelGame::PlayerInfo::Instance().SetNickNameField(name);
    }
    void ChangeName(const std::string& name) override { OrvelGame::GameController::Instance().ChangeName(name); }
    void SetNickName(const std::string& name, std::function<void(int)> done) override {
        OrvelGame::PlayerInfo::Instance().SetNickName(name, std::move(done));
    }
    void SaveUser() override {
        if (OrvelGame::IUserManager* users = OrvelGame::AccountServices::UserManager())
            users->Save();
        else
            Engine::Log::Warning("The player record is not saved: no user manager is installed.");
    }
    std::int64_t OfflineIntervalTime() const override { return OrvelGame::GameController::Instance().GetOfflineIntervalTime(); }
    std::map<std::int32_t, std::int64_t> OutLineResource() const override {
        return OrvelGame::GameController::Instance().GetOutLineResource();
    }
    void ShowTip(std::string term) override { OrvelGame::GameController::Instance().ShowTip(std::move(term)); }
    void Quit() override {
        // Without a base component there is no framework to shut down, so the application is ended
        // directly.
        if (Framework::BaseComponent* base = OrvelKit::GameInstance::Base())
            base->Shutdown(Framework::ShutdownType::Quit);
        else
            Engine::Application::Quit();
    }
    bool OpenAddress(std::string_view address) override { return Engine::Application::OpenUrl(address); }
};

DefaultAccountFormServices g_Default;
IAccountFormServices* g_Installed = nullptr;

}  // namespace

// Fetch this anew for each use; a reference kept across SetAccountFormServices still points at the
// former object.
IAccountFormServices& AccountFormServices() { return g_Installed ? *g_Installed : g_Default; }
void SetAccountFormServices(IAccountFormServices* services) { g_Installed = services; }

void AccountFormSettings::OpenDocument(std::string_view settingKey) {
    const std::string address = OrvelGame::FlowSettings::GetString(settingKey, "");
    if (address.empty()) {
        Engine::Log::Warning("No address is configured under the setting '{0}'; nothing is opened.", settingKey);
        return;
    }
    AccountFormServices().OpenAddress(address);
}

bool CheckTypedName(std::string_view text, int maxLength) {
    if (text.empty()) {
        AccountFormServices().ShowTip("Tips_EmptyName");
        return false;
    }
    // The limit itself passes: with maxLength 12, six ideographs weigh 12 and are accepted, a
    // seventh makes 14 and is refused.
    if (WeightedNameLength(text) > maxLength) {
        AccountFormServices().ShowTip("Tips_OverNum");
        return false;
    }
    return true;
}

void ShowNameRefusal(int status) {
    switch (status) {
        case -1: AccountFormServices().ShowTip("Tips_OverNum"); break;
        case -2: AccountFormServices().ShowTip("Tips_NameRule"); break;
        case -3: AccountFormServices().ShowTip("Tips_UsedName"); break;
        case -4: FrameServices().ShowInsufficientMaterialsTip(); break;
        case -5: AccountFormServices().ShowTip("Tips_NotOpen"); break;
        // An accepted name (0) also ends here and shows nothing.
        default: break;
    }
}

OrvelKit::ChannelSDKComponent* ChannelFor(std::string_view operation) {
    OrvelKit::ChannelSDKComponent* sdk = OrvelKit::GameInstance::ChannelSDK();
    if (!sdk) Engine::Log::Warning("Channel '{0}' not asked: the shell has no channel SDK component.", operation);
    return sdk;
}

int WeightedNameLength(std::string_view text) {
    int length = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        std::size_t next = i + 1;
        // Stops at the end of the text or at the first byte that is no continuation. E4 B8 AD runs
        // 0x4, 0x138, 0x4E2D, which lies in the range below and weighs 2.
        for (int k = 0; k < extra && next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80; ++k, ++next)
            code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
        // Only the lead byte is skipped, so continuation bytes left behind are weighed by
        // themselves: E4 B8 at the end of a text counts 1 + 1 = 2.
        if (next - i != static_cast<std::size_t>(extra) + 1) {  // cut short: the lead byte alone
            ++length;
            ++i;
            continue;
        }
        length += code >= 0x4E00 && code <= 0x9FBB ? 2 : 1;
        i = next;
    }
    return length;
}

}  // namespace OrvelUI
