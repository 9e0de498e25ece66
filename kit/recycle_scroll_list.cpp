/*
 * Shows a long list with few objects by binding cells to the rows in sight and reusing those that
 * scroll out. RefillCells sizes the content and starts afresh, then each scroll change runs
 * Rebind, which recycles, takes and places cells. The template, row height and count must be set
 * before the refill.
 */
#include "kit/recycle_scroll_list.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace OrvelKit {

void RecycleScrollList::SetCellTemplate(Engine::SceneObject& cellTemplate, float rowHeight) {
    template_ = Engine::Ref<Engine::SceneObject>(&cellTemplate);
    // An unusable height is stored as 0, which RefillCells reports and Rebind ignores; it also
    // keeps the divisions there from dividing by zero.
    rowHeight_ = std::isfinite(rowHeight) && rowHeight > 0.0f ? rowHeight : 0.0f;
}

void RecycleScrollList::OnCreate() {
    if (auto* scroll = GetComponent<Framework::ScrollView>())
        listener_ = scroll->OnValueChanged().AddListener([this](Engine::Vector2) {
            // Scrolling before the first refill or after ClearCells binds nothing.
            if (filled_) Rebind();
        });
}

void RecycleScrollList::OnDestroy() { listener_.Disconnect(); }

void RecycleScrollList::RefillCells() {
    auto* scroll = GetComponent<Framework::ScrollView>();
    Engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content || !template_ || rowHeight_ <= 0.0f) {
        Engine::Log::Error("Recycling list '{0}' has no content, cell template or row height.", Owner().Name());
        return;
    }
    content->SetSize({content->GetRect().width, rowHeight_ * static_cast<float>(totalCount_)});
    content->SetAnchoredPosition({content->AnchoredPosition().x, 0.0f});
    // Rebind skips rows that are already bound, so all are released first; otherwise rows still in
    // sight would keep their old data.
    ClearCells();
    filled_ = true;
    Rebind();
}

void RecycleScrollList::ClearCells() {
    filled_ = false;
    for (auto& ref : cells_)
        if (RecycleCell* c = ref.Get(); c && c->boundIndex_ >= 0) Recycle(*c);
}

std::vector<RecycleCell*> RecycleScrollList::BoundCells() const {
    std::vector<RecycleCell*> out;
    for (const auto& ref : cells_)
        if (RecycleCell* c = ref.Get(); c && c->boundIndex_ >= 0) out.push_back(c);
    // Cells are stored in the order they were made, which reuse soon separates from row order.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->boundIndex_ < b->boundIndex_; });
    return out;
}

void RecycleScrollList::Rebind() {
    auto* scroll = GetComponent<Framework::ScrollView>();
    Engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    Engine::RectTransform* viewport = scroll ? scroll->Viewport() : nullptr;
    if (!content || !viewport || rowHeight_ <= 0.0f) return;
    // The content moves up (positive y) as the player scrolls down the rows.
    float offset = std::max(content->AnchoredPosition().y, 0.0f);
    int first = static_cast<int>(std::floor(offset / rowHeight_));
    // The extra row covers a partly scrolled top row. With height 120, viewport 600 and offset
    // 250, first is 2 and inSight 6, so rows 2 to 7 are bound; row 7 starts at 840, just inside
    // the lower edge at 850.
    int inSight = static_cast<int>(std::ceil(viewport->GetRect().height / rowHeight_)) + 1;
    int last = std::min(totalCount_, first + inSight);  // one past
    // Done before the binding loop so that TakeCell finds these cells idle and need not clone
    // more.
    for (auto& ref : cells_)
        if (RecycleCell* c = ref.Get(); c && c->boundIndex_ >= 0 && (c->boundIndex_ < first || c->boundIndex_ >= last))
            Recycle(*c);
    // The search below dereferences each reference unchecked, so those whose cell is gone must be
    // dropped first.
    std::erase_if(cells_, [](const auto& ref) { return !ref.Get(); });
    for (int i = first; i < last; ++i) {
        bool bound = std::any_of(cells_.begin(), cells_.end(), [i](const auto& ref) { return ref->boundIndex_ == i; });
        if (bound) continue;
        RecycleCell* cell = TakeCell();
        if (!cell) return;
        Engine::RectTransform& rect = cell->Owner().AddRectTransform();
        // Anchored to the content's top edge and stretched over its width; row 3 at height 120
        // sits at y -360.
        rect.SetAnchorMin({0.0f, 1.0f});
        rect.SetAnchorMax({1.0f, 1.0f});
        rect.SetPivot({0.5f, 1.0f});
        rect.SetSizeDelta({0.0f, rowHeight_});
        rect.SetAnchoredPosition({0.0f, -rowHeight_ * static_cast<float>(i)});
        cell->Owner().SetActive(true);
        // Set before OnBind so that the cell can already read its row from BoundIndex.
        cell->boundIndex_ = i;
        cell->OnBind(i);
    }
}

RecycleCell* RecycleScrollList::TakeCell() {
    // Prefers an idle cell, so the number of clones stays near the most rows ever in sight at
    // once.
    for (auto& ref : cells_)
        if (ref && ref->boundIndex_ < 0) return ref.Get();
    if (!template_) return nullptr;
    auto* scroll = GetComponent<Framework::ScrollView>();
    Engine::SceneObject& copy = Owner().GetWorld().Clone(*template_, &scroll->Content()->Owner());
    copy.SetName(template_->Name() + "_" + std::to_string(cells_.size()));
    copy.SetActive(true);
    auto* cell = copy.GetComponent<RecycleCell>();
    if (!cell) {
        Engine::Log::Error("Cell template '{0}' has no list cell.", template_->Name());
        // Without a cell component the copy could not be tracked or reused, so it is destroyed,
        // and the null result ends Rebind.
        Owner().GetWorld().Destroy(copy);
        return nullptr;
    }
    cells_.emplace_back(cell);
    cell->initialised_ = true;
    cell->OnInit();
    return cell;
}

void RecycleScrollList::Recycle(RecycleCell& cell) {
    cell.OnRecycle();  // still knows its row
    cell.boundIndex_ = -1;
    cell.Owner().SetActive(false);
}

}  // namespace OrvelKit
