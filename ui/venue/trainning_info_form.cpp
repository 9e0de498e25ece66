/*
 * Builds the power breakdown of one exercise room from a pooled form record. Opening the form
 * takes over that record, asks the player for the total, then fills one entry per source from the
 * function card and building tables, the unlocked room's coach and the coach level. Every entry
 * receives its own pooled record through OnShow and holds it until it is hidden, given a different
 * one or destroyed. The form's record must outlive FreshUI, so OnClose gives it back last.
 */
#include "ui/venue/trainning_info_form.h"

#include "config/data_rows.h"
#include "config/room_tables.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/scroll_view_extensions.h"
#include "kit/text_localization_extensions.h"
#include "ui/venue/room_tracks.h"
#include "venue/exercise_room.h"

namespace OrvelUI {

using Tx = OrvelKit::TextLocalizationExtensions;

// ---- ItemTranningBuff ----

ItemTranningBuff::ItemData* ItemTranningBuff::ItemData::Create(int type, int index, int level, int value,
                                                               const OrvelKit::DRFunctionCard* row) {
    // The caller hands the record on through OnShow, and from then on the entry is the one to
    // release it.
    auto* data = Engine::ReferencePool::Acquire<ItemData>();
    data->Type = type;
    data->Index = index;
    data->Level = level;
    data->Value = value;
    data->DRData = row;
    return data;
}

// Dropping DRData keeps a record waiting in the pool from pointing at a row borrowed from a table.
void ItemTranningBuff::ItemData::Clear() {
    Type = Index = Level = Value = 0;
    DRData = nullptr;
}

ItemTranningBuff::~ItemTranningBuff() { ReleaseData(); }

// Nulling the pointer makes a repeated call harmless: OnHide releases first and the destructor
// then finds nothing, so a record goes back to the pool once.
void ItemTranningBuff::ReleaseData() {
    if (m_Data == nullptr) return;
    Engine::ReferencePool::Release(m_Data);
    m_Data = nullptr;
}

// Reached from both OnCreate and OnShow; the guard makes the second call return before the widgets
// are looked up again.
void ItemTranningBuff::OnInit() {
    if (IsInitialized()) return;
    BaseItem::OnInit();
    m_ImgBG = Owner().GetComponent<Framework::Image>();
    m_ImgIcon = FindWidget<Framework::Image>(Owner(), "m_ImgIcon");
    m_TxtName = FindWidget<Framework::Text>(Owner(), "m_TxtName");
    m_TxtValue = FindWidget<Framework::Text>(Owner(), "m_TxtValue");
    m_TxtLock = FindWidget<Framework::Text>(Owner(), "m_TxtLock");
}

void ItemTranningBuff::OnShow(const Framework::AnyRef& userData) {
    OnInit();
    BaseItem::OnShow(userData);
    ItemData* data = userData.As<ItemData>();
    // Showing the record already held must not release it, since it would go back to the pool
    // while still being read below. A different record replaces the old one, which is released
    // first.
    if (data != m_Data) {
        ReleaseData();
        m_Data = data;
    }
    if (m_Data == nullptr) return;
    const ItemData& d = *m_Data;
    Framework::Text* name = m_TxtName.Get();
    // A card entry without a row keeps the name and icon it had; an unknown type only loses its
    // name.
    switch (d.Type) {
        case Card:
            if (name && d.DRData) name->SetTerm(d.DRData->Name());
            if (d.DRData) LoadSpriteInto(m_ImgIcon.Get(), "Icon", d.DRData->Icon(), true);
            break;
        case Coach:
            if (name) name->SetTerm("String_TrainningBuff2");
            LoadSpriteInto(m_ImgIcon.Get(), "Icon", "U_TrainningBuff2", true);
            break;
        case Room:
            if (name) name->SetTerm("String_TrainningBuff1");
            LoadSpriteInto(m_ImgIcon.Get(), "Icon", "U_TrainningBuff1", true);
            break;
        default:
            if (name) name->ClearTerm();
            break;
    }
    // The room is always unlocked, the coach from level 1, and cards by how many the room level
    // opens. Card indexes start at 2, so if the count is 1, index 2 gives 0 < 1 (unlocked) and
    // index 3 gives 1 < 1 (locked).
    m_Unlocked = d.Type == Room || (d.Type == Coach && d.Level > 0) ||
                 (d.Type == Card && d.Index - 2 < OrvelKit::FunctionCardCountAt(d.Level));
    if (Framework::Image* bg = m_ImgBG.Get()) bg->SetSprite(m_Unlocked ? m_SprUnlockBG : m_SprLockBG);
    if (Framework::Text* value = m_TxtValue.Get()) {
        // Switching the text's parent hides whatever else sits on that line too; a text without a
        // parent is switched itself.
        Engine::SceneObject* line = value->Owner().Parent() ? value->Owner().Parent() : &value->Owner();
        line->SetActive(m_Unlocked);
        Tx::SetParameterValueInt(*value, d.Value);
    }
    if (Framework::Text* lock = m_TxtLock.Get()) lock->Owner().SetActive(!m_Unlocked);
    Engine::Log::Debug("[Type:{0}][Value:{1}]", d.Type, d.Value);
}

void ItemTranningBuff::OnHide(bool isShutDown) {
    BaseItem::OnHide(isShutDown);
    ReleaseData();
}

// ---- TrainningInfoForm ----

TrainningInfoForm::FormData* TrainningInfoForm::FormData::Create(int roomIndex, int roomId, int roomLevel) {
    auto* data = Engine::ReferencePool::Acquire<FormData>();
    data->RoomIndex = roomIndex;
    data->RoomId = roomId;
    data->RoomLevel = roomLevel;
    return data;
}

void TrainningInfoForm::FormData::Clear() { RoomIndex = RoomId = RoomLevel = 0; }

void TrainningInfoForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtAddtionPower = RequireWidget<Framework::Text>(*this, "m_TxtAddtionPower");
    m_ScollRect = RequireWidget<Framework::ScrollView>(*this, "m_ScollRect");
    m_ItemTranningBuffGroup = RequireWidget<Engine::SceneObject>(*this, "m_ItemTranningBuffGroup");
    m_TemplateItemTrainingBuff = RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemTrainingBuff");
}

