/*
 * Rerolls the refining lines of one worn piece for a price that depends on how many lines are
 * locked. Opening takes the slot from the user data, subscribes to the answers and draws the
 * piece, its current lines, the rolls awaiting a decision and the price. Clicks send requests; the
 * answers arrive as events whose handlers copy the slot's data node into a copy of the worn piece,
 * store that copy and redraw from it. From a sent reroll to its answer, a waiting flag blocks
 * another one.
 */
#include "ui/equipment/equip_extract_form.h"

#include <fmt/format.h>

#include "cloud/player_info.h"
#include "config/equipment_rules.h"
#include "game/data_node_access.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "platform/engine/log.h"
#include "ui/equipment/equip_growth_parts.h"
#include "ui/frame/frame_services.h"

namespace OrvelUI {
namespace {

namespace Nodes = OrvelGame::NodeAccess;
namespace Path = OrvelGame::DataNodePath;
using OrvelGame::PlayerInfo;


// Draws one line from its row id; false when the id names no row.
template <typename Line>
bool DrawLine(const Line& l, int id) {
    // Serves both the current and the new lines, which share these field names. The texts and the
    // "empty" label exclude each other, and the result tells the callers whether the line exists.
    const OrvelKit::DRRandomProp* row = RefiningRow(id);
    ShowWidget(l.level, row != nullptr);
    ShowWidget(l.name, row != nullptr);
    ShowWidget(l.value, row != nullptr);
    ShowWidget(l.empty, row == nullptr);
    l.image->SetColor(row ? kLineOpenColor : kLineClosedColor);
    if (row) DrawRefiningLine(*row, l.level.Get(), l.name.Get(), l.value.Get());
    return row != nullptr;
}

}  // namespace

// Resolves each widget by name or child position and checks it once, so that the drawing methods
// can use most of them without null tests. Button handlers for the three actions are added last,
// after the layout has passed.
void EquipExtractForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    FramePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "FramePanel"));
    OldAttributePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "OldAttributePanel"));
    NewAttributePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "NewAttributePanel"));
    CostItemsPanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "CostItemsPanel"));
    RemainBtn = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "RemainBtn"));
    ReplaceBtn = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "ReplaceBtn"));
    ExtractBtn = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "ExtractBtn"));
    if (InitFailed()) return;
    m_Frame = Engine::Ref<Framework::Image>(FramePanel->GetComponent<Framework::Image>());
    m_Icon = ChildRef<Framework::Image>(FramePanel.Get(), 0);
    m_Level = ChildRef<Framework::Text>(FramePanel.Get(), 1);
    if (!m_Frame || !m_Icon || !m_Level) {
        FailInit("EquipExtractForm: the piece's frame lacks its image, icon or level.");
        return;
    }
    for (std::size_t i = 0; i < LineCount; ++i) {
        Engine::SceneObject* row = Child(OldAttributePanel.Get(), i);
        Engine::SceneObject* fresh = Child(NewAttributePanel.Get(), i);
        if (row == nullptr || fresh == nullptr) {
            FailInit("EquipExtractForm: a line panel has fewer than five rows.");
            return;
        }
        // The values must follow the order in which the line's fields are declared, not the order
        // of the children: images sit at 3 and 5, texts at 0, 1, 2 and 4. Swapping two of the same
        // type would still compile and draw into the wrong widget.
        m_Old[i] = {Engine::Ref<Framework::Button>(row->GetComponent<Framework::Button>()),
                    Engine::Ref<Framework::Image>(row->GetComponent<Framework::Image>()),
                    ChildRef<Framework::Image>(row, 3),
                    ChildRef<Framework::Image>(row, 5),
                    ChildRef<Framework::Text>(row, 0),
                    ChildRef<Framework::Text>(row, 1),
                    ChildRef<Framework::Text>(row, 2),
                    ChildRef<Framework::Text>(row, 4)};
        m_New[i] = {Engine::Ref<Framework::Image>(fresh->GetComponent<Framework::Image>()), ChildRef<Framework::Text>(fresh, 0),
                    ChildRef<Framework::Text>(fresh, 1), ChildRef<Framework::Text>(fresh, 2), ChildRef<Framework::Text>(fresh, 3)};
        const OldLine& o = m_Old[i];
        const NewLine& n = m_New[i];
        if (!o.button || !o.image || !o.lockIcon || !o.unlockIcon || !o.level || !o.name || !o.value || !o.empty || !n.image ||
            !n.level || !n.name || !n.value || !n.empty) {
            FailInit(fmt::format("EquipExtractForm: line {0} lacks a part the form draws.", i + 1));
            return;
        }
        // The index is captured by value, because each button must remember its own line after the
        // loop variable is gone.
        o.button->OnClick().AddListener([this, i] { OnLockClick(static_cast<int>(i)); });
    }
    Engine::SceneObject* content = CostItemsPanel->FindDeep("Content");
    for (std::size_t k = 0; k < CostCount; ++k) {
        Engine::SceneObject* cell = Child(content, k);
        m_CostCells[k] = Engine::Ref<Engine::SceneObject>(cell);
        // Icon and amount are children 0 and 1 of the cell's first child, not of the cell itself;
        // the cell is kept separately so that it can be hidden whole.
        m_CostIcons[k] = ChildRef<Framework::Image>(Child(cell, 0), 0);
        m_CostAmounts[k] = ChildRef<Framework::Text>(Child(cell, 0), 1);
        if (!m_CostIcons[k] || !m_CostAmounts[k]) {
            FailInit("EquipExtractForm: a cost cell lacks its icon or amount.");
            return;
        }
    }
    ExtractBtn->OnClick().AddListener([this] { OnBtnExtractClicked(); });
    RemainBtn->OnClick().AddListener([this] { OnClickRemainBtn(); });
    ReplaceBtn->OnClick().AddListener([this] { OnClickReplaceBtn(); });
}

void EquipExtractForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // A reroll left unanswered by an earlier opening must not block this one.
    m_Waiting = false;
    if (!m_Slot.Take(*this, userData)) {
        CloseForMissingData();
        return;
    }
    m_Index = m_Slot.Index();
    // The subscriptions follow the successful Take, since the handlers read the piece through
    // m_Slot.
    Subscribe<&EquipExtractForm::OnRefining>(this);
    Subscribe<&EquipExtractForm::OnLock>(this);
    Subscribe<&EquipExtractForm::OnReplace>(this);
    Subscribe<&EquipExtractForm::OnResourceChanged>(this);
    UpdateEquipUI();
    UpdateEquipOldAttriUI();
    UpdateEquipNewAttriUI();
    UpdateCostUI();
}

void EquipExtractForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Handlers are removed before the slot is released, so no event can reach them without a slot.
    UnsubscribeAll();
    m_Slot.Release();
    m_Waiting = false;
    BaseForm::OnClose(isShutdown, userData);
}

void EquipExtractForm::UpdateEquipUI() {
    const OrvelGame::EquipInfo* piece = m_Slot.Piece();
    if (piece == nullptr) return;
    DrawPieceFrame(*m_Frame, *m_Icon, *piece, CIconScale, CIconPosition);
    m_Level->SetText(fmt::format("Lv.{0}", piece->Attribute.Level));
}

void EquipExtractForm::UpdateEquipOldAttriUI() {
    const OrvelGame::EquipInfo* piece = m_Slot.Piece();
    if (piece == nullptr) return;
    for (std::size_t i = 0; i < LineCount; ++i) {
        const OldLine& l = m_Old[i];
        const bool locked = piece->Attribute.IsLock[i];
        ShowWidget(l.lockIcon, locked);
        ShowWidget(l.unlockIcon, !locked);
        // Both lock icons are set before the line is known to exist. A missing line then loses its
        // button's response and its open lock, as there is nothing to lock.
        const bool exists = DrawLine(l, piece->Attribute.SpecialAtti[i].Id);
        l.button->SetInteractable(exists);
        if (!exists) ShowWidget(l.unlockIcon, false);
    }
}

void EquipExtractForm::UpdateEquipNewAttriUI() {
    const OrvelGame::EquipInfo* piece = m_Slot.Piece();
    if (piece == nullptr) return;
    bool any = false;
    // DrawLine stands on the left of || so that it runs for each line. With the operands swapped,
    // the first existing roll would stop the remaining lines from being redrawn.
    for (std::size_t i = 0; i < LineCount; ++i) any = DrawLine(m_New[i], piece->Attribute.ReplaceAtti[i].Id) || any;
    // The panel's visibility also serves as state: OnLockClick reads it to learn whether a roll
    // awaits a decision.
    NewAttributePanel->SetActive(any);
    RemainBtn->Owner().SetActive(any);
    ReplaceBtn->Owner().SetActive(any);
}

