/*
 * Runs the strengthening screen for one worn piece: it shows the piece, its bonus now and at the
 * next step, its refining lines and the price of the step. OnInit finds the widgets once, and
 * OnOpen takes the slot index, subscribes to the server events and draws. An upgrade press checks
 * the limits, takes the cost and sends the request; the answer arrives as an event, and TakeAnswer
 * mirrors it into the player record before the panels are redrawn from there. m_equipIndex counts
 * from 0, while event positions and the property table's slots count from 1, hence the recurring +
 * 1 and - 1.
 */
#include "ui/equipment/equip_upgrade_form.h"

#include <algorithm>

#include <fmt/format.h>

#include "cloud/player_info.h"
#include "config/equipment_rules.h"
#include "config/param_utility.h"
#include "game/data_node_access.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "ui/equipment/equip_form.h"
#include "ui/equipment/equip_growth_parts.h"
#include "ui/frame/frame_services.h"

namespace OrvelUI {
namespace {

namespace Nodes = OrvelGame::NodeAccess;
namespace Path = OrvelGame::DataNodePath;
using OrvelGame::PlayerInfo;


// The slot counts from 1 here. Null means there is no row for that level, which the callers take
// as the end of the ladder, or that the table is not loaded.
const OrvelKit::DREquipProperty* Step(int slot, int level) {
    const auto* table = Nodes::Table<OrvelKit::DREquipProperty>();
    return table ? OrvelKit::FindEquipProperty(*table, slot, level) : nullptr;
}

}  // namespace

void EquipUpgradeForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    FramePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "FramePanel"));
    BaseAttributePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "BaseAttributePanel"));
    SpecialAttributePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "SpecialAttributePanel"));
    RandomAttributePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "RandomAttributePanel"));
    CostItemsPanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "CostItemsPanel"));
    ExtractBtn = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "ExtractBtn"));
    UpgradeBtn = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "UpgradeBtn"));
    // This return has to come before the panels are used as parents; CostItemsPanel, for one, is
    // dereferenced further down without a test.
    if (InitFailed()) return;
    // Parts are found by their position under the panel, not by name, so reordering children in
    // the template changes which widget is drawn on.
    Engine::SceneObject* frame = Child(FramePanel.Get(), 0);
    m_Frame = ChildRef<Framework::Image>(FramePanel.Get(), 0);
    m_Icon = ChildRef<Framework::Image>(frame, 0);
    m_Level = ChildRef<Framework::Text>(frame, 1);
    m_Plus = ChildRef<Framework::Text>(frame, 2);
    m_StrengthenText = ChildRef<Framework::Text>(FramePanel.Get(), 1);
    m_Level2 = ChildRef<Framework::Text>(FramePanel.Get(), 2);
    Engine::SceneObject* baseName = Child(BaseAttributePanel.Get(), 0);
    m_BaseName = ChildRef<Framework::Text>(BaseAttributePanel.Get(), 0);
    m_BaseValue = ChildRef<Framework::Text>(baseName, 0);
    Engine::SceneObject* bonusName = Child(SpecialAttributePanel.Get(), 0);
    m_BonusName = ChildRef<Framework::Text>(SpecialAttributePanel.Get(), 0);
    m_Current = ChildRef<Framework::Text>(bonusName, 0);
    m_Next = ChildRef<Framework::Text>(bonusName, 1);
    m_Arrow = ChildRef<Framework::Image>(bonusName, 2);
    // The draw methods dereference these handles without testing them, so one missing part fails
    // the whole form here.
    if (!m_Frame || !m_Icon || !m_Level || !m_Plus || !m_StrengthenText || !m_Level2 || !m_BaseName || !m_BaseValue ||
        !m_BonusName || !m_Current || !m_Next || !m_Arrow) {
        FailInit("EquipUpgradeForm: the piece, attribute or bonus panel lacks a part the form draws.");
        return;
    }
    for (std::size_t i = 0; i < LineCount; ++i) {
        Engine::SceneObject* row = Child(RandomAttributePanel.Get(), i);
        m_Lines[i] = {ChildRef<Framework::Image>(row, 0), ChildRef<Framework::Text>(row, 1), ChildRef<Framework::Text>(row, 2),
                      ChildRef<Framework::Text>(row, 3), ChildRef<Framework::Text>(row, 4)};
        const Line& l = m_Lines[i];
        if (!l.image || !l.level || !l.name || !l.value || !l.require) {
            FailInit(fmt::format("EquipUpgradeForm: refining line {0} lacks its image or a text.", i + 1));
            return;
        }
    }
    Engine::SceneObject* content = CostItemsPanel->FindDeep("Content");
    for (std::size_t k = 0; k < 2; ++k) {
        Engine::SceneObject* cell = Child(Child(content, k), 0);
        m_CostIcons[k] = ChildRef<Framework::Image>(cell, 0);
        m_CostAmounts[k] = ChildRef<Framework::Text>(cell, 1);
        if (!m_CostIcons[k] || !m_CostAmounts[k]) {
            FailInit("EquipUpgradeForm: a cost entry lacks its icon or amount.");
            return;
        }
    }
    // The listeners are added last, once every widget has been found. They belong here and not in
    // OnOpen, where each opening would add another pair and one press would run the handler
    // several times.
    UpgradeBtn->OnClick().AddListener([this] { OnUpgradeClick(); });
    ExtractBtn->OnClick().AddListener([this] { OnExtractClick(); });
}

void EquipUpgradeForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // An answer that never came during an earlier opening must not leave the upgrade button
    // blocked.
    m_Waiting = false;
    // The slot is taken before subscribing, so a form without a piece closes with no handlers
    // registered and nothing drawn.
    if (!m_Slot.Take(*this, userData)) {
        CloseForMissingData();
        return;
    }
    m_equipIndex = m_Slot.Index();
    Subscribe<&EquipUpgradeForm::OnStrengthen>(this);
    Subscribe<&EquipUpgradeForm::OnAddHole>(this);
    Subscribe<&EquipUpgradeForm::OnResourceChanged>(this);
    DrawPiece();
    DrawBaseAttribute();
    DrawStrengthen();
    DrawLines();
    DrawCosts();
}

void EquipUpgradeForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Events are cut off before the slot is released, so no handler runs on a form that is being
    // closed. Release also covers an opening where Take failed.
    UnsubscribeAll();
    m_Slot.Release();
    m_Waiting = false;
    BaseForm::OnClose(isShutdown, userData);
}

void EquipUpgradeForm::DrawPiece() {
    const OrvelGame::EquipInfo* piece = m_Slot.Piece();
    if (piece == nullptr) return;
    DrawPieceFrame(*m_Frame, *m_Icon, *piece, CIconScale, CIconPosition);
    const std::string level = std::to_string(piece->Attribute.Level);
    m_Level->SetParameter("Int", level);
    m_Level2->SetParameter("Int", level);
    m_Plus->SetText(fmt::format("+{0}", piece->Attribute.upLevel));
    // The two parameters read as the strengthening reached out of its limit: the piece's Level is
    // the cap that OnUpgradeClick enforces on upLevel.
    m_StrengthenText->SetParameter("Int1", std::to_string(piece->Attribute.upLevel));
    m_StrengthenText->SetParameter("Int2", level);
}

void EquipUpgradeForm::DrawBaseAttribute() {
    const OrvelGame::EquipInfo* piece = m_Slot.Piece();
    if (piece == nullptr) return;
    m_BaseName->SetTerm(fmt::format("BasicAttribute{0}", m_equipIndex + 1));
    const auto& values = piece->Attribute.CommonAtti;
    // One value is shown, the first that is not zero: {0, 0, 35, 0} gives 35, and a list of zeros
    // gives 0.
    const auto shown = std::find_if(values.begin(), values.end(), [](int v) { return v != 0; });
    m_BaseValue->SetText(std::to_string(shown == values.end() ? 0 : *shown));
}

