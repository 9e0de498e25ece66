/*
 * Keeps the stall's view of the Idle table in step with the item levels held by the game
 * controller, and turns that view into income, sprites and a hint arrow. SetData and each booth
 * item message rebuild ItemDatas first and redraw from it afterwards, so income and sprites rest
 * on the same rows. With delayAnim set, items not seen before are hidden and queued, and a routine
 * started separately reveals the queue with an effect. A click tries to collect first and opens
 * the shop form only if that fails.
 */
#include "venue/booth_room.h"

#include <algorithm>

#include "config/data_rows.h"
#include "config/room_tables.h"
#include "config/state/setting_extension.h"
#include "game/account_interfaces.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/sound_extension.h"
#include "kit/sound_type.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/scene_layout.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"
#include "platform/framework/ui_component.h"
#include "venue/room_props.h"
#include "venue/room_services.h"

namespace OrvelGame {

void BoothRoom::OnCreate() {
    Building::OnCreate();
    // A missing anchor still adds an empty entry; skipping it would shift the later objects and
    // break the rule that item k is Items[k - 1].
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "Items")) Items.emplace_back(t ? &t->Owner() : nullptr);
    BubbleObject = Owner().Find("Bubble");
    Boss = Owner().Find("Boss");
    Arrow = Owner().Find("Arrow");
}

void BoothRoom::OnEnable() {
    Building::OnEnable();
    Subscribe<&BoothRoom::OnItemLevel>(this);
    Subscribe<&BoothRoom::OnUpdateRoom>(this);
    // Nobody is served here.
    UnlockedQueueCount = 0;
    UnlockedServiceCount = 0;
}

void BoothRoom::SetData(const OrvelKit::DRBuild& row) {
    Building::SetData(row);
    // Empties each slot but keeps the number of slots.
    ServicingObject.assign(ServicingObject.size(), MonsterHandle());
    Unlock(false);
    // UpdateItems walks ItemDatas, so the rows are rebuilt first; in the other order the sprites
    // would show the levels of an earlier call.
    UpdateItemData();
    UpdateItems(false);
    InitBubble(BubbleObject.Get());
    RoomProps::SetBubbleIcon(BubbleObject.Get(), row.OutputID());
}

// CheckShowArrow uses the position in this list as the item index, so the table order must be
// kept. A missing table gives an empty list.
std::vector<const OrvelKit::DRIdle*> BoothRoom::FirstRows() const {
    std::vector<const OrvelKit::DRIdle*> out;
    if (const auto* rows = Rows<OrvelKit::DRIdle>())
        for (const auto& r : *rows)
            if (r->Room() == BuildId() && r->Lv() == 1) out.push_back(r.get());
    return out;
}

int BoothRoom::GetItemLevel(int itemIndex) const { return GameController::Instance().GetShopBuildingItemLevel(itemIndex + 1); }

// Levels 12, 10 and 3 give 2, as kOpenedLevel itself counts. CheckShowArrow also reads the count
// as the zero-based position of the next item to open.
int BoothRoom::GetUnlockedItemCount() const {
    int count = 0;
    for (const OrvelKit::DRIdle* r : FirstRows())
        if (GameController::Instance().GetShopBuildingItemLevel(r->ItemID()) >= kOpenedLevel) ++count;
    return count;
}

// The index is a position in ItemDatas, not an item id: items without a current row leave no gap
// there.
const OrvelKit::DRIdle* BoothRoom::GetItemDataAt(int index) const {
    return index >= 0 && index < static_cast<int>(ItemDatas.size()) ? ItemDatas[static_cast<std::size_t>(index)] : nullptr;
}

// Keeps the row whose level equals the item's current level. An item whose level has no row gets
// no entry, so it adds no income and UpdateItems passes it by. The pointers refer to rows the
// table owns.
void BoothRoom::UpdateItemData() {
    ItemDatas.clear();
    const auto* rows = Rows<OrvelKit::DRIdle>();
    if (rows == nullptr) return;
    for (const auto& r : *rows)
        if (r->Lv() == GameController::Instance().GetShopBuildingItemLevel(r->ItemID())) ItemDatas.push_back(r.get());
}

double BoothRoom::GetMonsterIncoming() const {
    int sum = 0;
    for (const OrvelKit::DRIdle* r : ItemDatas) sum += r->Income();
    IPlayer* player = RoomServices::Player();
    const IPlayerInfo* info = AccountServices::PlayerInfo();
    const float ad = player ? player->CurrentAdIncomeMultiple() : 1.0f;
    const float rate = info ? info->IncomeRate() : 1.0f;
    const auto* steps = Rows<OrvelKit::DRExercise>();
    const int base = steps ? OrvelKit::BoothBaseIncome(*steps) : 0;
    // The base income comes after the multipliers.
    return static_cast<double>(ad * static_cast<float>(sum) * rate + static_cast<float>(base));
}

int BoothRoom::GetIncomingPerMinute() const { return static_cast<int>(GetMonsterIncoming()); }

void BoothRoom::UpdateItems(bool delayAnim) {
    // The loop runs over a copy, so it stays valid even if ItemDatas is rebuilt while an item is
    // being updated.
    const std::vector<const OrvelKit::DRIdle*> rows = ItemDatas;
    for (const OrvelKit::DRIdle* r : rows) UpdateItem(delayAnim, *r);
}

