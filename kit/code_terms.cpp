/*
 * Holds the fixed lists of text keys and sprite names used by code, together with the parameter
 * names that go into each text. Two constant arrays are handed out whole as read-only spans, while
 * two switches turn a task type or an advert type into a parameter list, since those texts depend
 * on the type and not on a fixed key. Nothing here changes at run time, so the calls need no
 * set-up and no order. The parameter strings share one notation: names separated by commas, in
 * which a type that occurs twice is numbered.
 */
#include "kit/code_terms.h"

namespace OrvelKit {

namespace {

// Each row pairs a key with its parameter names. A type used once stands bare, as in Price with
// "Float"; a type used twice is numbered, as in AD_DayTimes with "Int1,Int2". Keep to that form in
// new rows, because readers get the string as it stands. Nothing in this file looks rows up by
// position, so a row can be added in whichever group it fits.
constexpr CodeTerm kTerms[] = {
    {"Tips_InsufficientBox", ""},
    {"Tips_NewLook", ""},
    {"Tips_EquipSell", ""},
    {"Tips_EquipChange", ""},
    {"Quality1", ""},
    {"Quality2", ""},
    {"Quality3", ""},
    {"Quality4", ""},
    {"Quality5", ""},
    {"Quality6", ""},
    {"Quality7", ""},
    {"Quality8", ""},
    {"BasicAttribute1", ""},
    {"BasicAttribute2", ""},
    {"BasicAttribute3", ""},
    {"BasicAttribute4", ""},
    {"BasicAttribute5", ""},
    {"BasicAttribute6", ""},
    {"SpecialAttribute1", "Float"},
    {"SpecialAttribute2", "Float"},
    {"SpecialAttribute3", "Float"},
    {"SpecialAttribute4", "Float"},
    {"SpecialAttribute5", "Float"},
    {"SpecialAttribute6", "Float"},
    {"SpecialAttribute7", "Float"},
    {"Hat_Name", ""},
    {"Weapon_Name", ""},
    {"Cloth_Name", ""},
    {"Trousers_Name", ""},
    {"Shoes_Name", ""},
    {"Belt_Name", ""},
    {"Equip_Common1", "Int"},
    {"Equip_Common2", "Int"},
    {"Equip_Common3", "Int"},
    {"Equip_Common4", "Int"},
    {"Tips_InsufficietFame", ""},
    {"Tips_InsufficietMaterials", ""},
    {"Tips_InsufficietJade", ""},
    {"Tips_InsufficietDemonPower", ""},
    {"Tips_InsufficietOre", ""},
    {"RewardNotGot", ""},
    {"Tips_InsufficietOpenLevel", ""},
    {"Tips_CoachUnlock", ""},
    {"Tips_UnlockPreviousRoom", "String"},
    {"Tips_UnlockPrevious", ""},
    {"Tips_Inforce", ""},
    {"Tips_InsufficietPower", ""},
    {"Tips_HandbookUnlock", ""},
    {"UpMax", ""},
    {"NoUnlockAttri", ""},
    {"LessThanOneExtract", ""},
    {"ExistChange", ""},
    {"Tips_TestRoom2Unlock", ""},
    {"Tips_TreasureUnlock", ""},
    {"Tips_MonsterUnlock", ""},
    {"String_TaskComplete", ""},
    {"String_IslandUnlockTip", ""},
    {"String_Event1_CloseTip", ""},
    {"String_Event2_CloseTip", ""},
    {"DailyTask_RewardTips", ""},
    {"String_PrivacyTip", ""},
    {"String_FunctionNotOpenTip", ""},
    {"String_NotSelectAreaTip", ""},
    {"Not_InviteTip", ""},
    {"Tips_LoginFailed", ""},
    {"LoginTips1", ""},
    {"Tips_EmptyName", ""},
    {"Tips_OverNum", ""},
    {"Tips_NameRule", ""},
    {"Tips_UsedName", ""},
    {"Tips_NotOpen", ""},
    {"TaskLock", "Int"},
    {"Lock_ClearStage", "Int"},
    {"Tips_UnlockTimeout", ""},
    {"String_BuildUnlockTip", "String"},
    {"String_LotusCD", "String"},
    {"Upgrade", ""},
    {"Unlock", ""},
    {"Evolution", ""},
    {"RecuritAccelerate_Last", ""},
    {"Inforce", ""},
    {"RecuritAccelerate_Effect", ""},
    {"RecuritAccelerate_Value", "Int1,Int2"},
    {"AnnounceDes", ""},
    {"RecuritAccelerate_Time", "String"},
    {"String_TrainningBuff1", ""},
    {"String_TrainningBuff2", ""},
    {"IncomeEfficiency", "String"},
    {"IncomeEfficiency2", "String"},
    {"String_Reception_People1", ""},
    {"String_Reception_People2", ""},
    {"String_Reception_People3", ""},
    {"String_FittingRoom_People1", ""},
    {"String_FittingRoom_People2", ""},
    {"String_FittingRoom_People3", ""},
    {"Equip_Quality1", ""},
    {"Equip_Quality2", ""},
    {"Equip_Quality3", ""},
    {"Equip_Quality4", ""},
    {"Equip_Quality5", ""},
    {"English", ""},
    {"SimplifiedChinese", ""},
    {"TraditionalChinese", ""},
    // The shop's cells and packs.
    {"Shop_Title1", ""},
    {"Shop_Title2", ""},
    {"Shop_Title3", ""},
    {"Price", "Float"},
    {"Free", ""},
    {"FreeExchange", ""},
    {"GoodsEmpty", ""},
    {"ShopTip1", ""},
    {"Pack_DaysLeft", "Int"},
    {"Pack_Forever", ""},
    // Template texts that code fills with parameters.
    {"AD_DayTimes", "Int1,Int2"},
    {"Build_TotalIncome", "String"},
    {"Build_Level", "Int"},
    {"Build_IncomeRate", "String"},
    {"DecorateFame", "Int1,Int2"},
    {"DecorateLevel", "Int"},
    {"DecorateIncome", "Int"},
    {"DecorateFameAdd", "Int"},
    {"Exam_FriendBonus", "Float"},
    {"Exam_Level", "Int"},
    {"Exam_TimeDes_Value", "Float"},
    {"Exam_SeatDes_Value", "Int"},
    {"FameInfo_Have", "String"},
    {"Line_Efficiency", "String"},
    {"Line_LevelNow", "Int"},
    {"Line_LevelMax", "Int"},
    {"Line_Level", "Int"},
    {"Lv", "Int"},
    {"ServiceTime", "Float"},
    {"Monster_Level", "Int"},
    {"Monster_AnimalStage", "Int"},
    {"Monster_SpiritStage", "Int"},
    {"Monster_DemonStage", "Int"},
    {"Recruit_Count", "Int"},
    {"Recruit_Level", "Int"},
    {"Recruit_MaxLevel", "Int"},
    {"CoachAttributeUnlockLevel", "Int"},
    {"TrainningPower", "Int"},
    {"PowerAdd", "Int"},
    {"Pack_Discount", "Int"},
    {"Pack_Countdown", "Int1,Int2"},
    {"Pack_Effect1", "Float"},
    {"Pack_Effect2", "Float"},
    {"LvPack_Title", "Int"},
};

// Each row names the collection first and the sprite second. Both are plain string views, so
// swapping them still compiles and only shows up when the sprite is looked up.
constexpr CodeSprite kSprites[] = {
    {"UI/UIForms", "U_Quality1_Frame"},
    {"UI/UIForms", "U_Quality2_Frame"},
    {"UI/UIForms", "U_Quality3_Frame"},
    {"UI/UIForms", "U_Quality4_Frame"},
    {"UI/UIForms", "U_Quality5_Frame"},
    {"UI/UIForms", "U_Quality6_Frame"},
    {"UI/UIForms", "U_Quality7_Frame"},
    {"UI/UIForms", "U_Quality8_Frame"},
    {"Icon", "U_TrainningBuff1"},
    {"Icon", "U_TrainningBuff2"},
    {"UI/UICommon", "U_ButtonOrange"},
    {"UI/UICommon", "U_ButtonGrey"},
    {"UI/UICommon", "U_ButtonGreen"},
    {"UI/UICommon", "U_ShopColumn2"},
    {"UI/UICommon", "U_ShopColumn3"},
    {"UI/UICommon", "U_ShopRoof2"},
    {"UI/UICommon", "U_ShopRoof3"},
};

}  // namespace

// The span views an array with static storage, so it stays valid for the whole program and callers
// may keep it. Its length comes from the array type, so a new row is included without a count to
// update.
std::span<const CodeTerm> CodeTerms::Terms() { return kTerms; }

// The cases cover types 1 to 24, each exactly once. Type 6, for example, gives "String,Float" and
// type 18 gives "Int1,Int2". The returned view points at a string literal, so it never dangles.
std::string_view CodeTerms::TaskParameters(int taskType) {
    switch (taskType) {
        case 2: case 3: case 5: case 7: case 8: case 9: case 14: return "String,Int";  // a room or a clerk, a level
        case 4: return "String";                                                        // the room to unlock
        case 6: case 13: return "String,Float";                                         // a room, seconds
        // Two strings occur here, so they carry numbers, while the single Int stays bare.
        case 11: case 12: return "String1,String2,Int";                                 // room, item, level
        // The number comes first here, the reverse of the "String,Int" group above, so type 16
        // can't be merged into that group.
        case 16: return "Int,String";                                                   // count, quality
        case 18: return "Int1,Int2";                                                    // chapter, stage
        case 1: case 10: case 15: case 17: case 19: case 20: case 21: case 22: case 23: case 24: return "Int";
        // Reached for 0, negative numbers and 25 upwards. The result is the same as for a text
        // without parameters, so a new task type that takes some needs its own case.
        default: return "";
    }
}

// The cases cover types 1 to 6. The split follows how the value is passed: type 5 gives "String"
// because its amount arrives already formatted, while type 3 gives "Int" for a plain number.
std::string_view CodeTerms::AdValueParameters(int adType) {
    switch (adType) {
        case 2: case 5: case 6: return "String";  // coins or jade, formatted
        case 1: case 3: case 4: return "Int";     // minutes or visitors
        // An unlisted type, such as 0 or 7, is reported as having no parameters and raises no
        // error.
        default: return "";
    }
}

std::span<const CodeSprite> CodeTerms::Sprites() { return kSprites; }

}  // namespace OrvelKit