// Compares the row of the present step with the one after it. At upLevel 4 the rows 4 and 5 are
// read, and the screen shows the value of 4, the arrow and the value of 5 in green. Without a
// following row the current text and arrow are hidden, and the present value moves into the m_Next
// text in black.
void EquipUpgradeForm::DrawStrengthen() {
    const OrvelGame::EquipInfo* piece = m_Slot.Piece();
    if (piece == nullptr) return;
    m_BonusName->SetTerm(fmt::format("BasicAttribute{0}", m_equipIndex + 1));
    const OrvelKit::DREquipProperty* current = Step(m_equipIndex + 1, piece->Attribute.upLevel);
    const OrvelKit::DREquipProperty* next = Step(m_equipIndex + 1, piece->Attribute.upLevel + 1);
    ShowWidget(m_Current, next != nullptr);
    ShowWidget(m_Arrow, next != nullptr);
    if (next != nullptr) {
        m_Next->SetText(std::to_string(next->Strengthen()));
        m_Next->SetColor(Engine::Color{0.0f, 0.6f, 0.0f, 1.0f});
        // A piece with no row for its present step, which can be so before the first
        // strengthening, shows a bonus of 0.
        m_Current->SetText(current ? std::to_string(current->Strengthen()) : "0");
    } else {
        m_Next->SetText(current ? std::to_string(current->Strengthen()) : "0");
        m_Next->SetColor(Engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    }
}

// Each line shows one of two states: its level, name and value when its id has a row, or the
// strengthening level it requires when it has none. A levels list that is too short is logged, and
// the loop still draws all lines, leaving out the requirement where no level is known.
void EquipUpgradeForm::DrawLines() {
    const OrvelGame::EquipInfo* piece = m_Slot.Piece();
    if (piece == nullptr) return;
    const std::vector<int>& levels = OrvelGame::ParamUtility::UpLvAttay;
    if (levels.size() < LineCount)
        Engine::Log::Error("EquipUpgradeForm: the refining levels name {0} lines of {1}; the others show no level.", levels.size(),
                           LineCount);
    for (std::size_t i = 0; i < LineCount; ++i) {
        const Line& l = m_Lines[i];
        if (i < levels.size()) l.require->SetParameter("Int", std::to_string(levels[i]));
        // An id of 0 gives no row, so the line is drawn as closed.
        const OrvelKit::DRRandomProp* row = RefiningRow(piece->Attribute.SpecialAtti[i].Id);
        l.image->SetColor(row ? kLineOpenColor : kLineClosedColor);
        ShowWidget(l.require, row == nullptr && i < levels.size());
        ShowWidget(l.level, row != nullptr);
        ShowWidget(l.name, row != nullptr);
        ShowWidget(l.value, row != nullptr);
        if (row) DrawRefiningLine(*row, l.level.Get(), l.name.Get(), l.value.Get());
    }
}

void EquipUpgradeForm::DrawCosts() {
    const OrvelGame::EquipInfo* piece = m_Slot.Piece();
    const OrvelKit::DREquipProperty* next = piece ? Step(m_equipIndex + 1, piece->Attribute.upLevel + 1) : nullptr;
    // With no further step there is nothing to pay, so the whole panel is hidden; the stored costs
    // are not updated in this case.
    if (next == nullptr) {
        CostItemsPanel->SetActive(false);
        return;
    }
    CostItemsPanel->SetActive(true);
    // The costs are kept in fields because OnUpgradeClick checks and charges these same numbers,
    // which ties the charge to what the panel last showed.
    cost1 = next->Cost();
    cost1Type = next->Type();
    cost2 = next->Num();
    cost2Type = next->Item();
    DrawCost(m_CostIcons[0].Get(), m_CostAmounts[0].Get(), cost1Type, cost1);
    DrawCost(m_CostIcons[1].Get(), m_CostAmounts[1].Get(), cost2Type, cost2);
    ShowOnResourceBar(cost1Type);
    ShowOnResourceBar(cost2Type);
}

// Goes through the refusals in order: no piece or an answer still pending, the level cap, then the
// balances. A pending request is ignored silently, while the other two show a tip.
void EquipUpgradeForm::OnUpgradeClick() {
    const OrvelGame::EquipInfo* piece = m_Slot.Piece();
    if (piece == nullptr || m_Waiting) return;
    OrvelGame::GameController& game = OrvelGame::GameController::Instance();
    // Strengthening may not pass the piece's own level: at Level 12, a press at upLevel 11 goes on
    // and one at 12 gets the tip.
    if (piece->Attribute.upLevel >= piece->Attribute.Level) {
        game.ShowUpMaxTip();
        return;
    }
    IFrameServices& services = FrameServices();
    // Both balances are tested before either is touched, so a shortage of the second resource does
    // not cost the first.
    if (services.GetItemNum(cost1Type) < cost1 || services.GetItemNum(cost2Type) < cost2) {
        game.ShowNotMaterialsTip();
        return;
    }
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    player.AddItem(-cost1, cost1Type, false);
    player.AddItem(-cost2, cost2Type, false);
    // A true result blocks further presses until OnStrengthen reports this slot or the form is
    // reopened; a false one leaves the button usable.
    m_Waiting = PlayerInfo::Instance().UpgradeEquip(m_equipIndex);
}

void EquipUpgradeForm::OnExtractClick() {
    const OrvelGame::EquipInfo* piece = m_Slot.Piece();
    if (piece == nullptr) return;
    const std::vector<int>& levels = OrvelGame::ParamUtility::UpLvAttay;
    // The first refining level is the gate for the extract screen: if it were 5, a piece at
    // upLevel 4 would get the tip and one at 5 would pass. An empty list also ends in the tip, and
    // must be tested first because front() needs an element.
    if (levels.empty() || piece->Attribute.upLevel < levels.front()) {
        OrvelGame::GameController::Instance().ShowNoAttributeTip();
        return;
    }
    // The next form gets a pooled index of its own, since the one held by m_Slot goes back to the
    // pool when this form closes.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_EquipExtract, Framework::AnyRef(PooledVarInt32::Create(m_equipIndex)));
    Close();
}

// Brings the server's state of one position, counted from 1, into the player record and then
// refreshes what shows it. It does nothing when the data node or the worn piece is missing.
void EquipUpgradeForm::TakeAnswer(int pos) {
    const auto* node = Nodes::Find<Path::EquipPos>(pos);
    const OrvelGame::EquipInfo* worn = PlayerInfo::Instance().GetCurrentEquip(pos - 1);
    if (node == nullptr || worn == nullptr) return;
    const Network::Messages::EquipType& slot = node->Unwrap();
    // The edits go to a copy. Only the strengthening level and the refining ids are taken from the
    // server's slot; the other values stay as worn.
    OrvelGame::EquipInfo piece = *worn;
    piece.Attribute.upLevel = slot.m_strengthenLevel;
    // Both sizes bound the loop, so refinements beyond the piece's own lines are dropped and lines
    // the server did not send keep their ids.
    for (std::size_t i = 0; i < slot.m_refinement.size() && i < piece.Attribute.SpecialAtti.size(); ++i)
        piece.Attribute.SpecialAtti[i].Id = slot.m_refinement[i].m_id;
    MirrorWornPiece(pos - 1, piece);
    // Answers for other positions are still mirrored above but need no redraw here. The draw
    // methods fetch the piece anew, so they must run after the mirroring to show the new values.
    if (pos == m_equipIndex + 1) {
        DrawPiece();
        DrawStrengthen();
        DrawLines();
        DrawCosts();
    }
    if (EquipForm* screen = OpenEquipScreen()) screen->UpdatePlayerLv2UI();
}

void EquipUpgradeForm::OnStrengthen(const Framework::AnyRef&, const OrvelGame::Event::EquipStrengthenEventArgs& e) {
    // The flag is cleared before TakeAnswer, which may return early; otherwise missing data would
    // keep the button blocked. An answer for another position leaves this form waiting.
    if (e.m_pos == m_equipIndex + 1) m_Waiting = false;
    TakeAnswer(e.m_pos);
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    player.Update7DaysTaskInfo();
    player.UpdateMainTask();
}

void EquipUpgradeForm::OnAddHole(const Framework::AnyRef&, const OrvelGame::Event::EquipRefiningAddHoleEventArgs&) {
    // The event's own data is not read: the slot on screen is refreshed from its data node. The
    // waiting flag is left alone, as this is not the answer to an upgrade press.
    TakeAnswer(m_equipIndex + 1);
}

void EquipUpgradeForm::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs&) {
    // A changed balance affects only the colours of the amounts, so the other panels are not
    // redrawn.
    DrawCosts();
}

}  // namespace OrvelUI
