/*
 * Shows a long list or grid through a scroll view while normally holding cells only for the part
 * in view. A reload asks the data source for the count and sizes, ResizeContent turns them into
 * positions in _holders, VisibleRange searches those for the indexes in view, and ReloadCells
 * unloads and loads cells to match. Scrolling repeats the last two steps. _loadedHolders lists the
 * indexes in use, and recyclable cells wait in queues by identifier until ReuseOrCreate hands them
 * out again. A data source must be set before a reload.
 */
#include "kit/ui_table_view.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/widget_layout.h"

namespace UIKit {

namespace {

// Also the check for a direction: a value outside the enumeration throws, which SetDirection
// relies on before storing it.
bool IsVertical(UITableViewDirection d) {
    switch (d) {
    case UITableViewDirection::TopToBottom: return true;
    case UITableViewDirection::RightToLeft: return false;
    }
    throw std::out_of_range("direction");
}

// OnCreate only logs a missing scroll view, so later calls meet it here as a logic_error instead
// of dereferencing null.
Framework::ScrollView& RequireScroll(const Engine::Ref<Framework::ScrollView>& scroll) {
    Framework::ScrollView* s = scroll.Get();
    if (!s) throw std::logic_error("UITableView needs a ScrollView on its object.");
    return *s;
}

Engine::RectTransform& RequireRect(Engine::RectTransform* rect, const char* what) {
    if (!rect) throw std::logic_error(fmt::format("UITableView needs the scroll view's {0}.", what));
    return *rect;
}

}  // namespace

// --- cells ---

Engine::RectTransform* UITableViewCell::rectTransform() const {
    return IsAttached() ? Owner().GetRectTransform() : nullptr;
}

std::string UITableViewCell::FullClassName() const {
    // typeid on the object gives its most derived class, so each cell class gets a default reuse
    // identifier of its own.
    return UITableView::TypeName(typeid(*this));
}

void UITableViewCell::OnCreate() {
    if (IsAttached() && !Owner().GetRectTransform()) Owner().AddRectTransform();
}

std::string UITableView::TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free; if it fails, the raw type
    // name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string_view full = status == 0 && demangled ? demangled.get() : type.name();
    // Built by appending: GCC 12 at -O2 warns falsely (-Wrestrict) on replacing inside a string.
    std::string name;
    name.reserve(full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full.substr(i, 2) == "::") {
            name += '.';
            ++i;
        } else {
            name += full[i];
        }
    }
    return name;
}

// --- creation ---

UITableView::UITableView(const UITableView& other)
    : Behaviour(other), tag(other.tag), _direction(other._direction), _ignoreCellLifeCycle(other._ignoreCellLifeCycle) {}

void UITableView::OnCreate() {
    _scrollRect = GetComponent<Framework::ScrollView>();
    if (!_scrollRect) {
        Engine::Log::Error("UITableView on '{0}' has no ScrollView.", Owner().Name());
        return;
    }
    if (!_cellsPool) {
        auto& pool = Engine::SceneObject::Create("ReusableCells", &Owner());
        pool.AddRectTransform();
        _cellsPool = &pool;
    }
    CheckContent();
    _valueChanged = _scrollRect->OnValueChanged().AddListener([this](Engine::Vector2 p) { OnScrollValueChanged(p); });
}

void UITableView::OnDestroy() {
    // The listener captures this, so a scroll view that outlives the table must not keep it. A
    // pending scroll's callback is dropped uncalled.
    _valueChanged.Disconnect();
    _autoScrollFinished = nullptr;
}

void UITableView::CheckContent() const {
    Engine::RectTransform* content = _scrollRect ? _scrollRect->Content() : nullptr;
    if (!content) return;
    // A fitter would set the content's size itself and overrule the length ResizeContent computes
    // from the cells.
    if (auto* fitter = content->Owner().GetComponent<Framework::ContentSizeFitter>())
        if (fitter->HorizontalFit() != Framework::ContentSizeFitter::FitMode::Unconstrained ||
            fitter->VerticalFit() != Framework::ContentSizeFitter::FitMode::Unconstrained)
            throw std::logic_error("ContentSizeFitter which attaching to content can not be set to NON-Unconstrained.");
}

void UITableView::SetIgnoreCellLifeCycle(bool ignore) {
    if (ignore == _ignoreCellLifeCycle) return;
    _ignoreCellLifeCycle = ignore;
    if (_dataSource) ReloadData();
}

