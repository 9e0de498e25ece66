// A world on a manual clock whose shell carries what the player record reads
// (data nodes, events, tables, settings), an initial-state fixture in the data
// nodes, and a recorder of the requests the record sends.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/player_info.h"
#include "cloud/user_manager.h"
#include "config/data_rows.h"
#include "game/data_node_paths.h"
#include "game/data_node_vars.h"
#include "kit/game_instance.h"
#include "platform/engine/engine.h"
#include "platform/engine/system_info.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/setting_component.h"
#include "protocol/messages.h"

namespace CloudTest {

namespace M = Network::Messages;

// One recorded call. The recorder fills it by position in braces, so the field order matters, and
// a call without a part or flag keeps the defaults.
struct SentRequest {
    int id;
    int type = 0;     // the part or stage field, when the request has one
    bool flag = false;  // change / suc
};

class RecordFixture : public ::testing::Test {
protected:
    // The body runs after the members declared below are built, so the shell already carries its
    // components when GameInstance joins it. One frame runs first, and the log is then cleared of
    // whatever was written up to that point.
    RecordFixture() {
        shell.AddComponent<OrvelKit::GameInstance>();
        world.RunFrame();
        Engine::Log::Clear();
        Engine::SystemInfo::SetDeviceUniqueIdentifier("device-1");
        info.Init();
        // PlayerInfo is a singleton and outlives this fixture, yet it now points at the fixture's
        // recorder. The destructor has to take that pointer back.
        info.SetRequests(&requests);
        LoadTable<OrvelKit::DRBoxLv>("\t1\t10\n\t2\t20\n\t3\t30\n");
        InitialState("acct-1");
    }
    // Runs before any member is destroyed. It first waits for a pending save, so none is still
    // running when the world goes, and then detaches the recorder that the singleton would
    // otherwise keep pointing to.
    ~RecordFixture() override {
        WaitForSave();
        info.SetRequests(nullptr);
        Engine::SystemInfo::SetDeviceUniqueIdentifier("");
    }

    // Creates the table and fills it from inline text. ASSERT_TRUE needs a function returning
    // void, so it could not stand in the constructor itself. On failure it leaves only this
    // helper, and the caller carries on.
    template <typename T>
    void LoadTable(std::string_view text) {
        auto& table = tables.CreateDataTable<T>();
        std::string error;
        // Views the text's bytes without copying them, so the text must stay alive until Load
        // returns.
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        ASSERT_TRUE(table.Load(bytes, Framework::DataTableForm::Text, nullptr, error)) << error;
    }

    // The nodes the initial-state fetch leaves: level 2, exp 5, coins 1200,
    // fame 40, 4 equipment boxes, box record (level 3, stage 2, rewards 0, 2, 4),
    // a worn weapon in slot 1 and the account's id.
    void InitialState(const std::string& account) {
        // Starts from empty nodes, so a test can call this again with another account and keep
        // nothing of the first.
        nodes.Clear();
        nodes.SetData<Framework::VarString>("player.accountID", account);
        nodes.SetData<Framework::VarInt16>("owner.level", 2);
        nodes.SetData<Framework::VarInt32>("owner.exp", 5);
        // Gives each listed resource a zero first; the lines below then set 1, 4 and 11. Ids 8 to
        // 10, 12 and 13 are not listed and get no node here. Path's result is dereferenced
        // unchecked, so an id added to the list must have a path.
        for (int id : {1, 2, 3, 4, 5, 6, 7, 11, 101, 102, 103, 104, 105, 106, 107, 108, 109})
            nodes.SetData<Framework::VarInt64>(*OrvelGame::DataNodePath::Resource::Path(id), 0);
        nodes.SetData<Framework::VarInt64>("player.resource.1", 1200);
        nodes.SetData<Framework::VarInt64>("player.resource.4", 40);
        nodes.SetData<Framework::VarInt64>("player.resource.11", 4);
        Network::Messages::Box box;
        box.m_level = 3;
        box.m_stage = 2;
        // One bit per claimed stage: bits 0, 2 and 4 give 1 + 4 + 16 = 21.
        box.m_reward = 21;
        nodes.SetData("owner.box", OrvelGame::VarBoxInfo::Wrap(box));
        Network::Messages::EquipType slot;
        // Matches the position in the path the slot is stored under at the end of this method.
        slot.m_type = 1;
        slot.m_strengthenLevel = 4;
        slot.m_equip.m_showId = 101;
        slot.m_equip.m_level = 7;
        slot.m_equip.m_quality = 3;
        slot.m_equip.m_property = 55;
        Network::Messages::Refining line;
        line.m_id = 9;
        line.m_tempId = 12;
        line.m_lock = true;
        slot.m_refinement.push_back(line);
        nodes.SetData(*OrvelGame::DataNodePath::EquipPos::Path(1), OrvelGame::VarEquipTypeInfo::Wrap(slot));
    }

