// PlayerInfo: the game's in-memory player record. It wraps the CloudPlayer
// that UserManager builds at every login and keeps beside it the arrays, lists
// and dictionaries that screens and rules read: equipment and boxes, cached
// mails, purchases, game pass, treasure buffs, demons, guides, collection
// rewards, monster power, rooms, buildings and islands.
//
// Main thread only. Every operation that reads the record needs a loaded one
// (UserManager::Load); before that they answer neutral values and change nothing.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/cloud_mail.h"
#include "cloud/cloud_player.h"
#include "cloud/cloud_season.h"
#include "cloud/equipment_records.h"
#include "cloud/record_requests.h"
#include "game/account_interfaces.h"
#include "game/events/all_events.h"
#include "kit/singleton.h"
#include "kit/subscriptions.h"

namespace OrvelGame {

// Levels of one building or room by level index, and its coach level.
class BuildingInfo {
public:
    BuildingInfo() = default;
    explicit BuildingInfo(std::int32_t id) : Id(id) {}

    std::int32_t Id = 0;
    std::map<std::int32_t, std::int32_t> Lvs;
    std::int32_t CLv = 0;

    int GetLv(int index, int defaultLv) const;
    void SetLv(int index, int lv) { Lvs[index] = lv; }

    nlohmann::json ToJson() const;
    static std::optional<BuildingInfo> FromJson(const nlohmann::json& j);
    friend bool operator==(const BuildingInfo&, const BuildingInfo&) = default;
};

// The record's JSON texts of dictionaries keyed by decimal integers. A text
// that does not parse is logged (naming what) and read as empty.
namespace RecordText {
std::string FromIntMap(const std::map<std::int32_t, std::int32_t>& map);
std::map<std::int32_t, std::int32_t> ToIntMap(std::string_view text, std::string_view what);
std::string FromBoolMap(const std::map<std::int32_t, bool>& map);
std::map<std::int32_t, bool> ToBoolMap(std::string_view text, std::string_view what);
std::string FromTextMap(const std::map<std::int32_t, std::string>& map);
std::map<std::int32_t, std::string> ToTextMap(std::string_view text, std::string_view what);
std::string FromBuildings(const std::map<std::int32_t, BuildingInfo>& map);
std::map<std::int32_t, BuildingInfo> ToBuildings(std::string_view text, std::string_view what);
// "yyyy-MM-dd HH:mm:ss" (UTC) and back, whole seconds; none for a malformed text.
std::string FormatTime(std::chrono::system_clock::time_point t);
std::optional<std::chrono::system_clock::time_point> ParseTime(std::string_view text);
}  // namespace RecordText

class PlayerInfo final : public Singleton<PlayerInfo>, public IPlayerInfo, public OrvelKit::Subscriber {
public:
    static constexpr int EquipCount = 6;
    static constexpr int BoxCount = 3;
    static constexpr int ServerTimeCacheSeconds = 61;  // local wall clock

    // The requests the record sends (borrowed); nullptr restores the game controller's.
    void SetRequests(IRecordRequests* requests) { requests_ = requests; }
    IRecordRequests& Requests() const { return requests_ ? *requests_ : defaultRequests_; }
    // The equipment form's box view, refreshed after a sale while the form is open.
    std::function<void(int boxIndex)> EquipBoxViewRefresh;

    // ---- building the record ----
    void Init();  // the device id again
    void InitByServerPlayer(std::shared_ptr<CloudPlayer> player);
    bool CheckDevice() const;
    void UpdatePlayer(const CloudPlayer& player);
    void UpdateProgress(std::shared_ptr<CloudProgress> progress);
    void UpdateResource(std::shared_ptr<CloudResource> resource);
    void InitRes(std::shared_ptr<CloudResource> resource) { UpdateResource(std::move(resource)); }

