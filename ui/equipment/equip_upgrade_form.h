// EquipUpgradeForm (form 69): one worn piece, its basic attribute, the
// strengthen bonus now and after the next step, its five refining lines and
// the two costs of the next step. The press pays locally and asks the server
// to strengthen by one; the answers redraw the form and the equipment
// screen. A press waits for its answer: a second one before it sends nothing.
// The refining press leads to the refining form (70).
#pragma once
#include <array>

#include "cloud/equipment_records.h"
#include "game/events/all_events.h"
#include "ui/equipment/equip_growth_parts.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class EquipUpgradeForm final : public BaseForm {
public:
    static constexpr float CIconScale = 1.2f;
    static constexpr float CIconPosition = 1.7f;
    static constexpr int LineCount = 5;

    EquipUpgradeForm() = default;
    EquipUpgradeForm(const EquipUpgradeForm& other) : BaseForm(other) {}

    void OnUpgradeClick();
    void OnExtractClick();
    int EquipIndex() const { return m_equipIndex; }
    bool Waiting() const { return m_Waiting; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    struct Line {
        Engine::Ref<Framework::Image> image;
        Engine::Ref<Framework::Text> level, name, value, require;
    };
    void DrawPiece();
    void DrawBaseAttribute();
    void DrawStrengthen();
    void DrawLines();
    void DrawCosts();
    void TakeAnswer(int pos);
    void OnStrengthen(const Framework::AnyRef& sender, const OrvelGame::Event::EquipStrengthenEventArgs& e);
    void OnAddHole(const Framework::AnyRef& sender, const OrvelGame::Event::EquipRefiningAddHoleEventArgs& e);
    void OnResourceChanged(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceChangedEventArgs& e);

    Engine::Ref<Engine::SceneObject> FramePanel, BaseAttributePanel, SpecialAttributePanel, RandomAttributePanel, CostItemsPanel;
    Engine::Ref<Framework::Button> ExtractBtn, UpgradeBtn;
    Engine::Ref<Framework::Image> m_Frame, m_Icon, m_Arrow;
    Engine::Ref<Framework::Text> m_Level, m_Plus, m_StrengthenText, m_Level2, m_BaseName, m_BaseValue, m_BonusName, m_Current,
        m_Next;
    std::array<Line, LineCount> m_Lines;
    std::array<Engine::Ref<Framework::Image>, 2> m_CostIcons;
    std::array<Engine::Ref<Framework::Text>, 2> m_CostAmounts;
    WornSlot m_Slot;
    int m_equipIndex = 0;
    int cost1 = 0, cost1Type = 0, cost2 = 0, cost2Type = 0;
    bool m_Waiting = false;
};

}  // namespace OrvelUI
