// The mailbox: the list MailForm (61) of ItemMail cells, the reading form
// MailDetailForm (62) for plain mails and MailRewardForm (63) for mails that
// carry rewards. The game server owns the mails: the rows change only on its
// status events (0 new, 1 read, 2 rewards taken, 3 deleted), never on a request.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cloud/cloud_mail.h"
#include "cloud/mail_shop_records.h"
#include "kit/ui_table_view.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"

namespace OrvelGame::Event {
class UpdateMailEventArgs;
class MailReadEventArgs;
class MailDeleteEventArgs;
}  // namespace OrvelGame::Event

namespace OrvelUI {

class ItemReward;

// A list cell. The table view needs its cells to be table cells, so the cell
// carries BaseItem's life itself: OnInit when taken, OnShow, OnHide.
class ItemMail final : public UIKit::UITableViewCell {
public:
    static constexpr const char* TermUnread = "String_MailTip";
    static constexpr const char* TermRead = "String_MailReadTip";
    static constexpr const char* TermMailTime1 = "String_MailTime1";
    static constexpr const char* TermMailTime2 = "String_MailTime2";
    static constexpr const char* TermMailTime3 = "String_MailTime3";

    ItemMail() = default;
    ItemMail(const ItemMail& other)
        : UITableViewCell(other), m_SpMail(other.m_SpMail), m_SpMailReward(other.m_SpMailReward) {}

    void OnInit();
    void OnShow(OrvelGame::MailInfo* data);
    void OnHide();
    // The time label, redrawn every frame while the mailbox is open.
    void RefreshTime();
    void OnClicked();
    // Nothing subscribes it: a single status for this cell's mail marks it read.
    void OnUpdateMail(const Framework::AnyRef& sender, const OrvelGame::Event::UpdateMailEventArgs& e);
    OrvelGame::MailInfo* Data() const { return m_Data; }

    // The time label of a mail sent at createdAt, read at now, utcOffset s
    // east of UTC: a term with its "Int", or (no term) the date as "MM-dd".
    struct TimeText {
        std::string term;
        std::int64_t value = 0;
        std::string date;
    };
    static TimeText TimeLabel(std::chrono::system_clock::time_point createdAt, std::chrono::system_clock::time_point now,
                              int utcOffset);

    std::string m_SpMail, m_SpMailReward;  // "UI/UIForms" sprites of a plain and a reward mail

private:
    void RefreshStatus();

    bool m_Bound = false;
    Engine::Ref<Framework::Image> m_ImgIcon;
    Engine::Ref<Framework::Text> m_TxtTitle, m_TxtStatus, m_TxtTime;
    Engine::Ref<Framework::Button> m_MainButton;
    OrvelGame::MailInfo* m_Data = nullptr;
};

class MailForm final : public BaseForm,
                       public UIKit::IUITableViewDataSource,
                       public UIKit::IUITableViewDelegate,
                       public UIKit::IUITableViewMargin {
public:
    static constexpr const char* CellIdentifier = "MailCellIdentifier";
    static constexpr float kCellHeight = 180.0f;
    static constexpr float kMargin = 10.0f;

    MailForm() = default;
    MailForm(const MailForm& other) : BaseForm(other) {}

    UIKit::UITableViewCell* CellAtIndexInTableView(UIKit::UITableView& table, int index) override;
    int NumberOfCellsInTableView(UIKit::UITableView& table) override;
    float ScalarForCellInTableView(UIKit::UITableView&, int) override { return kCellHeight; }
    void CellAtIndexInTableViewWillAppear(UIKit::UITableView& table, int index) override;
    void CellAtIndexInTableViewDidDisappear(UIKit::UITableView& table, int index) override;
    float ScalarForUpperMarginInTableView(UIKit::UITableView&, int) override { return kMargin; }
    float ScalarForLowerMarginInTableView(UIKit::UITableView&, int) override { return kMargin; }

    void OnBtnDeleteAllClicked();
    void OnBtnClaimAllClicked();
    // Credits backend attachments locally (claim all only).
    static void Claim(const std::vector<std::shared_ptr<OrvelGame::CloudMailAttachment>>& attachments);

    const std::vector<OrvelGame::MailInfo*>& Rows() const { return m_MailInfos; }
    bool ClaimAllRunning() const { return m_ClaimAll != nullptr; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    void LoadMails();
    void OnMailChanged(const Framework::AnyRef& sender, const OrvelGame::Event::UpdateMailEventArgs& e);
    void OnMailDeleted(const Framework::AnyRef& sender, const OrvelGame::Event::MailDeleteEventArgs& e);
    void OnMailRead(const Framework::AnyRef& sender, const OrvelGame::Event::MailReadEventArgs& e);
    // Removes the row of that id (released to its pool); false when there is none.
    bool RemoveRow(const std::string& id);
    void CloseReadingForms();
    void ReleaseRows();
    void ClaimNext(std::size_t at);

    Engine::Ref<UIKit::UITableView> m_TableView;
    Engine::Ref<Framework::Button> m_BtnDeleteAll, m_BtnClaimAll;
    Engine::Ref<ItemMail> m_PrefabItemMail;
    std::vector<OrvelGame::MailInfo*> m_MailInfos;
    std::vector<OrvelGame::MailInfo*> m_Removed;  // rows the server removed, released at close
    std::vector<std::string> m_DeletedInfos;  // the ids of the rows a button handles
    std::vector<std::string> m_DeletedIds;
    // Set while a claim-all run is in flight; a close drops it and so ends the run.
    std::shared_ptr<int> m_ClaimAll;
};

class MailDetailForm : public BaseForm {
public:
    MailDetailForm() = default;
    MailDetailForm(const MailDetailForm& other) : BaseForm(other) {}

    virtual void OnBtnDeleteClicked();
    const OrvelGame::MailInfo* Data() const { return m_Data; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    std::int64_t Uid() const;

    Engine::Ref<Framework::Text> m_TxtTitle, m_TxtContent;
    Engine::Ref<Framework::Button> m_BtnDelete;
    OrvelGame::MailInfo* m_Data = nullptr;
    bool m_Deleting = false;
};

class MailRewardForm final : public MailDetailForm {
public:
    MailRewardForm() = default;
    MailRewardForm(const MailRewardForm& other) : MailDetailForm(other) {}

    // Asks for the rewards; the delete follows when the server's status 2 comes.
    void OnBtnDeleteClicked() override;
    const std::vector<Engine::Ref<ItemReward>>& Cells() const { return m_ItemRewards; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void OnMailChanged(const Framework::AnyRef& sender, const OrvelGame::Event::UpdateMailEventArgs& e);
    ItemReward* TakeCell(std::size_t i);

    Engine::Ref<Engine::SceneObject> m_PanelReward;
    Engine::Ref<ItemReward> m_PrefabItem;
    std::vector<Engine::Ref<ItemReward>> m_ItemRewards;
    std::int64_t m_Receiving = 0;  // the uid whose receive was sent from this form
};

void RegisterMailComponents();

}  // namespace OrvelUI
