// EquipExtractForm (form 70): the refining of one worn piece. Its current
// lines with their lock toggles, the candidates the server rolled, keep and
// replace, and the price of the slot at its number of locked lines. Every
// change is the server's: the form sends the request and redraws from the
// slot's node when the answer comes. A refine press waits for its answer.
#pragma once
#include <array>
#include <vector>

#include "cloud/equipment_records.h"
#include "game/events/all_events.h"
#include "ui/equipment/equip_growth_parts.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class EquipExtractForm final : public BaseForm {
public:
    static constexpr float CIconScale = 1.7f;
    static constexpr float CIconPosition = 1.7f;
    static constexpr int LineCount = 5;
    static constexpr int CostCount = 3;

    EquipExtractForm() = default;
    EquipExtractForm(const EquipExtractForm& other) : BaseForm(other) {}

    void OnBtnExtractClicked();
    void OnClickRemainBtn();
    void OnClickReplaceBtn();
    void OnLockClick(int line);
    int EquipIndex() const { return m_Index; }
    bool Waiting() const { return m_Waiting; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    struct OldLine {
        Engine::Ref<Framework::Button> button;
        Engine::Ref<Framework::Image> image, lockIcon, unlockIcon;
        Engine::Ref<Framework::Text> level, name, value, empty;
    };
    struct NewLine {
        Engine::Ref<Framework::Image> image;
        Engine::Ref<Framework::Text> level, name, value, empty;
    };
    int Position() const { return m_Index + 1; }
    void UpdateEquipUI();
    void UpdateEquipOldAttriUI();
    void UpdateEquipNewAttriUI();
    void UpdateCostUI();
    void UpdateLock(const Network::Messages::EquipType* slot);
    const Network::Messages::EquipType* SlotNode(int position) const;
    void OnRefining(const Framework::AnyRef& sender, const OrvelGame::Event::EquipRefiningEventArgs& e);
    void OnLock(const Framework::AnyRef& sender, const OrvelGame::Event::EquipRefiningLockEventArgs& e);
    void OnReplace(const Framework::AnyRef& sender, const OrvelGame::Event::EquipRefiningReplaceEventArgs& e);
    void OnResourceChanged(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceChangedEventArgs& e);

    Engine::Ref<Engine::SceneObject> FramePanel, OldAttributePanel, NewAttributePanel, CostItemsPanel;
    Engine::Ref<Framework::Button> RemainBtn, ReplaceBtn, ExtractBtn;
    Engine::Ref<Framework::Image> m_Frame, m_Icon;
    Engine::Ref<Framework::Text> m_Level;
    std::array<OldLine, LineCount> m_Old;
    std::array<NewLine, LineCount> m_New;
    std::array<Engine::Ref<Engine::SceneObject>, CostCount> m_CostCells;
    std::array<Engine::Ref<Framework::Image>, CostCount> m_CostIcons;
    std::array<Engine::Ref<Framework::Text>, CostCount> m_CostAmounts;
    std::vector<int> types, costs;
    bool m_HasRow = false;
    WornSlot m_Slot;
    int m_Index = 0;
    bool m_Waiting = false;
};

}  // namespace OrvelUI
