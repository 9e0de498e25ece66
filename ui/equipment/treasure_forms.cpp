/*
 * Draws the treasure list and the detail form in which a treasure is unlocked, upgraded and
 * browsed, and registers these and related forms for templates. Levels and upgrade start times
 * live in the settings, while prices and effects come from the buff table; both forms read them
 * afresh on each redraw. A cell click opens the detail with pooled form data, which the detail
 * releases when it closes. Unlocking writes level 1 at once, whereas later levels go through the
 * venue map, whose progress reaches the detail as buff events.
 */
#include "ui/equipment/treasure_forms.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "config/buff_tables.h"
#include "config/constant.h"
#include "config/state/setting_extension.h"
#include "game/data_node_access.h"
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
#include "ui/equipment/lotus_form.h"
#include "ui/equipment/collection_forms.h"
#include "ui/frame/form_template.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/resource_bar_form.h"
#include "ui/venue/room_tracks.h"
#include "venue/building_map.h"

namespace OrvelUI {
namespace {

using OrvelGame::SettingExtension;
using Colors = OrvelGame::Constant::Color;
// Serves both to read the ore balance and to tell the upgrade button which currency the price is
// in.
constexpr int kOreCostType = 109;
constexpr int kSoundTreasureUpgrade = 26;
constexpr int kSevenDayTreasureType = 7;  // a "7Days" row of this Type names a treasure by its SubType
constexpr std::string_view kIconCollection = "Icon";
// A localization key, not display text, so its spelling has to match the key in the localization
// data.
constexpr std::string_view kUnknownName = "UnkonwnName";

using FormWidgets::Required;
using FormWidgets::Show;
template <typename W>
void Tint(const Engine::Ref<W>& w, const OrvelKit::Color& c) {
    if (w) w->SetColor(Engine::Color{c.r, c.g, c.b, c.a});
}

// Level 0 means the treasure is not owned; missing settings give the same result.
int LevelOf(int type) {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    return setting ? SettingExtension::GetBuffLevel(*setting, type) : 0;
}

bool UpgradeRunning(int type) {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    // The smallest time point stands for "no upgrade started", so any other value counts as
    // running.
    return setting && SettingExtension::GetBuffUpgradeStartTime(*setting, type) != OrvelGame::IPlayerRecord::Clock::time_point::min();
}

// Returns the row that describes one level of a buff type. Callers ask for the current level plus
// one to get the next price, and null then means there is no higher level or no table.
const OrvelKit::DRBuff* BuffStep(int type, int lv) {
    const auto* buffs = OrvelGame::NodeAccess::Table<OrvelKit::DRBuff>();
    return buffs ? OrvelKit::FindBuffStep(buffs->Rows(), type, lv) : nullptr;
}

// Prices are ints, so the 64-bit balance is clamped before the comparison: 3,000,000,000 becomes
// 2,147,483,647 and a negative balance becomes 0.
int TreasureOre() { return static_cast<int>(std::clamp<std::int64_t>(OrvelGame::Player::Instance().GetItemNum(kOreCostType), 0, INT32_MAX)); }

// The locked or unlocked look of a treasure's board.
void Paint(bool owned, const Engine::Ref<Framework::Image>& bg, const Engine::Ref<Framework::Image>& icon,
           const Engine::Ref<Framework::Image>& board, const Engine::Ref<Framework::Text>& name) {
    Tint(bg, owned ? Colors::TreasureBackgroundUnlockColor : Colors::TreasureBackgroundLockColor);
    Tint(icon, owned ? Colors::TreasureIconUnlockColor : Colors::TreasureIconLockColor);
    Tint(board, owned ? Colors::TreasureNameBackgroundUnlockColor : Colors::TreasureNameBackgroundLockColor);
    Tint(name, owned ? Colors::TreasureNameUnlockColor : Colors::TreasureNameLockColor);
}

void LoadTreasureIcon(const OrvelKit::DRTreasure& row, Framework::Image* icon) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (icon && resource) OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kIconCollection, row.Icon(), *icon, false);
}

// Null when there is no UI component or the lookup finds no bar, so both users test the result.
ResourceBarForm* Bar() {
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    return ui ? OrvelKit::UIExtension::GetUIFormByType<ResourceBarForm>(*ui, OrvelKit::UIFormType::U_ResourceBar) : nullptr;
}

}  // namespace