    // ---- accessors ----
    const std::shared_ptr<CloudPlayer>& PlayerServerInfo() const { return mPlayerServerInfo; }
    std::shared_ptr<CloudResource> Resource() const;
    std::shared_ptr<CloudPlayerEquip> Equip() const;
    std::shared_ptr<CloudProgress> Progress() const;
    std::int64_t Coin() const { return Balance("coin"); }
    std::int64_t ServerCoin() const { return Balance("coin"); }
    std::int64_t Jade() const { return Balance("jade"); }
    std::int64_t Power() const { return Balance("power"); }
    std::int64_t Fame() const { return Balance("fame"); }
    std::int64_t Money() const { return Balance("money"); }
    std::int64_t Wood() const { return Balance("wood"); }
    std::int64_t Food() const { return Balance("food"); }
    std::int64_t Ore() const { return Balance("ore"); }
    std::int64_t Gem() const { return Balance("gem"); }
    std::int64_t WeaponStone() const { return Balance("weaponstone"); }
    std::int64_t HatStone() const { return Balance("hatstone"); }
    std::int64_t CoatStone() const { return Balance("coatstone"); }
    std::int64_t PantsStone() const { return Balance("pantsstone"); }
    std::int64_t BeltStone() const { return Balance("beltstone"); }
    std::int64_t ShoeStone() const { return Balance("shoestone"); }
    std::int64_t AttackStone() const { return Balance("attackstone"); }
    std::int64_t DefendStone() const { return Balance("defendstone"); }
    int Activity() const override;
    bool ActivityClaimed() const;
    int CurrLv() const;
    int CurrExp() const;
    int LvUpExp() const;
    const std::optional<AttributeInfo>& Attribute() const;
    float IncomeRate() const override;
    int OfflineTime() const;
    bool AdFree() const;
    float ChangingRate() const;
    int BoxStage() const;
    int BoxLv() const;
    std::vector<std::int32_t> BoxOpened() const;
    int BattleLevel() const override;  // a stored value of 0 or less reads 1
    int RewardTask() const;
    int SevenDayClaim() const;
    int GuideStep() const;
    std::string NickName() const override { return mNickName; }
    void SetNickNameField(std::string name) { mNickName = std::move(name); }
    std::string PlayerId() const override { return mNickName; }
    const std::shared_ptr<CloudSeason>& Season() const { return mSeason; }
    void SetSeason(std::shared_ptr<CloudSeason> season) { mSeason = std::move(season); }
    // s since 1970; 0 while the last logout is unknown (the earliest time).
    std::int64_t LastLogoutTime() const override;
    Clock::time_point LastLogoutTimePoint() const { return mLastLogoutTime; }
    const std::array<std::optional<EquipInfo>, EquipCount>& EquipList() const { return mEquipList; }
    const std::array<std::optional<EquipInfo>, BoxCount>& UnSelectEquip() const { return mUnSelectEquip; }
    const std::array<std::int32_t, EquipCount>& ShowEquipList() const { return mShowEquipList; }
    const std::vector<std::int32_t>& UnlockedEquipList() const { return mUnlockedEquipList; }
    const std::array<std::int64_t, BoxCount>& BoxList() const { return mBoxList; }
    const std::array<std::int32_t, BoxCount>& BoxPickedList() const { return mBoxPickedList; }

    std::int64_t GetResource(std::string_view key) const override;
    void SetResource(std::string_view key, std::int64_t value) override;

