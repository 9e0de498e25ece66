/*
 * Shows an album of roles, the power phases they have reached and the rewards those phases pay.
 * ReadRoleAlbum turns a role's text columns into targets and rewards, from which the album cells
 * and the detail form work out the reached phase. CollectionForm hands its cells pooled records;
 * pressing an unlocked cell opens CollectionInfoForm, where Claim pays a phase and records it in
 * the settings. Closing that form raises an event on which the cells renew their dots. Lists count
 * phases from 0, while the settings and m_Phase count from 1.
 */
#include "ui/equipment/collection_forms.h"

#include <algorithm>
#include <cmath>

#include "config/coach_tables.h"
#include "config/state/setting_extension.h"
#include "game/data_node_access.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/text_localization_extensions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "ui/equipment/form_widgets.h"
#include "platform/engine/time.h"

namespace OrvelUI {
namespace {

using OrvelGame::SettingExtension;
using TLE = OrvelKit::TextLocalizationExtensions;
constexpr std::string_view kRoleCollection = "Role";
constexpr std::string_view kPhaseIconCollection = "UI/UIForms";
constexpr int kFameCostType = 4, kJadeCostType = 2;

using FormWidgets::Required;
using FormWidgets::Show;

int PowerOf(const OrvelKit::DRRole& role) {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    return setting ? SettingExtension::GetMonsterMaxPower(*setting, role.Id()) : role.InitialPower();
}

// phase counts from 1 here, so a caller with a list index k passes k + 1. Without a setting
// component nothing counts as claimed.
bool Claimed(int roleId, int phase) {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    return setting && SettingExtension::GetCollectionItemRewardClaimed(*setting, roleId, phase);
}

void LoadRoleSprite(const std::string& name, Framework::Image* image) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (image && resource) OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kRoleCollection, name, *image, true);
}

}  // namespace

// ---- album values ----

bool RoleAlbum::Exists(int k) const {
    // The cast wraps a negative k to a huge value, but k >= 0 is tested first. Code that reads
    // Targets, Coins and Gems by phase index relies on this check, as the lists may differ in
    // length.
    const auto at = static_cast<std::size_t>(k);
    return k >= 0 && at < Targets.size() && at < Coins.size() && at < Gems.size() && Targets[at] > 0;
}

int RoleAlbum::Phase(int power) const {
    // Goes from the top down, so the highest target met decides. With targets 10, 50 and 200, a
    // power of 60 fails at 200, passes at 50 and gives 2; a power of 5 gives 0.
    for (int k = static_cast<int>(Targets.size()); k >= 1; --k)
        if (power >= Targets[static_cast<std::size_t>(k - 1)]) return k;
    return 0;
}

int RoleAlbum::LargestTarget() const {
    int largest = 0;
    for (int t : Targets) largest = std::max(largest, t);
    return largest;
}

float RoleAlbum::Fill(int power) const {
    const int largest = LargestTarget();
    // Keeps an empty target list from causing a division by zero. With a largest target of 200, a
    // power of 60 fills 0.3 and one of 500 is cut to 1.
    if (largest <= 0) return 0.0f;
    return std::clamp(static_cast<float>(power) / static_cast<float>(largest), 0.0f, 1.0f);
}

// A column that cannot be parsed leaves its list empty, and a short one lacks its later entries;
// either way Exists turns down the phases concerned. log governs just the messages.
RoleAlbum ReadRoleAlbum(const OrvelKit::DRRole& role, bool log) {
    RoleAlbum album;
    const auto fail = [&](std::string_view column, const std::string& text) {
        if (log) Engine::Log::Error("Role {0}: {1} '{2}' does not hold three values; its missing phases are hidden.", role.Id(), column, text);
    };
    const auto ints = OrvelKit::ParseRoleIntList(role.Target());
    if (ints) album.Targets = *ints;
    // Phase can return as much as the size of Targets, so extra values are cut to keep it within
    // kPhases. Coins and Gems may stay longer, since they are read by an index below kPhases.
    if (album.Targets.size() > RoleAlbum::kPhases) album.Targets.resize(RoleAlbum::kPhases);
    if (album.Targets.size() < RoleAlbum::kPhases) fail("Target", role.Target());
    if (const auto coins = OrvelKit::ParseRoleFloatList(role.RewardCoin())) album.Coins.assign(coins->begin(), coins->end());
    if (album.Coins.size() < RoleAlbum::kPhases) fail("RewardCoin", role.RewardCoin());
    if (const auto gems = OrvelKit::ParseRoleIntList(role.RewardGem())) album.Gems = *gems;
    if (album.Gems.size() < RoleAlbum::kPhases) fail("RewardGem", role.RewardGem());
    return album;
}

