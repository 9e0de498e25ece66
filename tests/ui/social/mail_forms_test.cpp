// The mailbox in the whole game against the loopback server, on a manual wall
// clock at kNow (UTC, offset 0): the server's mails, read, taken and deleted
// through the forms, and claim all against the backend client.
#include <gtest/gtest.h>

#include "cloud/cloud_mail.h"
#include "cloud/player_info.h"
#include "game/player.h"
#include "platform/sdk/fake_backend_client.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "tests/ui/social/social_fixture.h"
#include "ui/frame/resource_bar_form.h"
#include "ui/social/mail_forms.h"

namespace {

namespace M = Network::Messages;
using OrvelKit::UIFormType;
using OrvelUI::ItemMail;
using OrvelUI::MailForm;
using SocialTest::kNow;
using Clock = std::chrono::system_clock;

Clock::time_point At(std::int64_t s) { return Clock::time_point(std::chrono::seconds(s)); }

// Each unit includes its upper bound: 60 s still counts as seconds, 3600 s as 60 minutes, and one
// second more moves to the next unit with the value rounded down. The calendar day is compared in
// local time, so the same age of 28801 s is a date at offset 0 and 8 hours at UTC+1.
TEST(MailTime, TheLabelCountsSecondsMinutesOrHoursTodayAndShowsTheDateOfAnotherDay) {
    struct Case {
        std::int64_t ago;
        int offset;  // s east of UTC
        const char* term;
        std::int64_t value;
        const char* date;
    };
    // kNow is 08:00 UTC on 01-15.
    for (const Case c : {Case{59, 0, ItemMail::TermMailTime1, 59, ""}, Case{60, 0, ItemMail::TermMailTime1, 60, ""},
                         Case{61, 0, ItemMail::TermMailTime2, 1, ""}, Case{3600, 0, ItemMail::TermMailTime2, 60, ""},
                         Case{3601, 0, ItemMail::TermMailTime3, 1, ""}, Case{86400, 0, "", 0, "01-14"},
                         Case{8 * 3600 + 1, 0, "", 0, "01-14"},     // 23:59:59 yesterday
                         Case{8 * 3600 + 1, 3600, ItemMail::TermMailTime3, 8, ""}}) {  // 00:59:59 today at UTC+1
        const ItemMail::TimeText t = ItemMail::TimeLabel(At(kNow - c.ago), At(kNow), c.offset);
        EXPECT_EQ(t.term, c.term) << c.ago;
        // A date label has an empty term, and its value is then not checked.
        if (*c.term) {
            EXPECT_EQ(t.value, c.value) << c.ago;
        }
        EXPECT_EQ(t.date, c.date) << c.ago;
    }
}

// Keeps the sample world as it is and replaces only the player's mails.
Loopback::World MailWorld(std::vector<Loopback::MailState> mails) {
    Loopback::World world = SocialTest::SampleWorld();
    world.player.mails = std::move(mails);
    return world;
}

// 1 plain unread (59 s ago), 2 a reward of 100 coins and 5 jade (61 s), 3 plain read (3601 s), 4 plain of yesterday.
std::vector<Loopback::MailState> FourMails() {
    // Each mail gives uid, send time, title, content, attachments and status. Attachments are
    // pairs of resource type and count, separated by semicolons; status 0 is unread and 1 is read.
    // The ages are chosen so that the four rows show seconds, minutes, hours and a date.
    return {{1, kNow - 59, "Hello", "Welcome to the venue.", "", 0},
            {2, kNow - 61, "Gift", "For the opening.", "1,100;2,5", 0},
            {3, kNow - 3601, "Old news", "Read before.", "", 1},
            {4, kNow - 86400, "Yesterday", "A day ago.", "", 0}};
}

// Logs in with a given set of mails and works the mailbox through its buttons. OpenBox returns
// null when the form does not come up, so the tests assert on it before using it. Derived fixtures
// pass other mails to the constructor, as the world has to be complete when the base class is
// built.
class MailBox : public SocialTest::SocialForms {
protected:
    explicit MailBox(std::vector<Loopback::MailState> mails = FourMails()) : SocialForms(MailWorld(std::move(mails))) {}

