/*
 * Shows role-based monsters, unlocks them by fame, levels them up for jade and presents a role's
 * model in a showcase. The saved demon level is the shared state: cells and the level-up form each
 * reload it through their own LoadData and then redraw in FreshUI. A cell's click opens the
 * level-up form with a role id; a paid level-up saves the new level and raises an event that makes
 * the list redraw the matching cell. Buttons recompute their dot state from resource and
 * form-closed events. Table, settings and widget lookups may yield nothing, and the screens then
 * skip that part.
 */
#include "ui/venue/monster_forms.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "config/coach_tables.h"
#include "config/constant.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/model_show_component.h"
#include "kit/resource_extension.h"
#include "kit/sound_type.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/particles.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "ui/frame/form_template.h"
#include "ui/frame/frame_services.h"

namespace OrvelUI {

using OrvelKit::DRDemon;
using OrvelKit::DRRole;

namespace {

constexpr std::string_view kRoleSprites = "Role";
constexpr int kDailyQualityNormal = 1;
constexpr int kDailyUpgradeDemonLevel = 5;

// Forwards each call to the game singletons, looked up at call time. The class has no state of its
// own, so creating the file-level default object touches neither Player nor GameController.
class DefaultMonsterFormServices final : public IMonsterFormServices {
public:
    bool AddJade(int num) override { return OrvelGame::Player::Instance().AddJade(num, false); }
    void ShowNotEnoughFameTip() override { OrvelGame::GameController::Instance().ShowNotEnoughFameTip(); }
    void ShowNotEnoughManaTip() override { OrvelGame::GameController::Instance().ShowNotEnoughManaTip(); }
    void ShowFunctionNotOpenTip() override { OrvelGame::GameController::Instance().ShowFunctionNotOpenTip(); }
    void AddNewUnlockOrUpgradeDemonRoleId(int roleId) override {
        OrvelGame::Player::Instance().AddNewUnlockOrUpgradeDemonRoleId(roleId);
    }
    void UpdateDailyTaskInfo(int quality, int type, int progress) override {
        OrvelGame::Player::Instance().UpdateDailyTaskInfo(quality, type, progress);
    }
    int CalculateUnlockedDemonAbility() const override { return OrvelGame::Player::Instance().CalculateUnlockedDemonAbility(); }
};

DefaultMonsterFormServices g_Default;
IMonsterFormServices* g_Installed = nullptr;

// Gives an empty view when the component or the table is absent, so callers can loop or search
// without a null check.
OrvelKit::RowView<DRDemon> Demons() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* table = tables ? tables->GetDataTable<DRDemon>() : nullptr;
    if (!table) return {};
    return OrvelKit::RowView<DRDemon>(*table);
}

const DRRole* RoleRow(int roleId) {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* table = tables ? tables->GetDataTable<DRRole>() : nullptr;
    return table ? table->GetDataRow(roleId) : nullptr;
}

// Without a settings component the level reads as 0, the same value as a locked monster.
int DemonLevel(int roleId) {
    Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
    return settings ? OrvelGame::SettingExtension::GetDemonLevel(*settings, roleId) : 0;
}

// Does nothing without a settings component, so a later DemonLevel call is the way to learn what
// was really stored.
void SetDemonLevel(int roleId, int level) {
    if (Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting())
        OrvelGame::SettingExtension::SetDemonLevel(*settings, roleId, level);
}

// Balances are read through the frame's services, while payment goes through
// IMonsterFormServices::AddJade. Whoever installs other monster services has to keep the two in
// step, or the checks before a purchase will judge a different purse from the one that pays.
std::int64_t Balance(OrvelGame::CostType type) { return FrameServices().GetItemNum(static_cast<int>(type)); }

// The tint is applied even if no resource component exists to load the sprite. Unlocked icons get
// plain white, which must be set explicitly because the same image may have been darkened for a
// locked monster earlier.
void SetIcon(Framework::Image& image, const std::string& sprite, bool unlocked) {
    const OrvelKit::Color& black = OrvelGame::Constant::Color::UnlockBlack;
    image.SetColor(unlocked ? Engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : Engine::Color{black.r, black.g, black.b, black.a});
    if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource())
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kRoleSprites, sprite, image, true);
}

// Switches the whole scene object that owns the widget, not just the behaviour, and accepts null
// so that callers can pass Ref::Get() directly.
void SetActive(Engine::Behaviour* widget, bool active) {
    if (widget) widget->Owner().SetActive(active);
}

