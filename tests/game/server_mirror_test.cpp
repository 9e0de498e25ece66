// The server-state mirror: constructed server messages into AllMsgProc, then
// one frame of dispatch; checks the nodes and the exact event sequence.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "event_recorder.h"
#include "game/account_interfaces.h"
#include "game/data_node_paths.h"
#include "game/message_handler.h"
#include "game_fixture.h"
#include "protocol/messages.h"
#include "protocol/network_channel_helper.h"

namespace {

namespace M = Network::Messages;
namespace P = OrvelGame::DataNodePath;
using namespace OrvelGame;
using Lines = std::vector<std::string>;

// The line that ends every expected list: each fed message posts this event after its own. The
// spelling has to match the recorder's text.
std::string Recive(M::MessageType id) { return "ReciveServerPacketArgs(" + std::to_string(id) + ")"; }

// Builds a task with a progress value and a finished flag; ids alone are enough where a test
// checks placement.
M::TaskData Task(std::int16_t id, std::int32_t value = 0, bool finish = false) {
    M::TaskData t;
    t.m_id = id;
    t.m_curValue = value;
    t.m_finish = finish;
    return t;
}

// The defaults leave the hole level, time level and last output at zero, so a test names just the
// fields it wants to see copied.
M::Building Building(std::int8_t id, std::int16_t level, std::int8_t hole = 0, std::int8_t time = 0,
                     std::int64_t last = 0) {
    M::Building b;
    b.m_id = id;
    b.m_level = level;
    b.m_holeLevel = hole;
    b.m_timeLevel = time;
    b.m_lastOutputTime = last;
    return b;
}

// A refining line has a current value (m_id) and a pending one (m_tempId); a refine writes the
// pending value and a later save or give-up decides on it.
M::Refining Line(std::int8_t index, bool locked, std::int32_t id, std::int32_t tempId) {
    M::Refining r;
    r.m_index = index;
    r.m_lock = locked;
    r.m_id = id;
    r.m_tempId = tempId;
    return r;
}

// Mails are told apart by uid; status 0 is the state of a new mail in these tests.
M::Mail Mail(std::int64_t uid, std::int8_t status = 0) {
    M::Mail m;
    m.m_uid = uid;
    m.m_status = status;
    return m;
}

M::MailStatus Status(std::int64_t uid, std::int8_t status) {
    M::MailStatus s;
    s.m_uid = uid;
    s.m_status = status;
    return s;
}

class ServerMirror : public GameTest::GameFixture {
protected:
    // Set again for each test, because the value is static and the login test changes it to zero.
    ServerMirror() { OrvelGame::ParamUtility::ChapterRankSeasonTime = 7; }  // days

    // One message, then the frame that dispatches its events.
    Lines Feed(M::BaseMessage& message) {
        // Clearing first limits the result to this message's events. AllMsgProc changes the nodes
        // and queues the events, and the frame then delivers them. That frame also moves the clock
        // on, which matters to the server time checks.
        recorder.Clear();
        controller.AllMsgProc(message);
        world.RunFrame();
        return recorder.lines;
    }

    // Reads a node whose path contains a key and gives null when there is no data. The result of
    // Path(key) is dereferenced unchecked, so pass keys that the path accepts.
    template <typename Path>
    typename Path::Var* Get(std::int64_t key) {
        return nodes.GetData<typename Path::Var>(*Path::Path(key));
    }
    // For paths without a key, where the pattern itself is the full path.
    template <typename Path>
    typename Path::Var* Get() {
        return nodes.GetData<typename Path::Var>(Path::Pattern_);
    }

    // Bound to the fixture's event component, which is a base member and so exists before this
    // one.
    GameTest::EventRecorder recorder{events};
};

// An increase event needs an earlier balance that is lower. Coin goes from 100 to 150 and posts
// (1,50), fame falls, and jade has no earlier balance to compare with, so its 30 isn't announced
// as a gain.
TEST_F(ServerMirror, ResourcesPostAnIncreaseOnlyOverAKnownLowerBalance) {
    nodes.SetData<Framework::VarInt64>("player.resource.1", 100);  // coin
    nodes.SetData<Framework::VarInt64>("player.resource.4", 500);  // fame
    M::GS2U_Resources m;
    for (auto [id, balance] : {std::pair{1, 150}, {4, 400}, {2, 30}}) {  // coin up, fame down, jade first seen
        M::Resource r;
        r.m_id = static_cast<std::int8_t>(id);
        r.m_balance = balance;
        m.m_resources.push_back(r);
    }
    // The changed events carry the resource id plus 2, in message order: ids 1, 4, 2 give 3, 6, 4.
    // One overall update follows the whole list, not each resource.
    EXPECT_EQ(Feed(m), (Lines{"ResourceAddEventArgs(1,50)", "ResourceChangedEventArgs(3)", "ResourceChangedEventArgs(6)",
                              "ResourceChangedEventArgs(4)", "ResourceUpdateArgs", Recive(M::MSG_GS2U_Resources)}));
    EXPECT_EQ(Get<P::Resource>(1)->Value(), 150);
    EXPECT_EQ(Get<P::Resource>(4)->Value(), 400);
    EXPECT_EQ(Get<P::Resource>(2)->Value(), 30);
}

// The first message creates a building and unlocks its island; the second changes the same record
// and must leave the island alone.
TEST_F(ServerMirror, BuildingsUpdateInPlaceAndUnlockTheirIslandOnlyOnFirstSight) {
    // Build rows 3 (island 2) and 4 (island 1); Island is the 17th cell after the id.
    LoadTable<OrvelKit::DRBuild>(
        "\t3\t4\t0\t0\t0\t1\t0\t1\ti\tn\td\t0\t0\t0\t0\t0\t0\t2\tp\tf\tc\t0\n"
        "\t4\t4\t0\t0\t0\t1\t0\t1\ti\tn\td\t0\t0\t0\t0\t0\t0\t1\tp\tf\tc\t0\n");
    M::GS2U_Buildings first;
    // Entries are judged one by one: 99 has no build row and 4 has a negative level, so both are
    // skipped while 3 is still stored.
    first.m_buildings = {Building(3, 1), Building(99, 1), Building(4, -1)};  // unknown id, negative level
    EXPECT_EQ(Feed(first), (Lines{"BuildingUpdateArgs(3)", Recive(M::MSG_GS2U_Buildings)}));
    ASSERT_NE(nodes.GetData(*P::Building::Path(3)), nullptr);
    EXPECT_TRUE(controller.IsLandUnlocked(2));
    // Island 1 belongs to building 4, so the skipped entry didn't unlock anything either.
    EXPECT_FALSE(controller.IsLandUnlocked(1));
    EXPECT_EQ(nodes.GetNode("player.building.99"), nullptr);
    EXPECT_EQ(nodes.GetNode("player.building.4"), nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "99"));

