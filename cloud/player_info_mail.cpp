// PlayerInfo: the mail cache, purchases, the nickname and the game pass.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>

#include "cloud/cloud_funcs.h"
#include "cloud/cloud_services.h"
#include "cloud/player_info.h"
#include "config/shop_extension.h"
#include "game/game_events.h"
#include "platform/engine/log.h"

namespace OrvelGame {

namespace {

// Rebuilds the mail cache from the server's mail list and keeps the purchases, nickname and game
// pass in step with cloud replies. CheckMails turns each server message into a CloudMail; ReadMail
// and DeleteMail then change only that cache, while HasUnreadMail reads the server's list
// directly. A mark set by ReadMail therefore lasts until the next CheckMails, which takes the
// state from the server's status again. Nickname requests wait in a queue for their replies, and
// game pass claims apply the returned player record before they report.
const std::vector<Network::Messages::Mail>& ServerMails() {
    static const std::vector<Network::Messages::Mail> none;
    const auto* mails = CloudNode<DataNodePath::OwnerMails>();
    return mails ? mails->Unwrap() : none;
}

void RaiseMailRefresh(PlayerInfo* sender) { RaiseEvent(sender, MailRefreshEventArgs::Create()); }

}  // namespace

namespace {

// The clock's nanoseconds hold about 292 years either side of 1970: a send time
// outside 1970 to that end is logged once for the mail and read as 1970.
std::chrono::system_clock::time_point SendTime(const Network::Messages::Mail& m) {
    using Clock = std::chrono::system_clock;
    constexpr std::int64_t kLast = std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max()).count();
    if (m.m_sendTime >= 0 && m.m_sendTime <= kLast) return Clock::time_point(std::chrono::seconds(m.m_sendTime));
    // CheckMails converts each mail again on every call, so without this map a bad time would be
    // logged each time. A mail whose bad time changes is logged once more.
    static std::map<std::int64_t, std::int64_t> logged;  // mail uid -> the bad time logged
    if (auto it = logged.find(m.m_uid); it == logged.end() || it->second != m.m_sendTime) {
        Engine::Log::Error("Mail {0}: the send time {1} is no time; it is read as 1970.", m.m_uid, m.m_sendTime);
        logged.insert_or_assign(m.m_uid, m.m_sendTime);
    }
    return Clock::time_point{};
}

}  // namespace

// Returns a reference to the cache itself, so its contents change with the next rebuild, addition
// or deletion.
const std::vector<std::shared_ptr<CloudMail>>& PlayerInfo::CheckMails(bool) {
    std::vector<std::shared_ptr<CloudMail>> mails;
    for (const Network::Messages::Mail& m : ServerMails()) {
        auto mail = CloudMail::Create();
        // Type 1 marks a mail with resources attached and type 0 one without; the read state below
        // depends on it.
        const int type = m.m_resources.empty() ? 0 : 1;
        mail->SetType(type);
        mail->SetTitle(m.m_title);
        mail->SetContent(m.m_content);
        mail->SetSender("");
        mail->SetRecipient("");
        // A mail with resources counts as read only at status 2, one without at any status but 0.
        // Status 1 therefore means read for a plain mail and still unread for one with resources.
        mail->SetRead(type == 1 ? m.m_status == 2 : m.m_status != 0);
        mail->SetResources(m.m_resources);
        // The decimal text of the uid is the key by which ReadMail, DeleteMail and AddMail find
        // the mail.
        mail->SetMailObjectId(std::to_string(m.m_uid));
        mail->SetCreatedAtTime(SendTime(m));
        mails.push_back(std::move(mail));
    }
    // AddMails appends without looking for duplicates, so the old entries have to go first or each
    // mail would appear twice.
    ClearMails();
    AddMails(mails);
    RaiseMailRefresh(this);
    m_LastQueryTime = LocalNow();
    m_Querying = false;
    return m_Mails;
}

bool PlayerInfo::HasUnreadMail() const {
    const auto& mails = ServerMails();
    return std::any_of(mails.begin(), mails.end(), [](const Network::Messages::Mail& m) {
        // The same rule by which CheckMails sets the read state, turned round; the two must change
        // together.
        return m.m_status == 0 || (!m.m_resources.empty() && m.m_status != 2);
    });
}

void PlayerInfo::ReadMail(const std::string& id) {
    auto it = std::find_if(m_Mails.begin(), m_Mails.end(), [&](const auto& m) { return m->MailObjectId() == id; });
    if (it == m_Mails.end()) return;
    (*it)->SetRead(true);
    RaiseMailRefresh(this);
}

// Raises no refresh event, so that DeleteMailAsync can remove a whole batch and raise it once. An
// unknown id is ignored.
void PlayerInfo::DeleteMail(const std::string& id) {
    auto it = std::find_if(m_Mails.begin(), m_Mails.end(), [&](const auto& m) { return m->MailObjectId() == id; });
    if (it != m_Mails.end()) m_Mails.erase(it);
}

void PlayerInfo::DeleteMailAsync(std::vector<std::string> mailIds, std::function<void(bool)> done) {
    CloudFuncs::DeleteMails(mailIds, [this, mailIds, done = std::move(done)](bool ok) {
        if (ok) {
            for (const std::string& id : mailIds) DeleteMail(id);
            RaiseMailRefresh(this);
        }
        if (done) done(ok);
    });
}

