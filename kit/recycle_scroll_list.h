// A recycling scroll list over the scroll view on the same object: rows of
// one height stacked downwards from the top of the content, a cell object
// (cloned from a template) only for each row in sight. The list calls the
// cell steps in this order of life: OnInit once when the cell is made, OnBind
// (index) each time the cell is given a row, OnRecycle when the row is taken
// away. The owning form shows a row's data with the cell's OnShow, usually
// in answer to the data-source event the cell raises on OnBind.
//
//   list->SetCellTemplate(cellTemplate, 120.0f);
//   list->SetTotalCount(static_cast<int>(rows.size()));
//   list->RefillCells();  // from row 0, content back at the top
#pragma once
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/object.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/widget_scroll_view.h"

namespace OrvelKit {

// A cell of the list: a component on the template's root object.
class RecycleCell : public Engine::Behaviour {
public:
    virtual void OnInit() {}
    virtual void OnBind(int index) { (void)index; }
    virtual void OnShow(Framework::AnyRef userData) { (void)userData; }
    virtual void OnRecycle() {}
    int BoundIndex() const { return boundIndex_; }  // -1 while recycled

protected:
    RecycleCell() = default;
    RecycleCell(const RecycleCell& o) : Behaviour(o) {}

private:
    friend class RecycleScrollList;
    int boundIndex_ = -1;
    bool initialised_ = false;
};

class RecycleScrollList final : public Engine::Behaviour {
public:
    RecycleScrollList() = default;
    RecycleScrollList(const RecycleScrollList& o) : Behaviour(o) {}

    // The template (its root carries a RecycleCell; it stays where it is) and
    // the height of a row, in the content's units. Cells already made stay.
    void SetCellTemplate(Engine::SceneObject& cellTemplate, float rowHeight);
    int TotalCount() const { return totalCount_; }
    // Negative counts are taken as 0. Takes effect at the next refill.
    void SetTotalCount(int count) { totalCount_ = count < 0 ? 0 : count; }
    // Scrolls to the top and binds the rows in sight from row 0.
    void RefillCells();
    // Recycles every cell; the rows are gone until the next refill.
    void ClearCells();
    // The bound cells in row order.
    std::vector<RecycleCell*> BoundCells() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Rebind();
    RecycleCell* TakeCell();
    void Recycle(RecycleCell& cell);

    Engine::Ref<Engine::SceneObject> template_;
    float rowHeight_ = 0.0f;
    int totalCount_ = 0;
    bool filled_ = false;
    Framework::Connection listener_;
    std::vector<Engine::Ref<RecycleCell>> cells_;  // made by this list, bound or idle
};

}  // namespace OrvelKit
