/*
 * Shows the player's mailbox as a table of rows, opens one mail for reading, and carries out
 * claiming and deleting. MailForm owns the rows as pooled MailInfo objects; the ItemMail cells and
 * the reading forms borrow pointers to them, so a removed row is kept until ReleaseRows. A click
 * on a cell asks GameController to read the mail, an update event with status kRead makes MailForm
 * open the reading form, and that form raises the event that marks the row read. MailRewardForm
 * extends MailDetailForm with reward cells and a claim followed by a deletion. Claiming the whole
 * mailbox runs one mail after another through cloud callbacks, which stop once closing the form
 * drops m_ClaimAll.
 */
#include "ui/social/mail_forms.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cloud/cloud_funcs.h"
#include "cloud/player_info.h"
#include "config/game_enums.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/data_node_component.h"
#include "ui/frame/form_template.h"
#include "ui/frame/resource_bar_form.h"

namespace OrvelUI {

namespace {

using OrvelGame::MailInfo;
using OrvelKit::UIFormType;
using Clock = std::chrono::system_clock;
constexpr const char* kMailSprites = "UI/UIForms";
// Compared with MailStatus::m_status in both OnMailChanged handlers, so the numbers must match
// what the status messages carry.
constexpr std::int8_t kNew = 0, kRead = 1, kTaken = 2, kDeleted = 3;

// Accepts a text only if the number fills it completely: "12" and "-3" pass, while "12a", " 12",
// "+12", an empty text and a value beyond 64 bits give nullopt.
std::optional<std::int64_t> Whole(std::string_view text) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// The uid of a row's id; 0 (which names no mail) for a text that is none.
std::int64_t Uid(const MailInfo& info) {
    const std::optional<std::int64_t> uid = Whole(info.Id.value_or(""));
    if (!uid) Engine::Log::Error("Mail row '{0}' has no mail uid.", info.Id.value_or(""));
    return uid.value_or(0);
}

// The local day of a time, days since 1970.
std::int64_t LocalDay(Clock::time_point t, int utcOffset) {
    // The offset is added before dividing, so the day changes at local midnight: 23:30 UTC is
    // 84600 s, and with an offset of 3600 it becomes 88200 s, which is day 1 instead of day 0.
    const std::int64_t s = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count() + utcOffset;
    // C++ division rounds toward zero, so a time before 1970 needs one day less: -1 / 86400 is 0
    // and the correction makes it -1, while -86400 has no remainder and stays -1.
    return s / 86400 - (s % 86400 < 0 ? 1 : 0);
}

// Builds a row from a server mail. Type is 1 when the mail carries resources and 0 when it has
// none, which later picks the sprite and the reading form. The row starts unread, a negative send
// time becomes the epoch, and the caller owns the pooled object.
MailInfo* InfoOf(const Network::Messages::Mail& m) {
    const Clock::time_point sent = m.m_sendTime >= 0 ? Clock::time_point(std::chrono::seconds(m.m_sendTime)) : Clock::time_point{};
    return MailInfo::Create(std::to_string(m.m_uid), m.m_resources.empty() ? 0 : 1, m.m_title, m.m_content, "", "", false,
                            sent, m.m_resources);
}

// Borrows the list held by the data node, or gives nullptr when the component or the node's value
// is absent. Look the mail up and copy what is needed at once rather than keeping the pointer.
const std::vector<Network::Messages::Mail>* ServerMails() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* held = nodes ? nodes->GetData<OrvelGame::DataNodePath::OwnerMails::Var>(OrvelGame::DataNodePath::OwnerMails::Pattern_)
                             : nullptr;
    return held ? &held->Unwrap() : nullptr;
}

Framework::UIComponent* UI() { return OrvelKit::GameInstance::UI(); }

// A reward mail's "id,count;id,count" pairs; a malformed entry is logged and skipped.
std::vector<std::pair<int, std::int64_t>> RewardPairs(const std::string& resources) {
    std::vector<std::pair<int, std::int64_t>> out;
    std::string_view rest = resources;
    // Runs once per entry. For "1,500;2,10" the first pass takes "1,500" and leaves "2,10"; the
    // second finds no semicolon, takes the rest and ends the loop. An empty text never enters, but
    // a trailing semicolon yields one empty entry that is logged.
    for (bool more = !rest.empty(); more;) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view entry = rest.substr(0, semicolon);
        more = semicolon != std::string_view::npos;
        rest = more ? rest.substr(semicolon + 1) : std::string_view{};
        const std::size_t comma = entry.find(',');
        // The split is at the first comma, so "1,2,3" gives the count text "2,3", which Whole
        // refuses, and the entry is skipped.
        const auto id = comma == std::string_view::npos ? std::nullopt : Whole(entry.substr(0, comma));
        const auto count = comma == std::string_view::npos ? std::nullopt : Whole(entry.substr(comma + 1));
        // The id is parsed as 64 bits and checked here because the cast below narrows it to int.
        if (!id || !count || *id < INT32_MIN || *id > INT32_MAX) {
            Engine::Log::Error("Mail rewards '{0}': the entry '{1}' is no id and count.", resources, entry);
            continue;
        }
        out.emplace_back(static_cast<int>(*id), *count);
    }
    return out;
}

}  // namespace

