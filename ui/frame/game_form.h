// The main screen (form 4), the HUD drawn over the venue map: the feature
// buttons with their locks, the bottom bar that keeps one tab screen open at
// a time, the main-task strip, the guide hand, the red dots, the seven-day
// buttons and the way back to login when the network or the channel account
// is lost. The marquee columns sit on its template (MarqueeColumns) and are
// driven from here. The event column holds the battle event, the lamp draw
// and the two timed reward events (these from fame Param "Event_Unlock" on).
//
// Visibility: while the stored tutorial step is 1 to 9 the HUD opens with
// the ad buttons, the task strip, the bottom bar and the feature buttons
// hidden; the tutorial shows them (ShowTaskButton, ShowOtherButtons).
//
// Bottom bar: a tab press asks for its screen and ignores further presses
// until the framework reports that screen opened (matched by form id, so a
// tip opening in between never takes the tab); the earlier tab's screen is
// closed then.
//
// What the HUD asks of the game goes through IGameFormServices (tests install
// their own); settings and data nodes are read from the shell's components.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/game_events.h"
#include "game/scene_services.h"
#include "game/task_manager.h"
#include "platform/framework/ui_form_events.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"
#include "ui/frame/marquee_columns.h"
#include "ui/frame/resource_bar_form.h"
#include "venue/map_timer_services.h"

namespace OrvelUI {

class IGameFormServices {
public:
    virtual ~IGameFormServices() = default;
    // Opens through the game controller (which also hides the guide hand for
    // unlock and fame go-to tasks); the serial id, or nothing when refused.
    virtual std::optional<int> OpenUIForm(int formId, Framework::AnyRef userData) = 0;
    // A floating tip with its parameters, no sound.
    virtual void ShowTip(std::string term, std::vector<Framework::TermParameter> params) = 0;
    virtual void ShowFunctionNotOpenTip() = 0;
    virtual void ShowNotSelectAreaTip() = 0;
    virtual void ShowTaskCompleteTip(int taskId) = 0;  // once per task id
    virtual void CityRank(std::int8_t type, std::int16_t seed) = 0;  // the seed as the server sent it
    virtual void BackToLoginForm(bool switched, const std::string& userId, const std::string& token,
                                 const std::string& channelId) = 0;
    virtual OrvelGame::TaskStatus CheckCurrentTask(Framework::Text* description) = 0;
    // No current main task, or taskId below its id.
    virtual bool IsPassConditionTask(int taskId) const = 0;
    virtual void ClearGotoMainTask() = 0;
    virtual bool HasCanClaimReward7DaysTask() const = 0;
    // The server clock, Unix seconds.
    virtual std::int64_t ServerNowSeconds() const = 0;
    // The building row of that type and position is unlocked.
    virtual bool IsBuildingUnlocked(int type, int position) const = 0;
    // The player record's claimed seven-day login rewards.
    virtual int SevenDayClaims() const = 0;
    // Red-dot conditions read from the tables and the player record.
    virtual bool ShopHasTip() const = 0;         // a free or still purchasable shop row
    virtual bool FightRewardHasTip() const = 0;  // an unclaimed season rank reward
    virtual bool GamePassHasTip() const = 0;     // owned, and a reached level unclaimed
    virtual bool HasUnreadMail() const = 0;
    virtual bool TreasureHasTip() const = 0;   // an idle treasure whose next level the ore covers
    virtual bool HandbookHasTip() const = 0;   // a new role or an unclaimed collection reward
};

IGameFormServices& GameFormServices();
// nullptr puts the default back. The caller keeps services alive while installed.
void SetGameFormServices(IGameFormServices* services);

// The seven-day login gift (form 53) redraws from the main screen's handler of
// the gift reply while it is open (the task screens provide it).
class ISevenDayRewardForm {
public:
    virtual ~ISevenDayRewardForm() = default;
    virtual void RefreshItems() = 0;
};

// The daily-task button: a red-dot button whose dot shows while a daily task
// can be claimed (the daily task screens decide the rest).
class DailyTaskButton final : public ItemTipButton, public OrvelKit::Subscriber {
public:
    DailyTaskButton() = default;
    DailyTaskButton(const DailyTaskButton& other) : ItemTipButton(other), OrvelKit::Subscriber(other) {}

protected:
    bool NeedShowTipObject() override;
};

class GameForm final : public BaseForm, public OrvelGame::IGameForm, public OrvelGame::IGoToScreens {
public:
    static constexpr std::string_view SpriteCollection = "UI/UIGame";
    static constexpr std::string_view SpriteName_RoleEquip_Unlock = "U_RoleEquip";
    static constexpr std::string_view SpriteName_RoleEquip_Lock = "U_RoleEquipLock";
    static constexpr std::string_view SpriteName_Battle_Unlock = "U_BattleIcon";
    static constexpr std::string_view SpriteName_Battle_Lock = "U_BattleLock";
    static constexpr std::string_view SpriteName_Shop_Unlock = "U_ShopIcon";
    static constexpr std::string_view SpriteName_Shop_Lock = "U_ShopIconLock";
    static constexpr std::string_view SpriteName_Rank_Unlock = "U_HandbookIcon";
    static constexpr std::string_view SpriteName_Rank_Lock = "U_HandbookLock";
    static constexpr std::string_view Tips_Unlock = "TaskLock";
    static constexpr float SelectedIconScale = 1.2f;
    static constexpr int BottomBarCount = 7;

