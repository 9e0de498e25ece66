/*
 * Checks the catalogue of data node paths and the values the game controller reads from the node
 * tree. The catalogue tests work on paths and keys alone. The DataNodeTree tests store plain
 * values or wrapped message records in the fixture's nodes, fill tables from tab-separated text
 * where a getter needs rows, and read the result back through the controller. Several of them
 * depend on order, because log entries, pool counters and the cached role count carry over from
 * one step to the next within a test.
 */
#include "game/data_node_paths.h"

#include <array>
#include <string>
#include <typeinfo>
#include <vector>

#include "config/data_rows.h"
#include "game/data_node_vars.h"
#include "game_fixture.h"
#include "platform/engine/reference_pool.h"

namespace {

using namespace OrvelGame;
namespace Msg = Network::Messages;
using Framework::VarBoolean;
using Framework::VarInt16;
using Framework::VarInt32;
using Framework::VarInt64;
using Framework::VarSByte;
using Framework::VarString;

// Holds a reference because std::type_info cannot be copied; the objects that typeid names live
// until the program ends.
struct Expected {
    std::string_view pattern;
    const std::type_info& type;
};

// The comparison is by index, so the order of the catalogue counts too: a new path must be entered
// here at the same position, with its value type.
TEST(DataNodeCatalogue, ListsEveryPathWithItsValueType) {
    const Expected expected[] = {
        {"player.accountID", typeid(VarString)},          {"player.token", typeid(VarString)},
        {"player.server_token", typeid(VarString)},       {"player.nickName", typeid(VarString)},
        {"player.openTime", typeid(VarInt64)},            {"player.createTime", typeid(VarInt64)},
        {"player.loginDay", typeid(VarInt16)},            {"player.lastLogoutTime", typeid(VarInt64)},
        {"player.serverTime", typeid(VarInt64)},          {"player.timeZone", typeid(VarInt32)},
        {"player.noAD", typeid(VarBoolean)},              {"player.monthCardTime", typeid(VarInt64)},
        {"player.boxCardTime", typeid(VarInt64)},         {"player.firstRecharge", typeid(VarInt64)},
        {"player.firstRechargeReward", typeid(VarSByte)}, {"player.season", typeid(VarInt32)},
        {"player.resource.{0}", typeid(VarInt64)},        {"player.building.{0}", typeid(VarBuildInfo)},
        {"player.island.{0}", typeid(VarBoolean)},        {"player.item.{0}", typeid(VarItemInfo)},
        {"player.coach.{0}", typeid(VarCoachInfo)},       {"player.guide", typeid(VarInt16)},
        {"player.mainTask", typeid(VarInt16)},            {"player.mainTask.progress", typeid(VarInt32)},
        {"player.dailyTask.{0}", typeid(VarDailyTaskInfo)}, {"player.dailyTask.activity", typeid(VarInt16)},
        {"player.dailyTask.reward", typeid(VarBoolean)},  {"player.7daysTask.{0}", typeid(Var7DaysTaskInfo)},
        {"player.7daysTask.activity", typeid(VarInt16)},  {"player.7daysTask.reward", typeid(VarSByte)},
        {"player.sevenDayReward", typeid(VarSByte)},      {"player.nexLotusTime", typeid(VarInt64)},
        {"player.LotusTime", typeid(VarInt64)},           {"owner.level", typeid(VarInt16)},
        {"owner.exp", typeid(VarInt32)},                  {"owner.tempEquip", typeid(VarEquipInfo)},
        {"owner.equipPos.{0}", typeid(VarEquipTypeInfo)}, {"owner.attribute.{0}", typeid(VarInt64)},
        {"owner.box", typeid(VarBoxInfo)},                {"owner.chapter.chapter", typeid(VarSByte)},
        {"owner.chapter.level", typeid(VarSByte)},        {"owner.chapter.passNum", typeid(VarInt64)},
        {"owner.rank.{0}.seed", typeid(VarInt16)},        {"owner.rank.{0}.pos", typeid(VarInt16)},
        {"owner.rank.{0}.myTop", typeid(VarSByte)},       {"owner.rank.{0}.ranks", typeid(VarRankInfo)},
        {"owner.seasonRank.{0}.seed", typeid(VarInt16)},  {"owner.seasonRank.{0}.seasonRank", typeid(VarSeasonRankInfo)},
        {"owner.seasonRank.reward", typeid(Framework::VarSByteList)}, {"owner.code", typeid(VarString)},
        {"owner.invited", typeid(VarBoolean)},            {"owner.reward", typeid(VarInt64)},
        {"owner.invite", typeid(VarInviteInfo)},          {"owner.mails", typeid(VarMailsInfo)},
        {"owner.ShopCount", typeid(VarShopCountInfo)},    {"activity.draw.count", typeid(VarSByte)},
        {"activity.draw.nextTime", typeid(VarInt64)},
    };
    const auto paths = AllDataNodePaths();
    // This has to stop the test on a mismatch, since the loop below indexes expected by the size
    // of paths.
    ASSERT_EQ(paths.size(), std::size(expected));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(paths[i].pattern, expected[i].pattern);
        // Compares the type_info objects with ==, not their addresses, since the language does not
        // promise a single object per type.
        EXPECT_TRUE(*paths[i].value == expected[i].type) << expected[i].pattern;
    }
}