// ---- ItemMail ----

void ItemMail::OnInit() {
    // MailForm calls OnInit whenever the table asks for a cell, reused ones included, so the
    // widget lookup is done once and kept.
    if (!m_Bound) {
        m_Bound = true;
        Engine::SceneObject& root = Owner();
        m_ImgIcon = FindWidget<Framework::Image>(root, "m_ImgIcon");
        m_TxtTitle = FindWidget<Framework::Text>(root, "m_TxtTitle");
        m_TxtStatus = FindWidget<Framework::Text>(root, "m_TxtStatus");
        m_TxtTime = FindWidget<Framework::Text>(root, "m_TxtTime");
        if (!m_ImgIcon || !m_TxtTitle || !m_TxtStatus || !m_TxtTime)
            Engine::Log::Error("Mail cell '{0}' lacks one of m_ImgIcon, m_TxtTitle, m_TxtStatus, m_TxtTime.", root.Name());
    }
    m_MainButton = Owner().GetComponent<Framework::Button>();
    if (Framework::Button* button = m_MainButton.Get()) {
        // Clearing first keeps a reused cell at one listener; without it every reuse would add
        // another and one click would send several read requests.
        button->OnClick().RemoveAllListeners();
        button->OnClick().AddListener([this] { OnClicked(); });
    }
}

// Points the cell at a row it does not own. m_Data is set first because RefreshStatus and
// RefreshTime read it; a null row leaves the old widgets untouched but makes later clicks and
// refreshes do nothing.
void ItemMail::OnShow(MailInfo* data) {
    m_Data = data;
    if (data == nullptr) return;
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (Framework::Image* icon = m_ImgIcon.Get(); icon && resource)
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kMailSprites, data->Type == 1 ? m_SpMailReward : m_SpMail, *icon);
    if (Framework::Text* title = m_TxtTitle.Get()) title->SetText(data->Title.value_or(""));
    RefreshStatus();
    RefreshTime();
}

// Must run before the row is released, since the click, update and refresh methods take a non-null
// m_Data as a live row.
void ItemMail::OnHide() { m_Data = nullptr; }

void ItemMail::RefreshStatus() {
    if (Framework::Text* status = m_TxtStatus.Get(); status && m_Data) status->SetTerm(m_Data->Read ? TermRead : TermUnread);
}