    GameForm() = default;
    GameForm(const GameForm& other) : BaseForm(other), OrvelGame::IGameForm() {}

    // IGameForm
    void ShowUIGuideHand(Engine::SceneObject& parent) override;
    void HideUIGuideHand() override;
    void ChangeBottomBarBtnStatus(int buttonIndex, int formSerialId) override;
    Engine::Vector3 RoleImagePosition() const override;
    Engine::Vector3 RankImagePosition() const override;

    // Bottom bar: opens the tab's screen (nothing while a switch runs).
    void SwitchMainBtn(int index, int uiFormId, Framework::AnyRef userData = {});
    int OpenTabSerialId() const { return m_UIFormId; }
    bool IsSwitching() const { return m_isSwitching; }

    // Tutorial operations and exposed widgets.
    void ShowTaskButton(bool flag);
    void ShowOtherButtons();
    void SetActiveAdButtons(bool active);
    Framework::Button* BtnMonster() const { return GetMonsterButton(); }
    Framework::Button* GetMonsterButton() const { return m_MonsterButton ? m_MonsterButton->Button() : nullptr; }
    Framework::Button* BtnRole() const { return m_BtnRole.Get(); }
    Framework::Button* BtnDailyTask() const { return m_BtnDailyTask ? m_BtnDailyTask->Button() : nullptr; }
    Framework::Button* BtnBattle() const { return m_BtnBattle.Get(); }
    ItemAdButton* AdBtnDoubleIncome() const;
    const std::array<Engine::Ref<Engine::SceneObject>, BottomBarCount>& BottomBttnArrey() const { return m_BottomBttnArrey; }
    Framework::Button* GetHandbookButton() const { return m_BtnRank.Get(); }
    Framework::Button* GetCollectionButton() const { return m_BtnCollection.Get(); }
    Framework::Button* GetTreasureButton() const { return TreasureButton.Get(); }
    Framework::Button* GetBattleButton() const;
    Framework::Button* GetMainButton() const { return m_BtnMain.Get(); }
    Framework::Button* GetStatisticsButton() const { return m_BtnStatistics.Get(); }
    Framework::Button* GetTaskButton() const { return m_BtnTask.Get(); }
    ItemEventButton* DrawEventButton() const;
    RewardEventButton* RewardEventButton1() const { return m_Marquee ? m_Marquee->RewardEventButton1() : nullptr; }
    RewardEventButton* RewardEventButton2() const { return m_Marquee ? m_Marquee->RewardEventButton2() : nullptr; }
    Engine::SceneObject* GuideHandTemplate() const { return m_GuideHandTemplate.Get(); }
    MarqueeColumns* Marquee() const { return m_Marquee.Get(); }