// A key that cannot form a path gives nullopt rather than a malformed path, and the log names the
// pattern concerned.
TEST(DataNodeCatalogue, KeysThatCannotNameANodeAreRefused) {
    Engine::ScopedLogCapture log;
    EXPECT_EQ(DataNodePath::Building::Path(101), "player.building.101");
    EXPECT_EQ(DataNodePath::RankSeed::Path(2), "owner.rank.2.seed");
    EXPECT_EQ(DataNodePath::Building::Path(-5), std::nullopt);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "player.building.{0}"));

    // Into a caller's buffer: the whole path, or nothing when any part does not fit.
    std::array<char, 20> buffer{};
    EXPECT_EQ(DataNodePath::FormatInto(buffer, "owner.rank.{0}.seed", 2), "owner.rank.2.seed");
    // The buffer holds 20 characters. The path above takes 17; with 12345 it would take 21. In the
    // next case the head of 11 plus 12 digits makes 23, and in the last the fixed text alone is 26
    // long.
    EXPECT_EQ(DataNodePath::FormatInto(buffer, "owner.rank.{0}.seed", 12345), std::nullopt);  // the tail
    EXPECT_EQ(DataNodePath::FormatInto(buffer, "owner.rank.{0}", 123456789012LL), std::nullopt);  // the digits
    EXPECT_EQ(DataNodePath::FormatInto(buffer, "player.firstRechargeReward", 0), std::nullopt);   // the head
    // A pattern without a placeholder ignores the key, so the 7 leaves no trace.
    EXPECT_EQ(DataNodePath::FormatInto(buffer, "player.level", 7), "player.level");
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "does not fit"));

    // The expected keys are type * 1000 + id, so type 1 and id 2 give 1002. An id of 1000 must be
    // refused: with type 0 it would give the key that belongs to type 1, id 0.
    struct Case {
        int type, id;
        std::optional<std::int64_t> key;
    };
    for (const Case& c : {Case{0, 5, 5}, Case{1, 2, 1002}, Case{3, 999, 3999}, Case{2, 0, 2000},
                          Case{0, -1, std::nullopt}, Case{0, 1000, std::nullopt}, Case{-1, 0, std::nullopt}})
        EXPECT_EQ(DataNodePath::ItemKey(c.type, c.id), c.key) << c.type << "/" << c.id;

    // The id becomes one level of a dotted path. An empty id would leave that level without a
    // name, and "a.b" would turn it into two, so both are refused.
    EXPECT_EQ(DataNodePath::Notice("n1", DataNodePath::NoticeTitle), "bbs.n1.title");
    EXPECT_EQ(DataNodePath::Notice("", DataNodePath::NoticeContent), std::nullopt);
    EXPECT_EQ(DataNodePath::Notice("a.b", DataNodePath::NoticeContent), std::nullopt);
}

// Adds helpers that store a whole record under its path. They dereference the optional path
// unchecked, so tests must pass ids that form a valid key.
class DataNodeTree : public GameTest::GameFixture {
protected:
    // The path uses the full int while the record stores it narrowed to 8 bits, so the two agree
    // only for ids up to 127.
    void SetBuilding(int id, int level, int hole, int time, std::int64_t lastOutput) {
        Msg::Building b;
        b.m_id = static_cast<std::int8_t>(id);
        b.m_level = static_cast<std::int16_t>(level);
        b.m_holeLevel = static_cast<std::int8_t>(hole);
        b.m_timeLevel = static_cast<std::int8_t>(time);
        b.m_lastOutputTime = lastOutput;
        nodes.SetData(*DataNodePath::Building::Path(id), VarBuildInfo::Wrap(b));
    }
    void SetItem(int type, int id, int level) {
        Msg::Item item;
        item.m_type = static_cast<std::int8_t>(type);
        item.m_id = static_cast<std::int8_t>(id);
        item.m_level = static_cast<std::int8_t>(level);
        // The type is folded into the key: type 1 with id 2 is stored under "player.item.1002".
        nodes.SetData(*DataNodePath::Item::Path(*DataNodePath::ItemKey(type, id)), VarItemInfo::Wrap(item));
    }
};

