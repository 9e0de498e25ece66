/*
 * Runs the main screen: its bottom tabs, side buttons, task strip, guide hand and red dots. OnInit
 * finds the widgets by name and wires the clicks; OnOpen subscribes to the game's events and then
 * sets visibility, icons and dots from the tutorial step and the feature locks. Most tab switches
 * take two steps: a click or event raises m_isSwitching and requests a form, and
 * OnOpenUIFormSuccess later selects the tab and closes the previous tab's form. Afterwards the
 * event handlers refresh single parts, while OnUpdate drives the marquee and rechecks the
 * seven-day campaign.
 */
#include "ui/frame/game_form.h"


#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/data_node_paths.h"
#include "game/seven_day_check_task.h"
#include "kit/developer_setting.h"
#include "kit/game_instance.h"
#include "kit/task_component.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "game/player.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "ui/frame/frame_services.h"

namespace OrvelUI {

namespace {

using OrvelKit::UIFormType;
using P = OrvelGame::ParamUtility;
using SE = OrvelGame::SettingExtension;
namespace Path = OrvelGame::DataNodePath;

constexpr int kSoundUIOpen = 1;
// Building type and position, passed as a pair to IsBuildingUnlocked.
constexpr int kTreasureBuildType = 4, kTreasureBuildPosition = 2;
constexpr int kCollectionBuildType = 4, kCollectionBuildPosition = 3;
// Tasks of these two types are shown as done or not done, 0/1 or 1/1, instead of with their
// counters.
constexpr int kTaskTypeUnlockRoom = 4, kTaskTypePassBattle = 18;
constexpr int kAllFirstRechargeDays = 7;  // bit mask of the three days
constexpr int kSevenDays = 7;
// The last forced tutorial step. Done becomes true only past it, and completing it makes
// OnGuideStepCompleted reveal the remaining buttons.
constexpr int kTaskGuideStep = 9;
constexpr int kDailyTaskConditionGuide = 10;

// The value of a data node, or nothing when absent.
template <typename Var>
std::optional<std::int64_t> NodeValue(std::string_view path) {
    // A missing data node component and a missing node give the same empty result, so callers
    // choose their own fallback.
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    if (!nodes) return std::nullopt;
    Var* v = nodes->GetData<Var>(path);
    if (!v) return std::nullopt;
    return static_cast<std::int64_t>(v->Value());
}

// Without a setting component the step is 0, which Done treats as a finished tutorial.
int GuideStep() {
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    return setting ? SE::GetGuideStepId(*setting) : 0;
}

// An absent node reads as 0, meaning no day is marked, so the first-recharge button stays eligible
// to show.
int FirstRechargeMask() { return static_cast<int>(NodeValue<Path::FirstRechargeReward::Var>(Path::FirstRechargeReward::Pattern_).value_or(0)); }

// Unix seconds shifted onto the device's local clock (its current UTC offset).
std::int64_t LocalSeconds(std::int64_t unixSeconds) {
    return unixSeconds + Engine::WallClock::Current().UtcOffsetSeconds();
}

// Whole days since 1970-01-01 of local seconds (floor).
std::int64_t DayOf(std::int64_t localSeconds) {
    constexpr std::int64_t kDay = 86400;
    // Integer division truncates toward zero, so negative values are shifted first to round down:
    // -1 gives (-1 - 86400 + 1) / 86400 = -1, the day before the epoch, where plain division would
    // give 0.
    return localSeconds >= 0 ? localSeconds / kDay : (localSeconds - kDay + 1) / kDay;
}

// Looks below the button's own object, so equal names such as "Icon" or "Tip" under different
// buttons do not collide.
Engine::SceneObject* Child(Framework::Button* button, std::string_view name) {
    return button ? button->Owner().Find(name) : nullptr;
}

void SetActive(Engine::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}
template <typename T>
void SetActive(const Engine::Ref<T>& ref, bool active) {
    // A reference to a scene object is switched directly; a reference to a behaviour switches the
    // object that owns it. Empty references are ignored, so a widget missing from the template
    // needs no check at the call.
    if (T* t = ref.Get()) {
        if constexpr (std::is_same_v<T, Engine::SceneObject>)
            t->SetActive(active);
        else
            t->Owner().SetActive(active);
    }
}

}  // namespace

// ---- DailyTaskButton ----

bool DailyTaskButton::NeedShowTipObject() { return OrvelGame::Player::Instance().HasCanClaimRewardDailyTask(); }

// ---- GameForm ----

void GameForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    Engine::SceneObject& root = Owner();
    // These helpers capture the root by reference and are only used within OnInit. The names they
    // take are the node names in the template, which do not always match the field names, as with
    // Btn_Role for m_BtnRole.
    auto button = [&root](std::string_view name) {
        return Engine::Ref<Framework::Button>(FindWidget<Framework::Button>(root, name));
    };
    auto object = [&root](std::string_view name) {
        return Engine::Ref<Engine::SceneObject>(FindWidget<Engine::SceneObject>(root, name));
    };
    m_BtnMain = button("m_BtnMain");
    m_BtnRole = button("Btn_Role");
    m_BtnBattle = button("Btn_Battle");
    ShopButton = button("ShopButton");
    m_MonsterButton = Engine::Ref<ItemTipButton>(FindWidget<ItemTipButton>(root, "m_MonsterButton"));
    m_BtnRank = button("m_BtnRank");
    TreasureButton = button("TreasureButton");
    BottomBarObj = object("BottomBarObj");
    m_BtnTask = button("m_BtnTask");
    m_TxtTaskDes = Engine::Ref<Framework::Text>(FindWidget<Framework::Text>(root, "m_TxtTaskDes"));
    m_TxtTaskProgress = Engine::Ref<Framework::Text>(FindWidget<Framework::Text>(root, "m_TxtTaskProgress"));
    m_AnimTaskMark = Engine::Ref<TweenAnimation>(FindWidget<TweenAnimation>(root, "m_AnimTaskMark"));
    m_BtnDailyTask = Engine::Ref<ItemTipButton>(FindWidget<ItemTipButton>(root, "m_BtnDailyTask"));
    m_Btn7DaysTask = button("m_Btn7DaysTask");
    m_Btn7Day = button("m_Btn7Day");
    m_BtnGamePass = button("m_BtnGamePass");
    m_BtnNovice = button("m_BtnNovice");
    m_BtnPlayerLvPack = button("m_BtnPlayerLvPack");
    m_BtnMail = button("m_BtnMail");
    m_BtnRecruit = button("m_BtnRecruit");
    m_ItemAdFreeBtn = button("m_ItemAdFreeBtn");
    m_BtnGM = button("m_BtnGM");
    m_BtnSettings = button("m_BtnSettings");
    m_BtnStatistics = button("m_BtnStatistics");
    m_BtnCollection = button("m_BtnCollection");
    HandbookTip = object("HandbookTip");
    TreasureTip = object("TreasureTip");
    ShopTip = object("ShopTip");
    m_GuideHandTemplate = object("m_GuideHandTemplate");
    // The icons and dots are children of buttons, so these lookups have to come after the button
    // references above are filled. A missing button or child leaves an empty reference.
    auto icon = [](const Engine::Ref<Framework::Button>& b) {
        Engine::SceneObject* o = Child(b.Get(), "Icon");
        return Engine::Ref<Framework::Image>(o ? o->GetComponent<Framework::Image>() : nullptr);
    };
    m_ImgRole = icon(m_BtnRole);
    m_ImgBattle = icon(m_BtnBattle);
    m_ImgShop = icon(ShopButton);
    m_ImgRank = icon(m_BtnRank);
    auto tip = [](const Engine::Ref<Framework::Button>& b) { return Engine::Ref<Engine::SceneObject>(Child(b.Get(), "Tip")); };
    m_ImgTipForFightReward = tip(m_BtnBattle);
    m_ImgTipForGamePass = tip(m_BtnGamePass);
    m_ImgTipFor7Days = tip(m_Btn7Day);
    m_ImgTipFor7DaysTask = tip(m_Btn7DaysTask);
    m_ImgTipForMail = tip(m_BtnMail);