void UITableView::SetDirection(UITableViewDirection direction) {
    if (direction == _direction) return;
    IsVertical(direction);  // refuses values outside the enumeration
    _direction = direction;
    CheckContent();
    if (_dataSource) ReloadData();
}

Engine::RectTransform* UITableView::cellsPool() const {
    return _cellsPool ? _cellsPool->GetRectTransform() : nullptr;
}

// --- measures ---

Engine::Vector2 UITableView::NormalizedPosition() const {
    return RequireScroll(_scrollRect).NormalizedPosition();
}

float UITableView::ContentLength() const {
    Engine::Vector2 size = RequireRect(RequireScroll(_scrollRect).Content(), "content").Size();
    return IsVertical(_direction) ? size.y : size.x;
}

float UITableView::ViewportLength() const {
    Engine::Vector2 size = RequireRect(RequireScroll(_scrollRect).Viewport(), "viewport").Size();
    return IsVertical(_direction) ? size.y : size.x;
}

float UITableView::ScrollableLength() const {
    // Negative when the content is shorter than the viewport; GetNormalizedPositionOfCellAt tests
    // for that before dividing.
    return ContentLength() - ViewportLength();
}

int UITableView::FindIndexOfCellAt(float position) const {
    // Needs positions in ascending order. With cells at 0, 100 and 200, position 150 stops at the
    // third and the answer is the one before, index 1. Positions before the first cell give 0. In
    // a grid a row shares one position, so the answer is the row's last cell.
    auto it = std::upper_bound(_holders.begin(), _holders.end(), position,
                               [](float p, const UITableViewCellHolder& h) { return p < h.position; });
    return it == _holders.begin() ? 0 : static_cast<int>(it - _holders.begin()) - 1;
}

UITableView::Range UITableView::VisibleRange(Engine::Vector2 normalizedPosition) const {
    const int count = static_cast<int>(_holders.size());
    if (count == 0) return {};
    Framework::ScrollView& scroll = RequireScroll(_scrollRect);
    const Engine::Vector2 content = RequireRect(scroll.Content(), "content").Size();
    // Ignoring the life cycle treats the whole content as the viewport, so start is 0 and every
    // cell is in range.
    const Engine::Vector2 viewport = _ignoreCellLifeCycle ? content : RequireRect(scroll.Viewport(), "viewport").Size();
    // Position 1 is the start edge and 0 the end. With content 1000, viewport 300 and position
    // 0.5, the view runs from 350 to 650.
    const Engine::Vector2 start = (Engine::Vector2{1.0f, 1.0f} - normalizedPosition) * (content - viewport);
    const Engine::Vector2 end = start + viewport;
    const bool vertical = IsVertical(_direction);
    // A cell that ends where the view starts is not visible; the tolerance keeps
    // rounding in the normalised position from loading it after a jump.
    constexpr float rounding = 0.01f;  // content units
    Range range{FindIndexOfCellAt((vertical ? start.y : start.x) + rounding), FindIndexOfCellAt(vertical ? end.y : end.x)};
    const int n = _numberOfCellsAtRowOrColumn;
    if (n >= 2) {
        // Widens the range to whole rows, so a row is loaded and unloaded together. With 3 per row
        // and 8 cells, 4 to 7 becomes 3 to 7: the end rounds up to 8 and is held at the last
        // index.
        range.from = range.from / n * n;
        range.to = std::min((range.to + 1 + n - 1) / n * n - 1, count - 1);
    }
    return range;
}

void UITableView::EdgeStates(Engine::Vector2 normalizedPosition, bool& topmostOrRightmost, bool& bottommostOrLeftmost) {
    topmostOrRightmost = bottommostOrLeftmost = false;
    if (!_reachable) return;
    const float tolerance = _reachable->TableViewReachableEdgeTolerance(*this);
    const float scrollable = ScrollableLength();
    const float coordinate = IsVertical(_direction) ? normalizedPosition.y : normalizedPosition.x;
    // With 700 to scroll and a tolerance of 10, position 1 gives 0, inside the start edge, and
    // position 0 gives 700, beyond 690 and so at the end. Content that does not fill the viewport
    // can be at both edges at once.
    const float scrolled = (1.0f - coordinate) * scrollable;  // from the start edge
    topmostOrRightmost = scrolled < tolerance;
    bottommostOrLeftmost = scrolled > scrollable - tolerance;
}