TEST_F(DataNodeTree, AHeldRecordSeesUpdatesMadeInPlaceAndReturnsToThePool) {
    // Counters are compared with this snapshot, so records used before the test do not matter.
    const auto before = Engine::ReferencePool::Info<VarBuildInfo>();
    SetBuilding(7, 2, 1, 1, 100);
    // A form keeps the node's wrapper; the mirror updates the stored record in place.
    std::shared_ptr<Framework::Variable> held = nodes.GetData("player.building.7");
    // Changes the stored record without a SetData call. Both the wrapper held above and the
    // controller must see the 9, which shows that they share one record.
    nodes.GetData<VarBuildInfo>("player.building.7")->Unwrap().m_level = 9;
    EXPECT_EQ(static_cast<VarBuildInfo&>(*held).Unwrap().m_level, 9);
    EXPECT_EQ(controller.GetBuildingLevel(7), 9);

    // Clearing the tree drops the node's share of the record, but held still owns it, so the level
    // stays readable here while the controller is back to 0.
    controller.ClearDataNodes();
    EXPECT_EQ(controller.GetBuildingLevel(7), 0);
    EXPECT_EQ(static_cast<VarBuildInfo&>(*held).Unwrap().m_level, 9);  // the holder's copy lives on
    // The last owner lets go here, and this must come before the second snapshot: only then is the
    // record counted as released and no longer in use.
    held.reset();
    const auto after = Engine::ReferencePool::Info<VarBuildInfo>();
    EXPECT_EQ(after.inUse, before.inUse);
    EXPECT_EQ(after.released - before.released, 1u);

    // An empty list and an absent optional are values too: each gets a wrapper that can be
    // unwrapped.
    EXPECT_TRUE(VarMailsInfo::Wrap({})->Unwrap().empty());
    EXPECT_FALSE(VarSeasonRankInfo::Wrap(std::nullopt)->Unwrap().has_value());
}

TEST_F(DataNodeTree, DefaultBalancesAreWrittenForEveryResourceRow) {
    // A balance set beforehand, to show that the defaults overwrite what is there: the 55 must
    // read 0 afterwards.
    nodes.SetData<VarInt64>("player.resource.2", 55);
    // Each row starts with a tab, so its first column is empty and the id is the second. The ids
    // 1, 2 and 109 become the last part of the paths checked below.
    LoadTable<OrvelKit::DRResources>("\t1\tCoin\t1\tcoin\t-\n\t2\tJade\t1\tjade\t-\n\t109\tOre\t1\tore\t-\n");
    controller.InitDefaultDataNode();
    for (const char* path : {"player.resource.1", "player.resource.2", "player.resource.109"}) {
        const auto* v = nodes.GetData<VarInt64>(path);
        ASSERT_NE(v, nullptr) << path;
        EXPECT_EQ(v->Value(), 0) << path;
    }
    // A missing node and a balance of 0 read the same through ReadResourceBalance; only the node
    // lookup tells them apart.
    EXPECT_EQ(nodes.GetNode("player.resource.3"), nullptr);  // not in the table: missing
    EXPECT_EQ(ReadResourceBalance(3), 0);

    controller.ClearDataNodes();
    EXPECT_EQ(nodes.Root().ChildCount(), 0u);
}

TEST_F(DataNodeTree, WithoutTheResourcesTableNothingIsWrittenAndTheErrorIsLogged) {
    controller.InitDefaultDataNode();
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "未能正确读取DRResources表"));
    EXPECT_EQ(nodes.Root().ChildCount(), 0u);

    // Without clearing, the second check would be met by the message from the first call.
    Engine::Log::Clear();
    tables.CreateDataTable<OrvelKit::DRResources>();  // created, never loaded
    controller.InitDefaultDataNode();
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "未能正确读取DRResources表"));
    EXPECT_EQ(nodes.Root().ChildCount(), 0u);
}

