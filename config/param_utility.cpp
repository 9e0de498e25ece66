/*
 * Fills the static tuning fields of ParamUtility from a parameter source. One table pairs each row
 * name with a typed pointer to a field, and LoadData walks it top to bottom. The pointer's type,
 * held in a variant, picks the parser: plain pointers go through the UConvert parsers, whose
 * result is taken as it comes, while two wrapper types use parsers that can reject a text. Ad
 * entries bypass text parsing and take an int by ad type. Fields are written one by one without a
 * lock, so a reader running during a load could see a mix of old, neutral and new values.
 */
#include "config/param_utility.h"

#include "config/row_io.h"
#include "config/split_parts.h"
#include "config/uconvert.h"
#include "platform/engine/log.h"

#include <variant>

namespace OrvelGame {
namespace {

namespace UConvert = OrvelKit::UConvert;
using P = ParamUtility;

// Wraps an int field so that the variant can tell it from a plain int*. The storage is the same,
// but the text goes through ParseIntCell, and a text it cannot read counts as an error.
struct StrictInt {
    int* field;
};
// Marks a float list that is read by ParseLotusList instead of UConvert::ParseFloatArray, so that
// only the first ';' group is used and a bad piece rejects the text.
struct LotusList {
    std::vector<float>* field;
};
// A field filled from the ad table, looked up by adType rather than by row name.
struct AdRow {
    int adType;
    int* field;
};

using Target = std::variant<int*, float*, std::vector<int>*, std::vector<float>*, OrvelKit::Vector2*, IntPairList*,
                            StrictInt, LotusList, AdRow>;

// The field's declared type selects the parser through the Target alternative: changing a field in
// the header from int to float moves it from ParseInt to ParseFloat with no edit in the list.
struct Entry {
    const char* row;  // parameter row Name; unused for ad rows
    Target target;
};

// Every field with a row, in the order LoadData reads them.
const Entry kEntries[] = {
    {"Defalut_Resource", &P::DefaultResources},
    {"MoveSpeed", &P::DefaultMoveSpeed},
    {"CounterIncome", &P::DefaultCounterIncome},
    {"FittingRoomIncome", &P::DefaultFittingRoomIncome},
    {"Stage2_ExerciseRate", &P::DefaultStage2ExerciseRate},
    {"OnlineIncome_Limit", &P::DefaultOnlineIncomeLimit},
    {"DoubleIncome_Last", &P::DefaultDoubleIncomeLast},
    {"CoinIncome_Para", &P::DefaultCoinIncomePara},
    {"ComingStudent_Num", &P::DefaultComingStudentNum},
    {"SpeedUp_Multiple", &P::DefaultSpeedUpMultiple},
    {"Jade_Num", &P::DefaultJadeNum},
    {"Offline_Para", &P::DefaultOfflinePara},
    {"SpiritAbsorb_Last", &P::DefaultSpiritAbsorbLast},
    {"SleepRate", &P::DefaultSleepRate},
    {"SleepLast", &P::DefaultSleepLast},
    {"Bubble_CD", &P::DefaultBubbleCD},
    {"AD_Gap", &P::DefaultADGaps},
    {"Offline_TriggerTime", &P::DefaultOfflineTriggerTime},
    {"Offline_LimitTime", &P::DefaultOfflineLimitTime},
    {"Wait_Time", &P::DefaultTimeOfWaittingForRecruitEntry},
    {"EvolutionLv", &P::DefaultEvolutionLevel},
    {"BattleReward", &P::DefaultBattleRewardRatio},
    {"BattleGap", &P::DefaultBattleEventInterval},
    {"Event_Unlock", &P::DefaultEventConditionValue},
    {"Event_IntervalTime", &P::DefaultRewardEventInterval},
    {"Event3_IntervalTime", &P::DefaultRewardEvent3Interval},
    {"Event1_PowerRatio", &P::DefaultEventAbilityRatio1},
    {"Event1_RewardGoldRatio", &P::DefaultEventGoldRatio1},
    {"Event2_FameRatio", &P::DefaultEventFameRatio2},
    {"Event2_RewardGoldRatio", &P::DefaultEventGoldRatio2},
    {"Event2_JoinFee", &P::DefaultEventJoinFee2},
    {"Event3_RewardGoldRatio", &P::DefaultEventGoldRatio3},
    {"Event3_RewardDiamond", &P::DefaultEventGem3},
    {"Event3_RewardADDiamond", &P::DefaultEventAdGem3},
    {"OreGain", &P::OreGain},
    {"OreLimit", &P::OreLimit},
    {"LotusUnlock", StrictInt{&P::LotusUnlock}},
    {"LotusReward", LotusList{&P::LotusCoinRewards}},
    {"LotusCD", StrictInt{&P::LotusCD}},
    {"DrawCD", &P::DefaultDrawCD},
    {"DrawChance", &P::DefaultDrawChance},
    {"", AdRow{1, &P::AdRewardValue1}},
    {"", AdRow{2, &P::AdRewardValue2}},
    {"", AdRow{3, &P::AdRewardValue3}},
    {"", AdRow{4, &P::AdRewardValue4}},
    {"BasicInterval", &P::BasicInterval},
    {"SpecialInterval", &P::SpecialInterval},
    {"DefPara", &P::DefPara},
    {"HpPara", &P::HpPara},
    {"DamagePara", &P::DamagePara},
    {"PlayerLvPara", &P::PlayerLvPara},
    {"DailyTask_RewardTarget", &P::DailyTask_RewardTarget},
    {"DailyTask_RewardNum", &P::DailyTask_RewardNum},
    {"CriticalDamage", &P::CriticalDamage},
    {"HitTriggerRate", &P::HitTriggerRate},
    {"VertigoTriggerRate", &P::VertigoTriggerRate},
    {"CriticalFactorMax", &P::CritTriggerRate},
    {"CriticalFactor", &P::CriticalFactor},
    {"VertigoFactor", &P::VertigoFactor},
    {"HitFactor", &P::HitFactor},
    {"RefiningLevel", &P::UpLvAttay},
    {"Build_LimitTime", &P::Build_LimitTime},
    {"Build_TriggerTime", &P::Build_TriggerTime},
    {"ChapterRankSeasonTime", &P::ChapterRankSeasonTime},
    {"PlayerBaseHit", &P::PlayerBaseHit},
    {"RecruitFriend", &P::RecruitFriend},
    {"namelong", &P::NameLong},
    {"ReviseName", &P::ChangeNameCost},
    {"Function1", &P::taskOpen1},
    {"Function2", &P::taskOpen2},
    {"Function3", &P::taskOpen3},
    {"Function4", &P::taskOpen4},
    {"Function5", &P::taskOpen5},
    {"Function6", &P::taskOpen6},
    {"BoxCard", &P::BoxCardNum},
    {"MonthCard", &P::MonthCardNum},
    {"SevenDaysTask_RewardTarget", &P::sevenDaysTaskTarget},
    {"SevenDaysTask_RewardNum", &P::sevenDaysTaskRewards},
    {"SevenDaysTask_EndTime", &P::sevenDaysTaskEndTime},
    {"LotusNum", &P::LotusTime},
};

// Joins several lambdas into one callable for std::visit. The using-declaration puts their call
// operators into one overload set; without it a call would be ambiguous between the bases.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Deduces Fs from the lambdas in the braces, whose types have no names to write out.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// Puts the field at 0 or empty. There is no catch-all lambda, so a new Target alternative needs
// its own branch both here and in Assign.
void SetNeutral(const Target& target) {
    std::visit(Overloaded{
                   [](int* f) { *f = 0; },
                   [](float* f) { *f = 0; },
                   [](std::vector<int>* f) { f->clear(); },
                   [](std::vector<float>* f) { f->clear(); },
                   [](OrvelKit::Vector2* f) { *f = {}; },
                   [](IntPairList* f) { f->clear(); },
                   [](StrictInt t) { *t.field = 0; },
                   [](LotusList t) { t.field->clear(); },
                   [](AdRow t) { *t.field = 0; },
               },
               target);
}

// The first ';' group, split at ',', every piece a float by the strict parse.
std::optional<std::vector<float>> ParseLotusList(std::string_view text) {
    // Without a ';', find returns npos and substr keeps the whole text. "1,2;3,4" gives "1,2".
    const std::string_view group = text.substr(0, text.find(';'));
    std::vector<float> out;
    for (std::string_view piece : OrvelKit::Split(group, ',')) {
        const auto value = OrvelKit::ParseFloatCell(piece);
        // One unreadable piece drops the whole list, because skipping it would shift the later
        // values to other positions.
        if (!value) return std::nullopt;
        out.push_back(*value);
    }
    return out;
}

// Parses text into the target; false when a strict parser cannot read it.
bool Assign(const Target& target, std::string_view text) {
    // The UConvert branches return true whatever the text holds, so only StrictInt and LotusList
    // can report a failure. The AdRow branch just completes the overload set: LoadData handles ad
    // entries before it gets here.
    return std::visit(Overloaded{
                          [&](int* f) { *f = UConvert::ParseInt(text); return true; },
                          [&](float* f) { *f = UConvert::ParseFloat(text); return true; },
                          [&](std::vector<int>* f) { *f = UConvert::ParseIntArray(text); return true; },
                          [&](std::vector<float>* f) { *f = UConvert::ParseFloatArray(text); return true; },
                          [&](OrvelKit::Vector2* f) { *f = UConvert::ParseV2(text); return true; },
                          [&](IntPairList* f) { *f = UConvert::ParseInt2d(text); return true; },
                          [&](StrictInt t) {
                              const auto v = OrvelKit::ParseIntCell(text);
                              // Writes only on success; a failed parse leaves the field as
                              // SetNeutral left it.
                              if (v) *t.field = *v;
                              return v.has_value();
                          },
                          [&](LotusList t) {
                              auto v = ParseLotusList(text);
                              if (v) *t.field = std::move(*v);
                              return v.has_value();
                          },
                          [](AdRow) { return true; },
                      },
                      target);
}

}  // namespace

// Each entry adds at most one error, so 0 means that each row was found and each strictly parsed
// text was readable.
int ParamUtility::LoadData(const IParamSource& source) {
    int errors = 0;
    for (const Entry& e : kEntries) {
        // The reset comes before the look-up so that a repeated load keeps nothing from the last
        // one: if LotusCD was 30 and its row is now gone, it ends at 0, not 30.
        SetNeutral(e.target);
        // Ad entries carry an empty row name, so they must branch off before FindParam is asked
        // for it.
        if (const auto* ad = std::get_if<AdRow>(&e.target)) {
            if (const auto value = source.FindAdValue(ad->adType)) {
                *ad->field = *value;
            } else {
                Engine::Log::Error("Tuning parameters: no \"AD\" row of Type {0}; its value stays 0.", ad->adType);
                ++errors;
            }
            continue;
        }
        const auto text = source.FindParam(e.row);
        // Only a missing row stops here. A row whose Value is empty still goes on to Assign, and
        // its parser decides what that means.
        if (!text) {
            Engine::Log::Error("Tuning parameters: no \"Param\" row named '{0}'; its value stays 0.", e.row);
            ++errors;
            continue;
        }
        if (!Assign(e.target, *text)) {
            // Keeps the promise of a neutral value after a failed parse even if a parser branch
            // were to write part of its result first.
            SetNeutral(e.target);
            Engine::Log::Error("Tuning parameters: \"Param\" row '{0}' has the malformed value '{1}'; its value stays 0.",
                               e.row, *text);
            ++errors;
        }
    }
    return errors;
}

}  // namespace OrvelGame