// --- reload and layout ---

void UITableView::RequireDataSource() const {
    if (!_dataSource) throw std::logic_error("DataSource can not be null!");
}

void UITableView::ReloadData() {
    Reload(std::nullopt, std::nullopt);
}

void UITableView::ReloadData(int startIndex, UITableViewCellAlignment alignment, bool withMargin, float displacement) {
    Reload(UITableViewCellLocation(startIndex, alignment, withMargin, displacement), std::nullopt);
}

void UITableView::ReloadData(UITableViewCellLocation startLocation) {
    Reload(startLocation, std::nullopt);
}

void UITableView::ReloadData(Engine::Vector2 startNormalizedPosition) {
    Reload(std::nullopt, startNormalizedPosition);
}

void UITableView::Reload(const std::optional<UITableViewCellLocation>& startLocation,
                         const std::optional<Engine::Vector2>& startPosition) {
    RequireDataSource();
    Framework::ScrollView& scroll = RequireScroll(_scrollRect);
    if (startLocation) {
        if (startPosition)
            throw std::out_of_range("You can only choose one between startLocation and startNormalizedPosition.");
        if (startLocation->index < 0) throw std::out_of_range("Start index must be more than zero.");
    }
    if (auto* grid = dynamic_cast<IUIGridViewDataSource*>(_dataSource)) {
        // Both answers are taken and checked before either is stored. A row of fewer than 1 cell
        // would break the divisions in ResizeContent and RearrangeCell.
        const UITableViewCellAlignment alignment = grid->AlignmentOfCellsAtRowOrColumnInGrid(*this);
        const int perRow = grid->NumberOfCellsAtRowOrColumnInGrid(*this);
        if (perRow < 1) throw std::logic_error("Number of cells at row or column can not be less than 1!");
        _cellAlignment = alignment;
        _numberOfCellsAtRowOrColumn = perRow;
    } else {
        // A plain list after a grid source lays out one cell per row again.
        _cellAlignment = UITableViewCellAlignment::RightOrTop;
        _numberOfCellsAtRowOrColumn = 1;
    }
    // Must come before _holders changes size: unloading looks up each cell by its old index, and
    // puts recyclable cells into the queues for the loads below.
    UnloadAllCells();
    int count = _dataSource->NumberOfCellsInTableView(*this);
    // A negative count would become a huge size once cast, so it is logged and taken as an empty
    // table.
    if (count < 0) {
        Engine::Log::Error("UITableView '{0}': the data source answered {1} cells.", Owner().Name(), count);
        count = 0;
    }
    if (startLocation && startLocation->index > count - 1)
        throw std::out_of_range("Start index must be less than quantity of cell.");
    const auto n = static_cast<std::size_t>(count);
    // Which holders go does not matter: all are unloaded by now, and ResizeContent rewrites the
    // measures of those that stay.
    if (_holders.size() > n)
        _holders.erase(_holders.begin(), _holders.begin() + static_cast<std::ptrdiff_t>(_holders.size() - n));
    else
        _holders.resize(n);
    // Before any scrolling, because normalised positions depend on the content's length and on the
    // holders' positions.
    ResizeContent(count);
    if (count == 0) return;
    if (startLocation) {
        ScrollToCellAt(*startLocation);
    } else if (startPosition) {
        ReloadCells(*startPosition, false);
        scroll.SetNormalizedPosition(*startPosition);
    } else {
        // The scroll view may stand at another normalised position in a later frame, so Update
        // compares against the one used here and reloads once if it moved.
        _isReloaded = true;
        _normalizedPositionWhenReloaded = scroll.NormalizedPosition();
        ReloadCells(_normalizedPositionWhenReloaded, false);
    }
    // Records the edges without notifying, so later scroll events report only changes from here.
    EdgeStates(scroll.NormalizedPosition(), _isReachingTopmostOrRightmost, _isReachingBottommostOrLeftmost);
}

void UITableView::Update() {
    if (!_isReloaded || !_scrollRect) return;
    const Engine::Vector2 now = _scrollRect->NormalizedPosition();
    if (now == _normalizedPositionWhenReloaded) return;
    _isReloaded = false;
    ReloadCells(now, false);
}