// ---- TreasureItem ----

void TreasureItem::OnInit() {
    const Engine::SceneObject& root = Owner();
    BGImage = FormWidgets::CellWidget<Framework::Image>(root, "BGImage");
    Icon = FormWidgets::CellWidget<Framework::Image>(root, "Icon");
    NameBoard = FormWidgets::CellWidget<Framework::Image>(root, "NameBoard");
    NameText = FormWidgets::CellWidget<Framework::Text>(root, "NameText");
    ItemButton = FormWidgets::CellWidget<Framework::Button>(root, "ItemButton");
    Arrow = FormWidgets::CellWidget<Engine::SceneObject>(root, "Arrow");
    Tip = FormWidgets::CellWidget<Engine::SceneObject>(root, "Tip");
    if (!ItemButton) Engine::Log::Error("Treasure cell '{0}' has no ItemButton; it cannot be opened.", root.Name());
    // The flag keeps a repeated OnInit from adding a second listener, which would open the detail
    // form twice per click.
    if (ItemButton && !m_Bound) {
        m_Bound = true;
        ItemButton->OnClick().AddListener([this] {
            // A cell that has not been given a row yet ignores clicks.
            if (m_Data == nullptr) return;
            if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
                OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_TreasureUpgrade,
                                                  Framework::AnyRef(TreasureUpgradeForm::FormData::Create(*m_Data, false)));
        });
    }
}

void TreasureItem::SetData(const OrvelKit::DRTreasure& row) {
    // Only the address is kept, so the table row must outlive its use by the cell.
    m_Data = &row;
    UpdateUI();
}

void TreasureItem::UpdateUI() {
    // Without a row there is nothing to paint; SetData supplies it.
    if (m_Data == nullptr) return;
    const bool owned = LevelOf(m_Data->Type()) > 0;
    Paint(owned, BGImage, Icon, NameBoard, NameText);
    // An unowned treasure keeps its real name hidden, although its icon is loaded either way and
    // only tinted as locked.
    if (NameText) NameText->SetTerm(owned ? m_Data->Name() : std::string(kUnknownName));
    LoadTreasureIcon(*m_Data, Icon.Get());
}

void TreasureItem::ShowTip(bool show) { Show(Tip, show); }
void TreasureItem::ShowArrow(bool show) { Show(Arrow, show); }

// ---- TreasureForm ----

void TreasureForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    OwnText = Required<Framework::Text>(*this, "OwnText");
    std::vector<TreasureItem*> items;
    // The order found here decides the layout: Redraw puts table row i into cell i.
    Owner().GetComponentsInChildren(items, true);
    m_Items = std::move(items);
    // The cells are bound by the form itself, before the first Redraw hands them data.
    for (TreasureItem* item : m_Items) item->OnInit();
    // Stays 0 when no row of that Type exists; otherwise the first match wins.
    m_7dayTreasureId = 0;
    if (const auto* days = OrvelGame::NodeAccess::Table<OrvelKit::DR7Days>())
        for (const auto& row : days->Rows())
            if (row->Type() == kSevenDayTreasureType) {
                m_7dayTreasureId = row->SubType();
                break;
            }
}

void TreasureForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Subscribe<&TreasureForm::OnUpgradeFormClose>(this);
    if (ResourceBarForm* bar = Bar()) bar->ShowOreItem();
    Redraw();
}

void TreasureForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // The ore display switched on in OnOpen is switched off again, except on shutdown, when the
    // bar is not looked up at all.
    if (!isShutdown)
        if (ResourceBarForm* bar = Bar()) bar->HideOreItem();
    BaseForm::OnClose(isShutdown, userData);
}