// Chooses between a date and an elapsed time. The calendar day decides first, so a mail sent at
// 23:59 and viewed at 00:01 shows its date although two minutes have passed. An empty term in the
// result tells RefreshTime to use the date text.
ItemMail::TimeText ItemMail::TimeLabel(Clock::time_point createdAt, Clock::time_point now, int utcOffset) {
    if (LocalDay(createdAt, utcOffset) != LocalDay(now, utcOffset)) {
        const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(createdAt.time_since_epoch()).count();
        // The offset is added to the UTC time so that month and day agree with the local day
        // compared above; March 5 comes out as "03-05".
        const Engine::DateTime local = Engine::DateTimeFromUnixMilliseconds(ms + std::int64_t{utcOffset} * 1000);
        return {"", 0, fmt::format("{:02}-{:02}", local.month, local.day)};
    }
    const std::int64_t s = std::chrono::duration_cast<std::chrono::seconds>(now - createdAt).count();
    // The limits are strict and the division drops the remainder: 7300 s gives 2 with
    // TermMailTime3, 3600 s still gives 60 with TermMailTime2, and 60 s still gives 60 with
    // TermMailTime1.
    if (s > 3600) return {TermMailTime3, s / 3600, ""};
    if (s > 60) return {TermMailTime2, s / 60, ""};
    return {TermMailTime1, s, ""};
}

void ItemMail::RefreshTime() {
    Framework::Text* text = m_TxtTime.Get();
    if (text == nullptr || m_Data == nullptr) return;
    const Engine::WallClock& clock = Engine::WallClock::Current();
    const TimeText label = TimeLabel(m_Data->CreatedAt, Clock::time_point(std::chrono::milliseconds(clock.UnixMilliseconds())),
                                     clock.UtcOffsetSeconds());
    if (label.term.empty()) {
        // The term is dropped so that the plain date replaces it, and so that the comparison below
        // cannot match a stale term later.
        text->ClearTerm();
        text->SetText(label.date);
        return;
    }
    const std::string value = std::to_string(label.value);
    // MailForm::OnUpdate calls this every frame for loaded cells, while the shown number changes
    // rarely; an unchanged term and value leave the text alone.
    if (text->Term() == label.term && !text->Parameters().empty() && text->Parameters().front().second == value) return;
    text->SetTerm(label.term);
    text->SetParameter("Int", value);
}

// Only sends the request. The reading form opens later, when MailForm::OnMailChanged receives the
// kRead status for this uid.
void ItemMail::OnClicked() {
    if (m_Data == nullptr) return;
    OrvelGame::GameController::Instance().ReadMail(Uid(*m_Data));
}

void ItemMail::OnUpdateMail(const Framework::AnyRef&, const OrvelGame::Event::UpdateMailEventArgs& e) {
    // Reacts only to an update that carries exactly one status and names this cell's mail; batches
    // are ignored. A row without an id never matches, because an empty optional is unequal to any
    // string.
    if (m_Data == nullptr || e.MailStatus.size() != 1 || std::to_string(e.MailStatus.front().m_uid) != m_Data->Id) return;
    m_Data->Read = true;
    RefreshStatus();
}

// ---- MailForm ----

void MailForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TableView = RequireWidget<UIKit::UITableView>(*this, "m_TableView");
    m_BtnDeleteAll = RequireWidget<Framework::Button>(*this, "m_BtnDeleteAll");
    m_BtnClaimAll = RequireWidget<Framework::Button>(*this, "m_BtnClaimAll");
    m_PrefabItemMail = RequireWidget<ItemMail>(*this, "m_PrefabItemMail");
    // A missing widget has already been recorded by RequireWidget, and the lines below dereference
    // the widgets, so nothing may be wired after a failure.
    if (InitFailed()) return;
    // The prefab is the pattern that cells are made from and must not appear as a row itself; a
    // cell is switched on when it is about to appear.
    m_PrefabItemMail->Owner().SetActive(false);
    m_BtnDeleteAll->OnClick().AddListener([this] { OnBtnDeleteAllClicked(); });
    m_BtnClaimAll->OnClick().AddListener([this] { OnBtnClaimAllClicked(); });
}

void MailForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Subscribe<&MailForm::OnMailChanged>(this);
    Subscribe<&MailForm::OnMailDeleted>(this);
    Subscribe<&MailForm::OnMailRead>(this);
    LoadMails();
}

// Rebuilds the rows from PlayerInfo. The old rows go back to the pool first, or reloading would
// show them twice. Delegate and data sources must be set before ReloadData, which calls back into
// this form for counts and cells.
void MailForm::LoadMails() {
    ReleaseRows();
    for (const auto& mail : OrvelGame::PlayerInfo::Instance().CheckMails(true))
        m_MailInfos.push_back(MailInfo::Create(mail->MailObjectId(), mail->Type(), mail->Title(), mail->Content(), mail->Sender(),
                                               mail->Recipient(), mail->IsRead(), mail->CreatedAtTime(), mail->Resources()));
    m_TableView->SetDelegate(this);
    m_TableView->SetDataSource(this);
    m_TableView->SetMarginDataSource(this);
    m_TableView->ReloadData();
}

void MailForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    BaseForm::OnUpdate(elapseSeconds, realElapseSeconds);
    UIKit::UITableView* table = m_TableView.Get();
    if (table == nullptr) return;
    for (int i = 0; i < static_cast<int>(m_MailInfos.size()); ++i)
        if (ItemMail* cell = table->GetLoadedCell<ItemMail>(i)) cell->RefreshTime();
}

// The index is unused because a cell is filled in CellAtIndexInTableViewWillAppear; here it is
// only obtained and wired.
UIKit::UITableViewCell* MailForm::CellAtIndexInTableView(UIKit::UITableView& table, int) {
    ItemMail* cell = table.ReuseOrCreateCell(*m_PrefabItemMail, CellIdentifier);
    if (cell) cell->OnInit();
    return cell;
}

int MailForm::NumberOfCellsInTableView(UIKit::UITableView&) { return static_cast<int>(m_MailInfos.size()); }

void MailForm::CellAtIndexInTableViewWillAppear(UIKit::UITableView& table, int index) {
    if (index < 0 || index >= static_cast<int>(m_MailInfos.size())) return;
    if (ItemMail* cell = table.GetLoadedCell<ItemMail>(index)) {
        MailInfo* row = m_MailInfos[static_cast<std::size_t>(index)];
        // One name per mail, so that a row can be told apart in the scene.
        cell->Owner().SetName("ItemMail_" + row->Id.value_or(""));
        cell->Owner().SetActive(true);
        cell->OnShow(row);
    }
}

// The cell lets go of its row before it is hidden, so a cell waiting for reuse does not keep a
// pointer to a row that may be released.
void MailForm::CellAtIndexInTableViewDidDisappear(UIKit::UITableView& table, int index) {
    if (ItemMail* cell = table.GetLoadedCell<ItemMail>(index)) {
        cell->OnHide();
        cell->Owner().SetActive(false);
    }
}