void UITableView::ResizeContent(int count) {
    const int n = _numberOfCellsAtRowOrColumn;
    const int rows = (count + n - 1) / n;
    float total = 0.0f;
    float previousLower = 0.0f;
    for (int row = 0; row < rows; ++row) {
        float upper = 0.0f, lower = 0.0f, scalar = 0.0f;
        for (int i = 0; i < n; ++i) {
            // A short last row repeats the last cell: 8 cells at 3 per row give 6, 7, 7. The data
            // source may therefore be asked more than once for one index.
            const int index = std::min(row * n + i, count - 1);
            const float s = _dataSource->ScalarForCellInTableView(*this, index);
            const float u = _marginDataSource ? _marginDataSource->ScalarForUpperMarginInTableView(*this, index) : 0.0f;
            const float l = _marginDataSource ? _marginDataSource->ScalarForLowerMarginInTableView(*this, index) : 0.0f;
            scalar = i == 0 ? s : std::max(scalar, s);
            upper = i == 0 ? u : std::max(upper, u);
            lower = i == 0 ? l : std::max(lower, l);
        }
        for (int i = 0; i < n; ++i) {
            auto& holder = _holders[static_cast<std::size_t>(std::min(row * n + i, count - 1))];
            holder.scalar = scalar;
            holder.upperMargin = upper;
            holder.lowerMargin = lower;
            // The position is where the cell's body starts, after its upper margin. With length
            // 100, upper margin 10 and lower margin 5, the first row sits at 10 and ends at 110,
            // the second sits at 110 + 5 + 10 = 125.
            holder.position = total + previousLower + upper;
        }
        total += previousLower + upper + scalar;
        previousLower = lower;
    }
    // The last lower margin has no following row to add it; two such rows end at 225 and give 230.
    total += previousLower;
    Engine::RectTransform& content = RequireRect(RequireScroll(_scrollRect).Content(), "content");
    const Engine::Vector2 size = content.Size();
    content.SetSize(IsVertical(_direction) ? Engine::Vector2{size.x, total} : Engine::Vector2{total, size.y});
}

void UITableView::ReloadCells(Engine::Vector2 normalizedPosition, bool alwaysRearrangeCell) {
    if (_holders.empty()) return;
    const Range range = VisibleRange(normalizedPosition);
    const auto outside = [&](int index) { return index < range.from || index > range.to; };
    // Indexes are gathered first, because erasing from _loadedHolders while looping over it would
    // invalidate the iterator.
    _swapper.clear();
    for (int index : _loadedHolders) {
        if (!outside(index)) continue;
        UITableViewCell* cell = _holders[static_cast<std::size_t>(index)].loadedCell.Get();
        // This life cycle keeps a cell loaded outside the view until the next full unload.
        if (cell && cell->m_LifeCycle == UITableViewCellLifeCycle::RecycleWhenReloaded) continue;
        _swapper.push_back(index);
    }
    for (int index : _swapper) {
        UnloadCell(index);
        _loadedHolders.erase(index);
    }
    // Cells kept outside the range are placed again, as the loop over the range does not reach
    // them and the content may have changed size.
    for (int index : _loadedHolders)
        if (outside(index)) RearrangeCell(index);
    for (int index = range.from; index <= range.to; ++index) {
        // Recorded even if the source then has no cell; while in range, the empty slot is asked
        // for again at the next call.
        _loadedHolders.insert(index);
        LoadCell(index, alwaysRearrangeCell);
    }
}

void UITableView::LoadCell(int index, bool alwaysRearrangeCell) {
    auto& holder = _holders[static_cast<std::size_t>(index)];
    if (holder.loadedCell) {
        if (alwaysRearrangeCell) RearrangeCell(index);
        return;
    }
    UITableViewCell* cell = _dataSource->CellAtIndexInTableView(*this, index);
    if (!cell) {
        Engine::Log::Error("UITableView '{0}': no cell for index {1}.", Owner().Name(), index);
        return;
    }
    holder.loadedCell = cell;
    Engine::SceneObject& object = cell->Owner();
    object.SetParent(&RequireRect(RequireScroll(_scrollRect).Content(), "content").Owner(), false);
    object.GetTransform().SetLocalScale(Engine::Vectors::One);
    object.GetTransform().SetLocalRotation(Engine::IdentityRotation);
    RearrangeCell(index);
    // Shown only once placed, so a reused cell does not appear at its old spot. The index is set
    // before the delegate runs, so the cell already carries it there.
    object.SetActive(true);
    cell->m_Index = index;
    if (_delegate) _delegate->CellAtIndexInTableViewWillAppear(*this, index);
}