    // The widgets the venue map's go-to routines point the guide hand at
    // (installed while the form is open).
    Engine::SceneObject* Widget(OrvelGame::GoToWidget widget) const override;
    int RewardEventButton1EventId() const override;
    bool DrawEventButtonShown() const override;
    bool MainTaskGuideHandShown() const { return m_MainTaskGuideHandShown; }
    Engine::SceneObject* MainTaskGuideHand() const { return m_MainTaskGuideHand.Get(); }
    void UpdateRankImage();
    void ShowBattleButton() {}
    void UpdateMonsterImage() {}
    void UpdateTreasureButtonImage() {}

    // Icons of the four feature locks (open or locked sprite).
    void RefreshImgRoleEquip(bool unlocked);
    void RefreshImgBattle(bool unlocked);  // the fight-reward dot too
    void RefreshImgShop(bool unlocked);
    void RefreshImgRank(bool unlocked);

    // Task strip and red dots.
    void UpdateTask();
    void CheckFirstRecharge(bool flag);
    void UpdateShopTip();
    void UpdateFightRewardTip();
    void UpdateGamePassTip();
    void Update7DaysTip();
    void UpdateMailTip();
    void Update7DaysTaskTip();
    void UpdateTreasureTip();
    void UpdateHandbookTip();

    // Button handlers (also what the clicks run).
    void OnBtnMainClick();
    void OnBtnRoleClick();
    void OnBtnBattleClick();
    void OnBtnShopClick();
    void OnBtnRankClick();
    void OnBtnTreasureClick();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    // Shows the "TaskLock" tip when the feature's task is not passed.
    bool CheckLock(int taskId);
    void OpenDirect(int formId);
    void OpenThroughController(int formId);
    void Bind(const Engine::Ref<Framework::Button>& button, void (GameForm::*handler)());
    void BindOpen(const Engine::Ref<Framework::Button>& button, int formId, bool throughController);
    void SetIcon(const Engine::Ref<Framework::Image>& image, bool unlocked, std::string_view open, std::string_view locked);
    void ShowTab(bool visible);
    void CheckSevenDaysTaskButton();
    void BackToLogin(bool switched, const std::string& userId = {}, const std::string& token = {},
                     const std::string& channelId = {});
    bool Done() const;  // the forced tutorial has passed its task step