void TreasureForm::Redraw() {
    const auto* treasures = OrvelGame::NodeAccess::Table<OrvelKit::DRTreasure>();
    if (treasures == nullptr) {
        Engine::Log::Error("The \"Treasure\" table is not loaded; the treasure list stays empty.");
        return;
    }
    const auto& rows = treasures->Rows();
    if (m_Items.size() < rows.size())
        Engine::Log::Error("The treasure list has {0} cells for {1} treasures; the rest are not shown.", m_Items.size(), rows.size());
    // Read once, so every cell is judged against the same balance.
    const int ore = TreasureOre();
    int owned = 0;
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        TreasureItem& cell = *m_Items[i];
        // Surplus cells are hidden rather than removed, and the line after this branch shows them
        // again if a later redraw needs them.
        if (i >= rows.size()) {
            cell.Owner().SetActive(false);
            continue;
        }
        cell.Owner().SetActive(true);
        const OrvelKit::DRTreasure& row = *rows[i];
        cell.SetData(row);
        const int lv = LevelOf(row.Type());
        const OrvelKit::DRBuff* next = BuffStep(row.Type(), lv + 1);
        if (lv == 0) {
            cell.ShowArrow(false);
            // The tip marks a treasure that can be unlocked now. The seven-day treasure is left
            // out because the detail form shows a login text instead of a buy button while it is
            // unowned.
            cell.ShowTip(next && ore >= next->Cost() && row.Id() != m_7dayTreasureId);
        } else {
            cell.ShowTip(false);
            ++owned;
            // The arrow needs an affordable next level and no running upgrade. With 500 ore, a
            // level 3 treasure whose level 4 costs 400 shows it; at the last level there is no
            // next row and the arrow stays off.
            cell.ShowArrow(!UpgradeRunning(row.Type()) && next && ore >= next->Cost());
        }
    }
    // The two numbers are the owned count and the table's row count, not the number of visible
    // cells.
    if (Framework::Text* own = OwnText.Get())
        OrvelKit::TextLocalizationExtensions::SetParameterValue(*own, owned, static_cast<int>(rows.size()));
}

// Null while the list has no cells, so the caller has to check.
Framework::Button* TreasureForm::GetGuideButton() const { return m_Items.empty() ? nullptr : m_Items.front()->GetButton(); }

// ---- TreasureUpgradeForm ----

TreasureUpgradeForm::FormData* TreasureUpgradeForm::FormData::Create(const OrvelKit::DRTreasure& treasure, bool isUnlock) {
    // The object comes from the pool and belongs to the opened detail form, which returns it in
    // OnClose. It points at the table row without owning it.
    auto* data = Engine::ReferencePool::Acquire<FormData>();
    data->Treasure = &treasure;
    data->IsUnlock = isUnlock;
    return data;
}

void TreasureUpgradeForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    NameText = Required<Framework::Text>(*this, "NameText");
    DescText = Required<Framework::Text>(*this, "DescText");
    LvText = Required<Framework::Text>(*this, "LvText");
    BuffText = Required<Framework::Text>(*this, "BuffText");
    ProgressText = Required<Framework::Text>(*this, "ProgressText");
    BGImage = Required<Framework::Image>(*this, "BGImage");
    Icon = Required<Framework::Image>(*this, "Icon");
    NameBoard = Required<Framework::Image>(*this, "NameBoard");
    UpgradeProgress = Required<Framework::Image>(*this, "UpgradeProgress");
    PrevButton = Required<Framework::Button>(*this, "PrevButton");
    NextButton = Required<Framework::Button>(*this, "NextButton");
    FinishButton = Required<Framework::Button>(*this, "FinishButton");
    m_UpgradeButton = Required<UpgradeButton>(*this, "UpgradeButton");
    LoginGetText = Required<Engine::SceneObject>(*this, "LoginGetText");
    MaxPanel = Required<Engine::SceneObject>(*this, "MaxPanel");
    UpgradePanel = Required<Engine::SceneObject>(*this, "UpgradePanel");
    if (UpgradeButton* b = m_UpgradeButton.Get()) b->SetOnUpgradeListener([this] { OnUpgrade(); });
    if (Framework::Button* b = PrevButton.Get()) b->OnClick().AddListener([this] { OnPrev(); });
    if (Framework::Button* b = NextButton.Get()) b->OnClick().AddListener([this] { OnNext(); });
    if (Framework::Button* b = FinishButton.Get()) b->OnClick().AddListener([this] { OnFinish(); });
}

void TreasureUpgradeForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // Held until OnClose. Paging with the arrows changes m_TreasureData but leaves this object
    // alone, as it is needed for the release.
    m_Data = RequireUserData<FormData>(*this, userData);
    if (m_Data == nullptr || m_Data->Treasure == nullptr) {
        CloseForMissingData();
        return;
    }
    Subscribe<&TreasureUpgradeForm::OnBuff>(this);
    m_TreasureData = m_Data->Treasure;
    m_Upgrading = false;
    Redraw();
    // Kept apart from Redraw, which also runs after level changes; the sprite only has to be
    // loaded when another treasure is shown.
    LoadIcon();
    if (m_Data->IsUnlock)
        if (UpgradeButton* b = m_UpgradeButton.Get()) b->PlayUnlockEffect();
}

void TreasureUpgradeForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Stops buff events before the data is let go, so that no handler runs on a form that is half
    // closed.
    UnsubscribeAll();
    OrvelGame::RaiseEvent(Framework::AnyRef(this), OrvelGame::TreasureUpgradeFormCloseArgs::Acquire());
    // May be null when the form was opened without valid data. Clearing the pointer after the
    // release prevents a second release.
    if (m_Data) {
        Engine::ReferencePool::Release(m_Data);
        m_Data = nullptr;
    }
    // Marks the form as showing nothing: the upgrade, paging, advert and buff handlers return
    // early on null.
    m_TreasureData = nullptr;
    BaseForm::OnClose(isShutdown, userData);
}

void TreasureUpgradeForm::LoadIcon() {
    if (m_TreasureData) LoadTreasureIcon(*m_TreasureData, Icon.Get());
}

void TreasureUpgradeForm::Redraw() {
    const OrvelKit::DRTreasure* t = m_TreasureData;
    if (t == nullptr) return;
    // The arrows rely on ids that start at 1. With a largest id of 12, treasure 12 has no next
    // arrow and treasure 1 no previous one.
    int largestId = 0;
    if (const auto* treasures = OrvelGame::NodeAccess::Table<OrvelKit::DRTreasure>())
        for (const auto& row : treasures->Rows()) largestId = std::max(largestId, row->Id());
    Show(NextButton, t->Id() < largestId);
    Show(PrevButton, t->Id() > 1);
    bool sevenDay = false;
    if (const auto* days = OrvelGame::NodeAccess::Table<OrvelKit::DR7Days>())
        sevenDay = days->GetDataRow([&](const OrvelKit::DR7Days& d) { return d.Type() == kSevenDayTreasureType && d.SubType() == t->Id(); }) !=
                   nullptr;
    // Level and maximum are stored for OnUpgrade, which checks them without reading the settings
    // again.
    m_Lv = LevelOf(t->Type());
    const auto* buffs = OrvelGame::NodeAccess::Table<OrvelKit::DRBuff>();
    m_MaxLv = buffs ? OrvelKit::MaxBuffLevel(buffs->Rows(), t->Type()) : 0;
    UpgradeButton* button = m_UpgradeButton.Get();
    // Prices the step from lv to lv + 1 and keeps the result in m_Cost, which OnUpgrade charges,
    // so the shown and the charged price come from the same row.
    const auto offer = [&](int lv) {
        const OrvelKit::DRBuff* next = BuffStep(t->Type(), lv + 1);
        if (next == nullptr) Engine::Log::Error("Treasure {0}: no \"Buff\" row of Type {1} and Lv {2}.", t->Id(), t->Type(), lv + 1);
        m_Cost = next ? next->Cost() : 0;
        if (button == nullptr) return;
        button->UpdateValue(m_Cost, 0, 0, lv, kOreCostType);
        button->FreshState(false);
    };
    if (Framework::Text* lv = LvText.Get()) OrvelKit::TextLocalizationExtensions::SetParameterValueInt(*lv, m_Lv);
    // Owned treasures end in one of three states, tested in this order: highest level, upgrade
    // running, upgrade on offer. Each sets all four panels, because the previous redraw may have
    // been for another treasure or state.
    if (m_Lv > 0) {
        Paint(true, BGImage, Icon, NameBoard, NameText);
        if (NameText) NameText->SetTerm(t->Name());
        Show(DescText, true);
        if (DescText) DescText->SetTerm(t->Des());
        if (Framework::Text* buff = BuffText.Get()) {
            const OrvelKit::DRBuff* now = BuffStep(t->Type(), m_Lv);
            float value = now ? now->Buff() : 0.0f;
            // Types 3 to 11 are scaled for display, so a stored 0.15 is shown as 15; other types
            // are shown as stored.
            if (t->Type() >= 3 && t->Type() <= 11) value *= 100.0f;
            buff->SetTerm(t->EffectDes());
            OrvelKit::TextLocalizationExtensions::SetParameterValueForBuff(*buff, value);
        }
        // Without the buff table m_MaxLv is 0, so an owned treasure also takes this branch.
        if (m_Lv >= m_MaxLv) {
            Show(MaxPanel, true);
            Show(m_UpgradeButton, false);
            Show(LoginGetText, false);
            Show(UpgradePanel, false);
            return;
        }
        // The progress bar and the countdown in this panel are filled by OnBuff, not here.
        if (UpgradeRunning(t->Type())) {
            Show(UpgradePanel, true);
            Show(m_UpgradeButton, false);
            Show(MaxPanel, false);
            Show(LoginGetText, false);
            return;
        }
        Show(UpgradePanel, false);
        Show(MaxPanel, false);
        Show(LoginGetText, false);
        Show(m_UpgradeButton, true);
        offer(m_Lv);
        return;
    }
    Show(UpgradePanel, false);
    Paint(false, BGImage, Icon, NameBoard, NameText);
    if (NameText) NameText->SetTerm(std::string(kUnknownName));
    Show(DescText, false);
    if (Framework::Text* buff = BuffText.Get()) {
        const OrvelKit::DRBuff* first = BuffStep(t->Type(), 1);
        buff->SetTerm(t->EffectDes());
        // Before the unlock only the direction of the effect is shown. A level 1 value above the
        // small threshold gives "+0"; a negative, zero or missing value gives "-0".
        buff->SetParameter("Float", first && first->Buff() > 0.000001f ? "+0" : "-0");
    }
    Show(MaxPanel, false);
    // The login text and the upgrade button exclude each other: a seven-day treasure that is not
    // owned cannot be bought here.
    Show(LoginGetText, sevenDay);
    Show(m_UpgradeButton, !sevenDay);
    offer(0);
}