void UITableView::RearrangeCell(int index) {
    UITableViewCell* cell = _holders[static_cast<std::size_t>(index)].loadedCell.Get();
    if (!cell) return;
    Engine::RectTransform* rect = cell->rectTransform();
    if (!rect) rect = &cell->Owner().AddRectTransform();
    const Engine::Vector2 contentSize = RequireRect(RequireScroll(_scrollRect).Content(), "content").Size();
    const float width = contentSize.x, height = contentSize.y;
    const int n = _numberOfCellsAtRowOrColumn;
    const int count = static_cast<int>(_holders.size());
    const int remainder = count % n;
    int column = index % n;
    float blanks = 0.0f;  // missing cells of a short last row, for centring
    // True only for cells in an incomplete last row. With 8 cells at 3 per row the remainder is 2
    // and that row starts at index 6: RightOrTop moves the two cells to columns 1 and 2, Center
    // notes one blank, LeftOrBottom leaves columns 0 and 1.
    if (remainder != 0 && index >= n * ((count + n - 1) / n - 1)) {
        switch (_cellAlignment) {
        case UITableViewCellAlignment::RightOrTop: column += n - remainder; break;
        case UITableViewCellAlignment::Center: blanks = static_cast<float>(n - remainder); break;
        case UITableViewCellAlignment::LeftOrBottom: break;
        default: throw std::out_of_range("alignment");
        }
    }
    const auto& holder = _holders[static_cast<std::size_t>(index)];
    const Engine::Vector2 anchor = rect->AnchorMax();
    const Engine::Vector2 pivot = rect->Pivot();
    const float s = holder.scalar, p = holder.position, col = static_cast<float>(column);
    if (IsVertical(_direction)) {
        const float w = width / static_cast<float>(n);
        if (cell->m_IsAutoResize) rect->SetSize({w, s});
        // Offsets count from the cell's anchor. With anchor and pivot at 0.5, width 300 and 3
        // columns, column 0 gives 0 + 50 - 150 = -100; one blank cuts 150 to 100 and gives -50,
        // which centres the two cells. Downwards, height 1000, position 125 and length 100 give
        // 500 - 125 - 50 = 325.
        rect->SetAnchoredPosition({w * col + (1.0f - pivot.x) * w - anchor.x * (width - blanks * w),
                                   anchor.y * height - p - (1.0f - pivot.y) * s});
    } else {
        const float h = height / static_cast<float>(n);
        if (cell->m_IsAutoResize) rect->SetSize({s, h});
        rect->SetAnchoredPosition({anchor.x * width - p - (1.0f - pivot.x) * s,
                                   anchor.y * (height - blanks * h) - h * col - (1.0f - pivot.y) * h});
    }
}

void UITableView::UnloadCell(int index) {
    auto& holder = _holders[static_cast<std::size_t>(index)];
    // Told while the slot still holds the cell, so LoadedCellAt answers it inside the callback.
    if (_delegate) _delegate->CellAtIndexInTableViewDidDisappear(*this, index);
    UITableViewCell* cell = holder.loadedCell.Get();
    holder.loadedCell.Reset();
    if (!cell) return;
    cell->m_Index.reset();
    switch (cell->m_LifeCycle) {
    case UITableViewCellLifeCycle::RecycleWhenDisappeared:
    case UITableViewCellLifeCycle::RecycleWhenReloaded: {
        // ReuseOrCreate opens the queue when it makes a recyclable cell, so a cell with an
        // identifier it never saw throws.
        auto queue = _reusableCellQueues.find(cell->m_ReuseIdentifier);
        if (queue == _reusableCellQueues.end()) throw std::logic_error("Queue is not existing.");
        queue->second.emplace_back(cell);
        cell->Owner().SetActive(false);
        cell->Owner().SetParent(_cellsPool.Get(), false);
        break;
    }
    case UITableViewCellLifeCycle::DestroyWhenDisappeared: cell->Owner().Destroy(); break;
    default: throw std::out_of_range("lifeCycle");
    }
}

void UITableView::UnloadAllCells() {
    // UnloadCell does not touch _loadedHolders, so the set is copied and cleared first; delegate
    // callbacks then find it empty.
    _swapper.assign(_loadedHolders.begin(), _loadedHolders.end());
    _loadedHolders.clear();
    for (int index : _swapper) UnloadCell(index);
}