    // ---- client-only state ----
    void AddActivity(int num) override;
    void ClearActivity() override;
    void SetActivityClaimed(bool value) override;
    bool IsBuildingUnlock(int id) const { return mBuildingDic.contains(id); }
    void SetBuildingUnlock(int id);
    int GetBuildingLv(int id, int index, int defalutLv) const;
    void SetBuildingLv(int id, int index, int lv);
    int GetCoachLv(int id) const;
    void SetCoachLv(int id, int lv);
    BuildingInfo& GetRoom(int id);
    int GetRoomLv(int id, int index, int defaultLv);
    void SetRoomLv(int id, int index, int lv);
    bool IsRoomUnlock(int id) const { return mRoomDic.contains(id); }
    int GetDemonLevel(int roleId) const override;
    void SetDemonLevel(int roleId, int lv) override;
    bool IsIslandUnlocked(int id) const;
    void SetIslandUnlocked(int id);
    int GetBuffLevel(int type) const override;
    void SetBuffLevel(int type, int lv) override;
    Clock::time_point GetBuffUpgradeStartTime(int type) const override;
    void SetBuffUpgradeStartTime(int type, Clock::time_point time) override;
    void ChangeBattleLevel(int value);
    void ClaimChapterReward(int chapter);
    void SetRewardTask(int taskId) override;
    void SetDailyTask(std::string value);
    void SetGuideStep(int value);
    bool GetConditionGuide(int v) const override;
    void SetConditionGuide(int value, bool flag) override;
    bool IsCollectionRewardClaimed(int roleId, int phase) const override;
    void SetCollectionRewardClaimed(int roleId, int phase, bool flag) override;
    int GetMonsterPower(int roleId) const override;
    void SetMonsterPower(int roleId, int value) override;
    void Claim7DayReward(int day, std::function<void()> done = {});

    // ---- sync and the server-time cache ----
    void SyncRes() override;
    void PushRes() override;
    void SyncCoin(bool save);
    void GetServerTime(std::function<void(Clock::time_point now)> done) override;
    Clock::time_point GetServerTimeNow();

    // ---- equipment, boxes and attributes ----
    static int Convert1(int temp) { return OrvelGame::Convert1(temp); }
    void UpdateEquip(std::shared_ptr<CloudPlayerEquip> equipData);
    void UpdateByServerEquipPlayer(const CloudPlayer& player, bool isUseEquip);
    void UpdateByServerEquipPlayer(const CloudPlayer& player, int boxIndex, bool isUseEquip, bool getNewEquip);
    bool HasEquip() const;
    const EquipInfo* GetCurrentEquip(int type) const;
    bool IsReskinned(int equipId) const;
    bool IsSlotReskinned(int type) const;
    bool IsEquipCollected(int equipId) const;
    bool SellNewEquip(int boxIndex);
    bool UseNewEquip(int boxIndex);
    bool UpgradeEquip(int equipIndex);
    bool ExtractEquip(int equipIndex, const std::vector<int>& lockList);
    bool RemainAttri(int equipIndex);
    bool ReplaceAttri(int equipIndex);
    bool OpenBox(int boxIndex);
    void AddBox(int boxType, int count, int src) { AddBoxSync(boxType, count, src); }
    void AddBoxSync(int boxType, int count, int src);
    bool TryGetBoxCount(int boxType, int& count) const;
    void UpdateBoxStage();
    void UpdateBoxReward(int index);
    bool IsCanGetReward(int index) const;
    bool IsGetAllReward() const;
    void ChangeShowEquip(int equipIndex, int equipId, std::function<void(bool)> done);
    void UnlockEquips(std::vector<int> equipIds);
    void UpdateAttribute();
    void UpdateBasicAttri();
    void UpdateSpecialAttri();
    int CreateQuality() const;
    int CreateRandomEquip() const;
    const OrvelKit::DRRandomProp* CreateRandomAttri(int index) const;
    // Ascending cumulative weights; the first entry whose weight is above a
    // uniform draw in [0, last). Empty or all-zero: 0.
    static int RandomWeightIndex(const std::vector<int>& weights);

