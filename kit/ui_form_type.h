// The numeric form ids: each is the Id of a row of the "UIForm" table, which
// names the form's template, group and opening rules. The list below is the
// one place the ids are written; the constants and the name look-up are
// expanded from it.
#pragma once
#include <span>
#include <string_view>

namespace OrvelKit {

// X(name, id): every form id, in declaration order (1 to 82, then 999).
#define ORVEL_UI_FORM_TYPES(X) \
    X(U_Guide, 1)              \
    X(U_Effect, 2)             \
    X(U_ResourceBar, 3)        \
    X(U_Game, 4)               \
    X(U_AD, 5)                 \
    X(U_Settings, 6)           \
    X(U_Task, 7)               \
    X(U_Collection, 8)         \
    X(U_Build, 9)              \
    X(U_Recruit, 10)           \
    X(U_Room, 11)              \
    X(U_Leisure, 12)           \
    X(U_Show, 13)              \
    X(U_Exam, 14)              \
    X(U_FittingRoom, 15)       \
    X(U_Reception, 16)         \
    X(U_NewLock, 17)           \
    X(U_Illustration, 18)      \
    X(U_Offline, 19)           \
    X(U_OnlineShop, 20)        \
    X(U_DecorateInfo, 21)      \
    X(U_TrainningInfo, 22)     \
    X(U_Monster, 23)           \
    X(U_MonsterUpgrade, 24)    \
    X(U_CollectionInfo, 25)    \
    X(U_Evolution, 26)         \
    X(U_Battle, 27)            \
    X(U_Block, 28)             \
    X(U_Event, 29)             \
    X(U_Event3, 30)            \
    X(U_Treasure, 31)          \
    X(U_TreasureUpgrade, 32)   \
    X(U_Shop, 33)              \
    X(U_FameInfo, 34)          \
    X(U_TranningCardInfo, 35)  \
    X(U_Pack, 36)              \
    X(U_Lotus, 37)             \
    X(U_DrawStart, 38)         \
    X(U_Draw, 39)              \
    X(U_DrawLose, 40)          \
    X(U_DrawWin, 41)           \
    X(U_DrawInfo, 42)          \
    X(U_DailyTask, 43)         \
    X(U_Equip, 44)             \
    X(U_EquipInfo, 45)         \
    X(U_EquipCompare, 46)      \
    X(U_RateIllustrate, 47)    \
    X(U_SellConfirm, 48)       \
    X(U_Fight, 49)             \
    X(U_Fighting, 50)          \
    X(U_FightingWin, 51)       \
    X(U_FightingLose, 52)      \
    X(U_7Days, 53)             \
    X(U_GamePass, 54)          \
    X(U_FirstRecharge, 55)     \
    X(U_Appearance, 56)        \
    X(U_Name, 57)              \
    X(U_LvPack, 58)            \
    X(U_FightRank, 59)         \
    X(U_SeasonReward, 60)      \
    X(U_Mail, 61)              \
    X(U_MailDetail, 62)        \
    X(U_MailReward, 63)        \
    X(U_Exchange, 64)          \
    X(U_Health, 65)            \
    X(U_Protocol, 66)          \
    X(U_Login, 67)             \
    X(U_Age, 68)               \
    X(U_EquipUpgrade, 69)      \
    X(U_EquipExtract, 70)      \
    X(U_PCLogin, 71)           \
    X(U_LevelFirst, 72)        \
    X(U_LevelFirstInfo, 73)    \
    X(U_Select, 74)            \
    X(U_Rank, 75)              \
    X(U_TipConfirm, 76)        \
    X(U_Invite, 77)            \
    X(U_AdFree, 78)            \
    X(U_GM, 79)                \
    X(U_7DaysTask, 80)         \
    X(U_BBS, 81)               \
    X(U_Exit, 82)              \
    X(U_Test, 999)

// Integer constants, as the tables and callers use them (UIFormType::U_Login).
struct UIFormType {
#define ORVEL_UI_FORM_CONSTANT(name, id) static constexpr int name = id;
    ORVEL_UI_FORM_TYPES(ORVEL_UI_FORM_CONSTANT)
#undef ORVEL_UI_FORM_CONSTANT

    // Every id, in declaration order.
    static std::span<const int> All();
    // "U_Login" for 67; empty for an id that is not listed.
    static std::string_view Name(int id);
};

struct UISoundType {
    static constexpr int Undefined = 0;
};

}  // namespace OrvelKit
