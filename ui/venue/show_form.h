// ShowForm (form 13): the management form of the show room. Three tracks,
// each with its cost button: the room level (a decoration every ten levels,
// its ten-level stage drawn as a bar), the stands and the show time. A press
// runs the show room's own upgrade step (cost and fame checked and paid
// locally) and on success sends U2GS_UpBuilding {room, kind}; the server's
// BuildingUpdateArgs naming the room redraws the track of the last kind sent,
// and a level reply reaching a multiple of ten opens the new-stage popup
// (form 17) with the decoration earned. A missing row of a track (or of the
// decorations) is logged and that track shows disabled.
#pragma once
#include <vector>

#include "game/game_events.h"
#include "ui/frame/base_form.h"
#include "ui/frame/upgrade_button.h"
#include "ui/venue/room_tracks.h"

namespace OrvelKit {
class DRBuild;
class DRShow;
class DRShowDecorate;
}  // namespace OrvelKit

namespace OrvelGame {
class ShowRoom;
}

namespace OrvelUI {

class ShowForm final : public BaseForm {
public:
    ShowForm() = default;
    ShowForm(const ShowForm& other) : BaseForm(other) {}

    // The tutorial's handles.
    UpgradeButton* GetRoomUpgradeButton() const { return m_LevelBlock.Button(); }
    UpgradeButton* GetSeatUpgradeButton() const { return m_BtnPositionUpgrade.Get(); }
    UpgradeButton* GetTimeUpgradeButton() const { return m_BtnTimeUpgrade.Get(); }

    // What the form shows (tests and the tutorial read them).
    int RoomLevel() const { return m_RoomLevel; }
    int MaxRoomLevel() const { return m_MaxRoomLevel; }
    int LastOperateType() const { return m_last_operate_type; }
    const OrvelKit::DRShowDecorate* DecorateData() const { return m_DecorateData; }
    const OrvelKit::DRShowDecorate* NextDecorateData() const { return m_NextDecorateData; }
    const std::vector<Engine::Ref<ItemPosition>>& Seats() const { return m_Seats.Cells(); }
    Engine::SceneObject* GuideHandTarget() const { return m_GuideHandTarget.Get(); }

    void OnBtnRoomUpgradeClick() { OnTrackUpgradeClick(1); }
    void OnBtnPositionUpgradeClick() { OnTrackUpgradeClick(2); }
    void OnBtnTimeUpgradeClick() { OnTrackUpgradeClick(3); }
    void OnBtnDecorateInfoClick();

    void OnResourceChanged(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceChangedEventArgs& e);
    void OnBuildingUpdate(const Framework::AnyRef& sender, const OrvelGame::Event::BuildingUpdateArgs& e);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnDestroy() override;

private:
    int BuildId() const;
    OrvelGame::ShowRoom* ShownRoom() const;
    std::vector<const OrvelKit::DRShow*> Rows(int kind) const;
    const OrvelKit::DRShowDecorate* DecorateAt(int index) const;
    void LoadRoomLevelData();
    void LoadRoomPositionLevelData();
    void LoadRoomTimeLevelData();
    void FreshRoomLevelUI(bool refresh, bool upgradeEffect);
    void FreshPositionUI();
    void FreshTimeUI();
    void OnTrackUpgradeClick(int kind);
    void OpenNewStage();

    // ---- widgets ----
    Engine::Ref<Framework::Text> m_TxtTitle, m_TxtRoomIncome;
    Engine::Ref<Framework::Image> m_ImgRoomIncomeIcon;
    Engine::Ref<Engine::SceneObject> m_TemplateItemPosition;
    Engine::Ref<UpgradeButton> m_BtnPositionUpgrade;
    Engine::Ref<Engine::SceneObject> m_TextPositionLevelMax;
    Engine::Ref<UpgradeButton> m_BtnTimeUpgrade;
    Engine::Ref<Engine::SceneObject> m_TextTimeLevelMax;
    Engine::Ref<Framework::Image> m_ImgTimeFill;
    Engine::Ref<Framework::Text> m_TextTime;

    LevelBlock m_LevelBlock;
    UpgradeTrack m_SeatTrack, m_TimeTrack;
    SeatGrid m_Seats;

    // ---- state ----
    const OrvelKit::DRBuild* m_CurrentBuildData = nullptr;
    int m_RoomLevel = 0, m_MaxRoomLevel = 0;
    TrackStep m_NextRoomLevel;
    bool m_RoomLevelRowMissing = false;
    const OrvelKit::DRShowDecorate* m_DecorateData = nullptr;
    const OrvelKit::DRShowDecorate* m_NextDecorateData = nullptr;
    int m_RoomPositionLevel = 0, m_MaxRoomPositionLevel = 0;
    TrackStep m_NextRoomPositionLevel;
    bool m_PositionRowMissing = false;
    int m_RoomTimeLevel = 0;
    float m_RoomTime = 0.0f;  // seconds of one show at the current time level
    int m_MaxRoomTimeLevel = 0;
    TrackStep m_NextRoomTimeLevel;
    bool m_TimeRowMissing = false;
    bool m_Upgrading = false;
    int m_last_operate_type = 0;  // 0 none yet, 1 room level, 2 seats, 3 show time
    Engine::Ref<Engine::SceneObject> m_GuideHandTarget;
};

}  // namespace OrvelUI
