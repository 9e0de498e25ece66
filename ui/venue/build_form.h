// BuildForm (form 9): the list of the venue's rooms. The header shows the
// venue's income per minute, the visitors in the venue and those standing in
// queues; the recycling list shows every exercise and leisure room of the
// "Build" table (ids 15, 17 and 22 left out), unlocked or not. Choosing a
// locked room pays for it through the room's first unlock step and closes the
// form; the close then asks the venue map to play the pending unlocks.
#pragma once
#include <vector>

#include "game/game_events.h"
#include "kit/recycle_scroll_list.h"
#include "ui/frame/base_form.h"
#include "venue/item_room.h"

namespace OrvelUI {

class BuildForm final : public BaseForm {
public:
    static constexpr int kConditionGuide = 2;  // the side tutorial towards the second exercise room
    static constexpr int kLeftOut[] = {15, 17, 22};
    static constexpr int kIncomeCostType = 5;  // the income icon's cost type

    BuildForm() = default;
    BuildForm(const BuildForm& other) : BaseForm(other) {}

    const std::vector<OrvelGame::ItemRoom::ItemData*>& Entries() const { return m_BuildingItemDatas; }
    bool UnlockFlag() const { return m_UnlockFlag; }
    OrvelKit::RecycleScrollList* List() const { return m_ScrollRect.Get(); }

    void OnItemRoomDataSource(const Framework::AnyRef& sender, const OrvelGame::ItemRoomDataSourceArgs& e);
    void OnItemRoomSelected(const Framework::AnyRef& sender, const OrvelGame::ItemRoomSelectedArgs& e);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnDestroy() override;

private:
    void FreshBuildList();
    void FreshBaseInfoUI();
    void FreshListInfoUI();
    void FreshUI();
    void ReleaseEntries();

    Engine::Ref<Framework::Text> m_TxtTotalIncome, m_TxtNumFrame, m_TxtQueueFrame;
    Engine::Ref<Framework::Image> m_ImgIncomeIcon;
    Engine::Ref<OrvelKit::RecycleScrollList> m_ScrollRect;
    bool m_UnlockFlag = false;
    std::vector<OrvelGame::ItemRoom::ItemData*> m_BuildingItemDatas;  // taken from the pool, owned until the close
};

}  // namespace OrvelUI