// Looks up the price by slot and number of locked lines, and leaves it in types and costs for
// OnBtnExtractClicked to charge. It has to run again after a change of locks, or the charge would
// follow the old count.
void EquipExtractForm::UpdateCostUI() {
    const OrvelGame::EquipInfo* piece = m_Slot.Piece();
    if (piece == nullptr) return;
    int locked = 0;
    // Locks {true, false, true, false, false} give 2, which selects the row for two locked lines.
    for (bool l : piece->Attribute.IsLock) locked += l ? 1 : 0;
    const auto* table = Nodes::Table<OrvelKit::DRRefining>();
    const OrvelKit::DRRefining* row = table ? OrvelKit::FindRefining(*table, Position(), locked) : nullptr;
    types.clear();
    costs.clear();
    // Without a row both vectors stay empty, so the loop below hides the cells and the extract
    // button refuses to send.
    m_HasRow = row != nullptr;
    if (row != nullptr) {
        types = {row->Type2(), row->Type3(), row->Type4()};
        costs = {row->Num2(), row->Num3(), row->Num4()};
    } else {
        Engine::Log::Error("EquipExtractForm: the \"Refining\" table has no row of slot {0} with {1} locked lines.", Position(), locked);
    }
    // The bar is emptied first, so that an item from the previous price does not remain beside the
    // new ones.
    HideResourceBarItems();
    for (std::size_t k = 0; k < CostCount; ++k) {
        Engine::SceneObject* cell = m_CostCells[k].Get();
        // Type 0 stands for an unused cost. It also covers a cell beyond the vectors, which keeps
        // costs[k] below within range.
        const int type = k < types.size() ? types[k] : 0;
        if (cell) cell->SetActive(type != 0);
        if (type == 0) continue;
        DrawCost(m_CostIcons[k].Get(), m_CostAmounts[k].Get(), type, costs[k]);
        ShowOnResourceBar(type);
    }
}

void EquipExtractForm::OnBtnExtractClicked() {
    const OrvelGame::EquipInfo* piece = m_Slot.Piece();
    if (piece == nullptr || m_Waiting) return;
    OrvelGame::GameController& game = OrvelGame::GameController::Instance();
    int existing = 0, locked = 0;
    for (std::size_t i = 0; i < LineCount; ++i) {
        if (RefiningRow(piece->Attribute.SpecialAtti[i].Id)) ++existing;
        if (piece->Attribute.IsLock[i]) ++locked;
    }
    // Rerolling needs at least one unlocked line. Three lines with three locks are refused, and so
    // is a piece without lines, where both counts are 0.
    if (existing == locked) {
        game.ShowNotMoreThanLockedTip();
        return;
    }
    if (!m_HasRow) {
        Engine::Log::Error("EquipExtractForm: refining slot {0} is refused: no price fits its locked lines.", Position());
        return;
    }
    IFrameServices& services = FrameServices();
    // The full price is checked before anything is taken. If the first cost can be paid and the
    // second cannot, the click ends here with the first still untouched.
    for (std::size_t k = 0; k < types.size(); ++k) {
        if (types[k] != 0 && services.GetItemNum(types[k]) < costs[k]) {
            game.ShowNotEnoughOreTip();
            return;
        }
    }
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    for (std::size_t k = 0; k < types.size(); ++k)
        if (types[k] != 0) player.AddItem(-costs[k], types[k], false);
    // The flag takes the result of the call: false leaves the button usable, true blocks it until
    // OnRefining or a new opening clears it.
    m_Waiting = PlayerInfo::Instance().ExtractEquip(m_Index, {});
}

void EquipExtractForm::OnLockClick(int line) {
    if (line < 0 || line >= LineCount) return;
    // While new rolls are waiting, the player has to keep or replace them before changing a lock.
    if (NewAttributePanel->ActiveSelf()) {
        OrvelGame::GameController::Instance().ShowExistChangeTip();
        return;
    }
    const Framework::Image* lockIcon = m_Old[static_cast<std::size_t>(line)].lockIcon.Get();
    // The wanted state is the opposite of what the icon shows: a visible closed lock asks for
    // unlocking. The icon is not flipped here; OnLock redraws it from the slot's data once the
    // answer comes.
    const bool lock = lockIcon == nullptr || !lockIcon->Owner().ActiveSelf();
    OrvelGame::GameController::Instance().EquipRefiningLock(static_cast<std::int8_t>(Position()), static_cast<std::int8_t>(line), lock);
}

void EquipExtractForm::OnClickRemainBtn() { PlayerInfo::Instance().RemainAttri(m_Index); }

void EquipExtractForm::OnClickReplaceBtn() { PlayerInfo::Instance().ReplaceAttri(m_Index); }

// The pointer leads into the data node and is not owned by the caller. It is null when the
// position has no node.
const Network::Messages::EquipType* EquipExtractForm::SlotNode(int position) const {
    const auto* node = Nodes::Find<Path::EquipPos>(position);
    return node ? &node->Unwrap() : nullptr;
}