    // Keeps the node's data object, so the later checks show whether it was changed in place or
    // replaced.
    auto held = std::dynamic_pointer_cast<VarBuildInfo>(nodes.GetData(*P::Building::Path(3)));
    // The island node is removed on purpose: if the second message unlocked the island again, the
    // node would come back.
    ASSERT_TRUE(nodes.RemoveNode("player.island.2"));
    M::GS2U_Buildings later;
    later.m_buildings = {Building(3, 5, 2, 3, 777)};
    EXPECT_EQ(Feed(later), (Lines{"BuildingUpdateArgs(3)", Recive(M::MSG_GS2U_Buildings)}));
    EXPECT_EQ(held->Unwrap().m_level, 5);  // the same record, updated in place
    EXPECT_EQ(held->Unwrap().m_holeLevel, 2);
    EXPECT_EQ(held->Unwrap().m_timeLevel, 3);
    EXPECT_EQ(controller.GetBuildingLastOutputTime(3), 777);
    EXPECT_FALSE(controller.IsLandUnlocked(2));  // not touched again
}

// A list with exactly one item posts an extra event with its type, id and level; a longer list
// posts just the general one.
TEST_F(ServerMirror, OneItemAlsoPostsItsLevelTwoItemsDoNot) {
    auto item = [](std::int8_t type, std::int8_t id, std::int8_t level) {
        M::Item i;
        i.m_type = type;
        i.m_id = id;
        i.m_level = level;
        return i;
    };
    M::GS2U_Items one;
    one.m_items = {item(1, 2, 3)};
    EXPECT_EQ(Feed(one), (Lines{"ItemsUpdateEventArgs", "BuildingItemLevelUpdateEventArgs(1,2,3)",
                                Recive(M::MSG_GS2U_Items)}));
    // The node key joins type and id as type * 1000 + id, so type 1, id 2 becomes 1002.
    auto held = std::dynamic_pointer_cast<VarItemInfo>(nodes.GetData("player.item.1002"));
    ASSERT_NE(held, nullptr);

    M::GS2U_Items two;
    two.m_items = {item(1, 2, 4), item(3, 5, 1)};
    EXPECT_EQ(Feed(two), (Lines{"ItemsUpdateEventArgs", Recive(M::MSG_GS2U_Items)}));
    // Read through the pointer taken before the second message, so the item was updated in place.
    EXPECT_EQ(held->Unwrap().m_level, 4);
    // Shop items are those of type 3; the lookup takes the item id alone.
    EXPECT_EQ(controller.GetShopBuildingItemLevel(5), 1);

    M::GS2U_Coaches coaches;  // no events
    M::Coach c;
    c.m_id = 31;
    c.m_level = 2;
    coaches.m_coaches = {c};
    EXPECT_EQ(Feed(coaches), (Lines{Recive(M::MSG_GS2U_Coaches)}));
    EXPECT_EQ(Get<P::Coach>(31)->Unwrap().m_level, 2);
}

// Progress is accepted for the task that is stored as current and for no other. Three cases lead
// up to it: no task yet, a different task, and the matching one.
TEST_F(ServerMirror, MainTaskProgressChangesOnlyForTheCurrentTask) {
    M::GS2U_UpdateTask early;  // no progress node yet: nothing
    early.m_id = 5;
    early.m_curValue = 1;
    // An update that arrives before the task itself must not create the progress node.
    EXPECT_EQ(Feed(early), (Lines{Recive(M::MSG_GS2U_UpdateTask)}));
    EXPECT_EQ(nodes.GetNode("player.mainTask.progress"), nullptr);

    M::GS2U_Task task;
    task.m_id = 5;
    task.m_curValue = 2;
    EXPECT_EQ(Feed(task), (Lines{"TaskInfoUpdateEventArgs", Recive(M::MSG_GS2U_Task)}));

    M::GS2U_UpdateTask other;
    other.m_id = 6;
    other.m_curValue = 9;
    EXPECT_EQ(Feed(other), (Lines{Recive(M::MSG_GS2U_UpdateTask)}));
    // The rejected update for task 6 left the value from the task message.
    EXPECT_EQ(Get<P::MainTaskProgress>()->Value(), 2);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "task 6"));

    M::GS2U_UpdateTask same;
    same.m_id = 5;
    same.m_curValue = 4;
    EXPECT_EQ(Feed(same), (Lines{"UpdateMainTaskEventArgs(5,4)", Recive(M::MSG_GS2U_UpdateTask)}));
    EXPECT_EQ(Get<P::MainTaskProgress>()->Value(), 4);

    M::GS2U_SubmitTask submit;
    submit.m_id = 6;
    submit.m_curValue = 0;
    EXPECT_EQ(Feed(submit), (Lines{"SubmitMainTaskResultEventArgs(6,0)", Recive(M::MSG_GS2U_SubmitTask)}));
    // A submit answer carries the next task, so its id replaces 5 as the current one.
    EXPECT_EQ(Get<P::MainTask>()->Value(), 6);
}

