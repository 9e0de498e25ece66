// A shell on a manual clock carrying the settings, data nodes and tables, with
// a fake game state and a fake player record installed, and a manual wall clock.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/param_utility.h"
#include "config/state/dr_buff2.h"
#include "config/state/setting_extension.h"
#include "config/state/state_sources.h"
#include "kit/game_instance.h"
#include "platform/engine/engine.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"

namespace StateTest {

// Answers every getter with a value that names the call: buildingId * 100 + a
// code per getter (1 level, 2 exercise seats, 3 exercise time, 4 leisure seats,
// 5 leisure time, 6 coach), items itemId * 100 + (7 leisure, 8 reception,
// 9 fitting, 10 booth); islands in the set are unlocked.
class FakeGameState final : public OrvelGame::IGameStateQueries {
public:
    // Multiplying by 100 leaves the last two digits for the getter's code, so a wrong id and a
    // wrong getter both show up in the number: building 3 gives 301 here and 302 from the exercise
    // seats getter.
    int GetBuildingLevel(int id) const override { return id * 100 + 1; }
    int GetExerciseBuildingHoleLevel(int id) const override { return id * 100 + 2; }
    int GetExerciseBuildingTimeLevel(int id) const override { return id * 100 + 3; }
    int GetLeisureBuildingHoleLevel(int id) const override { return id * 100 + 4; }
    int GetLeisureBuildingTimeLevel(int id) const override { return id * 100 + 5; }
    // This one leaves the times-100 pattern and adds the id to a fixed base, so building 7 gives
    // 1'700'000'007.
    std::int64_t GetBuildingLastOutputTime(int id) const override { return 1'700'000'000LL + id; }
    int GetExerciseBuildingCoachLevel(int id) const override { return id * 100 + 6; }
    // The building id is ignored: item 4 gives 407 in whichever building it is asked for.
    int GetLeisureBuildingItemLevel(int, int itemId) const override { return itemId * 100 + 7; }
    int GetReceptionLevel(int index) const override { return index * 100 + 8; }
    int GetFittingLevel(int index) const override { return index * 100 + 9; }
    int GetShopBuildingItemLevel(int itemId) const override { return itemId * 100 + 10; }
    bool IsLandUnlocked(int island) const override {
        // The question is noted before it is answered, so locked islands and repeated questions
        // are listed too, in call order.
        askedIslands.push_back(island);
        return unlockedIslands.contains(island);
    }
    void AddGuideStep(int step) override { sentSteps.push_back(step); }
    // The comparison is strict: with the default of 5, task 4 counts as passed and task 5 itself
    // does not.
    bool IsPassConditionTask(int taskId) const override { return taskId < currentMainTask; }

    std::set<int> unlockedIslands;
    // Mutable because the const query IsLandUnlocked appends to it.
    mutable std::vector<int> askedIslands;
    std::vector<int> sentSteps;
    int currentMainTask = 5;
};

// Keeps the player's values in plain containers that a test can fill or inspect directly. Levels
// and powers that were never set read as 0, and flags as false.
class FakePlayerRecord final : public OrvelGame::IPlayerRecord {
public:
    std::string PlayerId() const override { return playerId; }
    bool GetConditionGuide(int mark) const override { return guides.contains(mark); }
    void SetConditionGuide(int mark, bool flag) override {
        if (flag) guides.insert(mark);
        else guides.erase(mark);
    }
    void SetRewardTask(int taskId) override {
        // Zero and negative ids are dropped, so an earlier reward task stays in place and cannot
        // be cleared through this setter.
        if (taskId > 0) rewardTask = taskId;
    }
    int GetDemonLevel(int roleId) const override { return Find(demon, roleId); }
    void SetDemonLevel(int roleId, int level) override { demon[roleId] = level; }
    // Role and phase share one key, so role 2, phase 3 is 203. Keys stay distinct only for phases
    // 0 to 99: role 1, phase 100 would meet role 2, phase 0 at 200.
    bool IsCollectionRewardClaimed(int roleId, int phase) const override { return claimed.contains(roleId * 100 + phase); }
    void SetCollectionRewardClaimed(int roleId, int phase, bool flag) override {
        if (flag) claimed.insert(roleId * 100 + phase);
        else claimed.erase(roleId * 100 + phase);
    }
    int GetMonsterPower(int roleId) const override { return Find(power, roleId); }
    void SetMonsterPower(int roleId, int value) override { power[roleId] = value; }
    int GetBuffLevel(int type) const override { return Find(buffs, type); }
    void SetBuffLevel(int type, int level) override {
        buffs[type] = level;
        // Setting a level also ends the upgrade under way for that type. A test that needs both
        // must set the level first and the start time after it, or the start time is lost.
        buffStarts.erase(type);
    }
    Clock::time_point GetBuffUpgradeStartTime(int type) const override {
        auto it = buffStarts.find(type);
        // The earliest time point stands for "no upgrade started".
        return it == buffStarts.end() ? Clock::time_point::min() : it->second;
    }
    void SetBuffUpgradeStartTime(int type, Clock::time_point start) override { buffStarts[type] = start; }