    m_Marquee = Engine::Ref<MarqueeColumns>(root.GetComponentInChildren<MarqueeColumns>(true));
    // The form calls the marquee's OnInit, OnOpen, OnUpdate and OnClose itself, each from its own
    // method of the same name.
    if (MarqueeColumns* marquee = m_Marquee.Get())
        marquee->OnInit();
    else
        Engine::Log::Error("The main screen's template has no MarqueeColumns; the offers and events do not show.");
    // Hidden until OnOpen knows whether the tutorial is done.
    SetActiveAdButtons(false);

    // Listeners are added here and not in OnOpen, where each reopening would add them once more.
    Bind(m_BtnMain, &GameForm::OnBtnMainClick);
    Bind(m_BtnRole, &GameForm::OnBtnRoleClick);
    Bind(m_BtnBattle, &GameForm::OnBtnBattleClick);
    Bind(ShopButton, &GameForm::OnBtnShopClick);
    Bind(m_BtnRank, &GameForm::OnBtnRankClick);
    Bind(TreasureButton, &GameForm::OnBtnTreasureClick);
    // This tab opens no form: a click only shows the "not open" tip and leaves the selection where
    // it is.
    if (ItemTipButton* monster = m_MonsterButton.Get())
        monster->SetOnClickListener([] { GameFormServices().ShowFunctionNotOpenTip(); });
    // The last argument picks the route: true goes through the form services' OpenUIForm, false
    // calls the UI component directly.
    BindOpen(m_BtnTask, UIFormType::U_Task, true);
    if (ItemTipButton* daily = m_BtnDailyTask.Get())
        daily->SetOnClickListener([this] { OpenThroughController(UIFormType::U_DailyTask); });
    BindOpen(m_Btn7DaysTask, UIFormType::U_7DaysTask, true);
    if (Framework::Button* b = m_Btn7Day.Get())
        b->OnClick().AddListener([this] {
            // The click is dropped while the task component has a SevenDayCheckTask, which
            // OnGuideStepCompleted starts at the end of the forced tutorial.
            OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task();
            if (tasks && tasks->HasTask<OrvelGame::SevenDayCheckTask>()) return;
            OpenDirect(UIFormType::U_7Days);
        });
    BindOpen(m_BtnGamePass, UIFormType::U_GamePass, false);
    BindOpen(m_BtnNovice, UIFormType::U_FirstRecharge, false);
    BindOpen(m_BtnMail, UIFormType::U_Mail, false);
    BindOpen(m_BtnRecruit, UIFormType::U_Invite, false);
    BindOpen(m_ItemAdFreeBtn, UIFormType::U_AdFree, false);
    // The developer panel exists only with the developer setting on.
    if (OrvelKit::DeveloperSetting::Enabled())
        BindOpen(m_BtnGM, UIFormType::U_GM, false);
    else
        SetActive(m_BtnGM, false);
    if (Framework::Button* b = m_BtnStatistics.Get())
        b->OnClick().AddListener([this] {
            // No form opens from here while BuildingConstructing reports true.
            if (OrvelKit::Utilities::BuildingConstructing()) return;
            OpenThroughController(UIFormType::U_Build);
        });
    BindOpen(m_BtnSettings, UIFormType::U_Settings, true);
    BindOpen(m_BtnCollection, UIFormType::U_Collection, true);
    // Nothing later in this class shows this button again.
    SetActive(m_BtnPlayerLvPack, false);
}

