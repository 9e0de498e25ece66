// The main task form in the whole game against the loopback server, whose
// claim replies the tests script (the next task, or the same one for a claim
// that was not taken); tasks from data/DataTables/Task.txt.
#include <gtest/gtest.h>

#include <atomic>

#include "config/game_enums.h"
#include "config/state/setting_extension.h"
#include "game/guide.h"
#include "game/player.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/setting_component.h"
#include "platform/sdk/native_host.h"
#include "tests/ui/equipment/equip_fixture.h"
#include "ui/frame/game_form.h"
#include "ui/social/task_form.h"

namespace {

namespace M = EquipTest::M;
using M::GS2U_SubmitTask;
using OrvelKit::UIFormType;
using OrvelUI::TaskForm;
using SE = OrvelGame::SettingExtension;

class TaskForms : public EquipTest::EquipFixture {
protected:
    // Claims answer with the task after the claimed one, or with the same one
    // and its progress while refusing; the task query with the current one.
    void ScriptClaims() {
        Server().SetReply(M::MSG_U2GS_SubmitTask, [this](const M::BaseMessage&) {
            GS2U_SubmitTask reply;
            reply.m_id = static_cast<std::int16_t>(refuse ? current.load() : ++current);
            reply.m_curValue = refuse ? refusedProgress.load() : 0;
            return std::vector<Loopback::Bytes>{Loopback::LoopbackServer::Frame(reply)};
        });
        Server().SetReply(M::MSG_U2GS_Task, [this](const M::BaseMessage&) {
            M::GS2U_Task reply;
            reply.m_id = static_cast<std::int16_t>(current.load());
            return std::vector<Loopback::Bytes>{Loopback::LoopbackServer::Frame(reply)};
        });
    }
    void LogInAt(int task) {
        world.player.mainTask = static_cast<std::int16_t>(task);
        current = task;
        LogIn();
        ScriptClaims();
    }
    static void Progress(int value) {
        OrvelKit::GameInstance::DataNode()->SetData<Framework::VarInt32>("player.mainTask.progress", value);
    }
    TaskForm* Open() {
        if (OpenById(UIFormType::U_Task) == nullptr) return nullptr;
        return FormAs<TaskForm>(UIFormType::U_Task);
    }
    std::size_t Claims() { return Requests<M::U2GS_SubmitTask>().size(); }
    // Claims the task on show and waits for the form to show the next one.
    bool ClaimShown(TaskForm& form) {
        const int next = current + 1;
        if (!Click(form.Owner(), "m_BtnClaim")) return false;
        return Until([&] { return form.Status().Task && form.Status().Task->Id() == next; });
    }
    static bool Flag(int guide) { return SE::IsPassConditionGuide(*OrvelKit::GameInstance::Setting(), guide); }
    // The side tutorials a claim above task 9 starts are taken as used: their
    // scripts close every form but the main screen, this one too.
    static void SideTutorialsUsed() {
        for (int guide : {TaskForm::kEquipBoxGuide, TaskForm::kFightGuide})
            SE::SetPassConditionGuide(*OrvelKit::GameInstance::Setting(), guide, true);
    }
    static bool GuideEnded() { return !OrvelGame::Guide::Instance().Guiding() && Form(UIFormType::U_Guide) == nullptr; }
    // The player record's shadow balances, which the local credit changes.
    static std::int64_t Coins() { return Info().Coin(); }
    static std::int64_t Jade() { return Info().Jade(); }
    static std::size_t ScriptsAsked() {
        std::size_t n = 0;
        for (const auto& line : Engine::Log::Lines()) n += line.text.find("tutorial script") != std::string::npos;
        return n;
    }