void TreasureUpgradeForm::OnUpgrade() {
    const OrvelKit::DRTreasure* t = m_TreasureData;
    // The flag also blocks a nested call while this one is still paying and starting the upgrade.
    if (t == nullptr || (m_Lv > 0 && m_Lv >= m_MaxLv) || m_Upgrading) return;
    m_Upgrading = true;
    OrvelGame::Player::Instance().AddOre(-m_Cost, false);
    FrameServices().PlaySound(kSoundTreasureUpgrade);
    UpgradeButton* button = m_UpgradeButton.Get();
    // Level 0 becomes level 1 at once through the settings. From level 1 on, the venue map starts
    // the upgrade and this method leaves the level alone.
    if (m_Lv == 0) {
        if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting()) SettingExtension::SetBuffLevel(*setting, t->Type(), 1);
        if (button) button->PlayUnlockEffect();
    } else {
        if (OrvelGame::BuildingMap* map = ShownVenueMap())
            map->BuffStart(*t);
        else
            Engine::Log::Error("Treasure {0}: the venue map is not shown; the upgrade does not start.", t->Id());
        if (button) button->PlayUpgradeEffect();
    }
    // Reads everything back: after an unlock m_Lv goes from 0 to 1 and m_Cost becomes the price of
    // level 2.
    Redraw();
    m_Upgrading = false;
}

void TreasureUpgradeForm::Step(int delta) {
    if (m_TreasureData == nullptr) return;
    const auto* treasures = OrvelGame::NodeAccess::Table<OrvelKit::DRTreasure>();
    // Moves by id, so from treasure 4 a delta of 1 looks for row 5. If no such row exists, the
    // form keeps its current treasure.
    const OrvelKit::DRTreasure* row = treasures ? treasures->GetDataRow(m_TreasureData->Id() + delta) : nullptr;
    if (row == nullptr) return;
    m_TreasureData = row;
    Redraw();
    LoadIcon();
}

void TreasureUpgradeForm::OnFinish() {
    if (OrvelKit::MobileSDKComponent* sdk = OrvelKit::GameInstance::MobileSDK())
        sdk->ShowRewardAdVideo(OrvelKit::AdSourceHandle(this), OrvelKit::AdType::FinishBuffUpgrade);
    else
        Engine::Log::Warning("Treasure detail: no advert bridge; the upgrade is not finished.");
}

