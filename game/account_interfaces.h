// What the game needs of the account layer: the player record and its mirror
// (PlayerInfo), UserManager, the cloud functions and the channel SDK driver.
// The game only sees these interfaces; cloud/ implements them and the app
// installs them in AccountServices. Nothing here is owned: the app keeps the
// implementations alive while they are installed. Tests install fakes.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/state/state_sources.h"
#include "platform/sdk/backend_client.h"

namespace OrvelGame {

// The kinds of a cloud notification.
enum class ENotifyType : std::int32_t { Unknown = 0, OrderChange = 1, Logout = 2, Mail = 3 };

// A cloud notification record, as the live-query event carries it.
class ICloudNotify {
public:
    virtual ~ICloudNotify() = default;
    virtual ENotifyType NotifyType() const = 0;
};

// A cloud mail record (never raised by the game; its event only carries it).
class ICloudMail {
public:
    virtual ~ICloudMail() = default;
};

// The player record (CloudPlayer): built from the data nodes by UserManager.
class ICloudPlayer {
public:
    virtual ~ICloudPlayer() = default;
};

// The one mirror of the player record, kept for the process. The entries the
// settings read (player id, tutorial chapters, reward task, demon levels,
// collection rewards, monster power, treasure state) come from IPlayerRecord.
class IPlayerInfo : public IPlayerRecord {
public:
    virtual std::string NickName() const = 0;  // empty until the player has a name
    virtual float IncomeRate() const = 0;  // "incomeRate", 1 when the record has none
    virtual int BattleLevel() const = 0;   // at least 1
    virtual std::int64_t LastLogoutTime() const = 0;  // s since 1970, the account's last logout
    virtual int Activity() const = 0;

    // The record's Resource keys ("coin", "jade", ... "activityClaimed", see
    // CloudResourceKeys): in memory only, nothing is sent.
    virtual std::int64_t GetResource(std::string_view key) const = 0;
    virtual void SetResource(std::string_view key, std::int64_t value) = 0;

    // num >= 0: activity = min(activity + num, 100) and save; negative: nothing.
    virtual void AddActivity(int num) = 0;
    virtual void ClearActivity() = 0;
    virtual void SetActivityClaimed(bool value) = 0;

    // Fire and forget: failures (every call while the cloud is not initialised)
    // are logged as warnings by the implementation.
    virtual void SyncRes() = 0;
    virtual void PushRes() = 0;
    // The device's local time, cached for up to 61 s; answered on the main thread.
    virtual void GetServerTime(std::function<void(Clock::time_point now)> done) = 0;

    virtual void ClearMails() = 0;
};

// The record's Resource keys written by the player's add operations.
struct CloudResourceKeys {
    static constexpr std::string_view Coin = "coin", Jade = "jade", Power = "power", Fame = "fame",
                                      Money = "money", Wood = "wood", Food = "food",
                                      WeaponStone = "weaponstone", HatStone = "hatstone",
                                      CoatStone = "coatstone", PantsStone = "pantsstone",
                                      BeltStone = "beltstone", ShoeStone = "shoestone",
                                      AttackStone = "attackstone", DefendStone = "defendstone", Ore = "ore",
                                      Gem = "gem", Activity = "activity", ActivityClaimed = "activityClaimed";
};

class IUserManager {
public:
    virtual ~IUserManager() = default;
    // Builds the player record for the local id from the data nodes and hands it
    // to PlayerInfo; none when it cannot be built.
    virtual std::shared_ptr<ICloudPlayer> Load() = 0;
    // Serialises the record on a worker task; the text is discarded.
    virtual void Save() = 0;
};

// Named cloud functions; done(success) runs on the main thread. They fail while
// the cloud service is not initialised.
class ICloudFuncs {
public:
    virtual ~ICloudFuncs() = default;
    virtual void AddGem(int amount, bool free, std::function<void(bool success)> done) = 0;
    virtual void UseGem(int amount, std::function<void(bool success)> done) = 0;
};

// The cloud's notification records, as the player's live query needs them.
class ICloudNotifies {
public:
    virtual ~ICloudNotifies() = default;
    // A query for the notifications whose "playerId" is playerId.
    virtual Sdk::BackendQuery PlayerQuery(const std::string& playerId) const = 0;
};

// The channel SDK driver.
class IChannelSDK {
public:
    virtual ~IChannelSDK() = default;
    virtual void onInit() = 0;
    // Its login callback writes "player.accountID" and "player.token".
    virtual void onLogin() = 0;
    // Role reports from "player.nickName", "owner.level" and "player.createTime".
    virtual void onCreatRole() = 0;
    virtual void onEnterGame() = 0;
    virtual void onUpdateRoleInfo() = 0;
};

// The lookup through which the game reaches the account layer. nullptr while
// nothing is installed; callers log and go on neutrally.
class AccountServices {
public:
    static IUserManager* UserManager() { return userManager_; }
    static IPlayerInfo* PlayerInfo() { return playerInfo_; }
    static ICloudFuncs* CloudFuncs() { return cloudFuncs_; }
    static IChannelSDK* ChannelSDK() { return channelSDK_; }
    static ICloudNotifies* CloudNotifies() { return cloudNotifies_; }

    static void Install(IUserManager* userManager, IPlayerInfo* playerInfo, ICloudFuncs* cloudFuncs,
                        IChannelSDK* channelSDK, ICloudNotifies* cloudNotifies = nullptr) {
        userManager_ = userManager;
        playerInfo_ = playerInfo;
        cloudFuncs_ = cloudFuncs;
        channelSDK_ = channelSDK;
        cloudNotifies_ = cloudNotifies;
    }
    static void Uninstall() { Install(nullptr, nullptr, nullptr, nullptr); }

private:
    static inline IUserManager* userManager_ = nullptr;
    static inline IPlayerInfo* playerInfo_ = nullptr;
    static inline ICloudFuncs* cloudFuncs_ = nullptr;
    static inline IChannelSDK* channelSDK_ = nullptr;
    static inline ICloudNotifies* cloudNotifies_ = nullptr;
};

}  // namespace OrvelGame
