/*
 * Shows one building row as either locked or unlocked and turns a click into an unlock request.
 * OnBind asks for data by index, OnShow stores it and FreshState fills the common widgets before
 * it hands over to the panel that matches the level. While shown, the cell listens for resource
 * changes and redraws the lock panel, since price colours and the button's look depend on current
 * balances. OnBtnUnlockClick checks the conditions again and raises a selection event; it spends
 * nothing itself.
 */
#include "venue/item_room.h"

#include <cmath>
#include <fmt/format.h>

#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/sound_extension.h"
#include "kit/sound_type.h"
#include "kit/utilities.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"
#include "venue/building_map.h"
#include "venue/room_services.h"
#include "venue/unlock_level_rule.h"

namespace OrvelGame {

namespace {
constexpr std::string_view kFormSprites = "UI/UIForms";
constexpr std::string_view kCommonSprites = "UI/UICommon";

// Without a player the balance is 0, so anything with a price counts as too expensive.
std::int64_t Balance(int costType) {
    const IPlayer* player = RoomServices::Player();
    return player ? player->GetItemNum(costType) : 0;
}

void LoadSprite(const Engine::Ref<Framework::Image>& image, std::string_view collection, const std::string& sprite) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource != nullptr && image) OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, collection, sprite, *image.Get());
}

// The placed room of a building: its exercise slot, else its leisure slot.
const Building* PlacedRoom(int buildId) {
    const auto* map = dynamic_cast<const BuildingMap*>(GameController::Instance().BuildingMap());
    if (map == nullptr) return nullptr;
    // An exercise match ends the search even if the slot returns no room; leisure rooms are tried
    // only when the building has no exercise index.
    if (const int i = map->FindExerciseRoomIndex(buildId); i >= 0) return map->GetUnlockedExerciseRoomAt(i, 0);
    if (const int i = map->FindLeisureRoomIndex(buildId); i >= 0) return map->GetUnlockLeisureRoomAt(i, 0);
    return nullptr;
}
}  // namespace

ItemRoom::ItemData* ItemRoom::ItemData::Create(int level, double incomeRate, float successRate, const OrvelKit::DRBuild* data) {
    // Pooled objects are reused, so each field is set here and nothing from an earlier row can
    // remain.
    auto* d = Engine::ReferencePool::Acquire<ItemData>();
    d->Level = level;
    d->IncomeRate = incomeRate;
    d->SuccessRate = successRate;
    d->Data = data;
    return d;
}

void ItemRoom::ItemData::Clear() {
    Level = 0;
    IncomeRate = 0.0;
    SuccessRate = 0.0f;
    Data = nullptr;
}

template <typename W>
Engine::Ref<W> ItemRoom::Widget(const char* name) const {
    // A missing object or component gives an empty reference rather than an error, which is why
    // each use of a widget tests it first.
    Engine::SceneObject* o = Owner().FindDeep(name);
    return Engine::Ref<W>(o ? o->GetComponent<W>() : nullptr);
}

void ItemRoom::OnInit() {
    m_ImgIcon = Widget<Framework::Image>("m_ImgIcon");
    m_TxtLevel = Widget<Framework::Text>("m_TxtLevel");
    m_TxtName = Widget<Framework::Text>("m_TxtName");
    m_LockPanel = Owner().FindDeep("m_LockPanel");
    m_UnlockPanel = Owner().FindDeep("m_UnlockPanel");
    m_TxtDesLock = Widget<Framework::Text>("m_TxtDesLock");
    m_TxtFameLabelLock = Widget<Framework::Text>("m_TxtFameLabelLock");
    m_TxtFameRequireLock = Widget<Framework::Text>("m_TxtFameRequireLock");
    m_TxtCostLock = Widget<Framework::Text>("m_TxtCostLock");
    m_CostImgIcon = Widget<Framework::Image>("m_CostImgIcon");
    m_BtnUnlock = Widget<Framework::Button>("m_BtnUnlock");
    // The same object as the button: one component takes the clicks, the other carries the enabled
    // or disabled look.
    m_BtnUnlockImage = Widget<Framework::Image>("m_BtnUnlock");
    m_TxtDesUnlock = Widget<Framework::Text>("m_TxtDesUnlock");
    m_TxtIncomeRateUnlock = Widget<Framework::Text>("m_TxtIncomeRateUnlock");
    m_TxtSuccessRateUnlock = Widget<Framework::Text>("m_TxtSuccessRateUnlock");
    m_ImgIncomeIcon = Widget<Framework::Image>("m_ImgIncomeIcon");
    if (m_BtnUnlock) m_UnlockClick = m_BtnUnlock->OnClick().AddListener([this] { OnBtnUnlockClick(); });
}

void ItemRoom::OnBind(int index) {
    m_Index = index;
    auto* e = ItemRoomDataSourceArgs::Acquire();
    e->Index = index;
    RaiseEvent(this, e);
}

void ItemRoom::OnShow(Framework::AnyRef userData) {
    UnsubscribeAll();  // shown again without a recycle: one subscription
    Subscribe<&ItemRoom::OnResourceChanged>(this);
    m_ItemData = userData.As<ItemData>();
    FreshState();
}

void ItemRoom::OnRecycle() {
    UnsubscribeAll();
    // With no data the handlers return early, so a late click on a recycled cell does nothing.
    m_ItemData = nullptr;
}

void ItemRoom::OnResourceChanged(const Framework::AnyRef&, const Event::ResourceChangedEventArgs&) {
    // Only a locked cell shows values that depend on balances, so unlocked cells skip the redraw.
    if (m_ItemData != nullptr && m_ItemData->Data != nullptr && m_ItemData->Level == 0) FreshLockPanelUI();
}