    // The mailbox, opened with the main screen's mail button.
    MailForm* OpenBox() {
        Framework::UIFormLogic* main = nullptr;
        // The main screen shows its buttons once it knows the tutorial is over.
        const bool shown = Until([&] {
            // The form is looked up again on every poll, and main keeps the last result for the
            // press below.
            main = OrvelKit::UIExtension::GetUIFormByType(*OrvelKit::GameInstance::UI(), UIFormType::U_Game);
            Engine::SceneObject* button = main ? main->Owner().FindDeep("m_BtnMail") : nullptr;
            return button && button->ActiveInHierarchy();
        });
        // The order of the test matters: when shown is true, main was found and its button is
        // active, so it can be dereferenced.
        if (!shown || !Press(main->Owner(), "m_BtnMail")) return nullptr;
        MailForm* box = nullptr;
        // The assignment is the condition: polling stops as soon as the lookup gives a form, and
        // box stays null if it never does.
        rig.RunUntil([&] { return (box = OrvelKit::UIExtension::GetUIFormByType<MailForm>(*OrvelKit::GameInstance::UI(), UIFormType::U_Mail)); });
        Frames(3);
        return box;
    }
    // The loaded cell showing the mail of that uid.
    Engine::SceneObject* Row(MailForm& box, std::int64_t uid) {
        // Cells are matched by the mail they hold rather than by object name. A mail without a
        // loaded cell gives null, even if it is in the form's rows.
        std::vector<ItemMail*> cells;
        box.Owner().GetComponentsInChildren(cells, false);
        for (ItemMail* c : cells)
            if (c->Data() && c->Data()->Id == std::to_string(uid)) return &c->Owner();
        return nullptr;
    }
    // Lists the form's own rows in their order, so a comparison covers order as well as content.
    // It does not depend on which cells are loaded.
    std::vector<std::string> RowIds(const MailForm& box) {
        std::vector<std::string> out;
        for (const auto* r : box.Rows()) out.push_back(r->Id.value_or(""));
        return out;
    }
    bool Until(const std::function<bool()>& holds) { return rig.RunUntil(holds); }
    // Clicks the object of that name deep below root (root itself for an empty name).
    bool Press(Engine::SceneObject& root, std::string_view name = {}) {
        Engine::SceneObject* target = name.empty() ? &root : root.FindDeep(name);
        // Click takes a parent and a child's name, so a target without a parent cannot be pressed.
        // Both cases record a failure that names what was sought, and return false so that the
        // caller can stop.
        if (target == nullptr || target->Parent() == nullptr) {
            ADD_FAILURE() << "no '" << name << "' under " << root.Name();
            return false;
        }
        return Click(*target->Parent(), target->Name());
    }
    template <typename T>
    std::vector<T> Requests() { return LoopbackTest::Requests<T>(rig.Server()); }
};

TEST_F(MailBox, TheListShowsEachMailWithItsIconStatusAndATimeRedrawnEveryFrame) {
    ASSERT_TRUE(ok);
    MailForm* box = OpenBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(RowIds(*box), (std::vector<std::string>{"1", "2", "3", "4"}));
    struct Case {
        std::int64_t uid;
        const char* sprite;
        const char* status;
        const char* time;
        std::vector<std::string> params;
    };
    for (const Case& c : {Case{1, "U_MailPlain", ItemMail::TermUnread, ItemMail::TermMailTime1, {"59"}},
                          Case{2, "U_MailReward", ItemMail::TermUnread, ItemMail::TermMailTime2, {"1"}},
                          Case{3, "U_MailPlain", ItemMail::TermRead, ItemMail::TermMailTime3, {"1"}},
                          Case{4, "U_MailPlain", ItemMail::TermUnread, "01-14", {}}}) {
        Engine::SceneObject* row = Row(*box, c.uid);
        ASSERT_TRUE(row) << c.uid;
        EXPECT_EQ(Sprite(*row, "m_ImgIcon"), c.sprite) << c.uid;
        EXPECT_EQ(Text(*row, "m_TxtStatus"), c.status) << c.uid;
        // For mail 4 the text is the date itself, so it has no parameters; the other rows show a
        // term whose number is passed as a parameter.
        EXPECT_EQ(Text(*row, "m_TxtTime"), c.time) << c.uid;
        EXPECT_EQ(Params(*row, "m_TxtTime"), c.params) << c.uid;
    }
    // The clock moves only by hand, so the step is exact: 59 s plus 2000 ms makes 61 s, the first
    // age shown as minutes.
    wall.Advance(2000);  // 61 s for mail 1
    // One frame and no message from the server: the label follows the clock by itself.
    Frames(1);
    EXPECT_EQ(Text(*Row(*box, 1), "m_TxtTime"), ItemMail::TermMailTime2);
    EXPECT_EQ(Params(*Row(*box, 1), "m_TxtTime"), std::vector<std::string>{"1"});

    // A new mail is appended at the end.
    M::GS2U_AddMail added;
    added.m_mail.m_uid = 9;
    added.m_mail.m_sendTime = kNow;
    added.m_mail.m_title = "New";
    rig.Server().Send(added);
    ASSERT_TRUE(Until([&] { return box->Rows().size() == 5; }));
    EXPECT_EQ(RowIds(*box).back(), "9");
}

TEST_F(MailBox, APlainMailOpensOnTheServersReadAndIsDeletedFromItsForm) {
    ASSERT_TRUE(ok);
    MailForm* box = OpenBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(Press(box->Owner(), "ItemMail_1"));
    // The detail form opens only after the read request has gone out and been answered, so the
    // request can be checked straight away.
    ASSERT_TRUE(Until([&] { return IsOpen(UIFormType::U_MailDetail); }));
    const auto reads = Requests<M::U2GS_ReadMail>();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].m_mailUid, 1);
    // Both counts are unsigned, so a sum of 0 means that neither was sent: opening a plain mail
    // only reads it.
    EXPECT_EQ(Sent(M::MSG_U2GS_ReceiveMail) + Sent(M::MSG_U2GS_DeleteMail), 0u);
    Frames(2);
    Engine::SceneObject& detail = OrvelKit::UIExtension::GetUIFormByType(*OrvelKit::GameInstance::UI(), UIFormType::U_MailDetail)->Owner();
    EXPECT_EQ(Text(detail, "m_TxtTitle"), "Hello");
    EXPECT_EQ(Text(detail, "m_TxtContent"), "Welcome to the venue.");
    // The row in the list behind the detail form has changed to read too.
    EXPECT_EQ(Text(*Row(*box, 1), "m_TxtStatus"), ItemMail::TermRead);

    ASSERT_TRUE(Press(detail, "m_BtnDelete"));
    ASSERT_TRUE(Until([&] { return !IsOpen(UIFormType::U_MailDetail); }));
    EXPECT_EQ(RowIds(*box), (std::vector<std::string>{"2", "3", "4"}));
}