// Without a record or after a failed init the form closes before FreshUI, which dereferences the
// power text unchecked.
void TrainningInfoForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    m_FormData = RequireUserData<FormData>(*this, userData);
    if (m_FormData == nullptr || InitFailed()) {
        CloseForMissingData();
        return;
    }
    FreshUI();
}

void TrainningInfoForm::FreshUI() {
    if (m_FormData == nullptr) return;
    // The total comes from the player's own calculation and is not summed from the entries below.
    m_AddtionPower = OrvelGame::Player::Instance().CalculateExerciseRoomAdditionPower(m_FormData->RoomId, m_FormData->RoomLevel);
    Tx::SetParameterValueInt(*m_TxtAddtionPower, m_AddtionPower);
    LoadItemTranningBuffs();
    if (Framework::ScrollView* scroll = m_ScollRect.Get()) OrvelKit::ScrollViewExtensions::ResetPosition(*scroll);
}

// Dereferences m_FormData unchecked, so it relies on the null test in FreshUI.
void TrainningInfoForm::LoadItemTranningBuffs() {
    const FormData& d = *m_FormData;
    const std::vector<const OrvelKit::DRFunctionCard*> cards = RoomRows<OrvelKit::DRFunctionCard>("FunctionCard", d.RoomId);
    const auto* builds = VenueTable<OrvelKit::DRBuild>("Build");
    // Stays 0 when the table is absent or has no row for this room.
    int roomPower = 0;
    if (builds)
        for (const auto& row : *builds)
            if (row->Id() == d.RoomId) roomPower = row->Power();
    // The room object is found by its slot, while the coach level is asked by room id. No unlocked
    // room at the slot, or a room without a coach, gives a coach power of 0.
    const OrvelGame::ExerciseRoom* room = UnlockedExerciseRoomAt(d.RoomIndex, 0);
    const int coachPower = room && room->Coach ? room->Coach->GetPowerAdd() : 0;
    const int coachLevel = OrvelGame::GameController::Instance().GetExerciseBuildingCoachLevel(d.RoomId);
    // Two fixed entries precede the cards: with 3 cards the count is 5, and entries 2 to 4 read
    // cards[0] to cards[2].
    const std::size_t count = cards.size() + 2;
    FillCells(m_ItemTranningBuffs, count, *m_TemplateItemTrainingBuff, *m_ItemTranningBuffGroup, [&](ItemTranningBuff& entry, std::size_t i, bool) {
        ItemTranningBuff::ItemData* data = nullptr;
        if (i == 0) data = ItemTranningBuff::ItemData::Create(ItemTranningBuff::Room, 0, d.RoomLevel, roomPower, nullptr);
        else if (i == 1) data = ItemTranningBuff::ItemData::Create(ItemTranningBuff::Coach, 1, coachLevel, coachPower, nullptr);
        else
            data = ItemTranningBuff::ItemData::Create(ItemTranningBuff::Card, static_cast<int>(i), d.RoomLevel, cards[i - 2]->Power(),
                                                      cards[i - 2]);
        entry.OnShow(Framework::AnyRef(data));
    });
}

void TrainningInfoForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    HideCellsFrom(m_ItemTranningBuffs, 0, isShutdown);
    // Nulling the pointer after the release turns a later FreshUI into a no-op.
    if (m_FormData) {
        Engine::ReferencePool::Release(m_FormData);
        m_FormData = nullptr;
    }
}

void TrainningInfoForm::OnDestroy() {
    DestroyCells(m_ItemTranningBuffs);
    BaseForm::OnDestroy();
}

}  // namespace OrvelUI