// Five minutes at 2 coins a second give 5 * 2 * 60 = 600. A product too large for 64 bits
// saturates.
std::int64_t PhaseCoins(double minutes, double incomePerSecond) { return Engine::SaturatingInt64(minutes * incomePerSecond * 60.0); }

std::string PhaseCoinText(double coins) {
    if (coins >= 1000.0) return OrvelKit::Utilities::Format::FormatFloatValue(coins);
    std::string text = TLE::FormatNumber(coins, "#,###");
    return text.empty() ? "0" : text;  // the pattern writes nothing for zero
}

// ---- CollectionItem ----

CollectionItem::CollectionItemData* CollectionItem::CollectionItemData::Create(const OrvelKit::DRRole& role, int power) {
    // The record goes back to the pool in the cell's OnHide. It borrows the role, which has to
    // outlive it.
    auto* data = Engine::ReferencePool::Acquire<CollectionItemData>();
    data->Role = &role;
    data->TotalPower = power;
    return data;
}

void CollectionItem::OnInit() {
    BaseItem::OnInit();
    const Engine::SceneObject& root = Owner();
    Icon = FormWidgets::CellWidget<Framework::Image>(root, "Icon");
    PhaseIcon = FormWidgets::CellWidget<Framework::Image>(root, "PhaseIcon");
    NameText = FormWidgets::CellWidget<Framework::Text>(root, "NameText");
    FameText = FormWidgets::CellWidget<Framework::Text>(root, "FameText");
    LockPanel = FormWidgets::CellWidget<Engine::SceneObject>(root, "LockPanel");
    TipObject = FormWidgets::CellWidget<Engine::SceneObject>(root, "TipObject");
    DetailButton = FormWidgets::CellWidget<Framework::Button>(root, "DetailButton");
    // m_Bound keeps a second OnInit from adding another listener, with which one press would run
    // OnPress twice.
    if (DetailButton && !m_Bound) {
        m_Bound = true;
        DetailButton->OnClick().AddListener([this] { OnPress(); });
    }
}

void CollectionItem::OnShow(const Framework::AnyRef& userData) {
    BaseItem::OnShow(userData);
    // The cell takes over the record here, so an OnShow needs its OnHide before the next one, or
    // the earlier record is not returned to the pool.
    m_Data = userData.As<CollectionItemData>();
    if (m_Data && m_Data->Role) SetData(*m_Data->Role, m_Data->TotalPower);
}

void CollectionItem::OnHide(bool isShutDown) {
    if (m_Data) {
        Engine::ReferencePool::Release(m_Data);
        m_Data = nullptr;
    }
    BaseItem::OnHide(isShutDown);
}

void CollectionItem::SetData(const OrvelKit::DRRole& role, int power) {
    // True when the cell did not hold this row before. Showing the same row again then does not
    // log its bad columns a second time.
    const bool first = m_Role != &role;
    m_Role = &role;
    m_Album = ReadRoleAlbum(role, first);
    const auto* demons = OrvelGame::NodeAccess::Table<OrvelKit::DRDemon>();
    const OrvelKit::DRDemon* demon = demons ? OrvelKit::FindDemonStep(demons->Rows(), role.Id(), 1) : nullptr;
    if (demon == nullptr && first) Engine::Log::Error("Role {0} has no demon level 1; its album entry stays locked.", role.Id());
    // The fame held must reach that of the role's demon level 1: with 300 needed, 299 stays locked
    // and 300 unlocks. A role without that level cannot be unlocked.
    m_Unlocked = demon && OrvelGame::Player::Instance().GetItemNum(kFameCostType) >= demon->Fame();
    if (Framework::Image* icon = Icon.Get()) {
        icon->SetColor(m_Unlocked ? Engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : Engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
        LoadRoleSprite(role.AnimalIcon(), icon);
    }
    if (m_Unlocked) {
        Show(LockPanel, false);
        m_Phase = m_Album.Phase(power);
        // The sprite's name ends in the phase number, from 1 up, so at phase 0 the icon is hidden
        // and nothing is loaded.
        Show(PhaseIcon, m_Phase != 0);
        if (m_Phase != 0)
            if (Framework::Image* phase = PhaseIcon.Get())
                if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource())
                    OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kPhaseIconCollection, fmt::format("U_CollectionTarget{0}", m_Phase),
                                                                  *phase, false);
        Show(NameText, true);
        if (NameText) NameText->SetTerm(role.AnimalName());
    } else {
        // Reset because the cell may have shown an unlocked role before. FameText then gives the
        // fame needed, or 0 when the demon level is absent.
        m_Phase = 0;
        Show(LockPanel, true);
        Show(NameText, false);
        Show(PhaseIcon, false);
        if (FameText) FameText->SetText(OrvelKit::Utilities::Format::FormatFloatValue(demon ? demon->Fame() : 0));
    }
    UpdateTip();
}