TEST_F(MailBox, ARewardMailShowsItsRewardsAndIsDeletedOnlyAfterTheServerGaveThem) {
    ASSERT_TRUE(ok);
    MailForm* box = OpenBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(Press(box->Owner(), "ItemMail_2"));
    ASSERT_TRUE(Until([&] { return IsOpen(UIFormType::U_MailReward); }));
    Frames(2);
    auto* reward = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::MailRewardForm>(*OrvelKit::GameInstance::UI(), UIFormType::U_MailReward);
    ASSERT_TRUE(reward);
    // The attachment text "1,100;2,5" is split at the semicolon into two cells, in the order of
    // the text: type 1 with 100, then type 2 with 5.
    ASSERT_EQ(reward->Cells().size(), 2u);
    EXPECT_EQ(Text(reward->Cells()[0]->Owner(), "m_TxtCount"), "x100");
    EXPECT_EQ(Sprite(reward->Cells()[0]->Owner(), "m_ImgIcon"), "Icon_Coin");
    EXPECT_EQ(Text(reward->Cells()[1]->Owner(), "m_TxtCount"), "x5");
    EXPECT_EQ(Sprite(reward->Cells()[1]->Owner(), "m_ImgIcon"), "Icon_Jade");
    EXPECT_TRUE(Active(reward->Owner(), "m_PanelReward"));

    // Taken before the press, because the same button first claims the rewards and then deletes
    // the mail.
    const std::int64_t coins = OrvelGame::ReadResourceBalance(1);
    ASSERT_TRUE(Press(reward->Owner(), "m_BtnDelete"));
    ASSERT_TRUE(Until([&] { return Sent(M::MSG_U2GS_ReceiveMail) == 1; }));
    // The form closes at the end of the whole exchange, so the delete request and the new balance
    // can be checked after this wait without further polling.
    ASSERT_TRUE(Until([&] { return !IsOpen(UIFormType::U_MailReward); }));  // status 2, the delete, status 3
    const auto deletes = Requests<M::U2GS_DeleteMail>();
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].m_mailUid, 2);
    EXPECT_EQ(OrvelGame::ReadResourceBalance(1), coins + 100);  // the server's balance
    EXPECT_EQ(RowIds(*box), (std::vector<std::string>{"1", "3", "4"}));
}

