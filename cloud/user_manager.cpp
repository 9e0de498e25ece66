#include "cloud/user_manager.h"

#include <thread>

#include "cloud/cloud_services.h"
#include "cloud/player_info.h"
#include "kit/game_instance.h"
#include "platform/engine/json_integer.h"
#include "platform/engine/log.h"
#include "platform/framework/setting_component.h"

namespace OrvelGame {

namespace {

constexpr std::string_view kResourceTexts[] = {CloudResource::Key::BuffLvs, CloudResource::Key::BuffUpTime,
                                               CloudResource::Key::Demons};
constexpr std::string_view kProgressTexts[] = {CloudProgress::Key::CollectionReward,
                                               CloudProgress::Key::MonsterPower};

std::string AccountId() {
    const auto* account = CloudNode<DataNodePath::AccountID>();
    return account ? account->Value() : std::string();
}

}  // namespace

std::string UserManager::ClientStateKey(const std::string& accountId) {
    return accountId.empty() ? std::string() : "PlayerRecord." + accountId;
}

std::shared_ptr<ICloudPlayer> UserManager::Load() { return LoadPlayer(); }

std::shared_ptr<CloudPlayer> UserManager::LoadPlayer() {
    std::shared_ptr<CloudPlayer> player = CloudPlayer::CreateAndInit(LocalUserId);
    RestoreClientState(*player);
    PlayerInfo::Instance().InitByServerPlayer(player);
    return player;
}

void UserManager::Save() {
    const std::shared_ptr<CloudPlayer>& record = PlayerInfo::Instance().PlayerServerInfo();
    if (record == nullptr) {
        Engine::Log::Warning("UserManager.Save: there is no player record yet.");
        return;
    }
    ++saveCount_;
    std::shared_ptr<CloudPlayer> copy = record->CloneRecord();
    std::promise<Saved> promise;
    lastSave_ = promise.get_future().share();
    std::thread([copy = std::move(copy), promise = std::move(promise)]() mutable {
        try {
            std::string text = copy->Encode().dump();
            promise.set_value(Saved{std::move(copy), std::move(text)});
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }).detach();
    StoreClientState(*record);
}

void UserManager::StoreClientState(const CloudPlayer& record) const {
    Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
    const std::string account = AccountId();
    const std::string key = ClientStateKey(account);
    if (settings == nullptr || key.empty()) return;
    nlohmann::json state = {{"account", account}};
    if (auto resource = record.Resource())
        for (std::string_view k : kResourceTexts) state["resource"][std::string(k)] = resource->Read<std::string>(k, "");
    if (auto progress = record.Progress()) {
        for (std::string_view k : kProgressTexts) state["progress"][std::string(k)] = progress->Read<std::string>(k, "");
        state["progress"]["battleLevel"] = progress->BattleLevel();
        state["progress"]["condGuide"] = CloudIntList(*progress, CloudProgress::Key::ConditionGuideSteps);
    }
    settings->SetString(key, state.dump());
    settings->Save();
}

void UserManager::RestoreClientState(CloudPlayer& record) const {
    Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
    const std::string account = AccountId();
    const std::string key = ClientStateKey(account);
    if (settings == nullptr || key.empty() || !settings->HasSetting(key)) return;
    const nlohmann::json state = nlohmann::json::parse(settings->GetString(key), nullptr, false);
    if (state.is_discarded() || !state.is_object() || state.value("account", std::string()) != account) {
        Engine::Log::Error("UserManager: the saved player state of this account is malformed; it is not restored.");
        return;
    }
    auto resource = record.Resource();
    auto progress = record.Progress();
    const nlohmann::json& r = state.contains("resource") ? state.at("resource") : nlohmann::json::object();
    const nlohmann::json& p = state.contains("progress") ? state.at("progress") : nlohmann::json::object();
    for (std::string_view k : kResourceTexts)
        if (resource && r.is_object() && r.contains(std::string(k)) && r.at(std::string(k)).is_string())
            resource->Set(k, r.at(std::string(k)).get<std::string>());
    if (progress == nullptr || !p.is_object()) return;
    for (std::string_view k : kProgressTexts)
        if (p.contains(std::string(k)) && p.at(std::string(k)).is_string())
            progress->Set(k, p.at(std::string(k)).get<std::string>());
    if (p.contains("battleLevel"))
        if (auto level = Engine::JsonInteger::From<std::int32_t>(p.at("battleLevel")))
            progress->Set(CloudProgress::Key::BattleLevel, *level);
    if (p.contains("condGuide") && p.at("condGuide").is_array()) {
        std::vector<std::int32_t> marks;
        for (const auto& m : p.at("condGuide"))
            if (auto v = Engine::JsonInteger::From<std::int32_t>(m)) marks.push_back(*v);
        progress->Set(CloudProgress::Key::ConditionGuideSteps, ToCloudList(marks));
    }
}

}  // namespace OrvelGame