// Wraps the looked-up widget in a Ref. Users of the bound fields still test Get() before each use,
// and new code should do the same.
template <typename T>
Engine::Ref<T> Bind(Framework::LogicBehaviour& form, std::string_view name) {
    return Engine::Ref<T>(RequireWidget<T>(form, name));
}

}  // namespace

// The installed services are looked up on each call, so a swap takes effect at the next call.
// OnBtnUpgradeClick in the level-up form holds one reference for its whole run, so the services
// must not be destroyed during it.
IMonsterFormServices& MonsterFormServices() { return g_Installed ? *g_Installed : g_Default; }
void SetMonsterFormServices(IMonsterFormServices* services) { g_Installed = services; }

// With an evolution list of {1, 10, 20}, level 9 is Animal, 10 to 19 are Spirit and 20 upwards is
// Demon. A locked monster at level 0 is Animal too; being locked is shown by tint and visibility,
// not by a stage of its own.
MonsterStage MonsterStageAt(int level) {
    switch (OrvelKit::RoleFormAt(level, OrvelGame::ParamUtility::DefaultEvolutionLevel)) {
        case OrvelKit::RoleForm::Demon: return MonsterStage::Demon;
        case OrvelKit::RoleForm::Spirit: return MonsterStage::Spirit;
        default: return MonsterStage::Animal;
    }
}

// Returns a reference rather than a new string; both LoadData methods copy it into their own
// members at once.
const std::string& StageName(const DRRole& role, MonsterStage stage) {
    return stage == MonsterStage::Demon ? role.DemonName() : stage == MonsterStage::Spirit ? role.SpiritName() : role.AnimalName();
}

const std::string& StageIcon(const DRRole& role, MonsterStage stage) {
    return stage == MonsterStage::Demon ? role.DemonIcon() : stage == MonsterStage::Spirit ? role.SpiritIcon() : role.AnimalIcon();
}

// Keeping just the level-1 rows yields one id per such row instead of one per level: rows (role 3,
// level 1), (role 3, level 2) and (role 5, level 1) give {3, 5}. The level-up form uses positions
// in this list as its page index.
std::vector<int> MonsterRoleIds() {
    std::vector<int> ids;
    for (const DRDemon& row : Demons())
        if (row.Lv() == 1) ids.push_back(row.RoleID());
    return ids;
}

// For a locked monster the step examined is the level-1 row, so a true result can mean either an
// unlock or a level-up. A gap in the table, with no row for the next level, counts as not
// upgradable.
bool CanUpgradeMonster(int roleId) {
    const int level = DemonLevel(roleId);
    if (level >= OrvelKit::MaxDemonLevel(Demons(), roleId)) return false;
    const DRDemon* next = OrvelKit::FindDemonStep(Demons(), roleId, level + 1);
    return next && Balance(OrvelGame::CostType::Fame) >= next->Fame() && Balance(OrvelGame::CostType::Jade) >= next->Cost();
}

// ---- ItemMonsterButton ----

void ItemMonsterButton::OnEnable() {
    // The base class is enabled before subscribing, and OnDisable undoes this in reverse order.
    // Events raised while the button is disabled do not reach it, which is why ItemMonster::OnShow
    // calls CheckState itself.
    ItemTipButton::OnEnable();
    Subscribe<&ItemMonsterButton::OnResourceChanged>(this);
    Subscribe<&ItemMonsterButton::OnMonsterUpgradeFormClose>(this);
}

void ItemMonsterButton::OnDisable() {
    UnsubscribeAll();
    ItemTipButton::OnDisable();
}

void ItemMonsterButton::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs& e) {
    const int type = static_cast<int>(e.ResourceType);
    // Other resource types are ignored, which spares a settings and table lookup on each unrelated
    // change.
    if (type == 4 || type == 6) CheckState();
}

// ---- ItemMonster ----

void ItemMonster::OnInit() {
    // Reached from OnCreate, from MonsterForm::OnInit and from OnShow, whichever comes first. The
    // guard keeps the later calls from binding the widgets and setting the click listener again.
    if (IsInitialized()) return;
    BaseItem::OnInit();
    m_TxtName = Engine::Ref<Framework::Text>(FindWidget<Framework::Text>(Owner(), "m_TxtName"));
    m_ImgIcon = Engine::Ref<Framework::Image>(FindWidget<Framework::Image>(Owner(), "m_ImgIcon"));
    m_TxtFame = Engine::Ref<Framework::Text>(FindWidget<Framework::Text>(Owner(), "m_TxtFame"));
    m_BtnUpgrade = Engine::Ref<ItemMonsterButton>(FindWidget<ItemMonsterButton>(Owner(), "m_BtnUpgrade"));
    m_AnimUnlock = Engine::Ref<TweenAnimation>(TweenAnimation::FindById(Owner(), "Unlock"));
    if (ItemMonsterButton* button = m_BtnUpgrade.Get()) {
        // The button needs the role id before its first CheckState; until then it would judge role
        // 0.
        button->OnInit(m_RoleId);
        button->SetOnClickListener([this] { OnBtnUpgradeClick(); });
    } else {
        Engine::Log::Error("Monster cell '{0}' has no upgrade button 'm_BtnUpgrade'.", Owner().Name());
    }
}

