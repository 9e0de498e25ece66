// LeisureForm (form 12): the management form of one leisure room. It shows
// the room's extra income, one card per item (card i > 0 can be bought once
// item i - 1 reaches level 10) with the selected item's details and cost
// button, the seat grid with its track and the service-time track.
//
// Every press sends its request at once (U2GS_UpItem {item, 0} for items,
// U2GS_UpBuilding {room, 2 or 3} for seats and time); while one is on its way
// further presses do nothing. The server's ItemsUpdateEventArgs redraws the
// cards and the header; its BuildingUpdateArgs naming the room reloads the
// seat and time levels from the data nodes and redraws both tracks. A seat or
// time row missing for the current level is logged and its track disabled.
#pragma once
#include <vector>

#include "game/game_events.h"
#include "ui/frame/base_form.h"
#include "ui/frame/upgrade_button.h"
#include "ui/venue/item_card_cells.h"
#include "ui/venue/room_tracks.h"

namespace OrvelKit {
class DRBuild;
class DRExercise;
class DRLeisure;
}  // namespace OrvelKit

namespace OrvelUI {

class LeisureForm final : public BaseForm {
public:
    static constexpr int kItemRowType = 1;     // "Leisure" rows of the room's items
    static constexpr int kUnlockNextLevel = 10;  // an item this high lets the next one be bought
    static constexpr int kItemRequestType = 0;  // U2GS_UpItem type of a leisure item

    LeisureForm() = default;
    LeisureForm(const LeisureForm& other) : BaseForm(other) {}

    // The tutorial's handles.
    UpgradeButton* GetItemUpgradeButton() const { return m_BtnItemUpgradeNow.Get(); }
    UpgradeButton* GetSeatUpgradeButton() const { return m_BtnPositionUpgrade.Get(); }
    UpgradeButton* GetTimeUpgradeButton() const { return m_BtnTimeUpgrade.Get(); }

    // What the form shows (tests and the tutorial read them).
    const OrvelKit::DRBuild* CurrentBuildData() const { return m_CurrentBuildData; }
    int SelectedItemIndex() const { return m_SelectedItemIndex; }
    bool Upgrading() const { return m_Upgrading; }
    int LastOperateType() const { return m_last_operate_type; }
    const std::vector<Engine::Ref<ItemCardItem>>& Cards() const { return m_CachedCardItems; }
    const std::vector<Engine::Ref<ItemPosition>>& Seats() const { return m_Seats.Cells(); }
    // The object the guide hand was last pointed at by this form; nullptr when none.
    Engine::SceneObject* GuideHandTarget() const { return m_GuideHandTarget.Get(); }

    void OnCardClick(int index);
    void OnBtnItemUpgradeClick();
    void OnBtnPositionUpgradeClick() { OnTrackUpgradeClick(2); }
    void OnBtnTimeUpgradeClick() { OnTrackUpgradeClick(3); }

    void OnItemsUpdate(const Framework::AnyRef& sender, const OrvelGame::Event::ItemsUpdateEventArgs& e);
    void OnBuildingUpdate(const Framework::AnyRef& sender, const OrvelGame::Event::BuildingUpdateArgs& e);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnDestroy() override;

private:
    int BuildId() const;
    void LoadTracks();
    void ShowRoom();
    void FreshHeader();
    void FreshItemCards();
    void SelectItem(int index);
    void FreshSeats();
    void FreshTime();
    void OnTrackUpgradeClick(int kind);
    void PointGuideHand();
    void PointAt(Engine::SceneObject* target);
    int ItemLevel(int index) const;

    // ---- widgets ----
    Engine::Ref<Framework::Text> m_TxtTitle, m_TxtAdditionIncome;
    Engine::Ref<Framework::Image> m_ImgAdditionIncomecon;
    Engine::Ref<Engine::SceneObject> m_ItemGroup, m_TemplateItemCard;
    Engine::Ref<Framework::Image> m_ImgItemIconNow;
    Engine::Ref<Framework::Text> m_TxtItemLevelNow, m_TxtItemNameNow, m_TxtItemDesNow, m_TxtItemIncomeNow;
    Engine::Ref<UpgradeButton> m_BtnItemUpgradeNow;
    Engine::Ref<Engine::SceneObject> m_TxtItemUpgradeMaxNow;
    Engine::Ref<Engine::SceneObject> m_TemplateItemPosition;
    Engine::Ref<UpgradeButton> m_BtnPositionUpgrade;
    Engine::Ref<Engine::SceneObject> m_TxtPositionUpgradeMax;
    Engine::Ref<UpgradeButton> m_BtnTimeUpgrade;
    Engine::Ref<Engine::SceneObject> m_TxtTimeUpgradeMax;
    Engine::Ref<Framework::Image> m_ImgTimeFill;
    Engine::Ref<Framework::Text> m_TxtTime;

    UpgradeTrack m_ItemTrack, m_SeatTrack, m_TimeTrack;
    SeatGrid m_Seats;
    std::vector<Engine::Ref<ItemCardItem>> m_CachedCardItems;

    // ---- state ----
    const OrvelKit::DRBuild* m_CurrentBuildData = nullptr;
    int m_SelectedItemIndex = -1;
    bool m_Upgrading = false;
    std::vector<const OrvelKit::DRLeisure*> m_CachedItemInfos;
    std::vector<const OrvelKit::DRExercise*> m_CachedPositionInfos, m_CachedTimeInfos;
    const OrvelKit::DRExercise* m_CurrentPosition = nullptr;
    const OrvelKit::DRExercise* m_NextPosition = nullptr;
    const OrvelKit::DRExercise* m_CurrentTime = nullptr;
    const OrvelKit::DRExercise* m_NextTime = nullptr;
    int m_last_operate_type = 0;  // 0 none yet, 2 seats, 3 service time
    bool m_GuidePending = false;  // the guide hand waits for the opening to complete
    Engine::Ref<Engine::SceneObject> m_GuideHandTarget;
};

}  // namespace OrvelUI