void BoothRoom::UpdateItem(bool delayAnim, const OrvelKit::DRIdle& row) {
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    std::vector<int> seen = setting ? SettingExtension::GetBoothRoomUnlockedDecorateIdList(*setting) : std::vector<int>{};
    // Item id 1 maps to slot 0; an id of 0 gives -1, which the range check turns into a null
    // object.
    const int k = row.ItemID() - 1;
    Engine::SceneObject* item = k >= 0 && k < static_cast<int>(Items.size()) ? Items[static_cast<std::size_t>(k)].Get() : nullptr;
    if (item == nullptr) {
        Engine::Log::Error("Booth {0}: item {1} has no object among its {2} items.", BuildId(), row.ItemID(), Items.size());
        return;
    }
    if (m_BuildData != nullptr) RoomProps::SetWorldSprite(*item, m_BuildData->DecorateCollectionName(), row.Icon());
    // Taken before the id is added below, so it tells whether the item was seen before this call.
    // Without settings the list is empty and the item counts as new.
    const bool shown = std::find(seen.begin(), seen.end(), row.ItemID()) != seen.end();
    if (delayAnim) {
        if (!shown) item->SetActive(false);
        // An id already in the queue keeps its first object, so repeated delayed updates lead to
        // one effect per item.
        NeedDelayEffectObjects.try_emplace(row.ItemID(), item);
    } else {
        item->SetActive(true);
    }
    // The id is saved at once, not when the effect plays, so the next update already treats the
    // item as seen.
    if (!shown && setting != nullptr) {
        seen.push_back(row.ItemID());
        SettingExtension::SetBoothRoomUnlockedDecorateIdList(*setting, seen);
    }
}

bool BoothRoom::CheckShowArrow() const {
    const auto* rows = Rows<OrvelKit::DRIdle>();
    IPlayer* player = RoomServices::Player();
    if (rows == nullptr || player == nullptr) return false;
    const std::vector<const OrvelKit::DRIdle*> first = FirstRows();
    const int opened = GetUnlockedItemCount();
    for (int i = 0; i < kHintedItems && i < static_cast<int>(first.size()); ++i) {
        const int item = first[static_cast<std::size_t>(i)]->ItemID();
        const int level = GetItemLevel(i);
        const OrvelKit::DRIdle* candidate = nullptr;
        // An item at level 0 is a candidate only when its position equals the opened count: with
        // levels 10, 10 and 0 the count is 2, so position 2 offers its level-1 row. An item
        // already at level 4 offers its level-5 row instead.
        if (level <= 0) candidate = i == opened ? first[static_cast<std::size_t>(i)] : nullptr;
        else candidate = OrvelKit::FindIdleStep(*rows, BuildId(), item, level + 1);
        if (candidate == nullptr) continue;
        // Both balances must cover the candidate row, and a balance equal to the price is enough.
        if (level < OrvelKit::MaxIdleLevel(*rows, BuildId(), item) && player->GetItemNum(candidate->Item1()) >= candidate->Cost() &&
            player->GetItemNum(kFameId) >= candidate->Fame())
            return true;
    }
    return false;
}

void BoothRoom::Update() {
    const IGuide* guide = RoomServices::Guide();
    // While the guide blocks the hint or there are no rows, the arrow is not touched and keeps its
    // last state.
    if (!ItemDatas.empty() && !(guide && guide->BlockShopCoin()) && Arrow) Arrow->SetActive(CheckShowArrow());
    EngineStep(Engine::Time::DeltaTime());
    if (BubbleObject) UpdateBubble(Engine::Time::DeltaTime());
}

void BoothRoom::OnClick(const Framework::PointerEventData&) {
    if (!IsUnlocked()) return;
    if (TryCollect()) return;
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_OnlineShop, Framework::AnyRef(m_BuildData));
}

void BoothRoom::OnItemLevel(const Framework::AnyRef&, const Event::BuildingItemLevelUpdateEventArgs& e) {
    // Messages for other item types leave the rows alone.
    if (e.m_type != kItemType) return;
    UpdateItemData();
    UpdateItems(false);
}

void BoothRoom::OnUpdateRoom(const Framework::AnyRef&, const Event::BuildingUpdateArgs& e) { HandleCollectionReply(e); }

void BoothRoom::PlayConstructEffect(Engine::SceneObject& object) {
    object.SetActive(true);
    PlayEffectOnce(PDecorateUnlock, object);
    if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound())
        OrvelKit::SoundExtension::PlaySound(*sound, OrvelKit::SoundType::Sound_DecorateUnlock);
}

// The queue is emptied only after the effects, so HasDelayConstructEffect stays true during the
// wait.
Engine::Routine BoothRoom::DelayConstructEffectCo() {
    co_await Engine::WaitSeconds{0.1f};
    // The effects run from a snapshot, so a change to the queue during one of them cannot
    // invalidate the loop. An object destroyed during the wait is skipped.
    const auto pending = NeedDelayEffectObjects;
    for (const auto& [id, object] : pending)
        if (object) PlayConstructEffect(*object);
    NeedDelayEffectObjects.clear();
    UpdateItemData();
}

}  // namespace OrvelGame
