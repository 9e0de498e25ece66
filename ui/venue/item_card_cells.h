// The square item cards of the booth's item panel (ItemCardIdle, "Idle"
// rows) and of the leisure-room form (ItemCardItem, "Item" rows). An owned
// item shows its icon, level and, when its next level is affordable, an
// arrow; the one item that can be bought next shows its icon dimmed with an
// add mark; the items beyond it show a lock. The owning form selects one card
// at a time (a light frame) and buys through its own cost button.
#pragma once
#include <string>

#include "game/game_events.h"
#include "kit/subscriptions.h"
#include "platform/engine/particles.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"

namespace OrvelKit {
class DRIdle;
class DRItem;
}  // namespace OrvelKit

namespace OrvelUI {

// The widgets both cards share, found by name under the card; the sprites
// are template values.
struct ItemCardLook {
    Engine::Ref<Framework::Button> m_Button;
    Engine::Ref<Framework::Image> m_ImgLight;
    Engine::Ref<Framework::Image> m_ImgBackground;
    Engine::Ref<Engine::SceneObject> m_ImgArrow;
    Engine::Ref<Framework::Text> m_TxtLevel;
    Engine::Ref<Framework::Image> m_ImgIcon;
    Engine::Ref<Framework::Image> m_ImgCover;
    Engine::Ref<Engine::SceneObject> m_ImgAdd;
    Engine::Ref<Engine::SceneObject> m_ImgLock;
    Framework::SpriteRef m_SprBackgroundGrey, m_SprBackgroundBlue, m_SprCoverGrey, m_SprCoverBlue;
    Engine::Ref<Engine::ParticleSystem> m_UpgradeParticleSystem;

    void Bind(const Engine::SceneObject& card);
    void SetBlue(bool blue);
    void ShowLevel(int level);  // hidden at 0
    void PlayUpgradeEffect();
};

// A booth item card. Its user data is a plain record that the cell copies.
class ItemCardIdle final : public BaseItem, public OrvelKit::Subscriber {
public:
    static constexpr int kFameId = 4;  // CostType of fame

    class ItemData {
    public:
        int Level = 0;        // 0 when not bought
        int Max = 0;          // the item's top level
        int ActiveCount = 0;  // booth items at level 10 or more: the index of the next buyable card
        const OrvelKit::DRIdle* Data = nullptr;  // borrowed from the "Idle" table; none for a locked card
        std::string IconCollectionName;
        static ItemData Create(int level, int max, int count, const OrvelKit::DRIdle* row, std::string iconCollectionName);
    };

    ItemCardIdle() = default;
    ItemCardIdle(const ItemCardIdle& other) : BaseItem(other), OrvelKit::Subscriber(other), m_Look(other.m_Look) {}

    ItemCardLook m_Look;  // template sprites are copied with the card

    void OnInit() override;
    void SetIndex(int index) { m_Index = index; }
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;
    void SetSelected(int selectedIndex);
    void PlayUpgradeEffect() { m_Look.PlayUpgradeEffect(); }
    void OnResourceChanged(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceChangedEventArgs& e);

    int Index() const { return m_Index; }
    bool Lock() const { return m_ItemData.Level == 0 && m_Index != m_ItemData.ActiveCount; }
    bool EnableUnlock() const { return m_ItemData.Level == 0 && m_Index == m_ItemData.ActiveCount; }
    bool NotReachMax() const { return m_ItemData.Level < m_ItemData.Max; }
    bool EnoughResources() const;
    bool Selected() const { return m_Selected; }
    int Level() const { return m_ItemData.Level; }
    int MaxLevel() const { return m_ItemData.Max; }
    const OrvelKit::DRIdle* Data() const { return m_ItemData.Data; }
    Framework::Button* Button() const { return m_Look.m_Button.Get(); }
    int NextLevelCost() const { return m_NextLevelCost; }
    int NextLevelCostType() const { return m_NextLevelCostType; }
    int NextLevelFame() const { return m_NextLevelFame; }
    int NextLevelFameAdd() const { return m_NextLevelFameAdd; }
    // Below the top without the next level's row (logged): no step can be shown.
    bool NextLevelMissing() const { return m_NextLevelMissing; }
    Framework::Image* Icon() const { return m_Look.m_ImgIcon.Get(); }
    bool ArrowShown() const;

protected:
    void OnCreate() override { OnInit(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void RefreshArrow();

    int m_Index = 0;
    ItemData m_ItemData;
    int m_NextLevelCost = 0;
    int m_NextLevelCostType = 1;
    int m_NextLevelFame = 0;
    int m_NextLevelFameAdd = 0;
    bool m_NextLevelMissing = false;
    std::string m_IconAssetName;
    bool m_Selected = false;
};

// A leisure item card. Its user data is pooled; the cell gives it back when
// it is shown again or hidden.
class ItemCardItem final : public BaseItem {
public:
    static constexpr int kFameId = 4;
    // Every item step is paid in coins, as the server takes it; the row's Type
    // names the item's kind in the shipped tables, not a currency.
    static constexpr int kCostType = 1;

    class ItemData final : public Engine::IReference {
    public:
        int BuildId = 0;
        int ItemId = 0;
        std::string IconCollectionName;
        bool Unlockable = false;  // the item can be bought next
        static ItemData* Create(int buildId, int itemId, std::string iconCollectionName, bool unlockable);
        void Clear() override;
    };

    ItemCardItem() = default;
    ItemCardItem(const ItemCardItem& other) : BaseItem(other), m_Look(other.m_Look) {}
    ~ItemCardItem() override;

    ItemCardLook m_Look;

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;
    void Refresh(bool initial);
    void SetUnlockable(bool value, bool initial);
    void SetSelected(bool selected);
    void PlayUpgradeEffect() { m_Look.PlayUpgradeEffect(); }
    // The arrow with fresh balances.
    void RefreshUpgradeState();

    // The card button's click, for the form to bind.
    Framework::Signal<>& OnClick();
    const OrvelKit::DRItem* Current() const { return m_Current; }
    const OrvelKit::DRItem* Next() const { return m_Next; }
    bool Selected() const { return m_Selected; }
    bool Locked() const { return m_Locked; }
    int ItemId() const { return m_Data ? m_Data->ItemId : 0; }
    Framework::Image* Icon() const { return m_Look.m_ImgIcon.Get(); }
    bool Unlockable() const { return m_Data && m_Data->Unlockable; }
    bool ArrowShown() const;

protected:
    void OnCreate() override { OnInit(); }

private:
    void ReleaseData();
    void SetIcon(const OrvelKit::DRItem& row);

    ItemData* m_Data = nullptr;
    const OrvelKit::DRItem* m_Current = nullptr;
    const OrvelKit::DRItem* m_Next = nullptr;
    bool m_Selected = false;
    bool m_Locked = false;
    bool m_UnlockableShown = false;  // the flag of the last SetUnlockable
    Engine::Color m_OriginalColorLight{1.0f, 1.0f, 1.0f, 1.0f};
    Framework::Signal<> m_NoClick;  // handed out when the card has no button
};

// The "Item" row of an item at a level, or nullptr.
const OrvelKit::DRItem* FindItemRow(int itemId, int level);
// The "Idle" row of a booth item at a level, or nullptr.
const OrvelKit::DRIdle* FindIdleRow(int itemId, int level);

}  // namespace OrvelUI