void GameForm::Bind(const Engine::Ref<Framework::Button>& button, void (GameForm::*handler)()) {
    // The handler pointer is captured by value together with this, so the listener relies on the
    // form outliving the button's clicks.
    if (Framework::Button* b = button.Get()) b->OnClick().AddListener([this, handler] { (this->*handler)(); });
}

void GameForm::BindOpen(const Engine::Ref<Framework::Button>& button, int formId, bool throughController) {
    if (Framework::Button* b = button.Get())
        b->OnClick().AddListener([this, formId, throughController] {
            if (throughController)
                OpenThroughController(formId);
            else
                OpenDirect(formId);
        });
}

void GameForm::OpenDirect(int formId) {
    // The returned serial is discarded, so forms opened this way never become the current tab's
    // form and ChangeBottomBarBtnStatus does not close them.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) OrvelKit::UIExtension::OpenUIForm(*ui, formId);
}

void GameForm::OpenThroughController(int formId) { GameFormServices().OpenUIForm(formId, {}); }

bool GameForm::Done() const {
    // Step 0 counts as finished, and so does anything past 9: step 9 gives false, step 10 gives
    // true.
    const int step = GuideStep();
    return step == 0 || step > kTaskGuideStep;
}

void GameForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    // Makes this form the one reached through IGoToScreens until OnClose withdraws it.
    OrvelGame::IGoToScreens::Install(this);
    Subscribe<&GameForm::OnOpenUIFormSuccess>(this);
    Subscribe<&GameForm::OnSelectRankCity>(this);
    Subscribe<&GameForm::OnCityRank>(this);
    Subscribe<&GameForm::OnChapterInfoUpdate>(this);
    Subscribe<&GameForm::OnGuideStepCompleted>(this);
    Subscribe<&GameForm::OnDailyTaskInfo>(this);
    Subscribe<&GameForm::OnTaskInfoUpdate>(this);
    Subscribe<&GameForm::OnUpdateMainTask>(this);
    Subscribe<&GameForm::OnDrawInfoUpdate>(this);
    Subscribe<&GameForm::OnSevenDayRewardUpdate>(this);
    Subscribe<&GameForm::OnFirstRecharge>(this);
    Subscribe<&GameForm::OnSeasonChapterRankReward>(this);
    Subscribe<&GameForm::OnGamePassReward>(this);
    Subscribe<&GameForm::OnAddExp>(this);
    Subscribe<&GameForm::OnSevenDayRewardClaim>(this);
    Subscribe<&GameForm::OnMailRefresh>(this);
    Subscribe<&GameForm::OnLevelPurchased>(this);
    Subscribe<&GameForm::OnShopBuy>(this);
    Subscribe<&GameForm::OnInvite>(this);
    Subscribe<&GameForm::OnNetStateChanged>(this);
    Subscribe<&GameForm::OnChannelLoggedOut>(this);
    Subscribe<&GameForm::OnChannelSwitchedAccount>(this);
    // The treasure and handbook dots follow their inputs.
    Subscribe<&GameForm::OnResourceChanged>(this);
    Subscribe<&GameForm::OnItemsUpdate>(this);
    Subscribe<&GameForm::OnTreasureUpgradeFormClose>(this);
    Subscribe<&GameForm::OnCollectionInfoFormClosed>(this);

    // Read once, so that all the buttons below follow the same tutorial state.
    const bool done = Done();
    // 1. The ad column (the marquee's own OnOpen shows the lamp-draw button).
    SetActiveAdButtons(done);
    // Copies the draw count from the data node into the setting before the marquee opens. An
    // absent node leaves the stored count alone.
    if (std::optional<std::int64_t> draws = NodeValue<Path::DrawCount::Var>(Path::DrawCount::Pattern_))
        if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
            SE::SetTodayDrawTimes(*setting, static_cast<int>(*draws));
    if (MarqueeColumns* marquee = m_Marquee.Get()) marquee->OnOpen();
    // 2. The buttons the tutorial holds back.
    for (const auto* b : {&m_BtnTask, &m_BtnSettings, &m_BtnStatistics, &m_BtnRank, &ShopButton, &m_BtnRole,
                          &m_BtnBattle, &m_BtnMail, &m_BtnRecruit, &m_BtnMain, &m_BtnCollection})
        SetActive(*b, done);
    // Switched apart from the list above because it is an ItemTipButton reference and not a Button
    // reference.
    SetActive(m_MonsterButton, done);
    SetActive(BottomBarObj, done);
    // 3. The bottom bar, main tab first.
    const std::array<Engine::SceneObject*, BottomBarCount> bar = {
        m_BtnMain ? &m_BtnMain->Owner() : nullptr,       m_BtnRole ? &m_BtnRole->Owner() : nullptr,
        m_BtnBattle ? &m_BtnBattle->Owner() : nullptr,   ShopButton ? &ShopButton->Owner() : nullptr,
        m_MonsterButton ? &m_MonsterButton->Owner() : nullptr, m_BtnRank ? &m_BtnRank->Owner() : nullptr,
        TreasureButton ? &TreasureButton->Owner() : nullptr};
    // The order of this array defines the tab indices used everywhere else: 0 main, 1 role, 2
    // battle, 3 shop, 4 monster, 5 rank, 6 treasure. It must be filled before the next call, which
    // walks it.
    for (int i = 0; i < BottomBarCount; ++i) m_BottomBttnArrey[i] = Engine::Ref<Engine::SceneObject>(bar[i]);
    // Serial -1 stands for "no form", the value OnClose leaves in m_UIFormId, so on a reopened
    // screen this only resets the highlight and closes nothing.
    ChangeBottomBarBtnStatus(0, -1);
    // 4. The seven-day login reward.
    SetActive(m_Btn7Day, done && GameFormServices().SevenDayClaims() < kSevenDays);
    // 5. Feature locks.
    IGameFormServices& services = GameFormServices();
    const bool u1 = services.IsPassConditionTask(P::taskOpen1);
    const bool u2 = services.IsPassConditionTask(P::taskOpen2);
    const bool u3 = services.IsPassConditionTask(P::taskOpen3);
    const bool u4 = services.IsPassConditionTask(P::taskOpen4);
    // Shown until all three day bits are set: a mask of 3 (days one and two) still shows the
    // button, 7 hides it.
    SetActive(m_BtnNovice, done && FirstRechargeMask() != kAllFirstRechargeDays);
    // Follows the first feature lock alone, not the tutorial state.
    SetActive(m_BtnDailyTask, u1);
    SetActive(m_BtnGamePass, false);
    // 6. Icons, dots, the strip.
    RefreshImgRoleEquip(u1);
    // Refreshes the fight reward dot as well, which is why that dot has no call of its own in the
    // list below.
    RefreshImgBattle(u2);
    RefreshImgShop(u3);
    RefreshImgRank(u4);
    UpdateShopTip();
    UpdateGamePassTip();
    Update7DaysTip();
    UpdateMailTip();
    UpdateTreasureTip();
    UpdateHandbookTip();
    // Has to follow the visibility pass above: it hides the task strip again when there is no
    // current task.
    UpdateTask();
    CheckSevenDaysTaskButton();
}

void GameForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Withdraws only its own registration, so an object installed in the meantime stays in place.
    if (OrvelGame::IGoToScreens::Installed() == this) OrvelGame::IGoToScreens::Install(nullptr);
    if (MarqueeColumns* marquee = m_Marquee.Get()) marquee->OnClose();
    BaseForm::OnClose(isShutdown, userData);
    // Drops a switch that was still waiting for its form. Left raised, the flag would make the tab
    // buttons ignore clicks after the next opening.
    m_isSwitching = false;
    m_willOpenFormID = -1;
    m_UIFormId = -1;
}

void GameForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    BaseForm::OnUpdate(elapseSeconds, realElapseSeconds);
    if (MarqueeColumns* marquee = m_Marquee.Get()) marquee->OnUpdate(elapseSeconds);
    // Checked on every update because the campaign can run out while the screen stays open,
    // without any event.
    CheckSevenDaysTaskButton();
}

void GameForm::SetActiveAdButtons(bool active) {
    if (MarqueeColumns* marquee = m_Marquee.Get()) marquee->SetActiveAdButtons(active);
}

ItemAdButton* GameForm::AdBtnDoubleIncome() const {
    return m_Marquee ? m_Marquee->AdButton(OrvelKit::AdType::DoubleIncome) : nullptr;
}

// Searched by name on each call and not cached, so callers should expect null and avoid calling it
// in tight loops.
ItemEventButton* GameForm::DrawEventButton() const { return FindWidget<ItemEventButton>(Owner(), "m_DrawEventButton"); }

// Translates a go-to target into the object the guide can point at. Null means the target cannot
// be reached now, for instance because its form or button is missing.
Engine::SceneObject* GameForm::Widget(OrvelGame::GoToWidget widget) const {
    using W = OrvelGame::GoToWidget;
    // Generic, so one helper serves the different button and image types; a null behaviour gives a
    // null object.
    const auto object = [](const auto* behaviour) -> Engine::SceneObject* { return behaviour ? &behaviour->Owner() : nullptr; };
    switch (widget) {
        case W::FameIcon: {
            Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
            // The fame icon belongs to the resource bar, a separate form, so it is looked up
            // through the UI component each time and may be absent.
            const auto* bar = ui ? OrvelKit::UIExtension::GetUIFormByType<ResourceBarForm>(*ui, OrvelKit::UIFormType::U_ResourceBar) : nullptr;
            const ItemResource* fame = bar ? bar->ItemFame() : nullptr;
            return fame ? object(fame->ImgIcon()) : nullptr;
        }
        case W::RoleButton: return object(BtnRole());
        case W::BattleButton: return object(GetBattleButton());
        case W::MonsterButton: return object(BtnMonster());
        case W::DailyTaskButton: return object(BtnDailyTask());
        case W::RewardEventButton1: {
            const RewardEventButton* button = RewardEventButton1();
            return button ? object(button->Button()) : nullptr;
        }
        case W::DrawEventButton: {
            const ItemEventButton* button = DrawEventButton();
            return button ? object(button->Button()) : nullptr;
        }
        case W::DoubleIncomeAdButton: return object(AdBtnDoubleIncome());
    }
    // Reached for a value that has no case above.
    return nullptr;
}

int GameForm::RewardEventButton1EventId() const {
    const RewardEventButton* button = RewardEventButton1();
    // Returns 0 both when the button is missing and when it is not shown.
    return button && button->Shown() ? button->Id() : 0;
}

bool GameForm::DrawEventButtonShown() const {
    const ItemEventButton* button = DrawEventButton();
    return button && button->Shown();
}

Framework::Button* GameForm::GetBattleButton() const {
    // This is the button inside the battle event widget, not the bottom bar's m_BtnBattle.
    ItemEventButton* battle = FindWidget<ItemEventButton>(Owner(), "m_BattleEventButton");
    return battle ? battle->Button() : nullptr;
}

// ---- navigation ----