// --- data changes ---

void UITableView::AppendData() {
    RequireDataSource();
    const int count = _dataSource->NumberOfCellsInTableView(*this);
    // Fewer cells would cut off holders whose indexes may still be in _loadedHolders.
    if (count < static_cast<int>(_holders.size()))
        throw std::logic_error("AppendData() can not be called if number of cells is decreased");
    _holders.resize(static_cast<std::size_t>(count));
    Engine::RectTransform& content = RequireRect(RequireScroll(_scrollRect).Content(), "content");
    const Engine::Vector2 size = content.Size();
    const Engine::Vector2 anchored = content.AnchoredPosition();
    ResizeContent(count);
    const Engine::Vector2 change = content.Size() - size;
    // Growth spreads around the pivot, and this takes back the part on the start side to keep that
    // edge still: 200 more height at pivot 0.5 would lift the top by 100, so the content goes down
    // by 100.
    content.SetAnchoredPosition(anchored - change * (Engine::Vector2{1.0f, 1.0f} - content.Pivot()));
    ReloadCells(NormalizedPosition(), true);
}

void UITableView::PrependData() {
    RequireDataSource();
    const int count = _dataSource->NumberOfCellsInTableView(*this);
    const int added = count - static_cast<int>(_holders.size());
    if (added < 0) throw std::logic_error("PrependData() can not be called if number of cells is decreased.");
    // Empty holders in front shift every loaded cell: with 3 added, index 2 becomes 5. The loaded
    // set and the cells' own indexes follow below.
    _holders.insert(_holders.begin(), static_cast<std::size_t>(added), UITableViewCellHolder{});
    std::set<int> moved;
    for (auto it = _loadedHolders.rbegin(); it != _loadedHolders.rend(); ++it) {
        const int index = *it + added;
        moved.insert(index);
        // Cells show their new row number, so ReloadDataAt finds them by it.
        if (UITableViewCell* cell = _holders[static_cast<std::size_t>(index)].loadedCell.Get()) cell->m_Index = index;
    }
    _loadedHolders = std::move(moved);
    Engine::RectTransform& content = RequireRect(RequireScroll(_scrollRect).Content(), "content");
    const Engine::Vector2 size = content.Size();
    const Engine::Vector2 anchored = content.AnchoredPosition();
    ResizeContent(count);
    const Engine::Vector2 change = content.Size() - size;
    // Holds the end edge still instead, so the cells already in view do not jump: 200 more height
    // at pivot 0.5 would lower the bottom by 100, so the content goes up by 100.
    content.SetAnchoredPosition(anchored + change * content.Pivot());
    ReloadCells(NormalizedPosition(), true);
}

void UITableView::RearrangeData() {
    RequireDataSource();
    const int count = _dataSource->NumberOfCellsInTableView(*this);
    if (count != static_cast<int>(_holders.size())) throw std::logic_error("Rearrange can not be called if count is changed");
    ResizeContent(count);
    ReloadCells(NormalizedPosition(), true);
}

void UITableView::ReloadDataAt(int index) {
    // First, because the cell's size may have changed with its data, and this can also change
    // which cells are loaded.
    RearrangeData();
    for (int loaded : _loadedHolders) {
        UITableViewCell* cell = _holders[static_cast<std::size_t>(loaded)].loadedCell.Get();
        if (!cell || cell->m_Index != index) continue;
        // Neither call inserts or erases an index in _loadedHolders, so the loop stays valid. An
        // index that is not loaded gets only the new measures.
        UnloadCell(loaded);
        LoadCell(loaded, true);
        return;
    }
}

void UITableView::UnloadData() {
    RequireDataSource();
    // Unloading needs the holders, so they are cleared after it; a count of 0 then gives no rows
    // and a content length of 0.
    UnloadAllCells();
    _holders.clear();
    ResizeContent(0);
}

// --- cells ---