void ItemMonster::OnShow(const Framework::AnyRef& userData) {
    OnInit();
    BaseItem::OnShow(userData);
    FreshUI();
    // Must follow FreshUI, because loading the data may have just unlocked the monster. The button
    // then judges the step from level 1 to 2 rather than the unlock itself.
    if (ItemMonsterButton* button = m_BtnUpgrade.Get()) button->CheckState();
}

// Not a pure read: a locked monster whose level-1 fame has been reached is unlocked here and saved
// at level 1. Name and icon are picked afterwards, so they already match the new level.
void ItemMonster::LoadData() {
    m_RoleLevel = DemonLevel(m_RoleId);
    const DRDemon* first = OrvelKit::FindDemonStep(Demons(), m_RoleId, 1);
    m_UnlockFame = first ? first->Fame() : 0;
    // Fame is a threshold and is not spent, and jade plays no part in the unlock. With a threshold
    // of 100, a balance of 99 leaves the monster locked and 100 unlocks it. Once level 1 is saved,
    // later loads skip this block, so the tween and sound do not repeat. Without a level-1 row the
    // monster stays locked.
    if (m_RoleLevel == 0 && first && Balance(OrvelGame::CostType::Fame) >= m_UnlockFame) {
        m_RoleLevel = 1;
        SetDemonLevel(m_RoleId, 1);
        if (TweenAnimation* unlock = m_AnimUnlock.Get()) unlock->Restart();
        FrameServices().PlaySound(OrvelKit::SoundType::Sound_MonsterUnlock);
        MonsterFormServices().AddNewUnlockOrUpgradeDemonRoleId(m_RoleId);
    }
    const DRRole* role = RoleRow(m_RoleId);
    if (!role) {
        Engine::Log::Error("Monster cell: role {0} has no row in the Role table.", m_RoleId);
        // Cells are refreshed repeatedly, so the old texts are cleared to keep a stale name or
        // icon from surviving a missing row.
        m_RoleName.clear();
        m_RoleIcon.clear();
        return;
    }
    const MonsterStage stage = MonsterStageAt(m_RoleLevel);
    m_RoleName = StageName(*role, stage);
    m_RoleIcon = StageIcon(*role, stage);
}

void ItemMonster::FreshUI() {
    LoadData();
    if (Framework::Text* name = m_TxtName.Get()) {
        // Name and fame threshold exclude each other: the name shows from level 1 on, the
        // threshold only at level 0.
        name->Owner().SetActive(m_RoleLevel > 0);
        name->SetTerm(m_RoleName);
    }
    if (Framework::Image* icon = m_ImgIcon.Get()) SetIcon(*icon, m_RoleIcon, m_RoleLevel > 0);
    if (Framework::Text* fame = m_TxtFame.Get()) {
        fame->Owner().SetActive(m_RoleLevel == 0);
        fame->SetText(fmt::format("{0}", m_UnlockFame));
    }
}

void ItemMonster::OnBtnUpgradeClick() {
    // Map nodes do not move when others are added, so a pointer handed out earlier stays valid
    // after clicks on other cells. Each role gets one entry, reused on later clicks, and the
    // static map keeps it alive even if the cell is destroyed.
    static std::map<int, int> boxes;  // the opened form reads the role id a frame later
    const int* roleId = &boxes.try_emplace(m_RoleId, m_RoleId).first->second;
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_MonsterUpgrade, Framework::AnyRef(roleId));
}

// ---- MonsterForm ----

void MonsterForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TotalAbility = Bind<Framework::Text>(*this, "m_TotalAbility");
    // Inactive cells are included as well. The order found here is kept, and GetGuideButton relies
    // on it by taking the first cell.
    for (ItemMonster* item : Owner().GetComponentsInChildren<ItemMonster>(true)) {
        item->OnInit();
        m_ItemMonsters.emplace_back(item);
    }
}

void MonsterForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    Subscribe<&MonsterForm::OnDemonUpgraded>(this);
    // Showing a cell can unlock its monster through LoadData, so the total ability is worked out
    // after the loop to include monsters unlocked by this opening.
    for (const auto& item : m_ItemMonsters)
        if (ItemMonster* i = item.Get()) i->OnShow({});
    ShowTotalAbility();
}

void MonsterForm::ShowTotalAbility() {
    if (Framework::Text* total = m_TotalAbility.Get())
        total->SetText(fmt::format("{0}", MonsterFormServices().CalculateUnlockedDemonAbility()));
}

void MonsterForm::OnDemonUpgraded(const Framework::AnyRef&, const OrvelGame::DemonUpgradedEventArgs& e) {
    for (const auto& item : m_ItemMonsters) {
        if (ItemMonster* i = item.Get(); i && i->RoleId() == e.RoleId) {
            // The cell rereads the saved level, so the sender must store the level before raising
            // the event. The search stops at the first match, while the total is refreshed even
            // when no cell matches.
            i->FreshUI();
            break;
        }
    }
    ShowTotalAbility();
}

void MonsterForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    // Cells that are gone or no longer available are skipped, so OnHide goes only to those still
    // in use.
    for (const auto& item : m_ItemMonsters)
        if (ItemMonster* i = item.Get(); i && i->IsAvailable()) i->OnHide(isShutdown);
    OrvelGame::RaiseEvent(this, OrvelGame::MonsterFormClosedArgs::Crrate());
}

ItemMonsterButton* MonsterForm::GetGuideButton() const {
    // Null when there are no cells, when the first cell has been destroyed, or when that cell
    // found no upgrade button. Callers must expect it.
    return m_ItemMonsters.empty() || !m_ItemMonsters.front() ? nullptr : m_ItemMonsters.front()->GetGuideButton();
}

// ---- MonsterUpgradeForm ----

void MonsterUpgradeForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtTitle = Bind<Framework::Text>(*this, "m_TxtTitle");
    m_BtnSwitchLeft = Bind<Framework::Button>(*this, "m_BtnSwitchLeft");
    m_BtnSwitchRight = Bind<Framework::Button>(*this, "m_BtnSwitchRight");
    m_ImgIcon = Bind<Framework::Image>(*this, "m_ImgIcon");
    m_TxtLevel = Bind<Framework::Text>(*this, "m_TxtLevel");
    m_TxtName = Bind<Framework::Text>(*this, "m_TxtName");
    m_TxtAbility = Bind<Framework::Text>(*this, "m_TxtAbility");
    m_TxtUnlockFame = Bind<Framework::Text>(*this, "m_TxtUnlockFame");
    m_BtnUpgrade = Bind<UpgradeButton>(*this, "m_BtnUpgrade");
    m_TxtMax = Bind<Framework::Text>(*this, "m_TxtMax");
    m_ImgAnimal = Bind<Framework::Image>(*this, "m_ImgAnimal");
    m_TxtAnimal = Bind<Framework::Text>(*this, "m_TxtAnimal");
    m_ImgSpirit = Bind<Framework::Image>(*this, "m_ImgSpirit");
    m_TxtSpirit = Bind<Framework::Text>(*this, "m_TxtSpirit");
    m_ImgDemon = Bind<Framework::Image>(*this, "m_ImgDemon");
    m_TxtDemon = Bind<Framework::Text>(*this, "m_TxtDemon");
    if (Framework::Button* left = m_BtnSwitchLeft.Get()) left->OnClick().AddListener([this] { OnBtnSwitchLeftClick(); });
    if (Framework::Button* right = m_BtnSwitchRight.Get()) right->OnClick().AddListener([this] { OnBtnSwitchRightClick(); });
    if (UpgradeButton* button = m_BtnUpgrade.Get()) {
        button->SetEvolutionLevels(OrvelGame::ParamUtility::DefaultEvolutionLevel);
        button->SetOnUpgradeListener([this] { OnBtnUpgradeClick(); });
    }
    // Read once per form instance. Switching pages and reopening the form both work on this list,
    // so later table changes would not appear in it.
    m_DemonRoleIds = MonsterRoleIds();
}

void MonsterUpgradeForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    // Raised before the user data is checked, so listeners hear of the opening even if the form
    // closes itself straight away.
    OrvelGame::RaiseEvent(this, OrvelGame::MonsterUpgradeFormOpenedArgs::Create());
    // Expects a pointer to an int holding the role id, as ItemMonster::OnBtnUpgradeClick passes
    // it. A plain int by value would be a different type.
    const int* roleId = RequireUserData<const int>(*this, userData);
    if (!roleId) {
        CloseForMissingData();
        return;
    }
    const auto it = std::find(m_DemonRoleIds.begin(), m_DemonRoleIds.end(), *roleId);
    // An id that is not in the list leaves the index as it was: 0 on a new form, otherwise the
    // page shown last.
    if (it != m_DemonRoleIds.end()) m_CurrentRoleIndex = static_cast<int>(it - m_DemonRoleIds.begin());
    LoadData();
    FreshUI();
}

int MonsterUpgradeForm::CurrentRoleId() const {
    // Only the upper end is tested, since the code that changes the index never takes it below 0.
    // An empty list gives role id 0.
    return m_CurrentRoleIndex < static_cast<int>(m_DemonRoleIds.size()) ? m_DemonRoleIds[static_cast<std::size_t>(m_CurrentRoleIndex)] : 0;
}

// Copies all that FreshUI draws into members. It must run after each change of the page index or
// the saved level, and before FreshUI, which does no loading apart from the icons.
void MonsterUpgradeForm::LoadData() {
    const int roleId = CurrentRoleId();
    m_CurrentRoleLevel = DemonLevel(roleId);
    if (const DRRole* role = RoleRow(roleId)) {
        m_AnimalIcon = role->AnimalIcon();
        m_SpiritIcon = role->SpiritIcon();
        m_DemonIcon = role->DemonIcon();
        const MonsterStage stage = MonsterStageAt(m_CurrentRoleLevel);
        m_CurrentRoleName = StageName(*role, stage);
        m_CurrentRoleIcon = StageIcon(*role, stage);
    } else {
        Engine::Log::Error("Monster level-up: role {0} has no row in the Role table.", roleId);
    }
    const DRDemon* current = OrvelKit::FindDemonStep(Demons(), roleId, m_CurrentRoleLevel);
    // Ability is 0 when the table has no row for the current level.
    m_CurrentRoleAbility = current ? current->Ability() : 0;
    m_MaxLevel = OrvelKit::MaxDemonLevel(Demons(), roleId);
    // At the top level there is no next step, and the next cost and fame keep their earlier
    // values. They are not offered to the player, because FreshUI hides the upgrade button and
    // OnBtnUpgradeClick returns first.
    if (m_CurrentRoleLevel >= m_MaxLevel) return;
    const DRDemon* next = OrvelKit::FindDemonStep(Demons(), roleId, m_CurrentRoleLevel + 1);
    if (!next) {
        Engine::Log::Error("Monster level-up: role {0} has no level {1} row.", roleId, m_CurrentRoleLevel + 1);
        m_NextCost = 0;
        m_NextFame = 0;
        return;
    }
    m_NextCost = next->Cost();
    Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
    const int buffType = static_cast<int>(OrvelGame::BuffType::DemonUpgradeFee);
    // Level 0 means no fee buff, and missing settings count the same; the cost from the table then
    // stands.
    const int buffLevel = settings ? OrvelGame::SettingExtension::GetBuffLevel(*settings, buffType) : 0;
    if (buffLevel > 0) {
        Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
        const auto* buffs = tables ? tables->GetDataTable<OrvelKit::DRBuff>() : nullptr;
        const OrvelKit::DRBuff* buff =
            buffs ? buffs->GetDataRow([&](const OrvelKit::DRBuff& r) { return r.Type() == buffType && r.Lv() == buffLevel; }) : nullptr;
        // The buff changes only the jade price; the fame needed is taken from the row unaltered.
        // The adjusted price is stored, so the button shows exactly what OnBtnUpgradeClick
        // charges.
        if (buff) m_NextCost = OrvelKit::DemonUpgradePrice(*next, buff->Buff());
        else Engine::Log::Error("The demon upgrade fee buff has no Buff row at level {0}; the full cost stands.", buffLevel);
    }
    m_NextFame = next->Fame();
}

