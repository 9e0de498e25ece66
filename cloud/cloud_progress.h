// The player's progress (server class "Progress").
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cloud/cloud_record.h"

namespace OrvelGame {

// Holds no members of its own: the values live in the backend object under the Key names. Init
// writes every key, while SevenDayClaimDate and ConditionGuideSteps have no getter here.
class CloudProgress final : public CloudRecord<CloudProgress> {
public:
    static constexpr const char* CClassName = "Progress";
    // These strings are the stored names. After a change to one, records saved under the old name
    // read as the default.
    struct Key {
        static constexpr std::string_view BattleLevel = "battleLevel", RewardChapter = "rewardChapter",
                                          RewardTask = "rewardTask", SevenDayClaim = "sevenDayClaim",
                                          SevenDayClaimDate = "sevenDayClaimDate", DailyTask = "dailyTask",
                                          CollectionReward = "collectionReward", GuideStep = "guide",
                                          ConditionGuideSteps = "condGuide", MonsterPower = "monsterPower";
    };

    // Must stay callable without arguments, because Create() and MakeEmpty() build the record with
    // make_shared.
    CloudProgress() : CloudRecord(CClassName) {}

    static std::shared_ptr<CloudProgress> CreateAndInit(const std::string& userId);
    void Init(const std::string& userId);

    // The default equals the level Init stores, so an absent key reads like a new player.
    std::int32_t BattleLevel() const { return Read<std::int32_t>(Key::BattleLevel, 1); }
    std::int32_t RewardChapter() const { return Read<std::int32_t>(Key::RewardChapter, 0); }
    // An absent key reads 0, unlike Init, which stores 1 when there is no task node.
    std::int32_t RewardTask() const { return Read<std::int32_t>(Key::RewardTask, 0); }
    std::int32_t SevenDayClaim() const { return Read<std::int32_t>(Key::SevenDayClaim, 0); }
    std::int32_t GuideStep() const { return Read<std::int32_t>(Key::GuideStep, 1); }
    std::string DailyTask() const { return Text(Key::DailyTask); }
    std::string CollectionReward() const { return Text(Key::CollectionReward); }
    std::string MonsterPower() const { return Text(Key::MonsterPower); }
};

}  // namespace OrvelGame
