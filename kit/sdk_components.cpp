/*
 * Turns advert purposes into text and backs the do-nothing defaults of the two SDK components.
 * Each default request ends in Missing, which passes the component's own warned_ flag to WarnOnce,
 * so one component's warning does not silence the other's.
 */
#include "kit/sdk_components.h"

#include "platform/engine/log.h"

namespace OrvelKit {

std::string AdTypeName(AdType type) {
    switch (type) {
        case DoubleIncome: return "DoubleIncome";
        case GiveCoin: return "GiveCoin";
        case TranningSpeedUp: return "TranningSpeedUp";
        case MoreStudent: return "MoreStudent";
        case GiveGem: return "GiveGem";
        case FreeCoin: return "FreeCoin";
        case DoubleTaskReward: return "DoubleTaskReward";
        case AccelerationOfRecruit: return "AccelerationOfRecruit";
        case DoubleBattleReward: return "DoubleBattleReward";
        case Event1DoubleReward: return "Event1DoubleReward";
        case Event2DoubleReward: return "Event2DoubleReward";
        case Event3AdReward: return "Event3AdReward";
        case FinishBuffUpgrade: return "FinishBuffUpgrade";
        case DoubleLotusReward: return "DoubleLotusReward";
        case ReduceDrawCD: return "ReduceDrawCD";
        case ContinueDraw: return "ContinueDraw";
        case DoubleDrawBonus: return "DoubleDrawBonus";
        case ShopADItem: return "ShopADItem";
    }
    // Reached by a value without an enumerator, such as 9, which AdType skips: the result is "9".
    return std::to_string(static_cast<std::int32_t>(type));
}

namespace {
void WarnOnce(bool& warned, std::string_view component, std::string_view operation) {
    // Nothing here clears the flag, so only the first request is named: if ADSDKInit comes first,
    // a later ShowRewardAdVideo on the same component leaves no log line.
    if (warned) return;
    warned = true;
    Engine::Log::Warning("{0} has no driver: '{1}' and later requests do nothing.", component, operation);
}
}  // namespace

void MobileSDKComponent::Missing(std::string_view operation) { WarnOnce(warned_, "MobileSDKComponent", operation); }
void ChannelSDKComponent::Missing(std::string_view operation) { WarnOnce(warned_, "ChannelSDKComponent", operation); }

}  // namespace OrvelKit