// Missing data is an ordinary state for most getters: they answer 0 or false, or -1 for the gift
// days, where 0 already means that no day is claimed. The box getter differs, returning nullopt
// and logging an error.
TEST_F(DataNodeTree, GettersReadMissingNodesAsTheirNeutralValues) {
    EXPECT_EQ(controller.GetLastAsynServerTime(), 0);
    EXPECT_EQ(controller.GetOfflineIntervalTime(), 0);
    EXPECT_EQ(controller.GetBuildingLevel(5), 0);
    EXPECT_EQ(controller.GetExerciseBuildingHoleLevel(5), 0);
    EXPECT_EQ(controller.GetExerciseBuildingTimeLevel(5), 0);
    EXPECT_EQ(controller.GetLeisureBuildingHoleLevel(5), 0);
    EXPECT_EQ(controller.GetLeisureBuildingTimeLevel(5), 0);
    EXPECT_EQ(controller.GetBuildingLastOutputTime(5), 0);
    EXPECT_EQ(controller.GetExerciseBuildingCoachLevel(5), 0);  // no coach table
    EXPECT_EQ(controller.GetLeisureBuildingItemLevel(5, 1), 0);
    EXPECT_EQ(controller.GetReceptionLevel(1), 0);
    EXPECT_EQ(controller.GetFittingLevel(1), 0);
    EXPECT_EQ(controller.GetShopBuildingItemLevel(1), 0);
    EXPECT_FALSE(controller.IsLandUnlocked(1));
    EXPECT_EQ(controller.Get7DayRewordGetDays(), -1);
    // Must stay ahead of the box getter, whose error would raise this count.
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);

    EXPECT_EQ(controller.GetBoxStageRewardInfo(), std::nullopt);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error,
                                      "未能找到数据节点，可能的情况是该节点并未在登录成功后初始化"));
    // A key from a bad id reads as missing too.
    EXPECT_EQ(controller.GetBuildingLevel(-3), 0);
    EXPECT_EQ(controller.GetReceptionLevel(1000), 0);
}

TEST_F(DataNodeTree, GettersReadTheirNodes) {
    nodes.SetData<VarInt64>("player.serverTime", 5000);
    EXPECT_EQ(controller.GetLastAsynServerTime(), 5000);
    // With no logout time the interval is 0, not the whole server time of 5000. Once it is set,
    // the result is 5000 - 1400 = 3600.
    EXPECT_EQ(controller.GetOfflineIntervalTime(), 0);  // no logout time yet
    nodes.SetData<VarInt64>("player.lastLogoutTime", 1400);
    EXPECT_EQ(controller.GetOfflineIntervalTime(), 3600);

    // The values all differ, so a getter that read the wrong field would show. The exercise and
    // leisure getters share the same two fields of the record.
    SetBuilding(12, 8, 3, 4, 1234);
    EXPECT_EQ(controller.GetBuildingLevel(12), 8);
    EXPECT_EQ(controller.GetExerciseBuildingHoleLevel(12), 3);
    EXPECT_EQ(controller.GetLeisureBuildingHoleLevel(12), 3);
    EXPECT_EQ(controller.GetExerciseBuildingTimeLevel(12), 4);
    EXPECT_EQ(controller.GetLeisureBuildingTimeLevel(12), 4);
    EXPECT_EQ(controller.GetBuildingLastOutputTime(12), 1234);

    // The first argument decides which getter sees the item: 0 leisure, 1 reception, 2 fitting, 3
    // shop. Item 7 exists only under type 0, which is why the shop getter reads 0 for it below.
    SetItem(0, 7, 2);
    SetItem(1, 2, 3);
    SetItem(2, 1, 4);
    SetItem(3, 5, 6);
    EXPECT_EQ(controller.GetLeisureBuildingItemLevel(99, 7), 2);  // the building id is not used
    EXPECT_EQ(controller.GetReceptionLevel(2), 3);
    EXPECT_EQ(controller.GetFittingLevel(1), 4);
    EXPECT_EQ(controller.GetShopBuildingItemLevel(5), 6);
    EXPECT_EQ(controller.GetShopBuildingItemLevel(7), 0);

    // The first coach row of the building names the coach.
    LoadTable<OrvelKit::DRCoach>("\t31\t12\ti\tn\td\tp\n\t32\t12\ti\tn\td\tp\n\t33\t14\ti\tn\td\tp\n");
    Msg::Coach coach;
    coach.m_id = 31;
    coach.m_level = 5;
    nodes.SetData("player.coach.31", VarCoachInfo::Wrap(coach));
    // Rows 31 and 32 both belong to building 12. The second coach gets level 9, so picking the
    // wrong row would show as 9 instead of 5.
    coach.m_id = 32;
    coach.m_level = 9;
    nodes.SetData("player.coach.32", VarCoachInfo::Wrap(coach));
    EXPECT_EQ(controller.GetExerciseBuildingCoachLevel(12), 5);
    EXPECT_EQ(controller.GetExerciseBuildingCoachLevel(14), 0);  // its coach has no node
    EXPECT_EQ(controller.GetExerciseBuildingCoachLevel(15), 0);  // no row

    nodes.SetData<VarBoolean>("player.island.2", true);
    EXPECT_TRUE(controller.IsLandUnlocked(2));
    EXPECT_FALSE(controller.IsLandUnlocked(3));

    Msg::Box box;
    // One bit per stage: bits 0, 2 and 4 are set, so the first, third and fifth flags are true.
    box.m_reward = 0b10101;
    nodes.SetData("owner.box", VarBoxInfo::Wrap(box));
    EXPECT_EQ(controller.GetBoxStageRewardInfo(), (std::array<bool, 5>{true, false, true, false, true}));
}

