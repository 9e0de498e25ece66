// ExamForm (form 14): one exam place. It shows the player's power, the power
// bonus of invited friends with the way to the invitation form, and one row
// per level track of the place (level, service time, seats). A row's cost
// button sends U2GS_UpBuilding for its track; the row of the last request
// redraws when the server's update of the place arrives.
#pragma once
#include <functional>

#include "game/game_events.h"
#include "ui/frame/base_form.h"
#include "ui/frame/upgrade_button.h"
#include "ui/venue/room_tracks.h"

namespace OrvelKit {
class DRBuild;
}

namespace OrvelUI {

// 1 level, 2 seats, 3 time (the request's operation).
enum class UpType : int { Level = 1, Seat = 2, Time = 3 };

// One track of the exam place.
class ItemExam final : public BaseItem {
public:
    static constexpr int kGoToUpgradeTest = 8;
    static constexpr int kGoToUpgradeTestSeat = 9;
    static constexpr int kGoToUpgradeTestTime = 13;

    ItemExam() = default;
    ItemExam(const ItemExam& other) : BaseItem(other), m_Type(other.m_Type) {}

    UpType m_Type = UpType::Level;  // template value

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    // Loads the track's rows and draws it again.
    void Refresh();
    void SetOnOperateItemExam(std::function<void(UpType)> callback) { m_OnOperateItemExam = std::move(callback); }
    UpgradeButton* GetUpgradeButton() const { return m_BtnUpgrade.Get(); }

    int Level() const { return m_Level; }
    int MaxLevel() const { return m_MaxLevel; }
    float Value() const { return m_Value; }
    bool RowMissing() const { return m_RowMissing; }

private:
    void LoadData();
    void Draw();
    void OnUpgradeClick();

    Engine::Ref<Framework::Text> m_TxtLevel, m_TxtDes, m_TxtValue;
    Engine::Ref<Engine::SceneObject> m_TxtLevelMax;
    Engine::Ref<UpgradeButton> m_BtnUpgrade;
    UpgradeTrack m_Track;
    const OrvelKit::DRBuild* m_Data = nullptr;
    int m_BuildIndex = -1;
    int m_Level = 0;
    int m_MaxLevel = 0;
    float m_Value = 0.0f;
    TrackStep m_Next;
    bool m_RowMissing = false;
    std::function<void(UpType)> m_OnOperateItemExam;
};

class ExamForm final : public BaseForm {
public:
    static constexpr int kInviteFormId = 77;

    ExamForm() = default;
    ExamForm(const ExamForm& other) : BaseForm(other) {}

    // The tutorial's exam step points at the second row's button.
    UpgradeButton* GetUpgradeButton() const { return m_ItemExam_2 ? m_ItemExam_2->GetUpgradeButton() : nullptr; }
    Framework::Button* GetCloseButton() const { return CloseButton(); }
    ItemExam* Row(int i) const { return (i == 1 ? m_ItemExam_1 : i == 2 ? m_ItemExam_2 : m_ItemExam_3).Get(); }
    UpType LastOperateType() const { return m_operateType; }

    void OnResourceChanged(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceChangedEventArgs& e);
    void OnBuildingUpdate(const Framework::AnyRef& sender, const OrvelGame::Event::BuildingUpdateArgs& e);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void DrawPower();
    void Operate(UpType type);

    Engine::Ref<Framework::Text> m_TxtMana, m_TxtRotePower, m_TxtRotePowerDesc;
    Engine::Ref<Framework::Button> m_BtnGo;
    Engine::Ref<ItemExam> m_ItemExam_1, m_ItemExam_2, m_ItemExam_3;
    const OrvelKit::DRBuild* m_Data = nullptr;
    UpType m_operateType = UpType::Level;
};

}  // namespace OrvelUI
