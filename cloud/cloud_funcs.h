// The backend service's remote operations: named cloud functions and queries
// on server classes. Each builds its parameters in a fixed key order, reads the
// result into the game's types and turns every failure into a log line and a
// neutral result, so done always runs (on the main thread, after the reply).
// Holds no state.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/cloud_mail.h"
#include "cloud/cloud_player.h"
#include "cloud/cloud_season.h"
#include "cloud/http_result.h"

namespace OrvelGame {

class CloudFuncs {
public:
    CloudFuncs() = delete;

    template <typename T>
    using Done = std::function<void(T)>;
    template <typename R>
    using RecordDone = Done<std::shared_ptr<R>>;

    // Backend errors at Warning with a neutral result (none, 0, false, 100000);
    // a reply of the wrong type is logged at Error with the same result.
    static void GetMyPlayer(RecordDone<CloudPlayer> done);
    // Amount 0 logs "The order amount is 0!" and sends nothing.
    static void CreateOrder(const OrvelKit::DRShop& drShop, Done<std::optional<GameOrderInfo>> done);
    static void CreateOrder(int productId, int productType, int amount, Done<std::optional<GameOrderInfo>> done);
    static void AddBox(int index, int count, int src, RecordDone<CloudPlayerEquip> done);
    static void OpenBox(int index, RecordDone<CloudPlayerEquip> done);
    static void SellNewEquip(int index, RecordDone<CloudPlayer> done);
    static void UseNewEquip(int index, RecordDone<CloudPlayer> done);
    static void ChangeShowEquip(int equipIndex, int equipId, RecordDone<CloudPlayerEquip> done);
    static void GetChargeState(const std::string& orderId, Done<int> done);
    static void AddGem(int num, bool free, Done<bool> done);
    static void UseGem(int num, Done<bool> done);
    static void ClaimGamePass(int v, RecordDone<CloudPlayer> done);
    static void ClaimAllGamePass(std::vector<int> lvs, RecordDone<CloudPlayer> done);
    static void SetNickName(const std::string& nickName, Done<int> done);

    // Answered locally: a new season with no key set.
    static void GetSeason(RecordDone<CloudSeason> done);
    // These five log any failure at Error and give their neutral result
    // (0, an empty list, none, -1, an empty list).
    static void PassAdventure(int season, Done<int> done);
    static void GetRanks(int season, int limitCount, const std::string& includePlayerId,
                         Done<std::vector<std::shared_ptr<CloudRank>>> done);
    static void GetCurrentAdventure(const std::string& playerId, int season, RecordDone<CloudAdventure> done);
    // An empty array gives -1 and sends nothing.
    static void UnlockEquips(std::vector<int> equipIds, Done<int> done);

    // Any error at Warning: false, or an empty list.
    static void IsShopItemAvailable(int productId, Done<bool> done);
    static void GetBoughtGifts(Done<Sdk::BackendList> done);
    static void BuyFreeShopItem(int productId, Done<bool> done);
    static void SimulateChargeFinish(const std::string& orderId);
    // An empty id gives an empty list and queries nothing.
    static void GetMailAttachments(const std::string& mailId, Done<std::vector<std::shared_ptr<CloudMailAttachment>>> done);

    // Any error at Error with its own line ("Read mails exception: {0}", ...).
    static void ReadMails(std::vector<std::string> mailIds, Done<bool> done);
    static void DeleteMails(std::vector<std::string> mailIds, Done<bool> done);
    static void Claim7DayReward(int day, RecordDone<CloudProgress> done);
    // The caller owns the result and gives it back with Dispose.
    static void GiftCodeExchange(const std::string& code, Done<HttpResult*> done);
    // The minimum date-time when absent or on a failure.
    static void ServerTime(Done<Sdk::BackendTime> done);
};

}  // namespace OrvelGame
