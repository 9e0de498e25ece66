// The game fixture with the account layer faked, the settings in memory, the
// game's sounds and resource events recorded, and the player's singletons
// brought back to their first state.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/data_rows.h"
#include "config/state/state_sources.h"
#include "game/account_interfaces.h"
#include "game/data_node_paths.h"
#include "game/data_node_vars.h"
#include "game/game_events.h"
#include "game/game_sound.h"
#include "game/guide.h"
#include "game/player.h"
#include "game_fixture.h"
#include "kit/subscriptions.h"

namespace GameTest {

// A player record held in memory. Resources, activity, condition guides and demon levels can be
// written and read back, while the collection, monster and buff setters drop what they are given
// and their getters return fixed values.
struct FakePlayerInfo final : OrvelGame::IPlayerInfo {
    // The transparent comparator lets GetResource search by string_view without building a string
    // first.
    std::map<std::string, std::int64_t, std::less<>> resources;
    std::map<int, bool> conditionGuides;
    std::map<int, int> demonLevels;
    int rewardTask = 0;
    int activity = 0;
    // Count the calls only; nothing is sent anywhere.
    int syncs = 0, pushes = 0;
    std::int64_t lastLogout = 0;  // s since 1970
    Clock::time_point serverTime{};

    std::string NickName() const override { return "curator"; }
    std::string PlayerId() const override { return "p1"; }
    float IncomeRate() const override { return 1.0f; }
    int BattleLevel() const override { return 1; }
    std::int64_t LastLogoutTime() const override { return lastLogout; }
    int Activity() const override { return activity; }
    std::int64_t GetResource(std::string_view key) const override {
        // A missing key reads as 0 and is not inserted, so a test can still use contains to ask
        // whether the player wrote it.
        auto it = resources.find(key);
        return it == resources.end() ? 0 : it->second;
    }
    void SetResource(std::string_view key, std::int64_t value) override { resources[std::string(key)] = value; }
    void AddActivity(int num) override {
        // Negative numbers are ignored and the sum stops at 100, so 70 + 70 gives 100.
        if (num >= 0) activity = std::min(activity + num, 100);
    }
    void ClearActivity() override { activity = 0; }
    // The flag is kept among the resources as 1 or 0, where tests read it like a balance.
    void SetActivityClaimed(bool value) override { resources["activityClaimed"] = value ? 1 : 0; }
    void SyncRes() override { ++syncs; }
    void PushRes() override { ++pushes; }
    // The callback runs before the call returns, so code under test gets the time without a frame
    // in between.
    void GetServerTime(std::function<void(Clock::time_point)> done) override { done(serverTime); }
    void SetRewardTask(int taskId) override { rewardTask = taskId; }
    bool GetConditionGuide(int mark) const override {
        // A mark that was never set counts as false, and asking for it adds no entry.
        auto it = conditionGuides.find(mark);
        return it != conditionGuides.end() && it->second;
    }
    void SetConditionGuide(int mark, bool flag) override { conditionGuides[mark] = flag; }
    int GetDemonLevel(int roleId) const override {
        // A role without an entry has level 0, the same as one stored with 0.
        auto it = demonLevels.find(roleId);
        return it == demonLevels.end() ? 0 : it->second;
    }
    void SetDemonLevel(int roleId, int level) override { demonLevels[roleId] = level; }
    bool IsCollectionRewardClaimed(int, int) const override { return false; }
    void SetCollectionRewardClaimed(int, int, bool) override {}
    int GetMonsterPower(int) const override { return 0; }
    void SetMonsterPower(int, int) override {}
    int GetBuffLevel(int) const override { return 0; }
    void SetBuffLevel(int, int) override {}
    Clock::time_point GetBuffUpgradeStartTime(int) const override { return Clock::time_point::min(); }
    void SetBuffUpgradeStartTime(int, Clock::time_point) override {}
    void ClearMails() override {}
};

// Offers no stored player, since Load returns null, and counts the saves without writing anything.
struct FakeUserManager final : OrvelGame::IUserManager {
    int saves = 0;
    std::shared_ptr<OrvelGame::ICloudPlayer> Load() override { return nullptr; }
    void Save() override { ++saves; }
};

// Records the resource events the player raises.
struct ResourceListener : OrvelKit::Subscriber {
    std::vector<std::pair<OrvelGame::Constant::ResourceType, double>> heard;  // type, amount
    // Nothing is recorded before this call; PlayerFixture makes it in its constructor.
    void Listen() { Subscribe<&ResourceListener::OnChanged>(this); }
    void OnChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs& e) {
        using RT = OrvelGame::Constant::ResourceType;
        double amount = 0;
        // The event has a separate field for each of these types, with jade in Mana and fame in
        // Reputation. Other types are recorded with 0, so a test can check only that they were
        // raised.
        switch (e.ResourceType) {
            case RT::Coin: amount = e.Coin; break;
            case RT::Gem: amount = e.Gem; break;
            case RT::Jade: amount = e.Mana; break;
            case RT::Fame: amount = e.Reputation; break;
            default: break;
        }
        heard.emplace_back(e.ResourceType, amount);
    }
};