UITableViewCell* UITableView::ReuseOrCreate(const UITableViewCell& cellTemplate, std::string reuseIdentifier,
                                            UITableViewCellLifeCycle lifeCycle, bool isAutoResize, CellGetter get) {
    // Templates of one class without identifiers share a queue, so either may receive the other's
    // cells; different layouts of one class need identifiers of their own.
    if (reuseIdentifier.empty()) reuseIdentifier = cellTemplate.FullClassName();
    if (lifeCycle != UITableViewCellLifeCycle::DestroyWhenDisappeared) {
        auto queue = _reusableCellQueues.find(reuseIdentifier);
        if (queue == _reusableCellQueues.end()) {
            // Opened now so that UnloadCell finds it when this cell leaves the view.
            _reusableCellQueues.emplace(reuseIdentifier, std::deque<Engine::Ref<UITableViewCell>>{});
        } else {
            while (!queue->second.empty()) {
                Engine::Ref<UITableViewCell> cell = queue->second.front();
                queue->second.pop_front();
                // Destroyed cells are dropped on the way. A reused cell keeps the life cycle and
                // resize setting it was created with.
                if (cell && !cell->IsDestroyPending()) return cell.Get();
            }
        }
    }
    Engine::World* world = Engine::World::Current();
    if (!world) throw std::logic_error("UITableView needs a current world to make cells.");
    Engine::SceneObject& copy = world->Clone(cellTemplate.Owner(), nullptr);
    UITableViewCell* cell = get(copy);
    if (!cell) throw std::invalid_argument("The cell template lost its cell in the copy.");
    cell->m_ReuseIdentifier = std::move(reuseIdentifier);
    cell->m_IsAutoResize = isAutoResize;
    cell->m_LifeCycle = lifeCycle;
    return cell;
}

UITableViewCell* UITableView::LoadedCellAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_holders.size()))
        throw std::out_of_range("Index is less than 0 or more than count of cells.");
    return _holders[static_cast<std::size_t>(index)].loadedCell.Get();
}

std::vector<UITableViewCell*> UITableView::GetAllLoadedCells() const {
    std::vector<UITableViewCell*> cells;
    for (int index : _loadedHolders)
        if (UITableViewCell* cell = _holders[static_cast<std::size_t>(index)].loadedCell.Get()) cells.push_back(cell);
    return cells;
}

void UITableView::RefreshAllLoadedCells() {
    if (!_delegate) throw std::logic_error("Delegate can not be null!");
    // A copy, so a delegate that reloads or scrolls does not upset the loop.
    const std::vector<int> indexes(_loadedHolders.begin(), _loadedHolders.end());
    for (int index : indexes) _delegate->CellAtIndexInTableViewWillAppear(*this, index);
}

void UITableView::DestroyCachedReusableCells() {
    for (auto& [identifier, queue] : _reusableCellQueues) {
        for (auto& cell : queue)
            if (cell) cell->Owner().Destroy();
        // The emptied queues stay, because cells still on display need them when they are
        // unloaded.
        queue.clear();
    }
}

std::size_t UITableView::QueuedCellCount(std::string_view reuseIdentifier) const {
    auto queue = _reusableCellQueues.find(reuseIdentifier);
    return queue == _reusableCellQueues.end() ? 0 : queue->second.size();
}

// --- scrolling ---

void UITableView::OnScrollValueChanged(Engine::Vector2 normalizedPosition) {
    if (_holders.empty()) return;
    ReloadCells(normalizedPosition, false);
    if (!_reachable) return;
    bool top = false, bottom = false;
    EdgeStates(normalizedPosition, top, bottom);
    // Reports crossings, not every event within the tolerance. The flag is set before the call, so
    // a callback that scrolls within the edge is not told of the same arrival again.
    if (top && !_isReachingTopmostOrRightmost) {
        _isReachingTopmostOrRightmost = true;
        _reachable->TableViewReachedTopmostOrRightmost(*this);
    } else if (!top && _isReachingTopmostOrRightmost) {
        _isReachingTopmostOrRightmost = false;
        _reachable->TableViewLeftTopmostOrRightmost(*this);
    }
    if (bottom && !_isReachingBottommostOrLeftmost) {
        _isReachingBottommostOrLeftmost = true;
        _reachable->TableViewReachedBottommostOrLeftmost(*this);
    } else if (!bottom && _isReachingBottommostOrLeftmost) {
        _isReachingBottommostOrLeftmost = false;
        _reachable->TableViewLeftBottommostOrLeftmost(*this);
    }
}

void UITableView::CheckScrollIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(_holders.size()))
        throw std::out_of_range("Index must be less than cells' number and more than zero.");
}