// Unlike AddMails, skips a null mail and one whose id is already cached, keeping the entry that
// was there.
void PlayerInfo::AddMail(std::shared_ptr<CloudMail> mail) {
    if (mail == nullptr) return;
    const std::string id = mail->MailObjectId();
    if (std::any_of(m_Mails.begin(), m_Mails.end(), [&](const auto& m) { return m->MailObjectId() == id; })) return;
    m_Mails.push_back(std::move(mail));
}

void PlayerInfo::AddMails(const std::vector<std::shared_ptr<CloudMail>>& mails) {
    m_Mails.insert(m_Mails.end(), mails.begin(), mails.end());
}

void PlayerInfo::AddPurchased(int productId) {
    if (std::find(mPurchased.begin(), mPurchased.end(), productId) == mPurchased.end()) mPurchased.push_back(productId);
}

bool PlayerInfo::IsShopItemAvailable(int productId) const {
    const auto* shop = CloudTable<OrvelKit::DRShop>();
    const OrvelKit::DRShop* row = shop ? OrvelKit::DRShopExtension::GetDRShop(*shop, productId) : nullptr;
    // A product without a shop row is unavailable. One without a limit stays available after
    // purchase; any other can be bought until its id is in mPurchased.
    if (row == nullptr) return false;
    if (OrvelKit::DRShopExtension::IsNoLimit(*row)) return true;
    return std::find(mPurchased.begin(), mPurchased.end(), productId) == mPurchased.end();
}

void PlayerInfo::UpdatePurchased(std::function<void()> done) {
    CloudFuncs::GetBoughtGifts([this, done = std::move(done)](Sdk::BackendList list) {
        // Cleared only when the reply arrives, so the earlier list stays in use while the request
        // is under way. A bad entry is logged and left out without losing the rest.
        mPurchased.clear();
        for (const Sdk::BackendValue& v : list) {
            if (auto id = CloudListInt(v)) mPurchased.push_back(*id);
            else Engine::Log::Error("PlayerInfo.UpdatePurchased: a bought product id is not a 32-bit integer.");
        }
        if (done) done();
    });
}

void PlayerInfo::UpdatePlayerInfo(bool, bool, bool, std::function<void()> done) {
    if (done) done();
}

void PlayerInfo::SetNickName(const std::string& nickName, std::function<void(int status)> done) {
    // The queue being empty means that no subscription is active, so overlapping requests share
    // one and a reply isn't handled twice. It is made before the request goes out, so that the
    // reply finds a listener.
    if (pendingNames_.empty()) Subscribe<&PlayerInfo::OnChangeName>(this);
    pendingNames_.emplace_back(nickName, std::move(done));
    Requests().ChangeName(nickName);
}

void PlayerInfo::OnChangeName(const Framework::AnyRef&, const Event::ChangeNameEventArgs& e) {
    if (pendingNames_.empty()) return;
    // Replies come in the order of the requests.
    auto [name, done] = std::move(pendingNames_.front());
    // The entry leaves the queue before done is called, so done may itself call SetNickName
    // without mixing up the order. With names A and B waiting, the first reply settles A even if B
    // was asked for last.
    pendingNames_.erase(pendingNames_.begin());
    if (pendingNames_.empty()) UnsubscribeAll();
    const int status = e.status;
    // The name is changed only on acceptance, and then in the field, the loaded record and the
    // data node alike. On another status all three keep the old name and done just receives the
    // status.
    if (status == 0) {
        mNickName = name;
        if (mPlayerServerInfo) mPlayerServerInfo->Set(CloudPlayer::Key::NickName, name);
        if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode())
            nodes->SetData<DataNodePath::NickName::Var>(DataNodePath::NickName::Pattern_, name);
    }
    if (done) done(status);
}

bool PlayerInfo::HasGamePass() const { return mPlayerServerInfo && mPlayerServerInfo->BuyGamePass() > 0; }

void PlayerInfo::ClaimGamePass(int level, std::function<void(bool)> done) {
    auto claimed = [this](int lv) {
        return std::find(mGamePassClaimLevels.begin(), mGamePassClaimLevels.end(), lv) != mGamePassClaimLevels.end();
    };
    // A level that is already claimed gives false without a request, so false doesn't always mean
    // that the cloud refused.
    if (claimed(level)) {
        if (done) done(false);
        return;
    }
    // The check is captured by copy because it is a local that is gone when the reply comes.
    // Success is read from the claimed levels after the update, not from the reply alone: a record
    // that doesn't bring this level into the list gives false.
    CloudFuncs::ClaimGamePass(level, [this, level, claimed, done = std::move(done)](std::shared_ptr<CloudPlayer> p) {
        if (p) UpdatePlayer(*p);
        if (done) done(claimed(level));
    });
}

void PlayerInfo::ClaimAllGamePass(std::vector<int> lvs, std::function<void(bool)> done) {
    CloudFuncs::ClaimAllGamePass(std::move(lvs), [this, done = std::move(done)](std::shared_ptr<CloudPlayer> p) {
        if (p) UpdatePlayer(*p);
        if (done) done(p != nullptr);
    });
}

void PlayerInfo::SetGamePass() {
    if (mPlayerServerInfo == nullptr) return;
    // HasGamePass tests this value for being above 0, so it answers true from here on without
    // waiting for a new record.
    mPlayerServerInfo->Set(CloudPlayer::Key::BuyGamePass, std::int32_t{1});
    Save();
}

}  // namespace OrvelGame