// Daily tasks are stored by their place in the list, but updates and submits look them up by task
// id. The test mixes both to keep the two apart.
TEST_F(ServerMirror, DailyTasksByPositionAShorterListKeepsTheHigherPositions) {
    M::GS2U_DailyTask first;
    first.m_task = {Task(10), Task(11), Task(12)};
    first.m_activity = 5;
    EXPECT_EQ(Feed(first), (Lines{"DailyTaskInfoEventArgs", Recive(M::MSG_GS2U_DailyTask)}));
    M::GS2U_DailyTask shorter;
    shorter.m_task = {Task(20), Task(21)};
    shorter.m_activity = 6;
    Feed(shorter);
    EXPECT_EQ(Get<P::DailyTask>(0)->Unwrap().m_id, 20);
    EXPECT_EQ(Get<P::DailyTask>(1)->Unwrap().m_id, 21);
    // The second list had two entries, so position 2 still holds task 12 from the first one, and
    // the update below can find it there.
    EXPECT_EQ(Get<P::DailyTask>(2)->Unwrap().m_id, 12);
    EXPECT_EQ(Get<P::DailyTaskActivity>()->Value(), 6);
    EXPECT_FALSE(Get<P::DailyTaskReward>()->Value());

    M::GS2U_UpdateDailyTask update;
    update.m_id = 12;
    update.m_curValue = 3;
    EXPECT_EQ(Feed(update), (Lines{"UpdateDailyTaskEventArgs(12,3)", Recive(M::MSG_GS2U_UpdateDailyTask)}));
    EXPECT_EQ(Get<P::DailyTask>(2)->Unwrap().m_curValue, 3);
    // An id that is in no position posts no update event.
    update.m_id = 99;
    EXPECT_EQ(Feed(update), (Lines{Recive(M::MSG_GS2U_UpdateDailyTask)}));

    M::GS2U_SubmitDailyTask submit;
    submit.m_id = 21;
    submit.m_suc = true;
    submit.m_activity = 40;
    EXPECT_EQ(Feed(submit), (Lines{"DailyTaskInfoUpdateEventArgs(21,40)", Recive(M::MSG_GS2U_SubmitDailyTask)}));
    // Task 21 was found at position 1 and marked as finished.
    EXPECT_TRUE(Get<P::DailyTask>(1)->Unwrap().m_finish);
    EXPECT_EQ(Get<P::DailyTaskActivity>()->Value(), 40);
    submit.m_id = 77;  // no task: the activity and the event still come
    submit.m_activity = 45;
    EXPECT_EQ(Feed(submit), (Lines{"DailyTaskInfoUpdateEventArgs(77,45)", Recive(M::MSG_GS2U_SubmitDailyTask)}));
    // With m_suc false the whole answer is ignored: the activity stays at 45 instead of becoming
    // 0.
    submit.m_suc = false;
    submit.m_activity = 0;
    EXPECT_EQ(Feed(submit), (Lines{Recive(M::MSG_GS2U_SubmitDailyTask)}));
    EXPECT_EQ(Get<P::DailyTaskActivity>()->Value(), 45);

    M::GS2U_DailyReward reward;
    reward.m_suc = true;
    EXPECT_EQ(Feed(reward), (Lines{"DailyRewardUpdateEventArgs", Recive(M::MSG_GS2U_DailyReward)}));
    EXPECT_TRUE(Get<P::DailyTaskReward>()->Value());

    // Only positions 0 to 5 exist; a longer list is logged and cut there.
    M::GS2U_DailyTask seven;
    // Ids 30 to 36 go to positions 0 to 6. Id 35 lands on position 5, the last one, and 36 is
    // dropped.
    for (std::int16_t id = 30; id < 37; ++id) seven.m_task.push_back(Task(id));
    Feed(seven);
    EXPECT_EQ(Get<P::DailyTask>(5)->Unwrap().m_id, 35);
    EXPECT_EQ(nodes.GetNode("player.dailyTask.6"), nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Daily task list of 7"));
}

// Here tasks are keyed by their own id, unlike the daily ones, and the chest rewards are bits of
// one signed byte.
TEST_F(ServerMirror, SevenDayTasksAndTheChestMask) {
    M::GS2U_7DaysTask tasks;
    tasks.m_task = {Task(101), Task(102)};
    tasks.m_activity = 3;
    // Bits 0 and 2 are set, the starting point for the chest cases below.
    tasks.m_reward = 5;
    EXPECT_EQ(Feed(tasks), (Lines{Recive(M::MSG_GS2U_7DaysTask)}));
    EXPECT_EQ(Get<P::SevenDaysTask>(102)->Unwrap().m_id, 102);

    M::GS2U_Update7DaysTask update;
    update.m_id = 101;
    update.m_curValue = 8;
    EXPECT_EQ(Feed(update), (Lines{"Update7DaysTaskEventArgs(101,8)", Recive(M::MSG_GS2U_Update7DaysTask)}));
    EXPECT_EQ(Get<P::SevenDaysTask>(101)->Unwrap().m_curValue, 8);
    update.m_id = 999;
    EXPECT_EQ(Feed(update), (Lines{Recive(M::MSG_GS2U_Update7DaysTask)}));
    // An update for an unknown task must not create a node for it.
    EXPECT_EQ(nodes.GetNode("player.7daysTask.999"), nullptr);

    M::GS2U_Submit7DaysTask submit;
    submit.m_id = 102;
    submit.m_suc = true;
    submit.m_activity = 20;
    EXPECT_EQ(Feed(submit), (Lines{"SevenDaysTaskInfoUpdateEventArgs(102,1,20)", Recive(M::MSG_GS2U_Submit7DaysTask)}));
    EXPECT_TRUE(Get<P::SevenDaysTask>(102)->Unwrap().m_finish);
    EXPECT_EQ(Get<P::SevenDaysTaskActivity>()->Value(), 20);

    struct Case {
        std::int8_t index;
        bool suc;
        std::int8_t mask;  // stored afterwards
        bool posted;
    };
    // The cases run in order on one stored mask. Bit 3 turns 5 into 5 + 8 = 13, and the next three
    // must leave 13 alone. Bit 7 then gives 13 + 128 = 141, which a signed byte holds as 141 - 256
    // = -115.
    for (const Case c : {Case{3, true, 13, true},        // bit 3 on mask 5
                         Case{3, false, 13, false},      // not claimed: nothing
                         Case{8, true, 13, false},       // no such bit: logged, kept
                         Case{-1, true, 13, false},
                         Case{7, true, -115, true}}) {   // 13 | 128 as a signed byte
        M::GS2U_7DaysReward reward;
        reward.m_index = c.index;
        reward.m_suc = c.suc;
        const Lines heard = Feed(reward);
        EXPECT_EQ(Get<P::SevenDaysTaskReward>()->Value(), c.mask) << int{c.index};
        // Two lines mean the reward event plus the closing receive event; one line means the
        // receive event alone.
        EXPECT_EQ(heard.size(), c.posted ? 2u : 1u) << int{c.index};
    }

    M::GS2U_7Day day;
    day.m_reward = 7;
    EXPECT_EQ(Feed(day), (Lines{"SevenDayRewardUpdateEventArgs", Recive(M::MSG_GS2U_7Day)}));
    // The value 7 has three bits set, and three days are counted as claimed.
    EXPECT_EQ(controller.Get7DayRewordGetDays(), 3);
}

// The channel SDK fake: counts role reports and the level each one reads.
struct FakeChannelSDK final : IChannelSDK {
    void onInit() override {}
    void onLogin() override {}
    void onCreatRole() override {}
    void onEnterGame() override {}
    // Reads the level node at the moment of the call, so a report sent before the node was written
    // would record the old level. A missing node is recorded as -1.
    void onUpdateRoleInfo() override {
        const auto* level = OrvelKit::GameInstance::DataNode()->GetData<Framework::VarInt16>("owner.level");
        levels.push_back(level ? level->Value() : -1);
    }
    std::vector<int> levels;
};

// A report needs an earlier level and a different new one. The first message adds level 3 and the
// second repeats it, so neither reports; the third goes from 3 to 4, and the fake reads 4.
TEST_F(ServerMirror, ALevelChangeIsReportedToTheChannelSdkAfterTheNodeIsWritten) {
    FakeChannelSDK sdk;
    // The SDK object is a local, so the services are uninstalled below before it goes out of
    // scope.
    AccountServices::Install(nullptr, nullptr, nullptr, &sdk);
    M::GS2U_ChangeExp exp;
    exp.m_level = 3;
    exp.m_exp = 40;
    EXPECT_EQ(Feed(exp), (Lines{"OwnerExpUpdateEventArgs", Recive(M::MSG_GS2U_ChangeExp)}));  // added: no report
    EXPECT_TRUE(sdk.levels.empty());
    exp.m_exp = 50;
    Feed(exp);  // same level
    EXPECT_TRUE(sdk.levels.empty());
    exp.m_level = 4;
    Feed(exp);
    EXPECT_EQ(sdk.levels, std::vector<int>{4});
    EXPECT_EQ(Get<P::OwnerExp>()->Value(), 50);
    AccountServices::Uninstall();

    // A message without properties is logged as an error and posts no attribute event.
    M::GS2U_ChangeProperty none;
    EXPECT_EQ(Feed(none), (Lines{Recive(M::MSG_GS2U_ChangeProperty)}));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "馆长属性变化通知时,没有属性数据,请排查"));
    M::GS2U_ChangeProperty some;
    M::Property p;
    p.m_id = 2;
    p.m_value = 77;
    some.m_properties = {p};
    EXPECT_EQ(Feed(some), (Lines{"OwnerAttributeUpdateEventArgs", Recive(M::MSG_GS2U_ChangeProperty)}));
    EXPECT_EQ(Get<P::Attribute>(2)->Value(), 77);
}