Engine::Vector2 UITableView::GetNormalizedPositionOfCellAt(UITableViewCellLocation location) const {
    CheckScrollIndex(location.index);
    const auto& holder = _holders[static_cast<std::size_t>(location.index)];
    const float v = ViewportLength();
    const float s = holder.scalar, p = holder.position, u = holder.upperMargin, l = holder.lowerMargin;
    float target = 0.0f;
    // With viewport 300 and a cell of 100 at 400: RightOrTop starts the view at 400, Center at 400
    // - 100 = 300, LeftOrBottom at 400 - 200 = 200. Over a scrollable length of 600, a start of
    // 300 becomes position 0.5.
    switch (location.alignment) {
    case UITableViewCellAlignment::RightOrTop: target = p - (location.withMargin ? u : 0.0f); break;
    case UITableViewCellAlignment::Center: target = p - (v - (s + (location.withMargin ? l - u : 0.0f))) / 2.0f; break;
    case UITableViewCellAlignment::LeftOrBottom: target = p - (v - s) + (location.withMargin ? l : 0.0f); break;
    default: throw std::out_of_range("alignment");
    }
    target += location.displacement;
    const float scrollable = ScrollableLength();
    // Content not longer than the viewport cannot scroll: the start position.
    const float axis = scrollable > 1e-4f ? 1.0f - target / scrollable : 1.0f;
    Engine::Vector2 position = NormalizedPosition();
    if (IsVertical(_direction))
        position.y = axis;
    else
        position.x = axis;
    // Cells near either end cannot always be aligned as asked; the clamp stops at the edge.
    return {Engine::Clamp01(position.x), Engine::Clamp01(position.y)};
}

void UITableView::ScrollToCellAt(int index, UITableViewCellAlignment alignment, bool withMargin, float displacement) {
    ScrollToCellAt(UITableViewCellLocation(index, alignment, withMargin, displacement));
}

void UITableView::ScrollToCellAt(UITableViewCellLocation location) {
    CheckScrollIndex(location.index);
    Framework::ScrollView& scroll = RequireScroll(_scrollRect);
    scroll.SetNormalizedPosition(GetNormalizedPositionOfCellAt(location));
    ReloadCells(scroll.NormalizedPosition(), false);
}

void UITableView::ScrollToCellAt(int index, float time, UITableViewCellAlignment alignment, bool withMargin,
                                 float displacement, std::function<void()> onFinished) {
    ScrollToCellAt(UITableViewCellLocation(index, alignment, withMargin, displacement), time, std::move(onFinished));
}

void UITableView::ScrollToCellAt(UITableViewCellLocation location, float time, std::function<void()> onFinished) {
    if (time < 0.0f) throw std::invalid_argument("Time must be equal to or more than zero.");
    if (Engine::Approximately(time, 0.0f)) {
        ScrollToCellAt(location);
        return;
    }
    // Checked before the running scroll is stopped, so a bad index leaves that one going.
    CheckScrollIndex(location.index);
    if (_autoScroll.IsRunning()) {
        // The replaced scroll ends here: its owner still hears that it is over.
        StopRoutine(_autoScroll);
        _autoScroll = {};
        if (auto replaced = std::exchange(_autoScrollFinished, nullptr)) replaced();
    }
    _autoScrollFinished = std::move(onFinished);
    _autoScroll = StartRoutine(AutoScroll(location, time));
}

Engine::Routine UITableView::AutoScroll(UITableViewCellLocation location, float time) {
    Framework::ScrollView& scroll = RequireScroll(_scrollRect);
    // Both ends are fixed at the start, so data changes during the scroll do not move its target.
    const Engine::Vector2 from = scroll.NormalizedPosition();
    const Engine::Vector2 to = GetNormalizedPositionOfCellAt(location);
    const double startTime = Engine::Time::Now();  // seconds, scaled
    co_await Engine::NextFrame{};
    for (;;) {
        // Half a second into a 2 second scroll gives 0.25; the cap lands a late frame exactly on
        // the target.
        const float t = std::min(static_cast<float>((Engine::Time::Now() - startTime) / time), 1.0f);
        scroll.SetNormalizedPosition(Engine::Lerp(from, to, t));
        if (Engine::Approximately(t, 1.0f)) {
            // State is cleared before the callback, which may start another scroll: it finds none
            // running, and its handle and callback are not overwritten here.
            _autoScroll = {};
            if (auto finished = std::exchange(_autoScrollFinished, nullptr)) finished();
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

}  // namespace UIKit
