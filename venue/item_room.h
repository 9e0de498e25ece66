// One row of the building list's room list: a cell of the recycling list
// that shows a room to unlock (its price, fame and unlock button) or an
// unlocked room (its income per visitor and, for exercise rooms, its success
// rate). The list form answers the cell's data-source event with OnShow and
// performs the unlock the cell's selection event asks for.
#pragma once
#include <string>

#include "config/data_rows.h"
#include "kit/recycle_scroll_list.h"
#include "kit/subscriptions.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_selectable.h"
#include "platform/framework/widget_signal.h"

namespace OrvelGame {

namespace Event {
class ResourceChangedEventArgs;
}

class ItemRoom final : public OrvelKit::RecycleCell, public OrvelKit::Subscriber {
public:
    static constexpr const char* kNotEnoughColor = "#ED5A5A";
    static constexpr const char* kEnoughColor = "#FFFCEE";
    static constexpr int kFameId = 4;

    // Pooled by the owning form.
    class ItemData final : public Engine::IReference {
    public:
        int Level = 0;               // 0: the room is locked
        double IncomeRate = 0.0;     // income per minute, kept for the form
        float SuccessRate = 0.0f;    // exercise success chance; 0 for rooms without one
        const OrvelKit::DRBuild* Data = nullptr;  // borrowed from its table
        static ItemData* Create(int level, double incomeRate, float successRate, const OrvelKit::DRBuild* data);
        void Clear() override;
    };

    ItemRoom() = default;
    // Cells are copies of the template cell: the template's looks go with them.
    ItemRoom(const ItemRoom& o)
        : RecycleCell(o), OrvelKit::Subscriber(o), m_SprEnable(o.m_SprEnable), m_SprDisable(o.m_SprDisable) {}

    // The unlock button's two looks, set with the cell's template.
    Framework::SpriteRef m_SprEnable, m_SprDisable;

    int Index() const { return m_Index; }
    ItemData* Data() const { return m_ItemData; }

    void OnInit() override;
    void OnBind(int index) override;
    void OnShow(Framework::AnyRef userData) override;
    void OnRecycle() override;
    void OnResourceChanged(const Framework::AnyRef& sender, const Event::ResourceChangedEventArgs& e);
    void OnBtnUnlockClick();
    void FreshState();
    void FreshLockPanelUI();
    void FreshUnlockPanelUI();

private:
    template <typename W>
    Engine::Ref<W> Widget(const char* name) const;

    Engine::Ref<Framework::Image> m_ImgIcon, m_CostImgIcon, m_ImgIncomeIcon, m_BtnUnlockImage;
    Engine::Ref<Framework::Text> m_TxtLevel, m_TxtName, m_TxtDesLock, m_TxtFameLabelLock, m_TxtFameRequireLock, m_TxtCostLock;
    Engine::Ref<Framework::Text> m_TxtDesUnlock, m_TxtIncomeRateUnlock, m_TxtSuccessRateUnlock;
    Engine::Ref<Engine::SceneObject> m_LockPanel, m_UnlockPanel;
    Engine::Ref<Framework::Button> m_BtnUnlock;
    Framework::Connection m_UnlockClick;
    ItemData* m_ItemData = nullptr;
    int m_Index = 0;
};

}  // namespace OrvelGame
