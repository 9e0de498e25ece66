// The identifier table, checked against its own copy of the catalogue: every value,
// its declaration order, its direction, and each class's ID and GetId.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "protocol/messages.h"
#include "protocol/peer/message_fields.h"

namespace Network::Messages {
namespace {

// None belongs to the MSG_Undefined row alone, which keeps it out of the range check and both
// direction counts.
enum class Dir { None, Request, Server };

// One expected enumerator. The group number has no counterpart in the enumeration; it only marks
// where the ascending order may start again.
struct Row {
    int group;
    const char* name;
    int value;
    Dir direction;
};

// Declaration order of the enumeration, group by group.
constexpr Row kTable[] = {
    {0, "MSG_Undefined", 0, Dir::None},
    {1, "MSG_GS2U_ActiveCode", 1215, Dir::Server},
    {1, "MSG_GS2U_DrawEnd", 14351, Dir::Server},
    {1, "MSG_U2GS_Lotus", 15161, Dir::Request},
    {1, "MSG_U2GS_DrawEnd", 18997, Dir::Request},
    {1, "MSG_U2GS_Draw", 26786, Dir::Request},
    {1, "MSG_U2GS_LotusStart", 28373, Dir::Request},
    {1, "MSG_GS2U_Draw", 30256, Dir::Server},
    {1, "MSG_U2GS_DrawStart", 30320, Dir::Request},
    {1, "MSG_GS2U_Lotus", 30595, Dir::Server},
    {1, "MSG_U2GS_ActiveCode", 33825, Dir::Request},
    {1, "MSG_GS2U_DrawStart", 50266, Dir::Server},
    {1, "MSG_GS2U_LotusEnd", 51840, Dir::Server},
    {1, "MSG_U2GS_LotusEnd", 58642, Dir::Request},
    {1, "MSG_GS2U_LotusStart", 61299, Dir::Server},
    {2, "MSG_U2GS_ChallengeChapter", 39388, Dir::Request},
    {2, "MSG_GS2U_ChallengeChapter", 55562, Dir::Server},
    {3, "MSG_U2GS_UpBoxStage", 3592, Dir::Request},
    {3, "MSG_U2GS_ChangeEquip", 16274, Dir::Request},
    {3, "MSG_GS2U_BoxStageReward", 19562, Dir::Server},
    {3, "MSG_GS2U_UpBoxStage", 36518, Dir::Server},
    {3, "MSG_U2GS_Box", 52009, Dir::Request},
    {3, "MSG_GS2U_Box", 57443, Dir::Server},
    {3, "MSG_U2GS_OpenBox", 59495, Dir::Request},
    {3, "MSG_U2GS_BoxStageReward", 64236, Dir::Request},
    {4, "MSG_U2GS_Buildings", 12829, Dir::Request},
    {4, "MSG_GS2U_Buildings", 32775, Dir::Server},
    {4, "MSG_U2GS_ReceiptBuilding", 46582, Dir::Request},
    {4, "MSG_U2GS_UpBuilding", 56229, Dir::Request},
    {5, "MSG_U2GS_UpCoach", 30209, Dir::Request},
    {5, "MSG_GS2U_Coaches", 51036, Dir::Server},
    {5, "MSG_U2GS_Coaches", 55682, Dir::Request},
    {6, "MSG_U2GS_GM", 39556, Dir::Request},
    {7, "MSG_U2GS_Guide", 36478, Dir::Request},
    {7, "MSG_GS2U_Guide", 51912, Dir::Server},
    {7, "MSG_U2GS_UpdateGuide", 63473, Dir::Request},
    {8, "MSG_U2GS_HeartBeat", 39242, Dir::Request},
    {8, "MSG_GS2U_HeartBeat", 59188, Dir::Server},
    {9, "MSG_GS2U_InviteCode", 15478, Dir::Server},
    {9, "MSG_GS2U_InviteReward", 29160, Dir::Server},
    {9, "MSG_U2GS_InviteCode", 48088, Dir::Request},
    {9, "MSG_GS2U_Invite", 49601, Dir::Server},
    {9, "MSG_U2GS_InviteReward", 50842, Dir::Request},
    {9, "MSG_U2GS_Invite", 62467, Dir::Request},
    {10, "MSG_U2GS_UpItem", 1764, Dir::Request},
    {10, "MSG_GS2U_Items", 9092, Dir::Server},
    {10, "MSG_U2GS_Items", 59194, Dir::Request},
    {11, "MSG_GS2U_Login", 2653, Dir::Server},
    {11, "MSG_U2GS_FirstRechargeReward", 19004, Dir::Request},
    {11, "MSG_GS2U_FirstRechargeReward", 24054, Dir::Server},
    {11, "MSG_U2GS_ChangeNickname", 39156, Dir::Request},
    {11, "MSG_U2GS_7DayReward", 41162, Dir::Request},
    {11, "MSG_U2GS_Login", 52755, Dir::Request},
    {11, "MSG_GS2U_LoginDay", 52879, Dir::Server},
    {11, "MSG_U2GS_7Day", 57267, Dir::Request},
    {11, "MSG_GS2U_ChangeNickname", 60018, Dir::Server},
    {11, "MSG_GS2U_KickOut", 60156, Dir::Server},
    {11, "MSG_GS2U_7Day", 60737, Dir::Server},
    {12, "MSG_GS2U_Mail", 507, Dir::Server},
    {12, "MSG_U2GS_ReadMail", 24463, Dir::Request},
    {12, "MSG_GS2U_AddMail", 28736, Dir::Server},
    {12, "MSG_U2GS_ReceiveMail", 40888, Dir::Request},
    {12, "MSG_U2GS_DeleteMail", 46884, Dir::Request},
    {12, "MSG_U2GS_Mail", 62573, Dir::Request},
    {12, "MSG_GS2U_UpdateMail", 64588, Dir::Server},
    {13, "MSG_GS2U_ChangeProperty", 1189, Dir::Server},
    {13, "MSG_U2GS_StrengthenEquip", 2964, Dir::Request},
    {13, "MSG_GS2U_ChangeRefining", 5646, Dir::Server},
    {13, "MSG_GS2U_Owner", 6039, Dir::Server},
    {13, "MSG_GS2U_ChangeStrengthen", 9302, Dir::Server},
    {13, "MSG_GS2U_RefiningActive", 9676, Dir::Server},
    {13, "MSG_GS2U_Chapter", 22941, Dir::Server},
    {13, "MSG_GS2U_ChangeEquip", 24588, Dir::Server},
    {13, "MSG_GS2U_RefiningPropertyLock", 25254, Dir::Server},
    {13, "MSG_U2GS_Chapter", 27587, Dir::Request},
    {13, "MSG_GS2U_RefiningEquip", 38966, Dir::Server},
    {13, "MSG_GS2U_ChangeExp", 47909, Dir::Server},
    {13, "MSG_U2GS_ChangeRefining", 50320, Dir::Request},
    {13, "MSG_U2GS_RefiningEquip", 52908, Dir::Request},
    {13, "MSG_GS2U_OpenBox", 54849, Dir::Server},
    {13, "MSG_U2GS_Owner", 56141, Dir::Request},
    {13, "MSG_U2GS_RefiningPropertyLock", 57752, Dir::Request},
    {13, "MSG_GS2U_Broad", 62678, Dir::Server},
    {14, "MSG_GS2U_CityRank", 5623, Dir::Server},
    {14, "MSG_U2GS_SeasonChapterRankReward", 6151, Dir::Request},
    {14, "MSG_GS2U_SelectCity", 10703, Dir::Server},
    {14, "MSG_U2GS_ChapterPass", 10980, Dir::Request},
    {14, "MSG_GS2U_SeasonChapterRankReward", 11361, Dir::Server},
    {14, "MSG_U2GS_CityRank", 12425, Dir::Request},
    {14, "MSG_GS2U_ChapterPass", 19294, Dir::Server},
    {14, "MSG_U2GS_GetSeasonChapterRankReward", 25761, Dir::Request},
    {14, "MSG_U2GS_SeasonChapterRank", 40152, Dir::Request},
    {14, "MSG_U2GS_SelectCity", 43313, Dir::Request},
    {14, "MSG_GS2U_SeasonChapterRank", 60418, Dir::Server},
    {15, "MSG_U2GS_SetReconnectTokenSuccess", 1317, Dir::Request},
    {15, "MSG_GS2U_ReconnectToken", 31346, Dir::Server},
    {15, "MSG_U2GS_Reconnect", 58037, Dir::Request},
    {15, "MSG_GS2U_ReconnectResult", 65348, Dir::Server},
    {16, "MSG_U2GS_Resources", 29699, Dir::Request},
    {16, "MSG_GS2U_Resources", 49645, Dir::Server},
    {17, "MSG_GS2U_ShopBuy", 13844, Dir::Server},
    {17, "MSG_GS2U_ShopCount", 14345, Dir::Server},
    {17, "MSG_U2GS_ShopBuy", 18490, Dir::Request},
    {17, "MSG_U2GS_ShopCount", 59935, Dir::Request},
    {18, "MSG_GS2U_7DaysTask", 1167, Dir::Server},
    {18, "MSG_GS2U_Update7DaysTask", 2530, Dir::Server},
    {18, "MSG_U2GS_SubmitTask", 6152, Dir::Request},
    {18, "MSG_GS2U_DailyTask", 7734, Dir::Server},
    {18, "MSG_GS2U_UpdateDailyTask", 9097, Dir::Server},
    {18, "MSG_U2GS_Task", 17743, Dir::Request},
    {18, "MSG_GS2U_UpdateTask", 19758, Dir::Server},
    {18, "MSG_GS2U_Task", 21213, Dir::Server},
    {18, "MSG_U2GS_Submit7DaysTask", 29645, Dir::Request},
    {18, "MSG_U2GS_SubmitDailyTask", 36212, Dir::Request},
    {18, "MSG_GS2U_SubmitTask", 39077, Dir::Server},
    {18, "MSG_U2GS_7DaysTask", 46757, Dir::Request},
    {18, "MSG_GS2U_Submit7DaysTask", 49383, Dir::Server},
    {18, "MSG_U2GS_7DaysReward", 51535, Dir::Request},
    {18, "MSG_U2GS_DailyTask", 53324, Dir::Request},
    {18, "MSG_U2GS_DailyReward", 54798, Dir::Request},
    {18, "MSG_GS2U_SubmitDailyTask", 55950, Dir::Server},
    {18, "MSG_GS2U_7DaysReward", 59849, Dir::Server},
    {18, "MSG_GS2U_DailyReward", 63112, Dir::Server},
    {18, "MSG_U2GS_AD", 64805, Dir::Request},
};

// Linear search by text. The name is a string_view, so == compares characters and not addresses.
// The result points into the constant table and stays valid for the whole run; null means that no
// row has the name.
const Row* FindRow(std::string_view name) {
    for (const Row& row : kTable)
        if (name == row.name) return &row;
    return nullptr;
}

TEST(MessageTypeTest, EnumerationMatchesTheTableInOrder) {
    // 124 is MSG_Undefined plus 62 requests and 61 server messages. The next check has to hold
    // before the loop, which uses one index for both arrays.
    ASSERT_EQ(std::size(kTable), 124u);
    ASSERT_EQ(kAllMessageTypes.size(), std::size(kTable));
    // Catches a value used twice in different groups, which the ascending check cannot see because
    // it compares neighbours within one group.
    std::set<int> values;
    int requests = 0, servers = 0;
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
        const Row& row = kTable[i];
        SCOPED_TRACE(row.name);
        // Compared position by position, so two swapped enumerators fail here even if both values
        // are right.
        EXPECT_EQ(static_cast<int>(kAllMessageTypes[i]), row.value);
        EXPECT_EQ(MessageTypeName(kAllMessageTypes[i]), row.name);
        EXPECT_TRUE(values.insert(row.value).second) << "value repeated";
        // The undefined row has been checked for value, name and uniqueness by now. Its value 0
        // lies below the range that follows, so it must leave here.
        if (row.direction == Dir::None) continue;
        // The bounds are the table's own extremes, MSG_GS2U_Mail at 507 and
        // MSG_GS2U_ReconnectResult at 65348, so a new identifier outside them needs these two
        // lines changed as well.
        EXPECT_GE(row.value, 507);
        EXPECT_LE(row.value, 65348);
        (row.direction == Dir::Request ? requests : servers)++;
        // Within a group the values ascend.
        if (i > 1 && kTable[i - 1].group == row.group) {
            // In group 1, 1215 is followed by 14351. The step from 61299 at the end of group 1 to
            // 39388 at the start of group 2 goes down, which is allowed because the groups differ.
            EXPECT_LT(kTable[i - 1].value, row.value);
        }
    }
    EXPECT_EQ(requests, 62);
    EXPECT_EQ(servers, 61);
    // 12345 is in no row, so this takes the fallback for values without an enumerator.
    EXPECT_EQ(MessageTypeName(static_cast<MessageType>(12345)), "Unknown");
    // Checked at compile time: the type takes four bytes although every listed value would fit in
    // two.
    static_assert(sizeof(MessageType) == 4);
}

// Ties one message class to its table row by name, then compares direction, static ID and what an
// instance reports. The caller passes the same set for every class, so a clash between a request
// and a server message shows up too.
template <class T>
void CheckClass(Dir direction, std::set<int>& seen) {
    const std::string name(Fields::kName<T>);
    SCOPED_TRACE(name);
    // The class name lacks the enumerator's prefix: GS2U_Login becomes MSG_GS2U_Login and finds
    // the row with 2653.
    const Row* row = FindRow("MSG_" + name);
    // Guards the row accesses below. A failed ASSERT returns from this function only, so the
    // remaining classes are still checked.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->direction, direction);
    EXPECT_EQ(static_cast<int>(T::ID), row->value);
    T message;
    EXPECT_EQ(message.GetId(), T::ID);
    // The same question asked through the base class, as code holding a BaseMessage pointer would
    // ask it. It gives the derived identifier only if GetId is overridden virtually.
    EXPECT_EQ(static_cast<const BaseMessage&>(message).GetId(), T::ID);
    // Id is separate from GetId: a fresh message has 0 here whatever its type.
    EXPECT_EQ(message.Id(), 0);
    EXPECT_TRUE(seen.insert(row->value).second);
}

TEST(MessageTypeTest, EveryClassReportsItsIdentifier) {
    std::set<int> seen;
    // The tuple is built only for its element types. Each m is taken by value, so decltype(m) is
    // the plain class, and the comma fold calls CheckClass once per class in tuple order.
    std::apply([&](auto... m) { (CheckClass<decltype(m)>(Dir::Request, seen), ...); }, Fields::Requests{});
    std::apply([&](auto... m) { (CheckClass<decltype(m)>(Dir::Server, seen), ...); }, Fields::ServerMessages{});
    // 62 requests and 61 server messages make 123 distinct values. Each was found in the table,
    // which has 123 rows besides MSG_Undefined, so no identifier is left without a class. A class
    // that stopped early at its missing row would leave the set short.
    EXPECT_EQ(seen.size(), 123u);
    // Records do not go through CheckClass, so the two lists are only counted. Adding or removing
    // a record type means changing the number here.
    EXPECT_EQ(std::tuple_size_v<Fields::Records>, 26u);
    EXPECT_EQ(std::tuple_size_v<Fields::ServerRecords>, 28u);
}

}  // namespace
}  // namespace Network::Messages