void MonsterUpgradeForm::FreshUI() {
    const int roleId = CurrentRoleId();
    const int level = m_CurrentRoleLevel;
    if (Framework::Text* title = m_TxtTitle.Get()) title->SetTerm(fmt::format("EvolutionBook{0}", roleId));
    SetActive(m_BtnSwitchLeft.Get(), m_CurrentRoleIndex > 0);
    // The size is cast to int before subtracting: an empty list gives -1 and hides the button,
    // where unsigned arithmetic would wrap to a huge number. With three roles, the arrow shows at
    // index 0 and 1 and is hidden at 2.
    SetActive(m_BtnSwitchRight.Get(), m_CurrentRoleIndex < static_cast<int>(m_DemonRoleIds.size()) - 1);
    if (Framework::Image* icon = m_ImgIcon.Get()) SetIcon(*icon, m_CurrentRoleIcon, level > 0);
    if (Framework::Text* text = m_TxtLevel.Get()) text->SetParameter("Int", fmt::format("{0}", level));
    if (Framework::Text* name = m_TxtName.Get()) name->SetTerm(m_CurrentRoleName);
    if (Framework::Text* ability = m_TxtAbility.Get()) {
        ability->Owner().SetActive(level > 0);
        ability->SetText(fmt::format("{0}", m_CurrentRoleAbility));
    }
    if (Framework::Text* fame = m_TxtUnlockFame.Get()) {
        fame->Owner().SetActive(level == 0);
        fame->SetText(fmt::format("{0}", m_NextFame));
    }
    if (UpgradeButton* button = m_BtnUpgrade.Get()) {
        // A locked monster cannot be paid for here; it shows its fame threshold instead, and the
        // unlock happens in the list cell. With a maximum of 30, the button shows for levels 1 to
        // 29, and the maximum label takes over at 30.
        const bool shown = level > 0 && level < m_MaxLevel;
        button->Owner().SetActive(shown);
        if (shown) {
            button->UpdateValue(m_NextCost, m_NextFame, 0, level, static_cast<int>(OrvelGame::CostType::Jade));
            button->FreshState(false);
        }
    }
    SetActive(m_TxtMax.Get(), level >= m_MaxLevel);
    const std::vector<int>& stages = OrvelGame::ParamUtility::DefaultEvolutionLevel;
    const std::pair<Framework::Image*, Framework::Text*> lines[] = {
        {m_ImgAnimal.Get(), m_TxtAnimal.Get()}, {m_ImgSpirit.Get(), m_TxtSpirit.Get()}, {m_ImgDemon.Get(), m_TxtDemon.Get()}};
    const std::string* icons[] = {&m_AnimalIcon, &m_SpiritIcon, &m_DemonIcon};
    for (std::size_t i = 0; i < 3; ++i) {
        // A missing list entry counts as level 0, which any level satisfies. With {1, 10, 20} and
        // a monster at level 12, the animal and spirit icons are lit and the demon icon stays
        // dark.
        const int stageLevel = i < stages.size() ? stages[i] : 0;
        if (Framework::Text* text = lines[i].second) text->SetParameter("Int", fmt::format("{0}", stageLevel));
        if (Framework::Image* image = lines[i].first) SetIcon(*image, *icons[i], level >= stageLevel);
    }
}

void MonsterUpgradeForm::OnBtnSwitchLeftClick() {
    if (m_CurrentRoleIndex <= 0) {
        m_CurrentRoleIndex = 0;
        return;
    }
    --m_CurrentRoleIndex;
    LoadData();
    FreshUI();
}

void MonsterUpgradeForm::OnBtnSwitchRightClick() {
    // The max keeps the last index at 0 for an empty list, so clamping cannot store -1, which
    // CurrentRoleId would turn into an out-of-range access.
    const int last = std::max(0, static_cast<int>(m_DemonRoleIds.size()) - 1);
    if (m_CurrentRoleIndex >= last) {
        m_CurrentRoleIndex = last;
        return;
    }
    ++m_CurrentRoleIndex;
    LoadData();
    FreshUI();
}

// Checks come first, then payment, then saving, so each early return leaves the level untouched.
// Fame is tested before jade, so a player short of both sees only the fame tip. Fame is required
// but not deducted.
void MonsterUpgradeForm::OnBtnUpgradeClick() {
    if (m_CurrentRoleLevel >= m_MaxLevel) return;
    IMonsterFormServices& services = MonsterFormServices();
    if (Balance(OrvelGame::CostType::Fame) < m_NextFame) {
        services.ShowNotEnoughFameTip();
        return;
    }
    if (Balance(OrvelGame::CostType::Jade) < m_NextCost) {
        services.ShowNotEnoughManaTip();
        return;
    }
    // The level is raised only when the payment went through.
    if (!services.AddJade(-m_NextCost)) {
        services.ShowNotEnoughManaTip();
        return;
    }
    const int roleId = CurrentRoleId();
    const int next = m_CurrentRoleLevel + 1;
    const std::vector<int>& stages = OrvelGame::ParamUtility::DefaultEvolutionLevel;
    UpgradeButton* button = m_BtnUpgrade.Get();
    // Tests the level being reached, not the current one. With {1, 10, 20}, going from 9 to 10
    // plays the evolution sound and effect, and going from 10 to 11 the ordinary ones.
    if (std::find(stages.begin(), stages.end(), next) != stages.end()) {
        FrameServices().PlaySound(OrvelKit::SoundType::Sound_MonsterEvolution);
        if (button) button->PlayEvolutionEffect();
    } else {
        FrameServices().PlaySound(OrvelKit::SoundType::Sound_Upgrade);
        if (button) button->PlayUpgradeEffect();
    }
    // Has to precede LoadData, which rereads the saved level; otherwise the form would redraw the
    // old level and price.
    SetDemonLevel(roleId, next);
    LoadData();
    FreshUI();
    services.UpdateDailyTaskInfo(kDailyQualityNormal, kDailyUpgradeDemonLevel, 1);
    services.AddNewUnlockOrUpgradeDemonRoleId(roleId);
    // Sent last, once the level is stored, because the list's handler reloads its cell from the
    // saved level and recomputes the total ability.
    OrvelGame::RaiseEvent(this, OrvelGame::DemonUpgradedEventArgs::Create(roleId));
}

void MonsterUpgradeForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    // Enabled cell buttons listen for this and recompute whether their monster can be upgraded.
    OrvelGame::RaiseEvent(this, OrvelGame::MonsterUpgradeFormClosedArgs::Create());
}

// ---- MonsterButton ----

void MonsterButton::OnEnable() {
    ItemTipButton::OnEnable();
    Subscribe<&MonsterButton::OnResourceChanged>(this);
    Subscribe<&MonsterButton::OnMonsterFormClosed>(this);
    // Only the first enable checks the state directly; later ones rely on the resource and
    // form-closed events.
    if (!m_Checked) {
        m_Checked = true;
        CheckState();
    }
    SetOnClickListener([] { MonsterFormServices().ShowFunctionNotOpenTip(); });
}

void MonsterButton::OnDisable() {
    UnsubscribeAll();
    ItemTipButton::OnDisable();
}

void MonsterButton::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs& e) {
    const int type = static_cast<int>(e.ResourceType);
    if (type == 4 || type == 6) CheckState();
}

void MonsterButton::CheckState() {
    // Whether some monster could be unlocked or levelled up is worked out, but
    // the dot stays off: the list it would lead to is not open in this game.
    for (int roleId : MonsterRoleIds()) {
        if (CanUpgradeMonster(roleId)) break;
    }
    m_State = false;
}

bool MonsterButton::NeedShowTipObject() {
    Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
    return settings && OrvelGame::SettingExtension::IsPassConditionGuide(*settings, 8) && m_State;
}

// ---- EvolutionForm ----

void EvolutionForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_NameText = Bind<Framework::Text>(*this, "NameText");
    m_DescText = Bind<Framework::Text>(*this, "DescText");
    m_Icon = Bind<Framework::RawImage>(*this, "Icon");
    m_PEffect = Engine::Ref<Engine::ParticleSystem>(FindWidget<Engine::ParticleSystem>(Owner(), "PEffect"));
    // The title tween is optional: without the object or its tween the Ref stays empty and
    // PlayEffect skips that step.
    if (Engine::SceneObject* title = FindWidget<Engine::SceneObject>(Owner(), "TitleText"))
        m_TitleTween = Engine::Ref<TweenAnimation>(title->GetComponent<TweenAnimation>());
}

void EvolutionForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    // A borrowed pointer to the table row, not a copy. Whoever opens the form must keep the row
    // alive until OnClose resets the pointer.
    m_RoleData = RequireUserData<const DRRole>(*this, userData);
    if (!m_RoleData) {
        CloseForMissingData();
        return;
    }
    if (Framework::Text* name = m_NameText.Get()) name->SetTerm(m_RoleData->AnimalName());
    if (Framework::Text* desc = m_DescText.Get()) desc->SetTerm(m_RoleData->AnimalDes());
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* entities = tables ? tables->GetDataTable<OrvelKit::DREntity>() : nullptr;
    const OrvelKit::DREntity* entity = entities ? entities->GetDataRow(m_RoleData->EntityID()) : nullptr;
    if (!entity) {
        Engine::Log::Error("Showcase of role {0}: entity {1} has no row; no model is shown.", m_RoleData->Id(), m_RoleData->EntityID());
    } else if (OrvelKit::ModelShowComponent* preview = OrvelKit::GameInstance::ModelShow()) {
        // An asset name of "Fox" gives "Role/Student/Fox". With fmt::runtime the pattern is parsed
        // when this line runs, so a malformed ModelAssetFormat would throw here instead of failing
        // to compile.
        m_ModelAsset = fmt::format(fmt::runtime(ModelAssetFormat), entity->AssetName());
        Engine::Ref<EvolutionForm> self(this);
        auto data = OrvelKit::ModelShowData::Create(m_ModelAsset, {0.0f, 0.0f, 0.0f}, Engine::IdentityRotation, {1.0f, 1.0f, 1.0f},
                                                    [self](Engine::SceneObject& model) {
                                                        if (EvolutionForm* form = self.Get()) form->OnModelCreated(model);
                                                    });
        if (std::shared_ptr<Engine::RenderTexture> texture = preview->ShowModelWithTexture(data, OrvelKit::ClearType::model)) {
            if (Framework::RawImage* icon = m_Icon.Get()) {
                icon->SetTexture(std::move(texture));
                // Must follow SetTexture, since the native size is that of the texture just
                // assigned.
                icon->SetNativeSize();
            }
        }
    } else {
        Engine::Log::Error("Showcase of role {0}: there is no model preview.", m_RoleData->Id());
    }
    // Started even when no model could be shown, so the sound, particles and title still play.
    StartRoutine(PlayEffect());
}

// Sound and particles come one second after opening and the title tween a second later. Widgets
// are fetched from their Refs after each wait, because they may have been destroyed in the
// meantime.
Engine::Routine EvolutionForm::PlayEffect() {
    co_await Engine::WaitSeconds{1.0f};  // seconds, scaled
    FrameServices().PlaySound(OrvelKit::SoundType::Sound_CollectionSuccess);
    if (Engine::ParticleSystem* effect = m_PEffect.Get()) effect->Play(true);
    co_await Engine::WaitSeconds{1.0f};
    if (TweenAnimation* title = m_TitleTween.Get()) title->Restart();
}

// The one-second delay of PlayWin counts from the model's creation, not from the form's opening,
// so a slow load shifts the pose but not the effects in PlayEffect.
void EvolutionForm::OnModelCreated(Engine::SceneObject& model) { StartRoutine(PlayWin(Engine::Ref<Engine::SceneObject>(&model))); }

Engine::Routine EvolutionForm::PlayWin(Engine::Ref<Engine::SceneObject> model) {
    co_await Engine::WaitSeconds{1.0f};  // seconds, scaled
    // The model is held by Ref and looked up only after the wait, since closing the form or
    // replacing the preview may have removed it. Without a skeleton the routine simply ends.
    Engine::SceneObject* shown = model.Get();
    Engine::SkeletonAnimation* animation = shown ? shown->GetComponentInChildren<Engine::SkeletonAnimation>(true) : nullptr;
    if (!animation || !animation->GetSkeleton()) co_return;
    animation->GetSkeleton()->SetSkin("Role");
    // Slots are reset after the skin is chosen, so that they take their setup attachments from the
    // new skin before the animation starts.
    animation->GetSkeleton()->SetSlotsToSetupPose();
    if (Engine::AnimationState* state = animation->GetAnimationState()) state->SetAnimation(0, "Win", false);
}

void EvolutionForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    // Inactive children are included, so that each tween is back at its start when the form is
    // opened again.
    for (TweenAnimation* tween : Owner().GetComponentsInChildren<TweenAnimation>(true)) tween->Rewind();
    if (OrvelKit::ModelShowComponent* preview = OrvelKit::GameInstance::ModelShow()) preview->Hide(OrvelKit::ClearType::all);
    m_RoleData = nullptr;
}

// ---- registration ----

void RegisterMonsterComponents() {
    FormTemplateLoader::RegisterPlain<MonsterForm>("MonsterForm");
    FormTemplateLoader::RegisterPlain<MonsterUpgradeForm>("MonsterUpgradeForm");
    FormTemplateLoader::RegisterPlain<EvolutionForm>("EvolutionForm");
    FormTemplateLoader::RegisterPlain<ItemMonsterButton>("ItemMonsterButton");
    FormTemplateLoader::RegisterPlain<MonsterButton>("MonsterButton");
    FormTemplateLoader::RegisterComponent("ItemMonster", [](Engine::SceneObject& object, const nlohmann::json& values) {
        // The role id is required: at() throws if the key is missing, and get<int>() if the value
        // is not a number. ItemMonster's copy constructor passes the id on to copies, which find
        // their own widgets in OnInit.
        object.AddComponent<ItemMonster>().m_RoleId = values.at("roleId").get<int>();
    });
}

}  // namespace OrvelUI