// Bit 0 stands for the first day, so a run of n days is the mask 2^n - 1: 7 is 0b111 and gives 3.
// A gap gives -1, as in 5 (0b101), and so does a run that lacks the first day, as in 2 or 126. The
// stored 8-bit value holds seven days at most, 127; -1 has the sign bit set as well and is
// refused.
TEST_F(DataNodeTree, LoginGiftDaysCountOnlyAnUnbrokenRunOfClaimedDays) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1},  {3, 2},  {7, 3},  {15, 4}, {31, 5}, {63, 6},
                                         {127, 7}, {2, -1}, {5, -1}, {-1, -1}, {126, -1}};
    for (auto [mask, days] : cases) {
        nodes.SetData<VarSByte>("player.sevenDayReward", static_cast<std::int8_t>(mask));
        EXPECT_EQ(controller.Get7DayRewordGetDays(), days) << "mask " << mask;
    }
}

// Only Lv 1 rows count, if their fame is at most the balance of resource 4. With a fame of 100,
// rows 1, 2 and 5 qualify, the last one exactly at the limit. Row 4 needs 200, and row 3 is a
// second level of role 1.
TEST_F(DataNodeTree, UnlockedVisitorRolesAreCachedUntilRefreshed) {
    // Id, RoleID, Lv, Ability, Cost, Fame
    LoadTable<OrvelKit::DRDemon>("\t1\t1\t1\t10\t0\t0\n\t2\t2\t1\t20\t0\t50\n\t3\t1\t2\t30\t0\t0\n"
                                 "\t4\t3\t1\t10\t0\t200\n\t5\t4\t1\t10\t0\t100\n");
    EXPECT_EQ(controller.GetUnlockedMonsterCount(), 1);  // no fame node: fame 0
    nodes.SetData<VarInt64>("player.resource.4", 100);
    EXPECT_EQ(controller.GetUnlockedMonsterCount(), 1);  // cached
    controller.RefreshUnlockedMonsterCount();
    EXPECT_EQ(controller.GetUnlockedMonsterCount(), 3);  // Lv 1 with fame 0, 50 and 100
    EXPECT_EQ(controller.UnlockedMonsterCount, 3);
}

// Unlike a count of 1, a count of 0 is worked out anew on the next call, so the fame of 60 takes
// effect without a refresh.
TEST_F(DataNodeTree, ACachedZeroCountsAsNotComputed) {
    LoadTable<OrvelKit::DRDemon>("\t1\t1\t1\t10\t0\t50\n");
    EXPECT_EQ(controller.GetUnlockedMonsterCount(), 0);
    nodes.SetData<VarInt64>("player.resource.4", 60);
    EXPECT_EQ(controller.GetUnlockedMonsterCount(), 1);
}

TEST(GameControllerTime, UnixTimestampsRoundDownToWholeSeconds) {
    using namespace std::chrono;
    // The 900 milliseconds are dropped, not rounded up. Whole seconds of this size are exact in a
    // double, so plain equality is enough here.
    const system_clock::time_point t = system_clock::time_point{} + seconds(1700000000) + milliseconds(900);
    EXPECT_EQ(GameController::ConvertToUnixTimestamp(t), 1700000000.0);
    EXPECT_EQ(GameController::ConvertFromUnixTimestamp(1700000000.0), system_clock::time_point{} + seconds(1700000000));
}

}  // namespace