class BrokenGift : public MailBox {
protected:
    // The count of the attachment is "x", not a number; this is the mail whose receive the server
    // refuses in the test below.
    BrokenGift() : MailBox({{5, kNow, "Broken", "", "1,x", 0}}) {}
};

TEST_F(BrokenGift, ARefusedReceiveDeletesNothing) {
    ASSERT_TRUE(ok);
    MailForm* box = OpenBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(Press(box->Owner(), "ItemMail_5"));
    ASSERT_TRUE(Until([&] { return IsOpen(UIFormType::U_MailReward); }));
    Frames(2);
    Engine::SceneObject& reward = OrvelKit::UIExtension::GetUIFormByType(*OrvelKit::GameInstance::UI(), UIFormType::U_MailReward)->Owner();
    ASSERT_TRUE(Press(reward, "m_BtnDelete"));
    ASSERT_TRUE(Until([] { return Engine::Log::Contains("the receive of mail 5 is refused"); }));
    // The refusal's answer frees the button: a second press sends a second receive.
    ASSERT_TRUE(Until([&] {
        // The press is repeated on each poll because the button stays blocked until the refusal
        // has arrived. The check on the count stops at two: a third request would make the
        // condition below false for good.
        if (Sent(M::MSG_U2GS_ReceiveMail) < 2) Press(reward, "m_BtnDelete");
        return Sent(M::MSG_U2GS_ReceiveMail) == 2;
    }));
    // The delete depends on a successful receive, so after two refusals none was sent, and the
    // form and the row are both still there.
    EXPECT_EQ(Sent(M::MSG_U2GS_DeleteMail), 0u);
    EXPECT_TRUE(IsOpen(UIFormType::U_MailReward));
    EXPECT_EQ(RowIds(*box), std::vector<std::string>{"5"});
}

// Of the four mails only mail 3 is both read and without rewards, so it is the only one to go: 1
// and 4 are unread, and 2 carries a reward.
TEST_F(MailBox, DeleteAllSendsOneRequestForReadPlainMailsAndOtherwiseATip) {
    ASSERT_TRUE(ok);
    MailForm* box = OpenBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(Press(box->Owner(), "m_BtnDeleteAll"));
    ASSERT_TRUE(Until([&] { return box->Rows().size() == 3; }));  // mail 3 gone
    EXPECT_EQ(RowIds(*box), (std::vector<std::string>{"1", "2", "4"}));
    auto deletes = Requests<M::U2GS_DeleteMail>();
    ASSERT_EQ(deletes.size(), 1u);
    // The request carries uid 0 instead of the uid of mail 3: one message covers all the mails
    // that qualify.
    EXPECT_EQ(deletes[0].m_mailUid, 0);
    // Only unread and reward mails are left: a tip, no request and no row twice.
    ASSERT_TRUE(Press(box->Owner(), "m_BtnDeleteAll"));
    EXPECT_TRUE(Until([&] { return TipShown("Tips_MailDelete"); }));
    // Still the request of the first press.
    EXPECT_EQ(Sent(M::MSG_U2GS_DeleteMail), 1u);
    EXPECT_EQ(RowIds(*box), (std::vector<std::string>{"1", "2", "4"}));
}

class EmptyBox : public MailBox {
protected:
    EmptyBox() : MailBox({}) {}
};

TEST_F(EmptyBox, DeleteAllOnAnEmptyListShowsItsTipAndTheFormsOpenWhole) {
    ASSERT_TRUE(ok);
    MailForm* box = OpenBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(Press(box->Owner(), "m_BtnDeleteAll"));
    // An empty list has a tip of its own, different from the one shown when mails are left but
    // none can be deleted.
    EXPECT_TRUE(Until([&] { return TipShown("Tips_MailDelete2"); }));
    EXPECT_EQ(Sent(M::MSG_U2GS_DeleteMail), 0u);
    // The mailbox is closed first; the reading forms are then opened directly, with the mail
    // passed as their user data.
    Close(UIFormType::U_Mail);
    // The reading forms, opened with a row as the mailbox opens them.
    OrvelGame::MailInfo* plain = OrvelGame::MailInfo::Create("7", 0, "T", "C", "", "", true, At(kNow), "");
    // The attachment text "109,3" is one pair, 3 of resource 109, the type whose balance the claim
    // test reads as ore.
    OrvelGame::MailInfo* gift = OrvelGame::MailInfo::Create("8", 1, "T", "C", "", "", true, At(kNow), "109,3");
    for (auto [id, info] : {std::pair{UIFormType::U_MailDetail, plain}, std::pair{UIFormType::U_MailReward, gift}}) {
        auto* form = Open<OrvelKit::CanvasForm>(id, info);
        ASSERT_TRUE(form) << id;
        EXPECT_FALSE(form->InitFailed()) << id;
        Close(id);
    }
    EXPECT_FALSE(Engine::Log::Contains("lacks"));
    // The two infos come from the reference pool and were lent to the forms as plain pointers, so
    // they go back only after both forms have been closed.
    Engine::ReferencePool::Release(plain);
    Engine::ReferencePool::Release(gift);
}