// Adds an equip table with one row and the item that matches it, for tests about the pending item
// and the slots.
class EquipMirror : public ServerMirror {
protected:
    EquipMirror() {
        LoadTable<OrvelKit::DREquip>("\t7\ti\tn\t3\t1\t1,1\t0,0\n");  // show id 7 goes to slot 3
        item.m_showId = 7;
        item.m_level = 2;
    }
    // Puts the current item into the pending node through a real open-box message. Tests change
    // the item's fields and call this again to offer a different one.
    void Pending() {
        M::GS2U_OpenBox box;
        box.m_equip = item;
        EXPECT_EQ(Feed(box), (Lines{"OpenBoxResultEventArgs", Recive(M::MSG_GS2U_OpenBox)}));
    }
    M::Equip item;
};

// A pending item is accepted, refused, accepted again and finally met without a table row. Only
// the last one leaves it pending.
TEST_F(EquipMirror, ChangeEquipFillsTheSlotOrOnlyDropsThePendingItem) {
    M::GS2U_ChangeEquip change;
    change.m_change = true;
    EXPECT_EQ(Feed(change), (Lines{Recive(M::MSG_GS2U_ChangeEquip)}));  // nothing pending: nothing

    Pending();
    // The three arguments are whether the item was taken, the slot from the table and the show id.
    EXPECT_EQ(Feed(change), (Lines{"ChangeEquipEventArgs(1,3,7)", Recive(M::MSG_GS2U_ChangeEquip)}));
    ASSERT_NE(Get<P::EquipPos>(3), nullptr);
    EXPECT_EQ(Get<P::EquipPos>(3)->Unwrap().m_type, 3);
    // The slot didn't exist before, so it starts with strengthen level 0.
    EXPECT_EQ(Get<P::EquipPos>(3)->Unwrap().m_strengthenLevel, 0);
    EXPECT_EQ(Get<P::EquipPos>(3)->Unwrap().m_equip, item);
    EXPECT_EQ(nodes.GetNode("owner.tempEquip"), nullptr);

    // Held across the next messages to tell a change in place from a new slot object.
    auto slot = std::dynamic_pointer_cast<VarEquipTypeInfo>(nodes.GetData("owner.equipPos.3"));
    item.m_level = 9;
    Pending();
    change.m_change = false;
    EXPECT_EQ(Feed(change), (Lines{"ChangeEquipEventArgs(0,3,7)", Recive(M::MSG_GS2U_ChangeEquip)}));
    // The refused item had level 9, so level 2 proves that the slot wasn't touched.
    EXPECT_EQ(slot->Unwrap().m_equip.m_level, 2);  // the slot kept its item
    EXPECT_EQ(nodes.GetNode("owner.tempEquip"), nullptr);

    Pending();
    change.m_change = true;
    Feed(change);
    EXPECT_EQ(slot->Unwrap().m_equip.m_level, 9);  // in place on the existing slot

    item.m_showId = 8;  // no Equip row: logged, the pending item stays
    Pending();
    EXPECT_EQ(Feed(change), (Lines{Recive(M::MSG_GS2U_ChangeEquip)}));
    // Without a row there is no slot to put it in, so the item is kept instead of being lost.
    EXPECT_NE(nodes.GetNode("owner.tempEquip"), nullptr);
}