    // Not called by the constructor, so a test can change the nodes before the record reads them.
    void Load() { ASSERT_NE(users.LoadPlayer(), nullptr); }
    // Does nothing when no save has been started, because a future without a state must not be
    // waited on.
    void WaitForSave() {
        if (auto saved = users.LastSave(); saved.valid()) saved.wait();
    }

    // Stands in for the controller's senders: keeps each request's id and the fields the tests read.
    class Recorder final : public OrvelGame::IRecordRequests {
    public:
        std::vector<SentRequest> sent;
        // Taking off and putting on share one message and differ only in the flag: false here,
        // true for ChangeEquip. Giving up and saving a refining result are told apart the same
        // way.
        void RemoveBoxEquip() override { Add<M::U2GS_ChangeEquip>(0, false); }
        void ChangeEquip() override { Add<M::U2GS_ChangeEquip>(0, true); }
        void EquipStrengthen(int pos) override { Add<M::U2GS_StrengthenEquip>(pos); }
        void EquipRefining(int pos) override { Add<M::U2GS_RefiningEquip>(pos); }
        void EquipRefiningGiveUpAttribute(int pos) override { Add<M::U2GS_ChangeRefining>(pos, false); }
        void EquipRefiningSaveAttribute(int pos) override { Add<M::U2GS_ChangeRefining>(pos, true); }
        void OpenBox() override { Add<M::U2GS_OpenBox>(); }
        void UpBoxStage() override { Add<M::U2GS_UpBoxStage>(); }
        void GetBoxStageReward(int stage) override { Add<M::U2GS_BoxStageReward>(stage); }
        void AddGuideStep(int step) override { Add<M::U2GS_UpdateGuide>(step); }
        void Get7DayGift(int day) override { Add<M::U2GS_7DayReward>(day); }
        // Keeps the id only; the new name is dropped, so a test cannot check it through sent.
        void ChangeName(const std::string&) override { Add<M::U2GS_ChangeNickname>(); }
        // No message type stands behind this call, so it is recorded under -1.
        void ShowNotGetReward() override { sent.push_back({-1}); }

    private:
        // Reads the id from the message type itself, so no message has to be built.
        template <typename Message>
        void Add(int type = 0, bool flag = false) {
            sent.push_back({static_cast<int>(Message::ID), type, flag});
        }
    };

    // Members are built in this order and destroyed in reverse. The capture comes first to cover
    // the whole life of the world, and the references to the shell and its components need the
    // world before them.
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::DataNodeComponent& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::DataTableComponent& tables = shell.AddComponent<Framework::DataTableComponent>();
    Framework::SettingComponent& settings = shell.AddComponent<Framework::SettingComponent>();
    // The same two objects serve each test in the process, so the constructor's Init and
    // InitialState have to set up afresh what a test relies on.
    OrvelGame::PlayerInfo& info = OrvelGame::PlayerInfo::Instance();
    OrvelGame::UserManager& users = OrvelGame::UserManager::Instance();
    Recorder requests;
};

}  // namespace CloudTest
