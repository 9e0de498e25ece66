// The account layer on this desktop, the least the login road needs until the
// player record, the cloud and the channel SDK are built:
//
//   DesktopChannelSDK  logs in the desktop account: an id made once from the
//                      OS random source and kept in the settings, and a fresh
//                      random token for every login, written to
//                      "player.accountID" and "player.token" (never logged).
//   LocalPlayerInfo    the player record's mirror in memory; the nickname is
//                      the data node "player.nickName".
//   LocalUserManager   Load builds the record once the login reply named the
//                      player (a nickname node exists, even empty); Save does nothing
//                      more than keep it in memory.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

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

class LocalPlayer final : public OrvelGame::ICloudPlayer {};

class LocalPlayerInfo final : public OrvelGame::IPlayerInfo {
public:
    std::string NickName() const override;
    std::string PlayerId() const override { return "kq1"; }
    float IncomeRate() const override { return 1.0f; }
    int BattleLevel() const override { return 1; }
    std::int64_t LastLogoutTime() const override { return 0; }
    int Activity() const override { return static_cast<int>(GetResource("activity")); }
    std::int64_t GetResource(std::string_view key) const override;
    void SetResource(std::string_view key, std::int64_t value) override { m_Resources[std::string(key)] = value; }
    void AddActivity(int num) override;
    void ClearActivity() override { SetResource("activity", 0); }
    void SetActivityClaimed(bool value) override { SetResource("activityClaimed", value ? 1 : 0); }
    void SyncRes() override {}
    void PushRes() override {}
    void GetServerTime(std::function<void(Clock::time_point now)> done) override {
        if (done) done(Clock::now());
    }
    void SetRewardTask(int taskId) override {
        if (taskId > 0) m_RewardTask = taskId;
    }
    bool IsCollectionRewardClaimed(int roleId, int phase) const override {
        return m_CollectionRewards.count({roleId, phase}) != 0;
    }
    void SetCollectionRewardClaimed(int roleId, int phase, bool flag) override {
        if (flag)
            m_CollectionRewards.insert({roleId, phase});
        else
            m_CollectionRewards.erase({roleId, phase});
    }
    bool GetConditionGuide(int mark) const override { return m_Flags.count(mark) && m_Flags.at(mark); }
    void SetConditionGuide(int mark, bool flag) override { m_Flags[mark] = flag; }
    int GetDemonLevel(int roleId) const override { return Find(m_DemonLevels, roleId); }
    void SetDemonLevel(int roleId, int level) override { m_DemonLevels[roleId] = level; }
    int GetMonsterPower(int roleId) const override { return Find(m_Power, roleId); }
    void SetMonsterPower(int roleId, int value) override { m_Power[roleId] = value; }
    int GetBuffLevel(int buffType) const override { return Find(m_BuffLevels, buffType); }
    void SetBuffLevel(int buffType, int level) override {
        m_BuffLevels[buffType] = level;
        m_BuffStarts.erase(buffType);
    }
    Clock::time_point GetBuffUpgradeStartTime(int buffType) const override {
        const auto it = m_BuffStarts.find(buffType);
        return it == m_BuffStarts.end() ? Clock::time_point::min() : it->second;
    }
    void SetBuffUpgradeStartTime(int buffType, Clock::time_point start) override { m_BuffStarts[buffType] = start; }
    void ClearMails() override {}

private:
    static int Find(const std::map<int, int>& m, int key) {
        const auto it = m.find(key);
        return it == m.end() ? 0 : it->second;
    }
    std::map<std::string, std::int64_t, std::less<>> m_Resources;
    std::map<int, bool> m_Flags;
    std::map<int, int> m_DemonLevels, m_Power, m_BuffLevels;
    std::map<int, Clock::time_point> m_BuffStarts;
    std::set<std::pair<int, int>> m_CollectionRewards;  // role id, phase
    int m_RewardTask = 0;
};

class LocalUserManager final : public OrvelGame::IUserManager {
public:
    std::shared_ptr<OrvelGame::ICloudPlayer> Load() override;
    void Save() override {}

private:
    std::shared_ptr<LocalPlayer> m_Player;
};

// The three installed together; uninstalled when it goes.
class DesktopAccountServices {
public:
    DesktopAccountServices() { OrvelGame::AccountServices::Install(&users, &info, nullptr, &sdk); }
    ~DesktopAccountServices() { OrvelGame::AccountServices::Uninstall(); }
    DesktopAccountServices(const DesktopAccountServices&) = delete;
    DesktopAccountServices& operator=(const DesktopAccountServices&) = delete;

    LocalUserManager users;
    LocalPlayerInfo info;
    DesktopChannelSDK sdk;
};

}  // namespace OrvelCloud