// Follows slot 2 through the refining messages in turn. Each step builds on the values the
// previous one left, so the order of the blocks matters.
TEST_F(EquipMirror, RefiningMovesPendingValuesIntoUnlockedLinesOnly) {
    M::GS2U_Owner owner;
    owner.m_level = 2;
    M::EquipType slot;
    slot.m_type = 2;
    slot.m_strengthenLevel = 1;
    // One unlocked and one locked line, with current values 1 and 2 and nothing pending.
    slot.m_refinement = {Line(0, false, 1, 0), Line(1, true, 2, 0)};
    owner.m_equipTypes = {slot};
    EXPECT_EQ(Feed(owner), (Lines{Recive(M::MSG_GS2U_Owner)}));
    // A reference into the node's own record. It shows later changes because the handlers work on
    // that record in place.
    auto& lines = Get<P::EquipPos>(2)->Unwrap().m_refinement;

    M::GS2U_RefiningEquip refine;
    refine.m_type = 2;
    for (auto [index, id] : {std::pair{0, 11}, {1, 12}, {5, 99}}) {  // position 5 is outside the lines
        M::RefiningNode n;
        n.m_index = static_cast<std::int8_t>(index);
        n.m_id = id;
        refine.m_refiningList.push_back(n);
    }
    // The entry for position 5 is dropped without rejecting the rest of the message.
    EXPECT_EQ(Feed(refine), (Lines{"EquipRefiningEventArgs", Recive(M::MSG_GS2U_RefiningEquip)}));
    EXPECT_EQ(lines[0].m_tempId, 11);
    // A lock doesn't stop a pending value from arriving; it matters when the values are saved.
    EXPECT_EQ(lines[1].m_tempId, 12);

    M::GS2U_ChangeRefining save;
    save.m_type = 2;
    save.m_suc = true;
    EXPECT_EQ(Feed(save), (Lines{"EquipRefiningReplaceEventArgs(2,1)", Recive(M::MSG_GS2U_ChangeRefining)}));
    // The pending 11 became the current value, and the pending field went back to 0.
    EXPECT_EQ(lines[0].m_id, 11);
    EXPECT_EQ(lines[0].m_tempId, 0);
    EXPECT_EQ(lines[1].m_id, 2);       // locked: as it was
    EXPECT_EQ(lines[1].m_tempId, 12);  // its pending value kept

    // m_suc keeps its default of false, which means the pending values are given up. This also
    // clears the locked line's 12, while its current value of 2 stays.
    M::GS2U_ChangeRefining giveUp;
    giveUp.m_type = 2;
    Feed(giveUp);
    EXPECT_EQ(lines[1].m_tempId, 0);
    EXPECT_EQ(lines[1].m_id, 2);

    M::GS2U_RefiningPropertyLock lock;
    lock.m_type = 2;
    lock.m_index = 0;
    lock.m_lock = true;
    EXPECT_EQ(Feed(lock), (Lines{"EquipRefiningLockEventArgs", Recive(M::MSG_GS2U_RefiningPropertyLock)}));
    EXPECT_TRUE(lines[0].m_lock);

    M::GS2U_RefiningActive hole;
    hole.m_type = 2;
    hole.m_refiningList = {Line(2, false, 5, 0)};
    EXPECT_EQ(Feed(hole), (Lines{"EquipRefiningAddHoleEventArgs", Recive(M::MSG_GS2U_RefiningActive)}));
    // The new line is added after the two existing ones instead of replacing them.
    EXPECT_EQ(Get<P::EquipPos>(2)->Unwrap().m_refinement.size(), 3u);
    // A slot holds 64 lines at most: lines past that are refused, logged.
    M::GS2U_RefiningActive flood;
    flood.m_type = 2;
    // Three lines plus 62 make 65, one over the limit, and the message is refused as a whole.
    // After one is popped, 3 + 61 = 64 fits exactly.
    flood.m_refiningList.assign(62, Line(3, false, 0, 0));
    EXPECT_EQ(Feed(flood), (Lines{Recive(M::MSG_GS2U_RefiningActive)}));
    EXPECT_EQ(Get<P::EquipPos>(2)->Unwrap().m_refinement.size(), 3u);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "more than 64 refining lines"));
    flood.m_refiningList.pop_back();
    Feed(flood);
    EXPECT_EQ(Get<P::EquipPos>(2)->Unwrap().m_refinement.size(), 64u);

    M::GS2U_ChangeStrengthen strengthen;
    strengthen.m_type = 2;
    strengthen.m_strengthenLevel = 6;
    EXPECT_EQ(Feed(strengthen), (Lines{"EquipStrengthenEventArgs(2)", Recive(M::MSG_GS2U_ChangeStrengthen)}));
    EXPECT_EQ(Get<P::EquipPos>(2)->Unwrap().m_strengthenLevel, 6);

    // A slot without a node: nothing changes, nothing is posted.
    for (M::BaseMessage* m : std::initializer_list<M::BaseMessage*>{&refine, &save, &lock, &hole, &strengthen}) {
        // The type field belongs to each message class and not to the base, so a cast is tried for
        // each. One of them matches per message and points it at slot 5, which has no node.
        if (auto* r = dynamic_cast<M::GS2U_RefiningEquip*>(m)) r->m_type = 5;
        if (auto* r = dynamic_cast<M::GS2U_ChangeRefining*>(m)) r->m_type = 5;
        if (auto* r = dynamic_cast<M::GS2U_RefiningPropertyLock*>(m)) r->m_type = 5;
        if (auto* r = dynamic_cast<M::GS2U_RefiningActive*>(m)) r->m_type = 5;
        if (auto* r = dynamic_cast<M::GS2U_ChangeStrengthen*>(m)) r->m_type = 5;
        EXPECT_EQ(Feed(*m), (Lines{Recive(m->GetId())}));
    }
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "装备强化结果通知时,该部位没有装备数据,请排查"));
}