// Player and Guide are singletons that outlive a test, so the constructor puts their state back by
// hand. State added to either that a test can change needs a reset here too, or results will
// depend on the order of the tests.
class PlayerFixture : public GameFixture {
protected:
    PlayerFixture() {
        // The services go in before the player is touched, because its operations look up the
        // record through them. The third argument is the cloud object; a test of gem operations
        // installs its own.
        OrvelGame::AccountServices::Install(&users, &info, nullptr, nullptr);
        OrvelGame::StateSources::Install(nullptr, &info);
        // The lambda holds this fixture's address, so the destructor must replace it before the
        // sounds vector is gone.
        OrvelGame::SetGameSoundPlayer([this](int id) { sounds.push_back(id); });
        player.SetAdDoubleIncomeActived(false);
        player.SetAdTranningSpeedUpActived(false);
        player.SetGotoMainTask(nullptr);
        player.ClearNewUnlockOrUpgradeDemonRoleIds();
        player.HideShownDemonEntities();
        player.SetCurrentMode(nullptr);
        // Runs after the resets above and also starts the player's sync countdown afresh.
        player.Init();
        guide.OnLeave();
        guide.SetShowMonsters(false);
        guide.IsGuideUnlockTest1 = guide.BlockTest = guide.BlockShopCoin = false;
        listener.Listen();
        // These values are shared by the whole program and some tests change them. The first is
        // the income multiple and the second the time scale of the speed-up.
        OrvelGame::ParamUtility::AdRewardValue1 = 2;
        OrvelGame::ParamUtility::AdRewardValue3 = 2;
    }
    ~PlayerFixture() override {
        OrvelGame::AccountServices::Uninstall();
        OrvelGame::StateSources::Uninstall();
        OrvelGame::SetGameSoundPlayer({});
        // Presenters are local objects of a test body and no longer exist by now, so the static
        // pointer must not keep one.
        OrvelGame::Player::SetDemonPresenter(nullptr);
        player.SetCurrentMode(nullptr);
    }

    // Sets the balance the player checks against, not the record in info. The path is dereferenced
    // without a check, so the type must be one that has a path.
    void SetBalance(OrvelGame::CostType type, std::int64_t value) {
        nodes.SetData<Framework::VarInt64>(*OrvelGame::DataNodePath::Resource::Path(static_cast<int>(type)), value);
    }
    // Writing the building's node is what makes it count as unlocked. The id is narrowed to 8
    // bits, so it must not exceed 127.
    void UnlockBuilding(int id, int level = 1, int hole = 0, int time = 0) {
        Network::Messages::Building b;
        b.m_id = static_cast<std::int8_t>(id);
        b.m_level = static_cast<std::int16_t>(level);
        b.m_holeLevel = static_cast<std::int8_t>(hole);
        b.m_timeLevel = static_cast<std::int8_t>(time);
        nodes.SetData(*OrvelGame::DataNodePath::Building::Path(id), OrvelGame::VarBuildInfo::Wrap(b));
    }
    // One "Build" row: id, type, cost, power, position and name; other cells neutral.
    static std::string BuildRow(int id, int type, int cost = 0, int power = 0, int position = 0,
                                const std::string& name = "room") {
        // The row starts with a tab, leaving its first cell empty, and ends with a newline, so
        // rows can be joined with +. The cells do not stand next to each other in argument order:
        // cost, name, power and position have fixed cells between them.
        return "\t" + std::to_string(id) + "\t" + std::to_string(type) + "\t0\t0\t0\t1\t" + std::to_string(cost) +
               "\t1\ti\t" + name + "\td\t0\t" + std::to_string(power) + "\t0\t0\t0\t" + std::to_string(position) +
               "\t0\tp\tf\tc\t0\n";
    }

    FakePlayerInfo info;
    FakeUserManager users;
    std::vector<int> sounds;
    ResourceListener listener;
    // A reference to the shared instance, so what a test does to it lasts until the next
    // constructor resets it.
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    OrvelGame::Guide& guide = OrvelGame::Guide::Instance();
};

}  // namespace GameTest