// Applies a batch of status changes to the rows and reloads the table once at the end, however
// many entries the batch has.
void MailForm::OnMailChanged(const Framework::AnyRef&, const OrvelGame::Event::UpdateMailEventArgs& e) {
    for (const Network::Messages::MailStatus& status : e.MailStatus) {
        const std::string id = std::to_string(status.m_uid);
        switch (status.m_status) {
            case kNew: {
                const auto* mails = ServerMails();
                if (mails == nullptr) break;
                // The status carries only a uid, so the mail's content has to come from the data
                // node. If the mail is not there, no row is added and no refresh event is raised.
                const auto it = std::find_if(mails->begin(), mails->end(), [&](const auto& m) { return m.m_uid == status.m_uid; });
                if (it == mails->end()) break;
                m_MailInfos.push_back(InfoOf(*it));
                OrvelGame::RaiseEvent(this, OrvelGame::MailRefreshEventArgs::Create());
                break;
            }
            case kRead: {
                // The row itself is handed to the form as user data, not a copy. Read is not set
                // in this branch: MailDetailForm::OnOpen raises MailReadEventArgs and OnMailRead
                // sets it. A uid without a row opens nothing.
                const auto row = std::find_if(m_MailInfos.begin(), m_MailInfos.end(), [&](const MailInfo* m) { return m->Id == id; });
                if (row != m_MailInfos.end())
                    OrvelGame::GameController::Instance().OpenUIForm((*row)->Type == 1 ? UIFormType::U_MailReward : UIFormType::U_MailDetail,
                                                                   *row);
                break;
            }
            // The reading form stays open here, because MailRewardForm still has to answer the
            // taken status with its deletion request.
            case kTaken: RemoveRow(id); break;
            case kDeleted:
                // The result is ignored on purpose of order: a reward mail may already have lost
                // its row at kTaken, and the reading forms must close all the same.
                RemoveRow(id);
                CloseReadingForms();
                break;
            default: Engine::Log::Warning("Mail {0}: the status {1} is none the mailbox knows.", status.m_uid, status.m_status);
        }
    }
    m_TableView->ReloadData();
}

// Moves the row's pointer from m_MailInfos to m_Removed, so ownership stays with the form and
// ReleaseRows frees it once. Returns false for an id without a row; the caller reloads the table.
bool MailForm::RemoveRow(const std::string& id) {
    const auto row = std::find_if(m_MailInfos.begin(), m_MailInfos.end(), [&](const MailInfo* m) { return m->Id == id; });
    if (row == m_MailInfos.end()) return false;
    // A reading form may still show it: released when the mailbox closes.
    m_Removed.push_back(*row);
    m_MailInfos.erase(row);
    return true;
}

void MailForm::CloseReadingForms() {
    Framework::UIComponent* ui = UI();
    if (ui == nullptr) return;
    for (int id : {UIFormType::U_MailDetail, UIFormType::U_MailReward})
        if (OrvelKit::UIExtension::HasUIForm(*ui, id)) OrvelKit::UIExtension::CloseUIFormByType(*ui, id);
}

void MailForm::OnMailDeleted(const Framework::AnyRef&, const OrvelGame::Event::MailDeleteEventArgs& e) {
    // An id without a row changes nothing, and a reading form that is open for another mail stays
    // open.
    if (!RemoveRow(e.MailId)) return;
    m_TableView->ReloadData();
    CloseReadingForms();
}

void MailForm::OnMailRead(const Framework::AnyRef&, const OrvelGame::Event::MailReadEventArgs& e) {
    const auto row = std::find_if(m_MailInfos.begin(), m_MailInfos.end(), [&](const MailInfo* m) { return m->Id == e.MailId; });
    if (row == m_MailInfos.end()) return;
    (*row)->Read = true;
    m_TableView->ReloadData();
}

void MailForm::OnBtnDeleteAllClicked() {
    // Rebuilt from the rows shown at each press.
    m_DeletedIds.clear();
    m_DeletedInfos.clear();
    // Collects the plain mails (Type 0) already read; unread mails and reward mails do not count.
    for (const MailInfo* m : m_MailInfos)
        if (m->Type == 0 && m->Read) {
            m_DeletedIds.push_back(m->Id.value_or(""));
            m_DeletedInfos.push_back(m->Id.value_or(""));
        }
    if (!m_DeletedInfos.empty()) {
        // The collected ids are not passed on. They decide whether a request is made at all, and
        // 0, which names no single mail, is sent in place of a uid.
        OrvelGame::GameController::Instance().DeleteMail(0);
        return;
    }
    // The first tip is for a mailbox without rows, the second for one whose rows include no read
    // plain mail.
    OrvelGame::GameController::Instance().ShowTip(m_MailInfos.empty() ? "Tips_MailDelete2" : "Tips_MailDelete");
}