    // ---- mail, purchases, game pass ----
    const std::vector<std::shared_ptr<CloudMail>>& Mails() const { return m_Mails; }
    const std::vector<std::shared_ptr<CloudMail>>& CheckMails(bool skipQueryInterval);
    bool HasUnreadMail() const;
    void ReadMail(const std::string& id);
    void DeleteMail(const std::string& id);
    void DeleteMailAsync(std::vector<std::string> mailIds, std::function<void(bool)> done);
    void AddMail(std::shared_ptr<CloudMail> mail);
    void AddMails(const std::vector<std::shared_ptr<CloudMail>>& mails);
    void ClearMails() override { m_Mails.clear(); }
    const std::vector<std::int32_t>& Purchased() const { return mPurchased; }
    void AddPurchased(int productId);
    bool IsShopItemAvailable(int productId) const;
    void UpdatePurchased(std::function<void()> done = {});
    bool HasFirstRecharge() const { return true; }
    void UpdatePlayerInfo(bool equip, bool res, bool prog, std::function<void()> done);
    // Sends the nickname request; done gets the server's status (0 accepted).
    void SetNickName(const std::string& nickName, std::function<void(int status)> done);
    bool HasGamePass() const;
    const std::vector<std::int32_t>& GamePassClaimLevels() const { return mGamePassClaimLevels; }
    void ClaimGamePass(int level, std::function<void(bool)> done);
    // done: whether the cloud answered with a record (then applied).
    void ClaimAllGamePass(std::vector<int> lvs, std::function<void(bool answered)> done = {});
    // The pass bought (its buy reply): the record's flag, kept with the client state.
    void SetGamePass();
    Clock::time_point LastMailQueryTime() const { return m_LastQueryTime; }

    bool EquipSellTips = true;  // the equipment screens ask before selling

private:
    friend class Singleton<PlayerInfo>;
    PlayerInfo();

    std::int64_t Balance(std::string_view key) const;
    static Clock::time_point LocalNow();
    void Save() const;
    void WriteBuildings();
    void WriteRooms();
    void WriteBuffs();
    void OnChangeName(const Framework::AnyRef& sender, const Event::ChangeNameEventArgs& e);

    std::array<std::optional<EquipInfo>, EquipCount> mEquipList;
    std::array<std::optional<EquipInfo>, BoxCount> mUnSelectEquip;
    std::array<std::int32_t, EquipCount> mShowEquipList{};
    std::vector<std::int32_t> mUnlockedEquipList;
    std::array<std::int64_t, BoxCount> mBoxList{};
    std::array<std::int32_t, BoxCount> mBoxPickedList{};
    std::vector<std::shared_ptr<CloudMail>> m_Mails;
    Clock::time_point m_LastQueryTime = Clock::time_point::min();
    bool m_Querying = false;
    std::map<std::int32_t, bool> mCollectionRewardDic;
    std::map<std::int32_t, std::int32_t> mMonsterPowerDic;
    std::map<std::int32_t, BuildingInfo> mBuildingDic;
    std::map<std::int32_t, BuildingInfo> mRoomDic;
    std::map<std::int32_t, std::int32_t> mDemonsDic;
    std::vector<std::int32_t> mUnlockedIslandList;
    std::map<std::int32_t, std::int32_t> mBuffLvDic;
    std::map<std::int32_t, std::string> mBuffUpTimeDic;
    std::string mNickName;
    std::shared_ptr<CloudSeason> mSeason;
    std::shared_ptr<CloudPlayer> mPlayerServerInfo;
    std::vector<std::int32_t> mGamePassClaimLevels;
    std::string mDeviceId;
    Clock::time_point mServerTime = Clock::time_point::min();          // local wall clock
    Clock::time_point mServerTimeSyncTime = Clock::time_point::min();  // local wall clock
    Clock::time_point mLastLogoutTime = Clock::time_point::min();
    std::vector<std::int32_t> mPurchased;

    IRecordRequests* requests_ = nullptr;
    mutable GameControllerRequests defaultRequests_;
    std::vector<std::pair<std::string, std::function<void(int)>>> pendingNames_;  // awaiting the nickname reply
};

}  // namespace OrvelGame