void EquipExtractForm::UpdateLock(const Network::Messages::EquipType* slot) {
    if (slot == nullptr) return;
    for (std::size_t i = 0; i < LineCount; ++i) {
        // Both icons are hidden first, so lines beyond the slot's list show neither. With three
        // entries, the fourth and fifth lines stay bare.
        ShowWidget(m_Old[i].lockIcon, false);
        ShowWidget(m_Old[i].unlockIcon, false);
        if (i >= slot->m_refinement.size()) continue;
        ShowWidget(m_Old[i].lockIcon, slot->m_refinement[i].m_lock);
        ShowWidget(m_Old[i].unlockIcon, !slot->m_refinement[i].m_lock);
    }
}

void EquipExtractForm::OnRefining(const Framework::AnyRef&, const OrvelGame::Event::EquipRefiningEventArgs&) {
    // Cleared ahead of the checks below, so an answer that finds no slot or piece still frees the
    // extract button.
    m_Waiting = false;
    const Network::Messages::EquipType* slot = SlotNode(Position());
    const OrvelGame::EquipInfo* worn = m_Slot.Piece();
    if (slot == nullptr || worn == nullptr) return;
    OrvelGame::EquipInfo piece = *worn;
    // Each entry carries two ids: m_id is the line in force, and m_tempId the new roll awaiting a
    // decision. The second bound keeps a longer list from writing past the piece's array.
    for (std::size_t i = 0; i < slot->m_refinement.size() && i < piece.Attribute.ReplaceAtti.size(); ++i) {
        piece.Attribute.SpecialAtti[i].Id = slot->m_refinement[i].m_id;
        piece.Attribute.ReplaceAtti[i].Id = slot->m_refinement[i].m_tempId;
    }
    // The changed copy must be stored before the redraws, because they read the piece again
    // through m_Slot.
    MirrorWornPiece(m_Index, piece);
    UpdateEquipOldAttriUI();
    UpdateEquipNewAttriUI();
    // Runs after the lines are drawn, because UpdateEquipOldAttriUI sets the icons from the
    // piece's IsLock, which this handler did not refresh.
    UpdateLock(slot);
}

void EquipExtractForm::OnLock(const Framework::AnyRef&, const OrvelGame::Event::EquipRefiningLockEventArgs&) {
    const Network::Messages::EquipType* slot = SlotNode(Position());
    const OrvelGame::EquipInfo* worn = m_Slot.Piece();
    if (slot == nullptr || worn == nullptr) return;
    OrvelGame::EquipInfo piece = *worn;
    for (std::size_t i = 0; i < piece.Attribute.IsLock.size(); ++i)
        piece.Attribute.IsLock[i] = i < slot->m_refinement.size() && slot->m_refinement[i].m_lock;
    MirrorWornPiece(m_Index, piece);
    UpdateLock(slot);
    // Needs the locks stored just above: going from one locked line to two selects another price
    // row.
    UpdateCostUI();
}

void EquipExtractForm::OnReplace(const Framework::AnyRef&, const OrvelGame::Event::EquipRefiningReplaceEventArgs& e) {
    const Network::Messages::EquipType* slot = SlotNode(e.m_pos);
    // The event's position counts from 1 and the worn list from 0: position 3 reads node 3 and
    // worn piece 2. The position comes from the event, so the piece updated may be in another slot
    // than the one this form shows.
    const OrvelGame::EquipInfo* worn = PlayerInfo::Instance().GetCurrentEquip(e.m_pos - 1);
    if (slot != nullptr && worn != nullptr) {
        OrvelGame::EquipInfo piece = *worn;
        for (std::size_t i = 0; i < slot->m_refinement.size() && i < piece.Attribute.ReplaceAtti.size(); ++i) {
            piece.Attribute.SpecialAtti[i].Id = slot->m_refinement[i].m_id;
            // The decision has been made, so the waiting roll is cleared. When no new line is left
            // to draw, UpdateEquipNewAttriUI hides the panel and its two buttons, and locks can be
            // changed again.
            piece.Attribute.ReplaceAtti[i].Id = 0;
        }
        MirrorWornPiece(e.m_pos - 1, piece);
    }
    UpdateEquipOldAttriUI();
    UpdateEquipNewAttriUI();
}

void EquipExtractForm::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs&) {
    // Besides redrawing the amounts, this refills types and costs, the same values the next
    // extract click checks and charges.
    UpdateCostUI();
}

}  // namespace OrvelUI
