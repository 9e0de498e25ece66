// The game's tuning values, read by row name from the parameter table and from the
// rewarded-ad table. Readers use the fields directly; LoadData fills them at login.
#pragma once
#include "config/cell_types.h"
#include "config/data_rows.h"
#include "config/data_table_loader.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OrvelGame {

// What LoadData reads: the parameter rows by name and the ad rows by purpose.
class IParamSource {
public:
    virtual ~IParamSource() = default;
    // Value text of the first parameter row (in table order) whose Name equals name
    // exactly; nullopt when there is none.
    virtual std::optional<std::string_view> FindParam(std::string_view name) const = 0;
    // Value of the first ad row whose Type equals adType; nullopt when there is none.
    virtual std::optional<int> FindAdValue(int adType) const = 0;
};

// The loaded tables as a source: the parameter table's rows (any row class with Name()
// and Value() texts) and the "AD" table. A missing table reads as a table without rows.
template <typename ParamRow>
class ParamTableSource final : public IParamSource {
public:
    ParamTableSource(const OrvelKit::DataTableRows<ParamRow>* params, const OrvelKit::DataTableRows<OrvelKit::DRAD>* ads)
        : params_(params), ads_(ads) {}

    std::optional<std::string_view> FindParam(std::string_view name) const override {
        if (params_ == nullptr) return std::nullopt;
        for (const auto& row : params_->Rows()) {
            if (row->Name() == name) return std::string_view(row->Value());
        }
        return std::nullopt;
    }
    std::optional<int> FindAdValue(int adType) const override {
        if (ads_ == nullptr) return std::nullopt;
        for (const auto& row : ads_->Rows()) {
            if (row->Type() == adType) return row->Value();
        }
        return std::nullopt;
    }

private:
    const OrvelKit::DataTableRows<ParamRow>* params_;
    const OrvelKit::DataTableRows<OrvelKit::DRAD>* ads_;
};

// The game's own tables: "Param" and "AD".
using ParamTables = ParamTableSource<OrvelKit::DRParam>;

using IntPairList = std::vector<std::optional<std::array<int, 2>>>;  // an empty entry is a bad group

struct ParamUtility {
    ParamUtility() = delete;

    // Overwrites every field below that has a row, in the order of the field list. A
    // missing row, or a text that a strict parser cannot read, logs an error naming the
    // row and its text and leaves the field at its neutral value (0 or empty); loading
    // goes on. Returns the number of such errors.
    static int LoadData(const IParamSource& source);

    static inline std::vector<int> DefaultResources;
    static inline float DefaultMoveSpeed = 0;  // visitor walking speed
    static inline int DefaultCounterIncome = 0;
    static inline int DefaultFittingRoomIncome = 0;
    static inline float DefaultStage2ExerciseRate = 0;  // chance 0..1
    static inline int DefaultOnlineIncomeLimit = 0;
    static inline int DefaultDoubleIncomeLast = 0;
    static inline int DefaultCoinIncomePara = 0;
    static inline int DefaultComingStudentNum = 0;
    static inline int DefaultSpeedUpMultiple = 0;
    static inline int DefaultJadeNum = 0;
    static inline float DefaultOfflinePara = 0;
    static inline int DefaultSpiritAbsorbLast = 0;
    static inline float DefaultSleepRate = 0;
    static inline int DefaultSleepLast = 0;
    static inline int DefaultBubbleCD = 0;
    static inline std::vector<int> DefaultADGaps;  // [min, max) seconds between marquee ads
    static inline int DefaultOfflineTriggerTime = 0;  // minutes of absence
    static inline int DefaultOfflineLimitTime = 0;
    static inline int DefaultTimeOfWaittingForRecruitEntry = 0;  // seconds, scaled
    static inline std::vector<int> DefaultEvolutionLevel;
    static inline float DefaultBattleRewardRatio = 0;
    static inline float DefaultBattleEventInterval = 0;  // minutes
    static inline int DefaultEventConditionValue = 0;  // fame
    static inline float DefaultRewardEventInterval = 0;   // seconds
    static inline float DefaultRewardEvent3Interval = 0;  // seconds
    static inline std::vector<float> DefaultEventAbilityRatio1;  // [min, max]
    static inline float DefaultEventGoldRatio1 = 0;
    static inline std::vector<float> DefaultEventFameRatio2;  // [min, max]
    static inline float DefaultEventGoldRatio2 = 0;
    static inline float DefaultEventJoinFee2 = 0;
    static inline float DefaultEventGoldRatio3 = 0;
    static inline int DefaultEventGem3 = 0;
    static inline int DefaultEventAdGem3 = 0;
    static inline int OreGain = 0;
    static inline int OreLimit = 0;
    static inline int LotusUnlock = 0;
    static inline std::vector<float> LotusCoinRewards;
    static inline int LotusCD = 0;  // minutes
    static inline float DefaultDrawCD = 0;  // seconds
    static inline int DefaultDrawChance = 0;
    static inline int AdRewardValue1 = 0;  // income multiple of the double-income ad
    static inline int AdRewardValue2 = 0;
    static inline int AdRewardValue3 = 0;  // time scale of the training speed-up ad
    static inline int AdRewardValue4 = 0;
    static inline OrvelKit::Vector2 BasicInterval{};
    static inline OrvelKit::Vector2 SpecialInterval{};
    static inline float DefPara = 0;
    static inline float HpPara = 0;
    static inline float DamagePara = 0;
    static inline int PlayerLvPara = 0;
    static inline int DailyTask_RewardTarget = 0;
    static inline int DailyTask_RewardNum = 0;
    static inline float CriticalDamage = 0;
    static inline float HitTriggerRate = 0;
    static inline float VertigoTriggerRate = 0;
    static inline float CritTriggerRate = 0;
    static inline float CriticalFactor = 0;
    static inline float VertigoFactor = 0;
    static inline float HitFactor = 0;
    static inline std::vector<int> UpLvAttay;
    static inline int Build_LimitTime = 0;  // minutes
    static inline float Build_TriggerTime = 0;
    static inline int ChapterRankSeasonTime = 0;  // days
    static inline int PlayerBaseHit = 0;
    static inline std::vector<float> RecruitFriend;
    static inline int NameLong = 0;  // UTF-16 units
    static inline int ChangeNameCost = 0;
    static inline int taskOpen1 = 0;  // main-task ids that open features
    static inline int taskOpen2 = 0;
    static inline int taskOpen3 = 0;
    static inline int taskOpen4 = 0;
    static inline int taskOpen5 = 0;
    static inline int taskOpen6 = 0;
    static inline int BoxCardNum = 0;
    static inline int MonthCardNum = 0;
    static inline std::vector<int> sevenDaysTaskTarget;
    static inline IntPairList sevenDaysTaskRewards;  // [resource id, amount] per box
    static inline int sevenDaysTaskEndTime = 0;  // days
    static inline int LotusTime = 0;

    // No row fills these; they stay 0 or empty.
    static inline std::vector<int> LotusGemRewards;
    static inline std::vector<int> LotusOreRewards;
    static inline int days = 0;
    static inline int realPrice = 0;
    static inline int originalPrice = 0;
    static inline int bigJadeNum = 0;
    static inline int smallJadeNum = 0;
};

}  // namespace OrvelGame
