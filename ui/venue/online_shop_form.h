// OnlineShopForm (form 20): the booth's item panel. One card per booth item
// (ItemCardIdle); the first can be bought at once, each further one once the
// item before it reaches level 10. For the selected card it shows the
// picture, level, name, description, income and one cost button that buys
// the item or raises its level: U2GS_UpItem {item, 3}, sent at once. The
// panel redraws on every balance change and every server item update.
#pragma once
#include <vector>

#include "game/game_events.h"
#include "ui/frame/base_form.h"
#include "ui/frame/upgrade_button.h"
#include "ui/venue/item_card_cells.h"
#include "ui/venue/room_tracks.h"

namespace OrvelKit {
class DRBuild;
class DRIdle;
}  // namespace OrvelKit

namespace OrvelGame {
class BoothRoom;
}

namespace OrvelUI {

class OnlineShopForm final : public BaseForm {
public:
    static constexpr int kItemRequestType = 3;  // U2GS_UpItem type of a booth item
    static constexpr float kLargeIconScale = 1.2f;

    OnlineShopForm() = default;
    OnlineShopForm(const OnlineShopForm& other) : BaseForm(other) {}

    UpgradeButton* GetUpgradeButton() const { return m_BtnItemUpgradeNow.Get(); }
    Framework::Button* GetCloseButton() const { return CloseButton(); }

    int ItemSelectedIndex() const { return m_ItemSelectedIndex; }
    bool ItemInfoLoaded() const { return m_ItemInfoLoaded; }
    const std::vector<Engine::Ref<ItemCardIdle>>& Cards() const { return m_ItemCardIdles; }
    Engine::SceneObject* GuideHandTarget() const { return m_GuideHandTarget.Get(); }

    void OnCardClick(int index);
    void OnBtnItemUpgradeClick();

    void OnResourceChanged(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceChangedEventArgs& e);
    void OnItemsUpdate(const Framework::AnyRef& sender, const OrvelGame::Event::ItemsUpdateEventArgs& e);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnDestroy() override;

private:
    OrvelGame::BoothRoom* Booth() const;
    void BuildCards();
    void Draw();
    void PointGuideHand();

    // ---- widgets ----
    Engine::Ref<Framework::Text> m_TxtAdditionIncome;
    Engine::Ref<Framework::Image> m_TitleImgIcon, m_ItemIncomeImgIcon;
    Engine::Ref<Engine::SceneObject> m_ItemGroup, m_TemplateItemCard;
    Engine::Ref<Framework::Image> m_ImgItemIconNow;
    Engine::Ref<Framework::Text> m_TxtItemLevelNow, m_TxtItemNameNow, m_TxtItemDesNow, m_TxtItemIncomeNow;
    Engine::Ref<UpgradeButton> m_BtnItemUpgradeNow;
    Engine::Ref<Engine::SceneObject> m_TxtItemUpgradeMaxNow;
    UpgradeTrack m_ItemTrack;
    std::vector<Engine::Ref<ItemCardIdle>> m_ItemCardIdles;

    // ---- state ----
    const OrvelKit::DRBuild* m_BuildData = nullptr;
    int m_ItemSelectedIndex = 0;
    bool m_ItemInfoLoaded = false;
    bool m_GuidePending = false;  // the guide hand waits for the cards
    Engine::Ref<Engine::SceneObject> m_GuideHandTarget;
};

}  // namespace OrvelUI