// The dot stands for a new unlock or a reached phase still to be claimed. With m_Phase 2 and phase
// 1 claimed, k = 1 finds phase 2 open and the loop ends. The settings are read afresh, while
// m_Phase stays as SetData left it.
void CollectionItem::UpdateTip() {
    bool show = false;
    if (m_Role && m_Unlocked) {
        const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
        show = setting && SettingExtension::GetRoleIsNewUnlock(*setting, m_Role->Id());
        for (int k = 0; !show && k < m_Phase && k < RoleAlbum::kPhases; ++k)
            show = m_Album.Exists(k) && !Claimed(m_Role->Id(), k + 1);
    }
    Show(TipObject, show);
}

void CollectionItem::OnPress() {
    if (m_Role == nullptr || !m_Unlocked) return;
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_CollectionInfo, Framework::AnyRef(m_Role));
    // The first press ends the new-unlock mark, so the dot is worked out again at once. It stays
    // on while a reached phase is unclaimed.
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
        if (SettingExtension::GetRoleIsNewUnlock(*setting, m_Role->Id())) SettingExtension::SetRoleIsNewUnlock(*setting, m_Role->Id(), false);
    UpdateTip();
}

// ---- CollectionForm ----

void CollectionForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    ItemCont = Required<Engine::SceneObject>(*this, "ItemCont");
    m_ItemTemplate = Required<Engine::SceneObject>(*this, "m_TemplateItemCollection");
}

void CollectionForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Subscribe<&CollectionForm::OnInfoClosed>(this);
    const auto* roles = OrvelGame::NodeAccess::Table<OrvelKit::DRRole>();
    if (roles == nullptr) {
        Engine::Log::Error("The \"Role\" table is not loaded; the album stays empty.");
        return;
    }
    std::size_t i = 0;
    for (const auto& role : roles->Rows()) {
        // Cells are kept between openings and cloned just when the list is shorter than the table,
        // so a cell's position matches its row's. OnInit is called by hand on a new clone, before
        // its first OnShow.
        if (i >= m_ItemList.size()) {
            Engine::SceneObject& copy = Owner().GetWorld().Clone(*m_ItemTemplate, ItemCont.Get());
            copy.SetActive(true);
            CollectionItem* cell = copy.GetComponent<CollectionItem>();
            if (cell == nullptr) {
                Engine::Log::Error("The album's cell template has no CollectionItem; the album stays empty.");
                copy.Destroy();
                return;
            }
            cell->OnInit();
            m_ItemList.emplace_back(cell);
        }
        if (CollectionItem* cell = m_ItemList[i].Get()) {
            cell->Owner().SetActive(true);
            cell->OnShow(Framework::AnyRef(CollectionItem::CollectionItemData::Create(*role, PowerOf(*role))));
        }
        ++i;
    }
}

void CollectionForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Hiding a cell returns its pooled record; the cell itself stays in the list for the next
    // opening.
    for (const auto& ref : m_ItemList)
        if (CollectionItem* cell = ref.Get(); cell && cell->IsAvailable()) cell->OnHide(isShutdown);
    BaseForm::OnClose(isShutdown, userData);
}

// Claims made in the detail form change the settings behind the dots. The cells' phases and icons
// are not worked out again here.
void CollectionForm::OnInfoClosed(const Framework::AnyRef&, const OrvelGame::CollectionInfoFormClosedArgs&) {
    for (const auto& ref : m_ItemList)
        if (CollectionItem* cell = ref.Get(); cell && cell->IsAvailable()) cell->UpdateTip();
}