    std::string playerId = "Ann";
    std::set<int> guides;
    int rewardTask = 0;
    std::map<int, int> demon, power, buffs;
    std::set<int> claimed;
    std::map<int, Clock::time_point> buffStarts;

private:
    static int Find(const std::map<int, int>& m, int key) {
        // A lookup with find leaves the map unchanged, so reading a missing key adds no entry that
        // a test might later count.
        auto it = m.find(key);
        return it == m.end() ? 0 : it->second;
    }
};

class StateFixture : public ::testing::Test {
protected:
    using SE = OrvelGame::SettingExtension;

    StateFixture() {
        shell.AddComponent<OrvelKit::GameInstance>();
        world.RunFrame();  // the shell gathers its services (the missing ones are logged)
        // Must follow the frame, so that messages logged during startup are not taken for output
        // of the test.
        Engine::Log::Clear();
        Engine::WallClock::Install(&wall);
        // The fakes are passed by address and belong to the fixture, so a test can change them
        // after this call.
        OrvelGame::StateSources::Install(&game, &record);
        OrvelGame::DRBuff2::Reset();
    }
    ~StateFixture() override {
        // The destructor body runs before the members are destroyed, so the fakes and the wall
        // clock are still alive while they are being detached.
        OrvelGame::StateSources::Uninstall();
        Engine::WallClock::Install(nullptr);
        OrvelGame::DRBuff2::Reset();
    }

    // Loads T's table from text rows ("\t1\t...\n"; the first cell is skipped).
    template <typename T>
    void LoadTable(std::string_view text) {
        auto& table = tables.CreateDataTable<T>();
        std::string error;
        // A view of the caller's characters, not a copy, so the text has to outlive the Load call.
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        // A failed assertion returns from this helper only. The calling test goes on unless it
        // checks for a fatal failure itself.
        ASSERT_TRUE(table.Load(bytes, Framework::DataTableForm::Text, nullptr, error)) << error;
    }
    // Loads T's table from the sample file data/DataTables/<name>.txt.
    template <typename T>
    void LoadSampleTable(std::string_view name) {
        std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/data/DataTables/" + std::string(name) + ".txt",
                         std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::stringstream text;
        text << in.rdbuf();
        // The temporary string lives until the call returns, which covers the view that LoadTable
        // takes of it.
        LoadTable<T>(text.str());
    }

    // Members are built in this order and destroyed in reverse: the log capture spans the whole
    // life of the world, and the references below need the world and then the shell to exist
    // already.
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::SettingComponent& setting = shell.AddComponent<Framework::SettingComponent>();
    Framework::DataNodeComponent& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    Framework::DataTableComponent& tables = shell.AddComponent<Framework::DataTableComponent>();
    // 2026-03-14 12:00:00 UTC, local time two hours ahead.
    Engine::ManualWallClock wall{1'773'489'600'000, 2 * 3600};
    FakeGameState game;
    FakePlayerRecord record;
};

}  // namespace StateTest