// Covers the mailbox from absent to full, in both directions: what adds mails and what takes them
// away.
TEST_F(ServerMirror, MailIsAppendedAndRemovedOrMarkedByStatus) {
    M::GS2U_AddMail early;  // no mail node yet: nothing
    early.m_mail = Mail(9);
    EXPECT_EQ(Feed(early), (Lines{Recive(M::MSG_GS2U_AddMail)}));

    M::GS2U_Mail all;
    all.m_mails = {Mail(1), Mail(2), Mail(3)};
    Feed(all);
    M::GS2U_AddMail add;
    add.m_mail = Mail(4);
    EXPECT_EQ(Feed(add), (Lines{"UpdateMailEventArgs(4:0)", Recive(M::MSG_GS2U_AddMail)}));

    M::GS2U_UpdateMail update;
    // Statuses 2 and 3 remove their mail and 1 marks it. Uid 9 isn't in the box, and status 5
    // changes nothing. Mails 1 and 4 remain.
    update.m_statuses = {Status(1, 1), Status(2, 2), Status(3, 3), Status(9, 1), Status(4, 5)};
    // The event repeats the server's list in full, including the entries that had no effect.
    EXPECT_EQ(Feed(update), (Lines{"UpdateMailEventArgs(1:1,2:2,3:3,9:1,4:5)", Recive(M::MSG_GS2U_UpdateMail)}));
    const auto& mails = Get<P::OwnerMails>()->Unwrap();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0], Mail(1, 1));
    // Still status 0, so the unknown status 5 wasn't stored.
    EXPECT_EQ(mails[1], Mail(4, 0));

    M::GS2U_Mail none;  // absent: an empty list
    Feed(none);
    EXPECT_TRUE(Get<P::OwnerMails>()->Unwrap().empty());

    // The mailbox holds 1,000 mails: a longer list and a mail past a full box are refused, logged.
    M::GS2U_Mail many;
    // 1001 mails are one too many, and the list is refused whole, so the box stays empty instead
    // of taking the first 1000.
    for (int uid = 1; uid <= 1001; ++uid) many.m_mails.push_back(Mail(uid));
    Feed(many);
    EXPECT_TRUE(Get<P::OwnerMails>()->Unwrap().empty());
    many.m_mails.pop_back();
    Feed(many);
    EXPECT_EQ(Get<P::OwnerMails>()->Unwrap().size(), 1000u);
    add.m_mail = Mail(2000);
    // A refused mail posts no update event, so listeners don't hear of a mail that isn't stored.
    EXPECT_EQ(Feed(add), (Lines{Recive(M::MSG_GS2U_AddMail)}));
    EXPECT_EQ(Get<P::OwnerMails>()->Unwrap().size(), 1000u);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "mail 2000 is refused"));
}

TEST_F(ServerMirror, ShopBuyUpdatesAKnownCountUnderANewWrapper) {
    M::GS2U_ShopCount counts;
    for (auto [id, count] : {std::pair{1, 0}, {2, 5}}) {
        M::ShopCount c;
        c.m_id = static_cast<std::int8_t>(id);
        c.m_count = static_cast<std::int8_t>(count);
        counts.m_counts.push_back(c);
    }
    Feed(counts);
    // Holding the old wrapper also keeps it alive, so the new one can't get the same address and
    // the comparison below is sound.
    const auto before = nodes.GetData("owner.ShopCount");
    M::GS2U_ShopBuy buy;
    buy.m_id = 2;
    buy.m_suc = true;
    buy.m_count = 6;
    EXPECT_EQ(Feed(buy), (Lines{"ShopBuyEventArgs(2,1,6)", Recive(M::MSG_GS2U_ShopBuy)}));
    EXPECT_NE(nodes.GetData("owner.ShopCount"), before);
    // Entry 1 of the list is shop id 2, whose count went from 5 to 6.
    EXPECT_EQ(Get<P::ShopCount>()->Unwrap()[1].m_count, 6);
    buy.m_id = 9;  // no entry: none is added
    Feed(buy);
    EXPECT_EQ(Get<P::ShopCount>()->Unwrap().size(), 2u);
}

// Times come in two units: open and create time in milliseconds, server and offline time in
// seconds. The test goes on through heartbeat, second login and a missing season length on one
// running clock.
TEST_F(ServerMirror, LoginStoresTheAccountComputesTheSeasonAndStartsTheServerClock) {
    struct Case {
        std::int64_t createdAfterOpen;  // ms
        int season;
    };
    constexpr std::int64_t day = 86'400'000;  // ms
    // The season is the number of whole 7-day spans since the opening, plus 1. One millisecond
    // short of 7 days is still season 1, exactly 7 days is 2, and 15 days hold two spans and give
    // 3.
    for (const Case c : {Case{0, 1}, Case{7 * day - 1, 1}, Case{7 * day, 2}, Case{15 * day, 3}}) {
        M::GS2U_Login login;
        login.m_nickName = "Curator";
        login.m_openTime = 1'600'000'000'000;
        login.m_createTime = login.m_openTime + c.createdAfterOpen;
        login.m_serverTime = 1'700'000'000;  // s
        login.m_offlineTime = 1'699'999'000;  // s
        login.m_loginDay = 4;
        EXPECT_EQ(Feed(login), (Lines{"LoginSuccessEventEventArgs", Recive(M::MSG_GS2U_Login)}));
        EXPECT_EQ(Get<P::Season>()->Value(), c.season) << c.createdAfterOpen;
    }
    EXPECT_EQ(Get<P::NickName>()->Value(), "Curator");
    EXPECT_EQ(Get<P::LoginDay>()->Value(), 4);
    // 1,700,000,000 - 1,699,999,000 = 1000 seconds away.
    EXPECT_EQ(controller.GetOfflineIntervalTime(), 1000);

    // 0.25 s per frame: 8 frames are two whole seconds.
    for (int i = 0; i < 8; ++i) world.RunFrame();
    // The frame inside Feed adds at most a quarter second to the two, which isn't enough for a
    // third whole second.
    EXPECT_EQ(controller.ServerTimeNow(), 1'700'000'002);
    M::GS2U_HeartBeat beat;
    beat.m_serverTime = 1'700'000'010;
    EXPECT_EQ(Feed(beat), (Lines{Recive(M::MSG_GS2U_HeartBeat)}));
    // The heartbeat sets a new base time and the timer's count reads 0, so seconds counted before
    // it aren't added on top.
    EXPECT_EQ(timers.GetTimerCount(GameController::GameServerTimerName), 0);
    for (int i = 0; i < 8; ++i) world.RunFrame();
    EXPECT_EQ(controller.ServerTimeNow(), 1'700'000'012);

    // A second login restarts the clock from its own time, without a timer error.
    Engine::Log::Clear();
    M::GS2U_Login again;
    // The open and create times keep their defaults, and their difference of zero gives season 1.
    again.m_serverTime = 1'800'000'000;
    Feed(again);
    EXPECT_EQ(controller.ServerTimeNow(), 1'800'000'000);
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "timer"));

    // No season length: logged, the season keeps its value.
    OrvelGame::ParamUtility::ChapterRankSeasonTime = 0;
    // With a 7-day season, 40 days would give season 6. The value staying at 1 shows that the
    // calculation was skipped and not run with a length of zero.
    again.m_createTime = again.m_openTime + 40 * day;
    Feed(again);
    EXPECT_EQ(Get<P::Season>()->Value(), 1);  // the last login's (created at the opening)
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "ChapterRankSeasonTime"));
}