Framework::Button* CollectionForm::GetGuideButton() const {
    return m_ItemList.empty() || !m_ItemList.front() ? nullptr : m_ItemList.front()->GetGuideButton();
}

// ---- CollectionInfoForm ----

void CollectionInfoForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    Icon = Required<Framework::Image>(*this, "Icon");
    ProgressBar = Required<Framework::Image>(*this, "ProgressBar");
    NameText = Required<Framework::Text>(*this, "NameText");
    DescText = Required<Framework::Text>(*this, "DescText");
    CurPowerText = Required<Framework::Text>(*this, "CurPowerText");
    PowerCusor = Required<Engine::SceneObject>(*this, "PowerCusor");
    for (int k = 0; k < RoleAlbum::kPhases; ++k) {
        // Widget names count from 1 and the arrays from 0: k = 0 finds PhaseTargetItem1. The
        // listener keeps the array index, which is what Claim expects.
        const auto n = [k](std::string_view base) { return fmt::format("{0}{1}", base, k + 1); };
        PhaseTargetItems[k] = Required<Engine::SceneObject>(*this, n("PhaseTargetItem"));
        ClaimedPanels[k] = Required<Engine::SceneObject>(*this, n("ClaimedPanel"));
        UnReachPanels[k] = Required<Engine::SceneObject>(*this, n("UnReachPanel"));
        RewardItems[k] = Required<Framework::Image>(*this, n("RewardItem"));
        PhaseTargetText[k] = Required<Framework::Text>(*this, n("PhaseTargetText"));
        CoinRewardText[k] = Required<Framework::Text>(*this, n("CoinRewardText"));
        GemRewardText[k] = Required<Framework::Text>(*this, n("GemRewardText"));
        ClaimButtons[k] = Required<Framework::Button>(*this, n("ClaimButton"));
        if (Framework::Button* b = ClaimButtons[k].Get()) b->OnClick().AddListener([this, k] { Claim(k); });
    }
}

void CollectionInfoForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    m_RoleData = RequireUserData<const OrvelKit::DRRole>(*this, userData);
    if (m_RoleData == nullptr) {
        CloseForMissingData();
        return;
    }
    const OrvelKit::DRRole& role = *m_RoleData;
    if (NameText) NameText->SetTerm(role.AnimalName());
    if (DescText) DescText->SetTerm(role.AnimalDes());
    const int power = PowerOf(role);
    if (CurPowerText) CurPowerText->SetText(std::to_string(power));
    m_Album = ReadRoleAlbum(role, true);
    m_Phase = m_Album.Phase(power);
    for (int k = 0; k < RoleAlbum::kPhases; ++k)
        if (Framework::Image* item = RewardItems[k].Get()) item->SetSprite(m_Phase < k + 1 ? UnReachSprite : ReachSprite);
    const float fill = m_Album.Fill(power);
    ProgressBar->SetFillAmount(fill);
    // The width turns shares into offsets: at a width of 600 and a fill of 0.3 the cursor sits at
    // 180. Its vertical position is kept.
    const float width = ProgressBar->Rect().SizeDelta().x;
    // The markers and the cursor sit on the bar, anchored at its left edge.
    if (Engine::RectTransform* r = PowerCusor ? PowerCusor->GetRectTransform() : nullptr)
        r->SetAnchoredPosition({width * fill, r->AnchoredPosition().y});
    LoadRoleSprite(m_Phase == 3 ? role.HumanIcon() : role.AnimalIcon(), Icon.Get());
    const double income = OrvelGame::Player::Instance().CalculateTotalIncomeRatePerSecond();
    const int largest = m_Album.LargestTarget();
    for (int k = 0; k < RoleAlbum::kPhases; ++k) {
        const bool exists = m_Album.Exists(k);
        Show(PhaseTargetItems[k], exists);
        Show(RewardItems[k], exists);
        Show(PhaseTargetText[k], exists);
        // A phase the album lacks is skipped here, because the list reads below have no range
        // check of their own.
        if (!exists) {
            Show(ClaimButtons[k], false);
            Show(ClaimedPanels[k], false);
            Show(UnReachPanels[k], false);
            continue;
        }
        const int target = m_Album.Targets[static_cast<std::size_t>(k)];
        Engine::RectTransform* marker = PhaseTargetItems[k] ? PhaseTargetItems[k]->GetRectTransform() : nullptr;
        // The first two markers sit at their share of the largest target, so 50 of 200 on a width
        // of 600 lands at 150. The third is not moved.
        if (marker && k < 2 && largest > 0)
            marker->SetAnchoredPosition({width * static_cast<float>(target) / static_cast<float>(largest), marker->AnchoredPosition().y});
        if (PhaseTargetText[k]) PhaseTargetText[k]->SetText(std::to_string(target));
        if (CoinRewardText[k])
            CoinRewardText[k]->SetText(PhaseCoinText(m_Album.Coins[static_cast<std::size_t>(k)] * income * 60.0));
        if (GemRewardText[k]) GemRewardText[k]->SetText(std::to_string(m_Album.Gems[static_cast<std::size_t>(k)]));
        const bool claimed = Claimed(role.Id(), k + 1);
        // Exactly one of these three shows. The claimed record wins over the phase, so a claimed
        // phase shows its panel whatever the power says.
        Show(ClaimButtons[k], !claimed && k < m_Phase);
        Show(ClaimedPanels[k], claimed);
        Show(UnReachPanels[k], !claimed && k >= m_Phase);
    }
    OrvelGame::RaiseEvent(Framework::AnyRef(this), OrvelGame::CollectionInfoFormOpenedArgs::Create());
}

void CollectionInfoForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // CollectionForm listens for this and has its cells renew their dots, which picks up the
    // claims made here.
    OrvelGame::RaiseEvent(Framework::AnyRef(this), OrvelGame::CollectionInfoFormClosedArgs::Create());
    m_RoleData = nullptr;
    BaseForm::OnClose(isShutdown, userData);
}

void CollectionInfoForm::Claim(int k) {
    // k counts from 0, and m_Phase is the value worked out in OnOpen. Exists guards the reads of
    // Coins and Gems further down.
    if (m_RoleData == nullptr || k < 0 || k >= RoleAlbum::kPhases || !m_Album.Exists(k) || k >= m_Phase) return;
    const int roleId = m_RoleData->Id();
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    // The record decides: a phase already claimed pays nothing, however often it is pressed.
    if (setting == nullptr || SettingExtension::GetCollectionItemRewardClaimed(*setting, roleId, k + 1)) return;
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    const std::int64_t coins = PhaseCoins(m_Album.Coins[static_cast<std::size_t>(k)], player.CalculateTotalIncomeRatePerSecond());
    const int gems = m_Album.Gems[static_cast<std::size_t>(k)];
    // The 64-bit amount is limited before it is narrowed to int. Ten minutes at 5,000,000 a second
    // make 3,000,000,000, which is paid as 2,147,483,647; a negative amount becomes 0.
    player.AddCoin(static_cast<int>(std::clamp<std::int64_t>(coins, 0, INT32_MAX)), true);
    player.AddJade(gems, false);
    Engine::Vector3 from{};
    if (Framework::Button* b = ClaimButtons[k].Get()) from = b->GetTransform().Position();
    OrvelGame::GameController::Instance().PlayUIEffectCoin(from);
    OrvelGame::GameController::Instance().PlayUIEffectJade(from);
    Show(ClaimButtons[k], false);
    Show(ClaimedPanels[k], true);
    // This is the record tested at the top, so a later press pays nothing, even after the form is
    // opened again.
    SettingExtension::SetCollectionItemRewardClaimed(*setting, roleId, k + 1, true);
    // k = 2 is phase 3, the same phase at which OnOpen switches to the human icon.
    if (k == 2)
        if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
            OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Evolution, Framework::AnyRef(m_RoleData));
}

// ---- IllustrationForm ----

void IllustrationForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtMana = Required<Framework::Text>(*this, "m_TxtMana");
}

void IllustrationForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Subscribe<&IllustrationForm::OnResourceChanged>(this);
    Write();
}

void IllustrationForm::Write() {
    // Despite its name, m_TxtMana shows the amount held of kJadeCostType.
    if (Framework::Text* mana = m_TxtMana.Get())
        mana->SetText(OrvelKit::Utilities::Format::FormatFloatValue(static_cast<double>(OrvelGame::Player::Instance().GetItemNum(kJadeCostType))));
}

void IllustrationForm::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs& e) {
    // Changes to other resources leave the text alone; the amount is read from the player again,
    // not taken from the event.
    if (OrvelGame::ToCostType(e.ResourceType) == static_cast<OrvelGame::CostType>(kJadeCostType)) Write();
}

}  // namespace OrvelUI