    void OnOpenUIFormSuccess(const Framework::AnyRef&, const Framework::OpenUIFormSuccessEventArgs& e);
    void OnSelectRankCity(const Framework::AnyRef&, const OrvelGame::Event::SelectRankCityEventArgs& e);
    void OnCityRank(const Framework::AnyRef&, const OrvelGame::Event::CityRankEventArgs& e);
    void OnChapterInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::ChapterInfoUpdateEventArgs& e);
    void OnGuideStepCompleted(const Framework::AnyRef&, const OrvelGame::GuideStepCompleteEventArgs& e);
    void OnDailyTaskInfo(const Framework::AnyRef&, const OrvelGame::Event::DailyTaskInfoEventArgs& e);
    void OnTaskInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::TaskInfoUpdateEventArgs& e);
    void OnUpdateMainTask(const Framework::AnyRef&, const OrvelGame::Event::UpdateMainTaskEventArgs& e);
    void OnDrawInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::DrawInfoUpdateEventArgs& e);
    void OnSevenDayRewardUpdate(const Framework::AnyRef&, const OrvelGame::Event::SevenDayRewardUpdateEventArgs& e);
    void OnFirstRecharge(const Framework::AnyRef&, const OrvelGame::FirstRechargeEventArgs& e);
    void OnSeasonChapterRankReward(const Framework::AnyRef&, const OrvelGame::Event::SeasonChapterRankRewardEventArgs& e);
    void OnGamePassReward(const Framework::AnyRef&, const OrvelGame::GamePassRewardEventArgs& e);
    void OnAddExp(const Framework::AnyRef&, const OrvelGame::Event::Player::AddExpEventArgs& e);
    void OnSevenDayRewardClaim(const Framework::AnyRef&, const OrvelGame::SevenDayRewardClaimEventArgs& e);
    void OnMailRefresh(const Framework::AnyRef&, const OrvelGame::MailRefreshEventArgs& e);
    void OnLevelPurchased(const Framework::AnyRef&, const OrvelGame::LevelPurchasedEventArgs&) {}
    void OnShopBuy(const Framework::AnyRef&, const OrvelGame::Event::ShopBuyEventArgs& e);
    void OnInvite(const Framework::AnyRef&, const OrvelGame::Event::InviteEventArgs&) {}
    void OnNetStateChanged(const Framework::AnyRef&, const OrvelKit::NetStateChangedEventArgs& e);
    void OnChannelLoggedOut(const Framework::AnyRef&, const OrvelGame::ChannelLoggedOutEventArgs& e);
    void OnChannelSwitchedAccount(const Framework::AnyRef&, const OrvelGame::ChannelSwitchedAccountEventArgs& e);
    // The treasure and handbook dots' inputs: local and server balances, a
    // treasure upgrade, collection rewards claimed.
    void OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs&) { UpdateCollectionTips(); }
    void OnItemsUpdate(const Framework::AnyRef&, const OrvelGame::Event::ItemsUpdateEventArgs&) { UpdateCollectionTips(); }
    void OnTreasureUpgradeFormClose(const Framework::AnyRef&, const OrvelGame::TreasureUpgradeFormCloseArgs&) {
        UpdateCollectionTips();
    }
    void OnCollectionInfoFormClosed(const Framework::AnyRef&, const OrvelGame::CollectionInfoFormClosedArgs&) {
        UpdateCollectionTips();
    }
    void UpdateCollectionTips() {
        UpdateTreasureTip();
        UpdateHandbookTip();
    }

    Engine::Ref<Framework::Button> m_BtnMain, m_BtnRole, m_BtnBattle, ShopButton, m_BtnRank, TreasureButton;
    Engine::Ref<ItemTipButton> m_MonsterButton;
    Engine::Ref<Engine::SceneObject> BottomBarObj;
    std::array<Engine::Ref<Engine::SceneObject>, BottomBarCount> m_BottomBttnArrey;
    Engine::Ref<Framework::Button> m_BtnTask;
    Engine::Ref<Framework::Text> m_TxtTaskDes, m_TxtTaskProgress;
    Engine::Ref<TweenAnimation> m_AnimTaskMark;
    Engine::Ref<ItemTipButton> m_BtnDailyTask;
    Engine::Ref<Framework::Button> m_Btn7DaysTask, m_Btn7Day, m_BtnGamePass, m_BtnNovice, m_BtnPlayerLvPack, m_BtnMail,
        m_BtnRecruit, m_ItemAdFreeBtn, m_BtnGM, m_BtnSettings, m_BtnStatistics;
    Engine::Ref<Framework::Button> m_BtnCollection;  // the role album
    Engine::Ref<Engine::SceneObject> HandbookTip, TreasureTip, ShopTip;
    Engine::Ref<Framework::Image> m_ImgRole, m_ImgBattle, m_ImgShop, m_ImgRank;
    Engine::Ref<Engine::SceneObject> m_ImgTipForFightReward, m_ImgTipForGamePass, m_ImgTipFor7Days,
        m_ImgTipFor7DaysTask, m_ImgTipForMail;
    Engine::Ref<Engine::SceneObject> m_GuideHandTemplate;
    Engine::Ref<Engine::SceneObject> m_MainTaskGuideHand;
    Engine::Ref<MarqueeColumns> m_Marquee;
    std::vector<Framework::Connection> m_Clicks;

    int m_UIFormId = -1;  // serial id of the open tab screen
    bool m_isSwitching = false;
    int m_willOpenFormID = -1;
    bool m_NeedShowTaskFiniedTip = false;
    bool m_MainTaskGuideHandShown = false;
};

}  // namespace OrvelUI