    std::atomic<int> current{0};
    std::atomic<bool> refuse{false};
    std::atomic<int> refusedProgress{0};
};

TEST_F(TaskForms, ProgressRewardAndButtonsFollowTheTask) {
    LogInAt(10);  // open 3 boxes, 20 jade
    SideTutorialsUsed();
    Progress(3);
    TaskForm* form = Open();
    ASSERT_TRUE(form);
    Engine::SceneObject& root = form->Owner();
    EXPECT_EQ(Text(root, "m_TxtTitle"), "Task_ID");
    EXPECT_EQ(Text(root, "m_TextProgress"), "3/3");
    EXPECT_EQ(Text(root, "m_TxtReward"), "20");
    EXPECT_EQ(W(root, "m_ImgReward").GetComponent<Framework::Image>()->Sprite()->name, "Icon_Jade");
    EXPECT_TRUE(Shown(root, "m_BtnClaim"));
    EXPECT_FALSE(Shown(root, "m_BtnDoubleClaim"));  // a jade reward is claimed once
    EXPECT_FALSE(Shown(root, "m_BtnGoTo"));

    ASSERT_TRUE(ClaimShown(*form));  // task 11: two blue pieces, 1,000 coins
    EXPECT_EQ(Text(root, "m_TextProgress"), "0/2");
    EXPECT_FLOAT_EQ(W(root, "m_ImgFill").GetComponent<Framework::Image>()->FillAmount(), 0.0f);
    EXPECT_EQ(Text(root, "m_TxtReward"), "1000");
    EXPECT_TRUE(Shown(root, "m_BtnGoTo"));
    EXPECT_FALSE(Shown(root, "m_BtnClaim"));
    Progress(2);
    form->Refresh();
    EXPECT_TRUE(Shown(root, "m_BtnClaim"));
    EXPECT_TRUE(Shown(root, "m_BtnDoubleClaim"));
    EXPECT_FALSE(Shown(root, "m_BtnGoTo"));

    // Task 12 clears stage 1-5: 0/1 until the chapter passes it, whatever the progress.
    ASSERT_TRUE(ClaimShown(*form));
    Progress(7);
    form->Refresh();
    EXPECT_EQ(Text(root, "m_TextProgress"), "0/1");
    OrvelKit::GameInstance::DataNode()->SetData<Framework::VarSByte>("owner.chapter.chapter", 1);
    OrvelKit::GameInstance::DataNode()->SetData<Framework::VarSByte>("owner.chapter.level", 6);
    form->Refresh();
    EXPECT_EQ(Text(root, "m_TextProgress"), "1/1");
    EXPECT_FLOAT_EQ(W(root, "m_ImgFill").GetComponent<Framework::Image>()->FillAmount(), 1.0f);

    // The main screen's strip follows the form.
    Engine::SceneObject* main = Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    EXPECT_TRUE(Shown(*main, "m_AnimTaskMark"));
}

TEST_F(TaskForms, AnUnlockTaskReadsZeroOfOneUntilTheRoomIsBuilt) {
    LogInAt(7);  // unlock room 5
    TaskForm* form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(Text(form->Owner(), "m_TextProgress"), "0/1");
    EXPECT_TRUE(Shown(form->Owner(), "m_BtnGoTo"));
    M::GS2U_Buildings built;
    M::Building room;
    room.m_id = 5;
    room.m_level = 1;
    built.m_buildings.push_back(room);
    Server().Send(built);
    ASSERT_TRUE(Until([] { return OrvelKit::GameInstance::DataNode()->GetNode("player.building.5") != nullptr; }));
    form->Refresh();
    EXPECT_EQ(Text(form->Owner(), "m_TextProgress"), "1/1");
    EXPECT_TRUE(Shown(form->Owner(), "m_BtnClaim"));
}

TEST_F(TaskForms, TheSideTutorialsStartOnceEachFromTheirClaims) {
    // A curator who wears a piece: the equipment guide ends at once.
    world.player.equipSlots.push_back(Loopback::EquipSlot{2, 0, Loopback::Equip{2, 1, 1, 20}});
    LogInAt(10);
    Progress(3);
    TaskForm* form = Open();
    ASSERT_TRUE(form);
    const std::size_t before = ScriptsAsked();
    // Each guide closes the task form with the other forms.
    ASSERT_TRUE(Click(form->Owner(), "m_BtnClaim"));  // task 10
    ASSERT_TRUE(Until([] { return Flag(TaskForm::kEquipBoxGuide) && Form(UIFormType::U_Task) == nullptr && GuideEnded(); }));
    EXPECT_FALSE(Flag(TaskForm::kFightGuide));
    EXPECT_EQ(OrvelGame::Guide::Instance().StartedScript(), OrvelGame::Guide::Script::OpenEquipBox);
    Progress(2);
    form = Open();
    ASSERT_TRUE(form);
    ASSERT_TRUE(Click(form->Owner(), "m_BtnClaim"));  // task 11
    ASSERT_TRUE(Until([] { return Flag(TaskForm::kFightGuide) && Form(UIFormType::U_Task) == nullptr; }));
    EXPECT_EQ(OrvelGame::Guide::Instance().StartedScript(), OrvelGame::Guide::Script::Fight);
    EXPECT_EQ(ScriptsAsked(), before + 2);
    // The battle guide waits on the battle button; leave it as a return to login would.
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_Guide) != nullptr; }));
    OrvelGame::Guide::Instance().OnLeave();
    OrvelKit::UIExtension::CloseUIFormByType(UI(), UIFormType::U_Guide);
    ASSERT_TRUE(Until([] { return GuideEnded(); }));
    OrvelKit::GameInstance::DataNode()->SetData<Framework::VarSByte>("owner.chapter.chapter", 2);
    form = Open();
    ASSERT_TRUE(form);
    ASSERT_TRUE(ClaimShown(*form));  // task 12: neither again
    EXPECT_EQ(ScriptsAsked(), before + 2);
    EXPECT_EQ(Claims(), 3u);
}