// Starts a run over the reward mails. Their ids are copied into m_DeletedInfos beforehand because
// RemoveRow shrinks m_MailInfos while the run goes on, which would shift positions taken from it.
void MailForm::OnBtnClaimAllClicked() {
    if (m_ClaimAll) return;  // a run is in flight
    m_DeletedInfos.clear();
    for (const MailInfo* m : m_MailInfos)
        if (m->Type == 1) m_DeletedInfos.push_back(m->Id.value_or(""));
    if (m_DeletedInfos.empty()) return;
    // Only the lifetime of this object matters, not its value: non-null blocks a second run, and
    // the callbacks hold weak pointers to it. A run started after reopening has a new object, so
    // late replies of the old one stay expired.
    m_ClaimAll = std::make_shared<int>(0);
    ClaimNext(0);
}

// Handles the mail at this position and calls itself with the next one from the last callback.
// With two ids it goes 0, 1, 2, and at 2 it clears the list and ends the run, which lets the
// button work again.
void MailForm::ClaimNext(std::size_t at) {
    if (at >= m_DeletedInfos.size()) {
        m_DeletedInfos.clear();
        m_ClaimAll.reset();
        return;
    }
    // Copied, because the callbacks run later and must not depend on the list still holding the
    // id.
    const std::string id = m_DeletedInfos[at];
    std::weak_ptr<int> run = m_ClaimAll;
    OrvelGame::CloudFuncs::GetMailAttachments(id, [this, run, id, at](std::vector<std::shared_ptr<OrvelGame::CloudMailAttachment>> attachments) {
        // This check has to come before any use of a member: after OnClose the captured form can
        // no longer be assumed to be in use.
        if (run.expired()) return;  // the mailbox closed
        m_DeletedIds.push_back(id);
        OrvelGame::PlayerInfo::Instance().DeleteMailAsync(m_DeletedIds, [this, run, id, at, attachments](bool ok) {
            if (run.expired()) return;
            // The rewards are granted only after the deletion succeeded. Otherwise a mail that
            // stayed in the mailbox could be claimed again and pay twice. After a failure the row
            // remains and the run goes on with the next mail.
            if (ok) {
                Claim(attachments);
                if (RemoveRow(id)) m_TableView->ReloadData();
            }
            m_DeletedIds.clear();
            ClaimNext(at + 1);
        });
    });
}

// Adds the attachments to the player by their type; for example type 7 with value 4 becomes
// AddBox(2, 4, 0). Null entries are skipped, and a type without a case adds nothing.
void MailForm::Claim(const std::vector<std::shared_ptr<OrvelGame::CloudMailAttachment>>& attachments) {
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    for (const auto& a : attachments) {
        if (a == nullptr) continue;
        const int value = a->IntValue();
        switch (a->Type()) {
            case 1: player.AddCoin(value, false); break;
            case 2: player.AddJade(value, false); break;
            // The three box kinds, box types 1 to 3.
            case 6: OrvelGame::PlayerInfo::Instance().AddBox(1, value, 0); break;
            case 7: OrvelGame::PlayerInfo::Instance().AddBox(2, value, 0); break;
            case 11: OrvelGame::PlayerInfo::Instance().AddBox(3, value, 0); break;
            case 109: player.AddOre(value, false); break;
            default: break;
        }
    }
}

// Returns shown and removed rows to the pool. A row is in one of the two lists, never both, since
// RemoveRow moves it. No cell or form may use a row after this.
void MailForm::ReleaseRows() {
    for (MailInfo* m : m_MailInfos) Engine::ReferencePool::Release(m);
    for (MailInfo* m : m_Removed) Engine::ReferencePool::Release(m);
    m_MailInfos.clear();
    m_Removed.clear();
}

void MailForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // The order matters: events stop first so that no handler touches the rows, then the reading
    // forms and the table let go of their pointers, and only then are the rows released. Dropping
    // m_ClaimAll cancels a run whose replies are still due.
    UnsubscribeAll();
    CloseReadingForms();
    if (UIKit::UITableView* table = m_TableView.Get()) table->UnloadData();
    ReleaseRows();
    m_DeletedIds.clear();
    m_DeletedInfos.clear();
    m_ClaimAll.reset();
    BaseForm::OnClose(isShutdown, userData);
}

// ---- MailDetailForm ----

void MailDetailForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtTitle = RequireWidget<Framework::Text>(*this, "m_TxtTitle");
    m_TxtContent = RequireWidget<Framework::Text>(*this, "m_TxtContent");
    m_BtnDelete = RequireWidget<Framework::Button>(*this, "m_BtnDelete");
    if (InitFailed()) return;
    // MailRewardForm::OnInit passes through here too, so the button is wired once for both kinds
    // of form.
    m_BtnDelete->OnClick().AddListener([this] { OnBtnDeleteClicked(); });
}

void MailDetailForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // The user data is MailForm's own row, borrowed until OnClose. Without one the form closes
    // itself and m_Data stays null, which the derived OnOpen checks.
    m_Data = RequireUserData<MailInfo>(*this, userData);
    if (m_Data == nullptr) {
        CloseForMissingData();
        return;
    }
    m_TxtTitle->SetText(m_Data->Title.value_or(""));
    m_TxtContent->SetText(m_Data->Content.value_or(""));
    // The first opening reports the mail to PlayerInfo and raises the event; MailForm::OnMailRead
    // then sets Read on this same row, so opening it again reports nothing.
    if (!m_Data->Read) {
        const std::string id = m_Data->Id.value_or("");
        OrvelGame::PlayerInfo::Instance().ReadMail(id);
        OrvelGame::RaiseEvent(this, OrvelGame::Event::MailReadEventArgs::Fill(id));
    }
}

// The qualified name is needed, since an unqualified Uid would find this member instead of the
// free function.
std::int64_t MailDetailForm::Uid() const { return m_Data ? OrvelUI::Uid(*m_Data) : 0; }

// Sends the request and leaves the form open; MailForm closes it when the deletion is reported.
void MailDetailForm::OnBtnDeleteClicked() {
    if (m_Data == nullptr || m_Deleting) return;
    OrvelGame::GameController::Instance().DeleteMail(Uid());
}

void MailDetailForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    m_Data = nullptr;
    BaseForm::OnClose(isShutdown, userData);
}

// ---- MailRewardForm ----

void MailRewardForm::OnInit(const Framework::AnyRef& userData) {
    MailDetailForm::OnInit(userData);
    m_PanelReward = RequireWidget<Engine::SceneObject>(*this, "m_PanelReward");
    m_PrefabItem = RequireWidget<ItemReward>(*this, "m_PrefabItem");
    if (InitFailed()) return;
    m_PrefabItem->Owner().SetActive(false);
}

// Gives the reward cell for position i: the one already held, else an instance the controller can
// hand out under the prefab's name, else a new clone, which is registered under that name for
// later reuse. Returns nullptr if the object has no ItemReward.
ItemReward* MailRewardForm::TakeCell(std::size_t i) {
    if (i < m_ItemRewards.size() && m_ItemRewards[i]) return m_ItemRewards[i].Get();
    OrvelGame::GameController& controller = OrvelGame::GameController::Instance();
    const std::string name = m_PrefabItem->Owner().Name();
    Engine::SceneObject* object = controller.CanSpawnInstantiatedObject(name)
                                      ? controller.SpawnInstantiatedObject(name, m_PanelReward.Get())
                                      : nullptr;
    if (object == nullptr) {
        object = &Owner().GetWorld().Clone(m_PrefabItem->Owner(), m_PanelReward.Get());
        controller.RegisterInstantiatedObject(name, *object, true);
    }
    ItemReward* cell = object->GetComponent<ItemReward>();
    if (cell == nullptr) return nullptr;
    cell->OnInit();
    if (i < m_ItemRewards.size()) m_ItemRewards[i] = Engine::Ref<ItemReward>(cell);
    else m_ItemRewards.emplace_back(cell);
    return cell;
}