void ItemRoom::FreshState() {
    if (m_ItemData == nullptr || m_ItemData->Data == nullptr) return;
    const OrvelKit::DRBuild& row = *m_ItemData->Data;
    LoadSprite(m_ImgIcon, kFormSprites, row.Icon());
    if (m_TxtLevel) m_TxtLevel->SetParameter("Int", std::to_string(m_ItemData->Level));
    if (m_TxtName) m_TxtName->SetTerm(row.Name());
    if (m_LockPanel) m_LockPanel->SetActive(m_ItemData->Level == 0);
    if (m_UnlockPanel) m_UnlockPanel->SetActive(m_ItemData->Level > 0);
    if (m_ItemData->Level <= 0) FreshLockPanelUI();
    else FreshUnlockPanelUI();
}

void ItemRoom::FreshLockPanelUI() {
    if (m_ItemData == nullptr || m_ItemData->Data == nullptr) return;
    const OrvelKit::DRBuild& row = *m_ItemData->Data;
    if (m_TxtDesLock) m_TxtDesLock->SetTerm(row.Des());
    // Missing fame alone is enough to disable the look. With 20 fame against a required 30, both
    // fame texts turn to kNotEnoughColor and the button gets m_SprDisable, even if the cost is
    // covered.
    const bool fameShort = Balance(kFameId) < row.Fame();
    for (const auto& text : {m_TxtFameLabelLock, m_TxtFameRequireLock}) {
        if (!text) continue;
        text->Owner().SetActive(row.Fame() > 0);
        text->SetColor(fameShort ? kNotEnoughColor : kEnoughColor);
    }
    if (m_TxtFameRequireLock) m_TxtFameRequireLock->SetText(std::to_string(row.Fame()));
    if (m_TxtCostLock) m_TxtCostLock->SetText(OrvelKit::Utilities::Format::FormatFloatValue(row.Cost()));
    LoadSprite(m_CostImgIcon, kCommonSprites, OrvelKit::AssetUtility::GetCostSpriteName(row.Resources()));
    const bool affordable = Balance(row.Resources()) >= row.Cost() && !fameShort;
    // Only the sprite changes. The button still takes clicks, so OnBtnUnlockClick can tell the
    // player what is missing.
    if (m_BtnUnlockImage) m_BtnUnlockImage->SetSprite(affordable ? m_SprEnable : m_SprDisable);
}

void ItemRoom::FreshUnlockPanelUI() {
    if (m_ItemData == nullptr || m_ItemData->Data == nullptr) return;
    const OrvelKit::DRBuild& row = *m_ItemData->Data;
    if (m_TxtDesUnlock) m_TxtDesUnlock->SetTerm(row.Des());
    const Building* room = PlacedRoom(row.Id());
    if (room == nullptr) Engine::Log::Error("Room cell: building {0} is shown unlocked but no placed room serves it.", row.Id());
    if (m_TxtIncomeRateUnlock)
        m_TxtIncomeRateUnlock->SetParameter("String", OrvelKit::Utilities::Format::FormatFloatValue(room ? room->GetMonsterIncoming() : 0.0));
    if (m_TxtSuccessRateUnlock) {
        Engine::SceneObject* parent = m_TxtSuccessRateUnlock->Owner().Parent();
        // Hides the text's grandparent, or its parent if there is none above, so that the whole
        // line goes and not just the number.
        Engine::SceneObject* rowObject = parent && parent->Parent() ? parent->Parent() : parent;
        if (rowObject) rowObject->SetActive(m_ItemData->SuccessRate > 0.0f);
        // Rounds down, so 0.756 shows as 75%. A chance of 0.004 keeps the line visible but reads
        // 0%.
        m_TxtSuccessRateUnlock->SetText(fmt::format("{0}%", static_cast<int>(std::floor(m_ItemData->SuccessRate * 100.0f))));
    }
    LoadSprite(m_ImgIncomeIcon, kCommonSprites, OrvelKit::AssetUtility::GetCostSpriteName(row.OutputID()));
}

void ItemRoom::OnBtnUnlockClick() {
    if (m_ItemData == nullptr || m_ItemData->Data == nullptr) return;
    const OrvelKit::DRBuild& row = *m_ItemData->Data;
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    // Rooms without a previous one (requisite 0) wait for nothing.
    if (row.UnlockRequisite() > 0 && !(setting && SettingExtension::IsBuildingUnlocked(*setting, row.UnlockRequisite()))) {
        GameController::Instance().ShowUnlockPreviousRoomTip(row.UnlockRequisite());
        return;
    }
    IRoomController* controller = RoomServices::Controller();
    // Balances are read afresh, not taken from the button's look. The level is tested only once
    // they suffice: with 400 of a 500 cost, the materials tip appears even if the level is locked
    // too.
    if (Balance(kFameId) >= row.Fame() && Balance(row.Resources()) >= row.Cost()) {
        // The lock panels' rule: the "Level" row named by Conditions must be passed.
        if (IsLockedByLevel(row.Conditions())) {
            if (controller) controller->ShowNotOpenLevelTip();
            return;
        }
        if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound())
            OrvelKit::SoundExtension::PlaySound(*sound, OrvelKit::SoundType::Sound_UIButton);
        auto* e = ItemRoomSelectedArgs::Acquire();
        e->BuildId = row.Id();
        RaiseEvent(this, e);
        return;
    }
    if (controller) controller->ShowNotMaterialsTip();
}

}  // namespace OrvelGame