bool GameForm::CheckLock(int taskId) {
    // More than a query: when the condition is not met it also shows the unlock tip, with the task
    // id as the tip's "Int" parameter.
    if (GameFormServices().IsPassConditionTask(taskId)) return true;
    GameFormServices().ShowTip(std::string(Tips_Unlock), {{"Int", std::to_string(taskId)}});
    return false;
}

void GameForm::OnBtnMainClick() {
    // The main tab has no form of its own; passing -1 closes whatever form the previous tab had
    // opened.
    ChangeBottomBarBtnStatus(0, -1);
    FrameServices().PlaySound(kSoundUIOpen);
}

void GameForm::OnBtnRoleClick() {
    // The lock is tested first, so a locked tab shows its tip even while another switch is
    // pending.
    if (!CheckLock(P::taskOpen1) || m_isSwitching) return;
    // Raised before the request because OnOpenUIFormSuccess ignores events while the flag is down.
    // SwitchMainBtn lowers it again if the request is refused.
    m_isSwitching = true;
    SwitchMainBtn(1, UIFormType::U_Equip);
}

void GameForm::OnBtnBattleClick() {
    if (!CheckLock(P::taskOpen2) || m_isSwitching) return;
    m_isSwitching = true;
    SwitchMainBtn(2, UIFormType::U_Fight);
}

void GameForm::OnBtnShopClick() {
    if (!CheckLock(P::taskOpen3) || m_isSwitching) return;
    m_isSwitching = true;
    SwitchMainBtn(3, UIFormType::U_Shop);
}

void GameForm::OnBtnRankClick() {
    if (!CheckLock(P::taskOpen4) || m_isSwitching) return;
    // With a stored seed the ranking is requested and its form opened at once. Without one only
    // the request goes out, with -1, and OnCityRank opens the form when the answer arrives.
    const std::optional<std::int64_t> seed = NodeValue<Path::RankSeed::Var>(Path::RankSeed::Path(1).value_or(""));
    if (seed) {
        GameFormServices().CityRank(1, static_cast<std::int16_t>(*seed));
        // While this switch is pending, a CityRank event does not start a second one, because
        // OnCityRank returns on the raised flag.
        m_isSwitching = true;
        SwitchMainBtn(5, UIFormType::U_Rank);
    } else {
        GameFormServices().CityRank(1, -1);
    }
}

void GameForm::OnBtnTreasureClick() {
    // This tab is gated by a building, type 4 at position 2, and not by a task as the other tabs
    // are.
    if (!GameFormServices().IsBuildingUnlocked(kTreasureBuildType, kTreasureBuildPosition)) {
        GameFormServices().ShowTip("Tips_TreasureUnlock", {});
        return;
    }
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (!ui) return;
    // Opening directly yields the serial at once, so the tab is selected here without
    // m_isSwitching or the success event. If no serial comes back, the current tab stays.
    if (std::optional<int> serial = OrvelKit::UIExtension::OpenUIForm(*ui, UIFormType::U_Treasure))
        ChangeBottomBarBtnStatus(6, *serial);
}

void GameForm::SwitchMainBtn(int /*index*/, int uiFormId, Framework::AnyRef userData) {
    // The index argument is unused: OnOpenUIFormSuccess derives the tab from m_willOpenFormID.
    // That id is recorded only once the request has been accepted.
    if (GameFormServices().OpenUIForm(uiFormId, std::move(userData)))
        m_willOpenFormID = uiFormId;
    else
        m_isSwitching = false;
}

void GameForm::OnOpenUIFormSuccess(const Framework::AnyRef&, const Framework::OpenUIFormSuccessEventArgs& e) {
    if (!m_isSwitching) return;
    // Only the requested screen takes the tab: a tip or a blocking form that
    // opens in between leaves the switch waiting.
    const OrvelKit::DRUIForm* row = OrvelKit::UIExtension::GetUIFormRow(m_willOpenFormID);
    // The event carries an asset name and not a form id, so the requested form's table row is
    // turned into its path for the comparison.
    if (!row || OrvelKit::UIExtension::UIFormAssetPath(*row) != e.UIFormAssetName) return;
    int index = -1;
    switch (m_willOpenFormID) {
    case UIFormType::U_Shop: index = 3; break;
    case UIFormType::U_Equip: index = 1; break;
    case UIFormType::U_Fight: index = 2; break;
    // The city selection and the ranking share the rank tab, so going from one to the other keeps
    // tab 5 highlighted. A new tab form needs a case here, or its switch never completes.
    case UIFormType::U_Select:
    case UIFormType::U_Rank: index = 5; break;
    default: return;
    }
    // Lowered only after the requested form has matched, which lets the tabs accept clicks again.
    m_isSwitching = false;
    ChangeBottomBarBtnStatus(index, e.SerialId);
}

void GameForm::ChangeBottomBarBtnStatus(int buttonIndex, int formSerialId) {
    // Exactly the tab at buttonIndex gets its "Select" mark and the larger icon; all others are
    // reset, so no previous index has to be remembered. Missing tabs or children are skipped.
    for (int i = 0; i < BottomBarCount; ++i) {
        Engine::SceneObject* item = m_BottomBttnArrey[i].Get();
        if (!item) continue;
        SetActive(item->Find("Select"), i == buttonIndex);
        if (Engine::SceneObject* icon = item->Find("Icon")) {
            const float s = i == buttonIndex ? SelectedIconScale : 1.0f;
            icon->GetTransform().SetLocalScale({s, s, s});
        }
    }
    // Covers an unchanged form and also -1 against -1. Without this return the form that should
    // stay open would be closed below.
    if (formSerialId == m_UIFormId) return;
    // Closes the previous tab's form. With 12 stored and 15 passed in, 12 is closed and 15 kept; a
    // later -1 closes 15. HasUIForm is asked first because the form may already have been closed
    // elsewhere.
    if (m_UIFormId != -1)
        if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
            if (ui->HasUIForm(m_UIFormId)) ui->CloseUIForm(m_UIFormId);
    m_UIFormId = formSerialId;
}