void MailRewardForm::OnOpen(const Framework::AnyRef& userData) {
    MailDetailForm::OnOpen(userData);
    // The base OnOpen may have failed or closed the form for missing data, so both are checked
    // again before the row is read.
    if (InitFailed() || m_Data == nullptr) return;
    Subscribe<&MailRewardForm::OnMailChanged>(this);
    m_Receiving = 0;
    // Hidden before the type is examined, so a plain mail shows no reward panel left over from an
    // earlier opening.
    m_PanelReward->SetActive(false);
    if (m_Data->Type == 0) return;
    // Cells still held are switched off first; otherwise a mail with two rewards opened after one
    // with three would keep the third visible.
    for (const auto& cell : m_ItemRewards)
        if (cell) cell->Owner().SetActive(false);
    const auto pairs = RewardPairs(m_Data->Resources.value_or(""));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        ItemReward* cell = TakeCell(i);
        if (cell == nullptr) continue;
        cell->Owner().SetActive(true);
        cell->SetCount(pairs[i].second).SetIcon(static_cast<OrvelGame::CostType>(pairs[i].first));
    }
    m_PanelReward->SetActive(true);
}

void MailRewardForm::OnBtnDeleteClicked() {
    if (m_Data == nullptr || m_Receiving != 0) return;
    // Remembers the mail whose claim is pending. While this is not 0 further presses are ignored,
    // and OnMailChanged uses it to recognise the answer.
    m_Receiving = Uid();
    OrvelGame::GameController::Instance().ReciveMail(m_Receiving);
}

// Waits for the answer to the claim. Statuses of other mails are passed over and the wait
// continues; a taken mail is then deleted, and the uid is cleared only after DeleteMail has
// received it.
void MailRewardForm::OnMailChanged(const Framework::AnyRef&, const OrvelGame::Event::UpdateMailEventArgs& e) {
    if (m_Receiving == 0) return;
    for (const Network::Messages::MailStatus& status : e.MailStatus) {
        if (status.m_uid != m_Receiving) continue;
        if (status.m_status == kTaken) OrvelGame::GameController::Instance().DeleteMail(m_Receiving);
        m_Receiving = 0;  // answered: taken, or refused with its unchanged status
        return;
    }
}

// Hides the reward cells and hands their objects back to the controller for reuse. The list must
// be emptied as well, or TakeCell would return a cell that may already have been given out
// elsewhere.
void MailRewardForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    UnsubscribeAll();
    OrvelGame::GameController& controller = OrvelGame::GameController::Instance();
    for (const auto& cell : m_ItemRewards)
        if (ItemReward* c = cell.Get()) {
            c->OnHide(isShutdown);
            controller.UnspawnInstantiatedObject(&c->Owner());
        }
    m_ItemRewards.clear();
    m_Receiving = 0;
    MailDetailForm::OnClose(isShutdown, userData);
}

// ---- registration ----

void RegisterMailComponents() {
    FormTemplateLoader::RegisterPlain<MailForm>("MailForm");
    FormTemplateLoader::RegisterPlain<MailDetailForm>("MailDetailForm");
    FormTemplateLoader::RegisterPlain<MailRewardForm>("MailRewardForm");
    // The cell's two sprite names come from the template's JSON. Both keys are required: at()
    // throws when one is missing, and get throws when the value is not a string.
    FormTemplateLoader::RegisterComponent("ItemMail", [](Engine::SceneObject& o, const nlohmann::json& v) {
        auto& cell = o.AddComponent<ItemMail>();
        cell.m_SpMail = v.at("mailSprite").get<std::string>();
        cell.m_SpMailReward = v.at("rewardSprite").get<std::string>();
    });
}

}  // namespace OrvelUI