// Claim all runs against the backend's mail records; the game never initialises
// that client, so there the attachment query fails and nothing changes.
TEST_F(MailBox, ClaimAllCreditsTheBackendsAttachmentsAndWithTheDefaultClientChangesNothing) {
    ASSERT_TRUE(ok);
    MailForm* box = OpenBox();
    ASSERT_TRUE(box);
    using Keys = OrvelGame::CloudResourceKeys;
    OrvelGame::PlayerInfo& record = OrvelGame::PlayerInfo::Instance();
    // The balance and the player record are read separately. The failed claim is checked against
    // the record, the successful one against the balance plus the attachments.
    const std::int64_t coins = OrvelGame::ReadResourceBalance(1), jade = OrvelGame::ReadResourceBalance(2);
    const std::int64_t recordCoins = record.GetResource(Keys::Coin);
    ASSERT_TRUE(Press(box->Owner(), "m_BtnClaimAll"));
    // The claim runs over several frames; its result can be read only once the running flag has
    // dropped.
    ASSERT_TRUE(Until([&] { return !box->ClaimAllRunning(); }));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Delete mails exception"));
    EXPECT_EQ(RowIds(*box), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(record.GetResource(Keys::Coin), recordCoins);

    Sdk::FakeBackendClient fake;
    Sdk::IBackendClient::Install(&fake);
    // Adds one attachment row to the fake backend. Every row belongs to mail 2, given as text, so
    // one claimed mail pays out all four types.
    const auto attachment = [&](std::int32_t type, std::int32_t value) {
        auto a = OrvelGame::CloudMailAttachment::Create();
        a->SetMailId("2");
        a->SetType(type);
        a->SetIntValue(value);
        fake.AddRow(a);
    };
    attachment(1, 50);
    attachment(2, 4);
    attachment(109, 7);
    attachment(11, 1);  // an advanced box
    // Scripts a reply with result code 0 for the delete call; after it the row of mail 2 leaves
    // the list.
    fake.ScriptRaw("DeleteMails", Sdk::BackendMap{{"result", Sdk::BackendMap{{"code", std::int32_t{0}}}}});
    const std::int64_t ore = OrvelGame::ReadResourceBalance(109);
    // Declared with auto and no reference, this is a copy of the list, so it keeps the counts from
    // before the claim.
    const auto boxes = OrvelGame::PlayerInfo::Instance().BoxList();
    ASSERT_TRUE(Press(box->Owner(), "m_BtnClaimAll"));
    ASSERT_TRUE(Until([&] { return !box->ClaimAllRunning(); }));
    Sdk::IBackendClient::Install(nullptr);
    EXPECT_EQ(RowIds(*box), (std::vector<std::string>{"1", "3", "4"}));
    // Credited locally (the balance read plus the attachment), in the player record.
    EXPECT_EQ(record.GetResource(Keys::Coin), coins + 50);
    EXPECT_EQ(record.GetResource(Keys::Jade), jade + 4);
    EXPECT_EQ(record.GetResource(Keys::Ore), ore + 7);
    // The attachment of type 11 and value 1 adds one box to slot 2 of the list and is no resource
    // balance.
    EXPECT_EQ(OrvelGame::PlayerInfo::Instance().BoxList()[2], boxes[2] + 1);
    ASSERT_FALSE(fake.Calls().empty());
    // The last call recorded is the delete: the attachments have to be fetched before their mail
    // is removed.
    EXPECT_EQ(fake.Calls().back().name, "DeleteMails");
}

}  // namespace
