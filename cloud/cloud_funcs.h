// The cloud functions the player record calls, each turning a failure into a
// log line and its default result. done runs on the main thread.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cloud/cloud_player.h"

namespace OrvelGame {

class CloudFuncs {
public:
    CloudFuncs() = delete;

    // "ChangeShowEquip" {"equipId", "equipIndex"}: the record, or none (backend error at Warning).
    static void ChangeShowEquip(int equipIndex, int equipId, std::function<void(std::shared_ptr<CloudPlayerEquip>)> done);
    // "UnlockEquips" {"equipIds"}: a strict integer; an empty array gives -1 and sends nothing.
    // A failure is logged as an error and gives -1.
    static void UnlockEquips(std::vector<int> equipIds, std::function<void(int)> done);
    // "DeleteMails" {"mailIds"}: true when the result's "code" is 0; any error is
    // logged as "Delete mails exception: {0}" and gives false.
    static void DeleteMails(std::vector<std::string> mailIds, std::function<void(bool)> done);
    // "GetBoughtGifts" {}: the list; any error at Warning gives an empty list.
    static void GetBoughtGifts(std::function<void(Sdk::BackendList)> done);
    // "ClaimGamePass" {"lv"} / "ClaimAllGamePass" {"lv": list}: the player record or none.
    static void ClaimGamePass(int v, std::function<void(std::shared_ptr<CloudPlayer>)> done);
    static void ClaimAllGamePass(std::vector<int> lvs, std::function<void(std::shared_ptr<CloudPlayer>)> done);
};

}  // namespace OrvelGame