// The login fetch's own chapter answer updates the nodes quietly; an answer to
// GetChapterInfo (the win screen's close) raises the update with its pass count.
TEST_F(ServerMirror, OnlyAnAskedChapterAnswerRaisesTheChapterUpdate) {
    // Feeds the chapter and then its pass, and returns the events of the pass alone; those of the
    // chapter message are dropped.
    const auto chapterThenPass = [&](std::int8_t part) {
        M::GS2U_Chapter chapter;
        chapter.m_chapter = 1;
        chapter.m_part = part;
        Feed(chapter);
        M::GS2U_ChapterPass pass;
        pass.m_chapter = 1;
        pass.m_part = part;
        pass.m_num = 4;
        return Feed(pass);
    };
    EXPECT_EQ(chapterThenPass(2), (Lines{Recive(M::MSG_GS2U_ChapterPass)}));
    // Marks the next answer as asked for. Without this call the same pair of messages, just above,
    // raised no update.
    controller.GetChapterInfo();
    EXPECT_EQ(chapterThenPass(3), (Lines{"ChapterInfoUpdateEventArgs(1,3)", Recive(M::MSG_GS2U_ChapterPass)}));
    EXPECT_EQ(Get<P::ChapterLevel>()->Value(), 3);
    EXPECT_EQ(Get<P::ChapterPassNum>()->Value(), 4);
}