void GameForm::OnSelectRankCity(const Framework::AnyRef&, const OrvelGame::Event::SelectRankCityEventArgs&) {
    if (m_isSwitching) return;
    m_isSwitching = true;
    // Opens the city selection under the rank tab; the lock is not checked on this path.
    SwitchMainBtn(5, UIFormType::U_Select);
}

void GameForm::OnCityRank(const Framework::AnyRef&, const OrvelGame::Event::CityRankEventArgs&) {
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) {
        // The selection and its confirm dialog are closed before the flag is tested, so they go
        // away even when a switch is already pending.
        for (int id : {static_cast<int>(UIFormType::U_Select), static_cast<int>(UIFormType::U_TipConfirm)})
            if (OrvelKit::UIExtension::HasUIForm(*ui, id)) OrvelKit::UIExtension::CloseUIFormByType(*ui, id);
    }
    if (m_isSwitching) return;
    m_isSwitching = true;
    SwitchMainBtn(5, UIFormType::U_Rank);
}

void GameForm::OnChapterInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::ChapterInfoUpdateEventArgs&) {
    if (m_isSwitching) return;
    // Chapter information brings up the fight form as a click on the battle tab would, but without
    // the lock check.
    m_isSwitching = true;
    SwitchMainBtn(2, UIFormType::U_Fight);
}

// ---- tutorial ----

void GameForm::ShowTaskButton(bool flag) { SetActive(m_BtnTask, flag); }

void GameForm::ShowOtherButtons() {
    // Leaves out the task, role and battle buttons: the first has ShowTaskButton, the other two
    // appear when the last forced step completes.
    SetActiveAdButtons(true);
    SetActive(BottomBarObj, true);
    for (const auto* b : {&m_BtnSettings, &m_BtnStatistics, &m_BtnRank, &ShopButton, &m_BtnMail, &m_BtnRecruit, &m_BtnMain,
                          &m_BtnCollection})
        SetActive(*b, true);
    SetActive(m_MonsterButton, true);
}

void GameForm::OnGuideStepCompleted(const Framework::AnyRef&, const OrvelGame::GuideStepCompleteEventArgs& e) {
    if (e.IsForceGuide) {
        // Of the forced steps only the last one, 9, changes anything here.
        if (e.GuideStep != kTaskGuideStep) return;
        if (OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task())
            tasks->AddParallelTask<OrvelGame::SevenDayCheckTask>().Start();
        SetActive(m_Btn7Day, true);
        SetActive(m_BtnRole, true);
        SetActive(m_BtnBattle, true);
        // Same rule as in OnOpen: the offer returns only while a day bit is still unset.
        if (FirstRechargeMask() != kAllFirstRechargeDays) SetActive(m_BtnNovice, true);
        return;
    }
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    // Reached for steps outside the forced tutorial. The daily task button then depends on guide
    // condition 10 and stays hidden without a setting component.
    SetActive(m_BtnDailyTask, setting && SE::IsPassConditionGuide(*setting, kDailyTaskConditionGuide));
    SetActive(m_BtnGamePass, false);
}

void GameForm::UpdateRankImage() {
    // Sets the unlocked picture without asking for the lock state, unlike RefreshImgRank.
    if (Framework::Image* image = m_ImgRank.Get())
        image->SetSprite(Framework::SpriteRef{std::string(SpriteCollection), std::string(SpriteName_Rank_Unlock), {}});
}

void GameForm::SetIcon(const Engine::Ref<Framework::Image>& image, bool unlocked, std::string_view open,
                       std::string_view locked) {
    if (Framework::Image* i = image.Get())
        i->SetSprite(Framework::SpriteRef{std::string(SpriteCollection), std::string(unlocked ? open : locked), {}});
}

void GameForm::RefreshImgRoleEquip(bool unlocked) {
    SetIcon(m_ImgRole, unlocked, SpriteName_RoleEquip_Unlock, SpriteName_RoleEquip_Lock);
}
void GameForm::RefreshImgBattle(bool unlocked) {
    SetIcon(m_ImgBattle, unlocked, SpriteName_Battle_Unlock, SpriteName_Battle_Lock);
    UpdateFightRewardTip();
}
void GameForm::RefreshImgShop(bool unlocked) { SetIcon(m_ImgShop, unlocked, SpriteName_Shop_Unlock, SpriteName_Shop_Lock); }
void GameForm::RefreshImgRank(bool unlocked) { SetIcon(m_ImgRank, unlocked, SpriteName_Rank_Unlock, SpriteName_Rank_Lock); }

Engine::Vector3 GameForm::RoleImagePosition() const {
    // Falls back to the origin when the image is missing, which a caller cannot tell from an image
    // that really sits there.
    return m_ImgRole ? m_ImgRole->GetTransform().Position() : Engine::Vector3{0.0f, 0.0f, 0.0f};
}
Engine::Vector3 GameForm::RankImagePosition() const {
    return m_ImgRank ? m_ImgRank->GetTransform().Position() : Engine::Vector3{0.0f, 0.0f, 0.0f};
}

// ---- task strip and guide hand ----

