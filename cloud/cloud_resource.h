// The player's balances and client-only venue state (server class "Resource").
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cloud/cloud_record.h"

namespace OrvelGame {

// Mixes two kinds of keys in one backend object: the balances, reached by name through Balance and
// SetBalance, and the state under Key, which has typed accessors.
class CloudResource final : public CloudRecord<CloudResource> {
public:
    // Used by both the constructor and GetQuery(), so created records and queries name the same
    // server class.
    static constexpr const char* CClassName = "Resource";
    // Balance keys are not listed here; they stand in the tables that IsBalanceKey searches.
    struct Key {
        static constexpr std::string_view Activity = "activity", ActivityClaimed = "activityClaimed",
                                          Rooms = "rooms", Buildings = "buildings", Demons = "demons",
                                          UnlockIslands = "unlockIslands", BuffLvs = "buffLv",
                                          BuffUpTime = "buffUpTime", Device = "device";
    };

    CloudResource() : CloudRecord(CClassName) {}

    static std::shared_ptr<CloudResource> CreateAndInit(const std::string& userId);
    void Init(const std::string& userId);

    // A balance key ("coin", "jade", ... "defendstone"); 0 when absent.
    std::int64_t Balance(std::string_view key) const { return Read<std::int64_t>(key, 0); }
    // The parameter fixes the stored type at 64 bits, which Balance() needs: a balance put in
    // through Set as a 32-bit integer would read as 0. The key is not checked against
    // IsBalanceKey.
    void SetBalance(std::string_view key, std::int64_t v) { Set(key, v); }
    // Whether key is one of the balance keys.
    static bool IsBalanceKey(std::string_view key);

    std::int32_t Activity() const { return Read<std::int32_t>(Key::Activity, 0); }
    void SetActivity(std::int32_t v) { Set(Key::Activity, v); }
    bool ActivityClaimed() const { return Read<bool>(Key::ActivityClaimed, false); }
    void SetActivityClaimed(bool v) { Set(Key::ActivityClaimed, v); }
    std::string Rooms() const { return Text(Key::Rooms); }
    std::string Buildings() const { return Text(Key::Buildings); }
    std::string Demons() const { return Text(Key::Demons); }
    std::string BuffLvs() const { return Text(Key::BuffLvs); }
    std::string BuffUpTime() const { return Text(Key::BuffUpTime); }
    std::string Device() const { return Text(Key::Device); }
};

}  // namespace OrvelGame
