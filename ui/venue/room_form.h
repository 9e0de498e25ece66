// RoomForm (form 11): the management form of one exercise room. The room
// board shows income per visitor, success chance, the next decoration, the
// three upgrade tracks (room level, seats, service time) and the function
// cards; the coach board the room's coach with its four bonus rows. Arrows
// switch to the neighbouring unlocked exercise room without closing.
//
// A track's cost button asks the room to upgrade (cost and fame checked and
// paid locally) and on success sends U2GS_UpBuilding; the form redraws the
// track of the last click when the server's BuildingUpdateArgs names the
// room, and every tenth level opens the new-stage popup for the decoration
// earned. The coach board is reachable only while the map can unlock
// coaches; a coach step is paid in jade and the board redraws when the
// server's coach reply has been mirrored.
#pragma once
#include <string>
#include <vector>

#include "game/game_events.h"
#include "platform/engine/reference_pool.h"
#include "ui/frame/base_form.h"
#include "ui/frame/upgrade_button.h"
#include "ui/venue/item_card.h"
#include "ui/venue/item_coach_attribute.h"
#include "ui/venue/room_tracks.h"

namespace OrvelKit {
class DRBuild;
class DRDecorate;
class DRCoachUpgrade;
}  // namespace OrvelKit

namespace OrvelGame::Event::ReciveServerPacket {
class ReciveServerPacketArgs;
}

namespace OrvelUI {

class RoomForm final : public BaseForm {
public:
    static constexpr std::string_view TabOnColor = "#3FE6F0";
    static constexpr std::string_view TabOffColor = "#369BA1";
    static constexpr int kCoachCostType = 2;  // coach steps are paid in jade, as the room checks them

    // Pooled, as forms open a frame after they are asked for: the form copies
    // it when it opens and gives it back to the pool.
    class FormData final : public Engine::IReference {
    public:
        const OrvelKit::DRBuild* BuildData = nullptr;  // borrowed from the "Build" table
        bool DefaultTogleCaochBoard = false;
        bool PlayUnlockEffect = false;  // Create leaves it false
        static FormData* Create(const OrvelKit::DRBuild* buildData, bool defaultTogleCaochBoard);
        void Clear() override;
    };
    struct Shown {
        const OrvelKit::DRBuild* BuildData = nullptr;
        bool DefaultTogleCaochBoard = false;
        bool PlayUnlockEffect = false;
    };

    RoomForm() = default;
    RoomForm(const RoomForm& other) : BaseForm(other) {}

    void OnBtnCloseClick() override;
    bool CanUnlockCoach() const;

    // The tutorial's handles.
    UpgradeButton* GetCoachUpgradeButton() const { return m_BtnCoachUpgrade.Get(); }
    UpgradeButton* GetRoomUpgradeButton() const { return m_LevelBlock.Button(); }
    UpgradeButton* GetSeatUpgradeButton() const { return m_BtnPositionUpgrade.Get(); }
    Framework::Button* GetCloseButton() const { return CloseButton(); }
    Framework::Toggle* GetToggleCoach() const { return m_TogCoach.Get(); }
    Engine::SceneObject* GetFunCardGuideObj() const { return FunCardGuideObject.Get(); }
    Engine::SceneObject* GetCoachGuideObj() const { return CoachGuideObject.Get(); }
    Engine::SceneObject* GetCard1Object() const;

    // What the form shows (tests and the tutorial read them).
    const OrvelKit::DRBuild* CurrentBuildData() const { return m_CurrentBuildData; }
    int CurrentBuildIndex() const { return m_CurrentBuildIndex; }
    int RoomLevel() const { return m_RoomLevel; }
    int UnlockedNewFunctionCardIndex() const { return m_UnlockedNewFunctionCardIndex; }
    int LastOperateType() const { return m_last_operate_type; }
    const std::vector<Engine::Ref<ItemCard>>& Cards() const { return m_ItemCards; }
    const std::vector<Engine::Ref<ItemPosition>>& Seats() const { return m_Seats.Cells(); }

    void OnBtnRoomUpgradeClick() { OnTrackUpgradeClick(1); }
    void OnBtnPositionUpgradeClick() { OnTrackUpgradeClick(2); }
    void OnBtnTimeUpgradeClick() { OnTrackUpgradeClick(3); }
    void OnBtnCoachUpgradeClick();
    void OnBtnSwitchLeftClick() { SwitchTo(m_LastBuildData); }
    void OnBtnSwitchRightClick() { SwitchTo(m_NextBuildData); }
    void OnBtnDecorateInfoClick();
    void OnBtnTranningInfoClick();