void GameForm::UpdateTask() {
    // The description text is handed to CheckCurrentTask; this method itself writes only the
    // progress text.
    const OrvelGame::TaskStatus status = GameFormServices().CheckCurrentTask(m_TxtTaskDes.Get());
    // A negative status or a missing task hides the strip. The rest of the method never shows it
    // again; OnOpen or ShowTaskButton does that.
    if (status.Status < 0 || !status.Task) {
        SetActive(m_BtnTask, false);
        return;
    }
    const int type = status.Task->Type();
    std::string progress;
    // Finished or not is all that counts for these types, giving "1/1" or "0/1". Other tasks show
    // their counters, for example 3 of 10 as "3/10".
    if (type == kTaskTypePassBattle || type == kTaskTypeUnlockRoom)
        progress = status.Status > 0 ? "1/1" : "0/1";
    else
        progress = std::to_string(status.CurValue) + "/" + std::to_string(status.Task->Target());
    if (Framework::Text* text = m_TxtTaskProgress.Get()) text->SetText(progress);
    Engine::SceneObject* mark = m_AnimTaskMark ? &m_AnimTaskMark->Owner() : nullptr;
    if (status.Status > 0) {
        // The check mark takes the place of the progress text. Testing its state first keeps
        // repeated updates of a finished task from restarting the animation.
        if (mark && !mark->ActiveSelf()) {
            SetActive(m_TxtTaskProgress, false);
            mark->SetActive(true);
            m_AnimTaskMark->Restart();
        }
        // Despite its name, true means the completion tip has already been shown. It is cleared
        // below when an unfinished task is seen, so repeated updates do not repeat the tip.
        if (!m_NeedShowTaskFiniedTip) {
            m_NeedShowTaskFiniedTip = true;
            GameFormServices().ShowTaskCompleteTip(status.Task->Id());
        }
    } else {
        if (mark && mark->ActiveSelf()) {
            SetActive(m_TxtTaskProgress, true);
            mark->SetActive(false);
            m_AnimTaskMark->Rewind();
        }
        m_NeedShowTaskFiniedTip = false;
    }
}

void GameForm::ShowUIGuideHand(Engine::SceneObject& parent) {
    Engine::SceneObject* hand = m_MainTaskGuideHand.Get();
    // Asked again under the same parent: the hand stays as it is; under
    // another parent it moves there.
    if (m_MainTaskGuideHandShown && hand && hand->Parent() == &parent) return;
    // The hand is cloned from the template once and then reused; an empty reference leads to a
    // fresh clone.
    if (!hand) {
        Engine::SceneObject* templ = m_GuideHandTemplate.Get();
        if (!templ) {
            Engine::Log::Error("The main screen has no guide hand template.");
            return;
        }
        hand = &Owner().GetWorld().Clone(*templ, &Owner());
        hand->SetName("MainTaskGuideHand");
        m_MainTaskGuideHand = Engine::Ref<Engine::SceneObject>(hand);
    }
    hand->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});  // the root canvas has no scaler of its own
    // The hand becomes a child of the widget it points at and is then centred on it, so it moves
    // together with that widget.
    hand->SetParent(&parent, false);
    hand->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    hand->SetActive(true);
    if (Engine::SceneObject* h = hand->Find("Hand"))
        if (TweenAnimation* tween = h->GetComponent<TweenAnimation>()) {
            // Starts the hand's animation from the beginning each time it appears or moves to
            // another parent.
            tween->Rewind();
            tween->Restart();
        }
    m_MainTaskGuideHandShown = true;
}

void GameForm::HideUIGuideHand() {
    // With no hand showing, nothing happens at all, so the go-to task is not cleared either.
    if (!m_MainTaskGuideHandShown) return;
    m_MainTaskGuideHandShown = false;
    if (Engine::SceneObject* hand = m_MainTaskGuideHand.Get()) {
        hand->SetActive(false);
        // Returned to this form so that the reusable hand does not stay under a widget belonging
        // to something else.
        hand->SetParent(&Owner(), false);
    }
    GameFormServices().ClearGotoMainTask();
}

// ---- red dots ----

void GameForm::UpdateShopTip() {
    // The dot needs both something to claim and an open shop, so a locked tab never carries one.
    SetActive(ShopTip, GameFormServices().ShopHasTip() && GameFormServices().IsPassConditionTask(P::taskOpen3));
}

void GameForm::UpdateFightRewardTip() {
    SetActive(m_ImgTipForFightReward,
              GameFormServices().FightRewardHasTip() && GameFormServices().IsPassConditionTask(P::taskOpen2));
}

void GameForm::UpdateGamePassTip() { SetActive(m_ImgTipForGamePass, GameFormServices().GamePassHasTip()); }

void GameForm::Update7DaysTip() {
    const int claims = GameFormServices().SevenDayClaims();
    std::int64_t day = NodeValue<Path::LoginDay::Var>(Path::LoginDay::Pattern_).value_or(0);
    // Only days beyond the seventh wrap: 7 stays 7, 9 becomes 2.
    if (day > kSevenDays) day %= kSevenDays;
    // This method can only hide the button; OnOpen and OnGuideStepCompleted are what show it.
    if (claims > kSevenDays - 1) SetActive(m_Btn7Day, false);
    // The dot means the number of claims differs from the login day: 2 claims on day 3 show it, 3
    // claims on day 3 do not, and 7 claims never do.
    SetActive(m_ImgTipFor7Days, claims != day && claims < kSevenDays);
}

void GameForm::UpdateMailTip() { SetActive(m_ImgTipForMail, GameFormServices().HasUnreadMail()); }

void GameForm::Update7DaysTaskTip() { SetActive(m_ImgTipFor7DaysTask, GameFormServices().HasCanClaimReward7DaysTask()); }

void GameForm::UpdateTreasureTip() { SetActive(TreasureTip, GameFormServices().TreasureHasTip()); }