void TreasureUpgradeForm::AdEvent(bool played, OrvelKit::AdType adType) {
    // Nothing is finished unless the video was played, was the one for finishing an upgrade, and
    // the form still shows a treasure. Closing clears that pointer, so a late result is ignored.
    if (!played || adType != OrvelKit::AdType::FinishBuffUpgrade || m_TreasureData == nullptr) return;
    // The progress panel goes at once; this method does not redraw the rest, which happens when
    // OnBuff receives Flag 2.
    Show(UpgradePanel, false);
    if (OrvelGame::BuildingMap* map = ShownVenueMap()) map->FinishBuffUpgrade(*m_TreasureData);
}

void TreasureUpgradeForm::OnBuff(const Framework::AnyRef&, const OrvelGame::BuffEventArgs& e) {
    // Events carry a buff type, and upgrades of treasures other than the shown one must not move
    // this form's bar.
    if (m_TreasureData == nullptr || static_cast<int>(e.BuffType) != m_TreasureData->Type()) return;
    // Flag 2 triggers a full redraw, while Flag 1 only moves the bar and the countdown. Other
    // values are ignored.
    if (e.Flag == 2) {
        Redraw();
        return;
    }
    if (e.Flag != 1) return;
    // A slightly negative remainder would push the bar past full and print a negative time, so it
    // is cut to 0.
    const float remain = std::max(0.0f, e.RemainCD);
    if (Framework::Image* fill = UpgradeProgress.Get())
        fill->SetFillAmount(e.CD > 0 ? (static_cast<float>(e.CD) - remain) / static_cast<float>(e.CD) : 1.0f);
    if (Framework::Text* text = ProgressText.Get())
        text->SetText(OrvelKit::Utilities::Format::FormatSeconds(static_cast<int>(std::trunc(remain))));
}

// ---- templates ----

namespace {
Framework::SpriteRef TemplateSprite(const nlohmann::json& v) {
    // The collection may be absent, but a missing "sprite" key throws and so reports a faulty
    // template.
    return Framework::SpriteRef{v.value("collection", std::string()), v.at("sprite").get<std::string>(), {0.0f, 0.0f}};
}
}  // namespace

void RegisterTreasureComponents() {
    // These names are the keys by which the form template loader finds the types, so renaming one
    // means changing the templates too.
    FormTemplateLoader::RegisterPlain<TreasureForm>("TreasureForm");
    FormTemplateLoader::RegisterPlain<TreasureItem>("TreasureItem");
    FormTemplateLoader::RegisterPlain<TreasureUpgradeForm>("TreasureUpgradeForm");
    FormTemplateLoader::RegisterPlain<CollectionForm>("CollectionForm");
    FormTemplateLoader::RegisterPlain<CollectionItem>("CollectionItem");
    FormTemplateLoader::RegisterPlain<CollectionInfoForm>("CollectionInfoForm");
    FormTemplateLoader::RegisterPlain<IllustrationForm>("IllustrationForm");
    FormTemplateLoader::RegisterPlain<LotusForm>("LotusForm");
    // On the lotus form's root, after the form: "coinSprite", "gemSprite" and "oreSprite" of the rewards.
    FormTemplateLoader::RegisterComponent("LotusFormSprites", [](Engine::SceneObject& o, const nlohmann::json& v) {
        // The form has to be on the object before this component is applied, because the sprites
        // are written straight into it. A wrong order in the template throws instead of leaving
        // the sprites unset.
        auto* form = o.GetComponent<LotusForm>();
        if (form == nullptr) throw std::invalid_argument("the object carries no LotusForm");
        form->CoinSprite = TemplateSprite(v.at("coinSprite"));
        form->GemSprite = TemplateSprite(v.at("gemSprite"));
        form->OreSprite = TemplateSprite(v.at("oreSprite"));
    });
    // On the detail's root, after the form: "reachSprite" and "unReachSprite" of the phase rewards.
    FormTemplateLoader::RegisterComponent("CollectionInfoFormSprites", [](Engine::SceneObject& o, const nlohmann::json& v) {
        // Follows the same order rule as the lotus sprites, and both keys are required.
        auto* form = o.GetComponent<CollectionInfoForm>();
        if (form == nullptr) throw std::invalid_argument("the object carries no CollectionInfoForm");
        form->ReachSprite = TemplateSprite(v.at("reachSprite"));
        form->UnReachSprite = TemplateSprite(v.at("unReachSprite"));
    });
}

}  // namespace OrvelUI