    void OnUpdateForm(const Framework::AnyRef& sender, const OrvelGame::Event::BuildingUpdateArgs& e);
    void OnServerPacket(const Framework::AnyRef& sender, const OrvelGame::Event::ReciveServerPacket::ReciveServerPacketArgs& e);
    void OnNewLockFormClosed(const Framework::AnyRef& sender, const OrvelGame::NewLockFormClosedArgs& e);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnDestroy() override;

private:
    void LoadAll();
    void LoadRoomLevelData(bool findNewCard);
    void LoadRoomPositionLevelData();
    void LoadRoomTimeLevelData();
    void LoadCoachLevelData();
    void FreshUI(bool refresh);
    void FreshRoomLevelUI(bool refresh, bool upgradeEffect);
    void FreshPositionUI();
    void FreshTimeUI();
    void FreshCardUI(bool refresh);
    void FreshCoachLevelUI(bool unlockAnim);
    void FreshIncomeText();
    void PointGuideHand();
    void OnTrackUpgradeClick(int kind);
    void OnRoomToggle(bool on);
    void OnCoachToggle(bool on);
    void SwitchTo(const OrvelKit::DRBuild* row);
    void OpenNewStage();
    OrvelGame::ExerciseRoom* ShownRoom() const;
    int BuildId() const;
    const OrvelKit::DRDecorate* DecorateAt(int index) const;

    // ---- widgets ----
    Engine::Ref<Framework::Text> m_TxtTitle, m_TxtRoom, m_TxtCoach;
    Engine::Ref<Framework::Toggle> m_TogRoom, m_TogCoach;
    Engine::Ref<Engine::SceneObject> m_CoachLock, m_RoomBoard, m_CoachBoard;
    Engine::Ref<Framework::Button> m_BtnSwitchLeft, m_BtnSwitchRight;
    Engine::Ref<Framework::Text> m_TxtRoomIncome;
    Engine::Ref<Framework::Image> m_ImgIncomeIcon;
    Engine::Ref<Framework::Text> m_TxtRoomGainPowerSuccessRate;
    Engine::Ref<UpgradeButton> m_BtnPositionUpgrade;
    Engine::Ref<Engine::SceneObject> m_TextPositionLevelMax;
    Engine::Ref<Framework::Image> m_ImgTimeFill;
    Engine::Ref<Framework::Text> m_TextTime;
    Engine::Ref<UpgradeButton> m_BtnTimeUpgrade;
    Engine::Ref<Engine::SceneObject> m_TextTimeLevelMax;
    Engine::Ref<Engine::SceneObject> m_CardGRoup;
    Engine::Ref<Framework::Text> m_TxtAdditionPowerCount;
    Engine::Ref<Framework::Button> m_BtnTranningInfo;
    Engine::Ref<Framework::Image> m_ImgCoachIcon;
    Engine::Ref<TweenAnimation> m_CoachIconUnlockAnim;  // "CoachUnlock"
    Engine::Ref<Framework::Text> m_TxtCoachLevel, m_TxtCoachName, m_TxtCoachDes;
    Engine::Ref<ItemCoachAttribute> m_ItemCoachAttributeIncomeRate, m_ItemCoachAttributeSuccessRate, m_ItemCoachAttributePowerAdd,
        m_ItemCoachAttributeSpeedupRate;
    Engine::Ref<UpgradeButton> m_BtnCoachUpgrade;
    Engine::Ref<Engine::SceneObject> m_TxtCoachLoginGet, m_TxtCoachLevelMax;
    Engine::Ref<Engine::SceneObject> m_TemplateItemCard, m_TemplateItemPosition;
    Engine::Ref<Engine::SceneObject> FunCardGuideObject, CoachGuideObject;

    LevelBlock m_LevelBlock;
    UpgradeTrack m_SeatTrack, m_TimeTrack, m_CoachTrack;
    SeatGrid m_Seats;
    std::vector<Engine::Ref<ItemCard>> m_ItemCards;

    // ---- state ----
    Shown m_FormData;  // what the opening asked for
    int m_CurrentBuildIndex = -1;
    const OrvelKit::DRBuild* m_CurrentBuildData = nullptr;
    const OrvelKit::DRBuild* m_LastBuildData = nullptr;
    const OrvelKit::DRBuild* m_NextBuildData = nullptr;
    int m_RoomLevel = 0, m_MaxRoomLevel = 0;
    TrackStep m_NextRoomLevel;
    bool m_RoomLevelRowMissing = false;
    const OrvelKit::DRDecorate* m_DecorateData = nullptr;
    const OrvelKit::DRDecorate* m_NextDecorateData = nullptr;
    int m_RoomPositionLevel = 0, m_MaxRoomPositionLevel = 0;
    TrackStep m_NextRoomPositionLevel;
    bool m_PositionRowMissing = false;
    int m_RoomTimeLevel = 0;
    float m_RoomTime = 0.0f;  // seconds of one service at the current time level
    int m_MaxRoomTimeLevel = 0;
    TrackStep m_NextRoomTimeLevel;
    bool m_TimeRowMissing = false;
    int m_MaxCard = 0;
    int m_CoachId = 0, m_CoachLevel = 0, m_MaxCoachLevel = 0;
    std::string m_CoachName, m_CoachDes, m_CoachIcon;
    bool m_CoachLoginGet = false;
    const OrvelKit::DRCoachUpgrade* m_CurrentCoachUpgradeData = nullptr;
    const OrvelKit::DRCoachUpgrade* m_NextCoachUpgradeData = nullptr;
    bool m_CoachUnlockPending = false;  // the coach was unlocked: its reply plays the icon's animation
    bool m_Upgrading = false;
    int m_UnlockedNewFunctionCardIndex = -1;
    int m_last_operate_type = 0;  // 0 none yet, 1 room level, 2 seats, 3 service time
};

}  // namespace OrvelUI