void GameForm::UpdateHandbookTip() { SetActive(HandbookTip, GameFormServices().HandbookHasTip()); }

void GameForm::CheckFirstRecharge(bool flag) { SetActive(m_BtnNovice, flag); }

void GameForm::CheckSevenDaysTaskButton() {
    Engine::SceneObject* button = m_Btn7DaysTask ? &m_Btn7DaysTask->Owner() : nullptr;
    if (!button) return;
    const std::optional<std::int64_t> created = NodeValue<Path::CreateTime::Var>(Path::CreateTime::Pattern_);
    bool running = false;
    // Without a creation time the campaign counts as not running and the button is hidden.
    if (created) {
        // Both dates on the device's local clock: the campaign ends at the
        // local midnight (EndTime - 1) days after the account's creation day.
        const std::int64_t nowLocal = LocalSeconds(GameFormServices().ServerNowSeconds());
        // The creation time is divided by 1000 because LocalSeconds takes seconds. With an end
        // time of 8, an account created on local day 100 runs until the start of day 107.
        const std::int64_t endLocal = (DayOf(LocalSeconds(*created / 1000)) + P::sevenDaysTaskEndTime - 1) * 86400;
        running = endLocal - nowLocal > 0;
    }
    if (running) {
        const bool show = Done();
        // This runs on every update, so the object is touched only when its state really changes.
        if (button->ActiveSelf() != show) button->SetActive(show);
        Update7DaysTaskTip();
    } else if (button->ActiveSelf()) {
        button->SetActive(false);
    }
}

// ---- events ----

void GameForm::OnDailyTaskInfo(const Framework::AnyRef&, const OrvelGame::Event::DailyTaskInfoEventArgs&) {
    OrvelGame::Player::Instance().CheckAvailableDailyTaskInfos(false);
}
void GameForm::OnTaskInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::TaskInfoUpdateEventArgs&) { UpdateTask(); }
void GameForm::OnUpdateMainTask(const Framework::AnyRef&, const OrvelGame::Event::UpdateMainTaskEventArgs&) { UpdateTask(); }

void GameForm::OnDrawInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::DrawInfoUpdateEventArgs& e) {
    // Keeps the stored count current between openings; OnOpen fills the same setting from the data
    // node.
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting()) SE::SetTodayDrawTimes(*setting, e.m_count);
}

void GameForm::OnSevenDayRewardUpdate(const Framework::AnyRef&, const OrvelGame::Event::SevenDayRewardUpdateEventArgs&) {
    // The reward form is refreshed only if it exists and implements ISevenDayRewardForm; otherwise
    // the cast gives null and only the dot is updated.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        if (auto* gift = dynamic_cast<ISevenDayRewardForm*>(OrvelKit::UIExtension::GetUIFormByType(*ui, UIFormType::U_7Days)))
            gift->RefreshItems();
    Update7DaysTip();
}

void GameForm::OnFirstRecharge(const Framework::AnyRef&, const OrvelGame::FirstRechargeEventArgs&) { CheckFirstRecharge(true); }
void GameForm::OnSeasonChapterRankReward(const Framework::AnyRef&, const OrvelGame::Event::SeasonChapterRankRewardEventArgs&) {
    UpdateFightRewardTip();
}
void GameForm::OnGamePassReward(const Framework::AnyRef&, const OrvelGame::GamePassRewardEventArgs&) { UpdateGamePassTip(); }

void GameForm::OnAddExp(const Framework::AnyRef&, const OrvelGame::Event::Player::AddExpEventArgs& e) {
    if (e.NewLevel <= e.OriginalLevel) return;
    UpdateGamePassTip();
    // Integer division compares the tens: 19 to 20 goes from 1 to 2 and clears the flag, 20 to 25
    // does not.
    if (e.NewLevel / 10 > e.OriginalLevel / 10)
        if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting()) SE::SetIsPlayLvPackOpen(*setting, false);
}

void GameForm::OnSevenDayRewardClaim(const Framework::AnyRef&, const OrvelGame::SevenDayRewardClaimEventArgs&) { Update7DaysTip(); }
void GameForm::OnMailRefresh(const Framework::AnyRef&, const OrvelGame::MailRefreshEventArgs&) { UpdateMailTip(); }
void GameForm::OnShopBuy(const Framework::AnyRef&, const OrvelGame::Event::ShopBuyEventArgs&) { UpdateShopTip(); }

void GameForm::BackToLogin(bool switched, const std::string& userId, const std::string& token, const std::string& channelId) {
    // Routines of the form and of the marquee are stopped before the login screen is requested, so
    // none keeps working on widgets of a screen being left.
    StopAllRoutines();
    if (MarqueeColumns* marquee = m_Marquee.Get()) marquee->StopAllRoutines();  // the running slides
    GameFormServices().BackToLoginForm(switched, userId, token, channelId);
}

void GameForm::OnNetStateChanged(const Framework::AnyRef&, const OrvelKit::NetStateChangedEventArgs& e) {
    // Other network states leave the screen as it is. No account data is passed on this path.
    if (e.State == 2) BackToLogin(false);
}
void GameForm::OnChannelLoggedOut(const Framework::AnyRef&, const OrvelGame::ChannelLoggedOutEventArgs& e) {
    if (e.State == 0) BackToLogin(false);
}
void GameForm::OnChannelSwitchedAccount(const Framework::AnyRef&, const OrvelGame::ChannelSwitchedAccountEventArgs& e) {
    // Unlike a plain logout, this forwards the user id, token and channel id carried by the event.
    if (e.State == 0) BackToLogin(true, e.UserId, e.Token, e.ChannelId);
}

}  // namespace OrvelUI