TEST_F(TaskForms, TheDoubledClaimFollowsOnlyAWatchedTaskAdvert) {
    LogInAt(11);  // 1,000 coins
    SideTutorialsUsed();
    Progress(2);
    OrvelKit::GameInstance::Setting()->SetFloat(Sdk::DesktopNativeHost::AdDelaySetting, 0.0f);
    TaskForm* form = Open();
    ASSERT_TRUE(form);
    // Adverts of another purpose, or one not watched, claim nothing.
    form->AdEvent(true, OrvelKit::AdType::GiveCoin);
    form->AdEvent(false, OrvelKit::AdType::DoubleTaskReward);
    Frames(10);
    EXPECT_EQ(Claims(), 0u);
    const std::int64_t coins = Coins();
    ASSERT_TRUE(Click(form->Owner(), "m_BtnDoubleClaim"));
    ASSERT_TRUE(Until([&] { return form->Status().Task && form->Status().Task->Id() == 12; }));
    EXPECT_EQ(Coins() - coins, 2000);
    EXPECT_EQ(Claims(), 1u);
}

TEST_F(TaskForms, AClaimNotTakenCreditsNothingAndAReplyAfterClosingStillCounts) {
    LogInAt(10);
    Progress(3);
    Framework::SettingComponent& setting = *OrvelKit::GameInstance::Setting();
    SE::AddCount(setting, OrvelGame::CounterType::OpenEquipmentBox, 3);
    TaskForm* form = Open();
    ASSERT_TRUE(form);
    const std::int64_t jade = Jade();
    refuse = true;
    refusedProgress = 3;
    ASSERT_TRUE(Click(form->Owner(), "m_BtnClaim"));
    ASSERT_TRUE(Until([&] { return Claims() == 1u && Engine::Log::Contains("was not taken"); }));
    Frames(3);
    EXPECT_EQ(Jade(), jade);
    EXPECT_EQ(SE::GetCount(setting, OrvelGame::CounterType::OpenEquipmentBox), 3);
    EXPECT_FALSE(Flag(TaskForm::kEquipBoxGuide));
    EXPECT_TRUE(Shown(form->Owner(), "m_BtnClaim"));

    // The next claim's reply comes after the form was closed.
    refuse = false;
    Server().Withhold(M::MSG_U2GS_SubmitTask);
    ASSERT_TRUE(Click(form->Owner(), "m_BtnClaim"));
    ASSERT_TRUE(Until([&] { return Claims() == 2u; }));
    OrvelKit::UIExtension::CloseUIFormByType(UI(), UIFormType::U_Task);
    Frames(3);
    ASSERT_EQ(Form(UIFormType::U_Task), nullptr);
    GS2U_SubmitTask reply;
    reply.m_id = 11;
    Server().Send(reply);
    ASSERT_TRUE(Until([] { return Flag(TaskForm::kEquipBoxGuide); }));
    EXPECT_EQ(SE::GetCount(setting, OrvelGame::CounterType::OpenEquipmentBox), 0);
    EXPECT_EQ(Jade(), jade + 20);
    EXPECT_EQ(OrvelGame::Guide::Instance().StartedScript(), OrvelGame::Guide::Script::OpenEquipBox);
}

TEST_F(TaskForms, ClaimsOpenTheMainScreenFeaturesOfTheirTasks) {
    LogInAt(4);  // after task 4, taskOpen2 (5) is not matched; the claim of task 5 opens the battle
    auto* main = FormAs<OrvelUI::GameForm>(UIFormType::U_Game);
    ASSERT_TRUE(main);
    auto icon = [&](const char* button) { return W(main->Owner(), std::string(button) + "/Icon").GetComponent<Framework::Image>()->Sprite()->name; };
    main->RefreshImgBattle(false);
    main->RefreshImgRank(false);
    TaskForm* form = Open();
    ASSERT_TRUE(form);
    form->Claim(false, 6);  // task 5 claimed: taskOpen2
    EXPECT_EQ(icon("Btn_Battle"), OrvelUI::GameForm::SpriteName_Battle_Unlock);
    // Task 12 (taskOpen5) changes no icon.
    const std::array<std::string, 4> before = {icon("Btn_Role"), icon("Btn_Battle"), icon("ShopButton"), icon("m_BtnRank")};
    form->CheckButtonOpen(12);
    EXPECT_EQ((std::array<std::string, 4>{icon("Btn_Role"), icon("Btn_Battle"), icon("ShopButton"), icon("m_BtnRank")}), before);
    form->CheckButtonOpen(10);  // taskOpen4
    EXPECT_EQ(icon("m_BtnRank"), OrvelUI::GameForm::SpriteName_Rank_Unlock);
}

TEST_F(TaskForms, GoToLeadsToTheTaskAndCloses) {
    LogInAt(4);  // raise the exercise room
    TaskForm* form = Open();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->GotoButton() && form->GotoButton()->Owner().ActiveInHierarchy());
    ASSERT_TRUE(Click(form->Owner(), "m_BtnGoTo"));
    EXPECT_TRUE(Until([] { return Form(UIFormType::U_Task) == nullptr; }));
    EXPECT_TRUE(Engine::Log::Contains("[MainTask:5]"));
    EXPECT_TRUE(Until([] { return Form(UIFormType::U_Room) != nullptr; }));
}

}  // namespace