// A table for messages that need little more than a node write and an event. All rows share one
// fixture and run in list order, so a row may rely on nodes written by an earlier one.
TEST_F(ServerMirror, PlainRowsWriteTheirNodesAndPostTheirEvents) {
    struct Row {
        // A factory, because the messages are of different classes and Feed takes the base by
        // reference; each is created just before it is fed.
        std::function<std::unique_ptr<M::BaseMessage>()> make;
        Lines events;  // before ReciveServerPacketArgs
        // Runs right after its own message, before a later row can overwrite the node.
        std::function<void()> check;
    };
    // The order is part of the data. The first box row creates the record that the stage rows
    // change, and the chapter row decides which pass counts as an answer. Reward value 5 has bits
    // 0 and 2 set, which reads as true, false, true, false, false.
    const std::vector<Row> rows = {
        {[] { auto m = std::make_unique<M::GS2U_LoginDay>(); m->m_loginDay = 6; return m; }, {},
         [&] { EXPECT_EQ(Get<P::LoginDay>()->Value(), 6); }},
        {[] { auto m = std::make_unique<M::GS2U_Guide>(); m->m_step = 11; return m; }, {},
         [&] { EXPECT_EQ(Get<P::Guide>()->Value(), 11); }},
        {[] { auto m = std::make_unique<M::GS2U_Box>(); m->m_box.m_level = 3; return m; }, {},
         [&] { EXPECT_EQ(Get<P::OwnerBox>()->Unwrap().m_level, 3); }},
        {[] { auto m = std::make_unique<M::GS2U_BoxStageReward>(); m->m_box.m_stage = 2; m->m_box.m_reward = 5; return m; },
         {"BoxInfoUpdateEventArgs"},
         [&] { EXPECT_EQ(controller.GetBoxStageRewardInfo(), (std::array<bool, 5>{true, false, true, false, false})); }},
        {[] { auto m = std::make_unique<M::GS2U_UpBoxStage>(); m->m_stage = 4; return m; }, {"BoxInfoUpdateEventArgs"},
         [&] { EXPECT_EQ(Get<P::OwnerBox>()->Unwrap().m_stage, 4); }},
        {[] { auto m = std::make_unique<M::GS2U_Chapter>(); m->m_chapter = 2; m->m_part = 4; return m; }, {},
         [&] { EXPECT_EQ(Get<P::ChapterLevel>()->Value(), 4); }},
        // The chapter info asked for the pass of (2, 4): a pass of another part is a real one,
        // the answer to (2, 4) is not; later passes of (2, 4) are.
        {[] { auto m = std::make_unique<M::GS2U_ChapterPass>(); m->m_chapter = 2; m->m_part = 3; m->m_num = 7; return m; },
         {"ChapterInfoUpdateEventArgs(2,3)"}, [&] { EXPECT_EQ(Get<P::ChapterPassNum>()->Value(), 7); }},
        {[] { auto m = std::make_unique<M::GS2U_ChapterPass>(); m->m_chapter = 2; m->m_part = 4; m->m_num = 8; return m; },
         {}, [&] { EXPECT_EQ(Get<P::ChapterPassNum>()->Value(), 8); }},
        {[] { auto m = std::make_unique<M::GS2U_ChapterPass>(); m->m_chapter = 2; m->m_part = 4; m->m_num = 9; return m; },
         {"ChapterInfoUpdateEventArgs(2,4)"}, [&] { EXPECT_EQ(Get<P::ChapterPassNum>()->Value(), 9); }},
        {[] { auto m = std::make_unique<M::GS2U_CityRank>(); m->m_type = 2; m->m_seed = -1; m->m_pos = 7;
              m->m_ranks.resize(2); return m; },
         {"CityRankEventArgs"}, [&] {
             // City rank data is stored per rank type, here type 2, in three separate nodes.
             EXPECT_EQ(Get<P::RankSeed>(2)->Value(), -1);
             EXPECT_EQ(Get<P::RankPos>(2)->Value(), 7);
             EXPECT_EQ(Get<P::RankRanks>(2)->Unwrap().size(), 2u);
         }},
        {[] { auto m = std::make_unique<M::GS2U_SeasonChapterRank>(); m->m_seed = 4; m->m_seasonRank.m_season = 3; return m; },
         {"SeasonChapterEventArgs", "SeasonChapterRankRewardEventArgs"}, [&] {
             // Both season nodes are keyed by the season number inside the rank record, 3, and not
             // by the seed.
             EXPECT_EQ(Get<P::SeasonRankSeed>(3)->Value(), 4);
             EXPECT_EQ(Get<P::SeasonRank>(3)->Unwrap()->m_season, 3);
         }},
        {[] { auto m = std::make_unique<M::GS2U_SeasonChapterRankReward>(); m->m_reward = {1, -1}; return m; },
         {"SeasonChapterRankRewardEventArgs"},
         [&] { EXPECT_EQ(Get<P::SeasonRankReward>()->Value(), (std::vector<std::int8_t>{1, -1})); }},
        {[] { auto m = std::make_unique<M::GS2U_Invite>(); m->m_code = "AB12"; m->m_invited = true; m->m_reward = 30;
              return m; },
         {}, [&] {
             EXPECT_EQ(Get<P::OwnerCode>()->Value(), "AB12");
             // The message brought no invite list, which is stored as an empty list and not left
             // absent.
             EXPECT_TRUE(Get<P::OwnerInvite>()->Unwrap().empty());
         }},
        {[] { auto m = std::make_unique<M::GS2U_FirstRechargeReward>(); m->m_rewardBit = 3; return m; },
         {"UpdateFirstRechargeRewardEventArgs"}, [&] { EXPECT_EQ(Get<P::FirstRechargeReward>()->Value(), 3); }},
        {[] { auto m = std::make_unique<M::GS2U_Lotus>(); m->m_count = 2; m->m_nextTime = 500; return m; },
         {"LotusUpdateNextTimeEventArgs"}, [&] {
             // The count goes to LotusTime, and the time of the next one to NexLotusTime.
             EXPECT_EQ(Get<P::LotusTime>()->Value(), 2);
             EXPECT_EQ(Get<P::NexLotusTime>()->Value(), 500);
         }},
        {[] { auto m = std::make_unique<M::GS2U_Draw>(); m->m_count = 1; m->m_nextTime = 600; return m; },
         {"DrawInfoUpdateEventArgs"}, [&] { EXPECT_EQ(Get<P::DrawNextTime>()->Value(), 600); }},
        {[] { auto m = std::make_unique<M::GS2U_Broad>(); m->m_tips = "hello"; return m; }, {"BroadInfoUpdateEventArgs(hello)"},
         [] {}},
        {[] { return std::make_unique<M::GS2U_SelectCity>(); }, {"SelectRankCityEventArgs"}, [] {}},
        {[] { return std::make_unique<M::GS2U_ChallengeChapter>(); }, {"ChallengeChapterEventArgs"}, [] {}},
        {[] { return std::make_unique<M::GS2U_InviteCode>(); }, {"InviteCodeEventArgs"}, [] {}},
        {[] { return std::make_unique<M::GS2U_InviteReward>(); }, {"InviteRewardEventArgs"}, [] {}},
        {[] { return std::make_unique<M::GS2U_ActiveCode>(); }, {"ActiveCodeEventArgs"}, [] {}},
        {[] { return std::make_unique<M::GS2U_ChangeNickname>(); }, {"ChangeNameEventArgs"}, [] {}},
        {[] { return std::make_unique<M::GS2U_LotusStart>(); }, {"LotusStartEventArgs"}, [] {}},
        {[] { return std::make_unique<M::GS2U_LotusEnd>(); }, {"LotusEndEventArgs"}, [] {}},
        {[] { return std::make_unique<M::GS2U_DrawStart>(); }, {"DrawStartEventArgs"}, [] {}},
        {[] { return std::make_unique<M::GS2U_DrawEnd>(); }, {"DrawEndEventArgs"}, [] {}},
    };
    // The box rows first find no node: logged, nothing posted.
    M::GS2U_UpBoxStage early;
    // Must come before the loop, because the box row there creates the node whose absence is
    // tested here.
    EXPECT_EQ(Feed(early), (Lines{Recive(M::MSG_GS2U_UpBoxStage)}));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "更新box阶段时"));
    for (const Row& row : rows) {
        auto m = row.make();
        Lines expected = row.events;
        // Each row lists its own events; the closing receive event is added here from the message
        // id.
        expected.push_back(Recive(m->GetId()));
        // The message name is added to a failure, since every row fails on this same line.
        EXPECT_EQ(Feed(*m), expected) << M::MessageTypeName(m->GetId());
        row.check();
    }
}

// The heartbeat is a client message with no handling row, so the receive event is all it leaves.
TEST_F(ServerMirror, MessagesWithoutARowAreOnlyCounted) {
    EXPECT_EQ(Feed(M::U2GS_HeartBeat::sharedInstance()), (Lines{Recive(M::MSG_U2GS_HeartBeat)}));
    M::GS2U_ReconnectToken token;
    token.m_token = "first";
    Feed(token);
    token.m_token = "second";  // kept only when none is stored
    Feed(token);
    // The second token didn't replace the first.
    EXPECT_EQ(Get<P::ServerToken>()->Value(), "first");
}

// Runs without the fixture, so it brings its own log capture and a bare channel. The handler gets
// a login message and leaves one log line.
TEST(MessageHandler, AnswersTheLoginIdAndOnlyLogs) {
    Engine::ScopedLogCapture log;
    Framework::NetworkChannel channel("GameServer", Framework::ServiceType::Tcp,
                                      std::make_unique<OrvelKit::NetworkChannelHelper>());
    // Drops whatever creating the channel logged, so the final count of one line belongs to the
    // handler alone.
    Engine::Log::Clear();
    MessageHandler handler;
    EXPECT_EQ(handler.Id(), 2653);
    M::GS2U_Login login;
    handler.Handle(channel, login);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "MessageHandler 收到消息处理回调"));
    EXPECT_EQ(Engine::Log::Lines().size(), 1u);
}

}  // namespace
