// UITableView: a scroll view (Framework::ScrollView on the same object) turned
// into a virtualising list or grid. Only the cells of rows that intersect the
// visible part of the content exist as active objects; cells that scroll out
// wait, inactive, in per-identifier reuse queues under "ReusableCells" and are
// handed out again by ReuseOrCreateCell.
//
//   class MailForm : public CanvasForm, public UIKit::IUITableViewDataSource { ...
//       UIKit::UITableViewCell* CellAtIndexInTableView(UIKit::UITableView& table, int index) override {
//           MailCell* cell = table.ReuseOrCreateCell(*m_MailCellTemplate);  // MailCell : UITableViewCell
//           cell->Show(m_Mails[index]);
//           return cell;
//       }
//   };
//   m_Table->SetDataSource(this);
//   m_Table->ReloadData();
//
// Positions along the scroll direction count from the content's start edge:
// downwards from the top for TopToBottom, leftwards from the right for
// RightToLeft. Normalised positions are the scroll view's: x 0 left .. 1
// right, y 0 bottom .. 1 top. The owner's interfaces are borrowed: they must
// outlive the table or be cleared first.
//
// Misuse throws with fixed messages: std::logic_error (no data source, a
// content size fitter on the content, a missing queue, changed counts),
// std::out_of_range (start, scroll and cell indexes; invalid enum values),
// std::invalid_argument (negative scroll times, a loaded cell of another class).
#pragma once
#include <cmath>
#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/framework/widget_scroll_view.h"
#include "platform/framework/widget_signal.h"

namespace UIKit {

enum class UITableViewDirection : int { TopToBottom = 0, RightToLeft = 1 };

enum class UITableViewCellLifeCycle : int {
    RecycleWhenDisappeared = 0,  // back to its queue when it leaves the visible range
    RecycleWhenReloaded = 1,     // stays loaded off screen until the next reload or unload
    DestroyWhenDisappeared = 2,  // destroyed instead of queued
};

enum class UITableViewCellAlignment : int { RightOrTop = 0, Center = 1, LeftOrBottom = 2 };

struct UITableViewCellLocation {
    int index = 0;
    UITableViewCellAlignment alignment = UITableViewCellAlignment::RightOrTop;
    bool withMargin = false;
    float displacement = 0.0f;  // along the scroll direction, in content units

    UITableViewCellLocation() = default;
    UITableViewCellLocation(int index, UITableViewCellAlignment alignment, bool withMargin, float displacement)
        : index(index), alignment(alignment), withMargin(withMargin), displacement(displacement) {}
};

class UITableView;

// Base of every cell class. The table view writes the last four properties.
class UITableViewCell : public Engine::Behaviour {
public:
    UITableViewCell() = default;
    UITableViewCell(const UITableViewCell& other) : Behaviour(other) {}  // a copy is a fresh, unqueued cell

    Engine::RectTransform* rectTransform() const;
    const std::string& reuseIdentifier() const { return m_ReuseIdentifier; }
    bool isAutoResize() const { return m_IsAutoResize; }
    UITableViewCellLifeCycle lifeCycle() const { return m_LifeCycle; }
    // The row it shows while loaded; empty otherwise.
    std::optional<int> index() const { return m_Index; }

    // The class's full name with "." between namespaces ("UIKit.UITableViewCell"):
    // the identifier of cells made without one.
    std::string FullClassName() const;

protected:
    void OnCreate() override;

private:
    friend class UITableView;
    std::string m_ReuseIdentifier;
    bool m_IsAutoResize = false;
    UITableViewCellLifeCycle m_LifeCycle = UITableViewCellLifeCycle::RecycleWhenDisappeared;
    std::optional<int> m_Index;
};

// What the owner of a list implements (the table passes itself first).
class IUITableViewDataSource {
public:
    virtual ~IUITableViewDataSource() = default;
    virtual UITableViewCell* CellAtIndexInTableView(UITableView& tableView, int index) = 0;
    virtual int NumberOfCellsInTableView(UITableView& tableView) = 0;
    // Height of the cell for a vertical list, width for a horizontal one.
    virtual float ScalarForCellInTableView(UITableView& tableView, int index) = 0;
};

class IUIGridViewDataSource : public IUITableViewDataSource {
public:
    virtual int NumberOfCellsAtRowOrColumnInGrid(UITableView& grid) = 0;  // at least 1
    // Where the cells of a short last row go.
    virtual UITableViewCellAlignment AlignmentOfCellsAtRowOrColumnInGrid(UITableView& grid) = 0;
};

class IUITableViewDelegate {
public:
    virtual ~IUITableViewDelegate() = default;
    virtual void CellAtIndexInTableViewWillAppear(UITableView& tableView, int index) = 0;
    virtual void CellAtIndexInTableViewDidDisappear(UITableView& tableView, int index) = 0;
};

class IUITableViewMargin {
public:
    virtual ~IUITableViewMargin() = default;
    virtual float ScalarForUpperMarginInTableView(UITableView& tableView, int index) = 0;
    virtual float ScalarForLowerMarginInTableView(UITableView& tableView, int index) = 0;
};

class IUITableViewReachable {
public:
    virtual ~IUITableViewReachable() = default;
    virtual void TableViewReachedTopmostOrRightmost(UITableView& tableView) = 0;
    virtual void TableViewReachedBottommostOrLeftmost(UITableView& tableView) = 0;
    virtual void TableViewLeftTopmostOrRightmost(UITableView& tableView) = 0;
    virtual void TableViewLeftBottommostOrLeftmost(UITableView& tableView) = 0;
    // Content units from an edge that still count as at the edge.
    virtual float TableViewReachableEdgeTolerance(UITableView& tableView) = 0;
};

class UITableView final : public Engine::Behaviour {
public:
    static constexpr float DEFAULT_REACHABLE_EDGE_TOLERANCE = 0.1f;

    struct UITableViewCellHolder {
        Engine::Ref<UITableViewCell> loadedCell;
        float scalar = 0.0f;  // extent along the scroll direction
        float upperMargin = 0.0f;
        float lowerMargin = 0.0f;
        float position = 0.0f;  // from the content's start edge to the cell's start
    };
    struct Range {
        int from = 0, to = -1;  // inclusive
    };

    UITableView() = default;
    UITableView(const UITableView& other);  // a template copy: settings only, no cells

    Framework::ScrollView* scrollRect() const { return _scrollRect.Get(); }
    IUITableViewDataSource* dataSource() const { return _dataSource; }
    void SetDataSource(IUITableViewDataSource* source) { _dataSource = source; }
    IUITableViewMargin* marginDataSource() const { return _marginDataSource; }
    void SetMarginDataSource(IUITableViewMargin* margin) { _marginDataSource = margin; }
    IUITableViewDelegate* delegate() const { return _delegate; }
    void SetDelegate(IUITableViewDelegate* d) { _delegate = d; }
    IUITableViewReachable* reachable() const { return _reachable; }
    void SetReachable(IUITableViewReachable* r) { _reachable = r; }
    // Every cell counts as visible. Changing it reloads.
    bool ignoreCellLifeCycle() const { return _ignoreCellLifeCycle; }
    void SetIgnoreCellLifeCycle(bool ignore);
    // Changing it checks the content and reloads.
    UITableViewDirection direction() const { return _direction; }
    void SetDirection(UITableViewDirection direction);
    int tag = 0;  // free for the owner

    // Rebuilds from the data source and keeps the scroll position.
    void ReloadData();
    // Rebuilds and jumps to the cell.
    void ReloadData(int startIndex, UITableViewCellAlignment alignment = UITableViewCellAlignment::RightOrTop,
                    bool withMargin = false, float displacement = 0.0f);
    void ReloadData(UITableViewCellLocation startLocation);
    // Rebuilds and sets that normalised position.
    void ReloadData(Engine::Vector2 startNormalizedPosition);
    // Cells were added at the end / at the start; what the user sees stays in place.
    void AppendData();
    void PrependData();
    // Same count, sizes may have changed: lays out again.
    void RearrangeData();
    // RearrangeData, then the loaded cell of that index is asked for anew.
    void ReloadDataAt(int index);
    // Unloads every cell, forgets the rows, shrinks the content to 0.
    void UnloadData();

    // A queued cell of that identifier (the template's full class name when
    // empty), or a copy of the template; call it inside CellAtIndexInTableView.
    // A queued cell keeps the settings it was made with; nullptr when it is
    // not a T.
    template <typename T>
        requires std::derived_from<T, UITableViewCell>
    T* ReuseOrCreateCell(const T& cellTemplate, std::string reuseIdentifier = {},
                         UITableViewCellLifeCycle lifeCycle = UITableViewCellLifeCycle::RecycleWhenDisappeared,
                         bool isAutoResize = false) {
        UITableViewCell* cell = ReuseOrCreate(cellTemplate, std::move(reuseIdentifier), lifeCycle, isAutoResize,
                                              [](const Engine::SceneObject& o) -> UITableViewCell* { return o.GetComponent<T>(); });
        return dynamic_cast<T*>(cell);
    }

    // Animated over time (seconds, scaled); time 0 jumps and calls nothing.
    // A scroll started while another runs stops that one and calls its callback.
    void ScrollToCellAt(int index, float time, UITableViewCellAlignment alignment, bool withMargin, float displacement,
                        std::function<void()> onFinished = {});
    void ScrollToCellAt(UITableViewCellLocation location, float time, std::function<void()> onFinished = {});
    // At once.
    void ScrollToCellAt(int index, UITableViewCellAlignment alignment = UITableViewCellAlignment::RightOrTop,
                        bool withMargin = false, float displacement = 0.0f);
    void ScrollToCellAt(UITableViewCellLocation location);
    bool IsAutoScrolling() const { return _autoScroll.IsRunning(); }

    // Where the scroll view must stand to show the cell so; both coordinates
    // in [0, 1]. Content not longer than the viewport answers the start
    // position (1 on the scroll axis).
    Engine::Vector2 GetNormalizedPositionOfCellAt(UITableViewCellLocation location) const;

    // The loaded cell of an index, or nullptr.
    template <typename T>
        requires std::derived_from<T, UITableViewCell>
    T* GetLoadedCell(int index) const {
        UITableViewCell* cell = LoadedCellAt(index);
        if (!cell) return nullptr;
        T* typed = dynamic_cast<T*>(cell);
        if (!typed)
            throw std::invalid_argument(fmt::format("Cell at index:{0} is not type of {1}", index, TypeName(typeid(T))));
        return typed;
    }
    // The loaded cells in index order.
    std::vector<UITableViewCell*> GetAllLoadedCells() const;
    // The delegate's will-appear for every loaded index, so the owner redraws them.
    void RefreshAllLoadedCells();
    // Destroys every queued cell; the queues stay, empty.
    void DestroyCachedReusableCells();

    // Read access for owners and tests.
    int NumberOfCells() const { return static_cast<int>(_holders.size()); }
    const UITableViewCellHolder& Holder(int index) const { return _holders.at(static_cast<std::size_t>(index)); }
    int NumberOfCellsAtRowOrColumn() const { return _numberOfCellsAtRowOrColumn; }
    // The range of indexes visible at a normalised position.
    Range VisibleRange(Engine::Vector2 normalizedPosition) const;
    std::size_t QueuedCellCount(std::string_view reuseIdentifier) const;
    Engine::RectTransform* cellsPool() const;
    bool isReachingTopmostOrRightmost() const { return _isReachingTopmostOrRightmost; }
    bool isReachingBottommostOrLeftmost() const { return _isReachingBottommostOrLeftmost; }

    // "UIKit::UITableViewCell" -> "UIKit.UITableViewCell".
    static std::string TypeName(const std::type_info& type);

protected:
    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

private:
    using CellGetter = UITableViewCell* (*)(const Engine::SceneObject&);
    UITableViewCell* ReuseOrCreate(const UITableViewCell& cellTemplate, std::string reuseIdentifier,
                                   UITableViewCellLifeCycle lifeCycle, bool isAutoResize, CellGetter get);
    UITableViewCell* LoadedCellAt(int index) const;

    void RequireDataSource() const;
    void CheckContent() const;
    void Reload(const std::optional<UITableViewCellLocation>& startLocation,
                const std::optional<Engine::Vector2>& startPosition);
    void ResizeContent(int count);
    void ReloadCells(Engine::Vector2 normalizedPosition, bool alwaysRearrangeCell);
    void LoadCell(int index, bool alwaysRearrangeCell);
    void UnloadCell(int index);
    void UnloadAllCells();
    void RearrangeCell(int index);
    int FindIndexOfCellAt(float position) const;
    void OnScrollValueChanged(Engine::Vector2 normalizedPosition);
    void EdgeStates(Engine::Vector2 normalizedPosition, bool& topmostOrRightmost, bool& bottommostOrLeftmost);
    float ScrollableLength() const;  // content minus viewport along the scroll direction
    float ViewportLength() const;
    float ContentLength() const;
    Engine::Vector2 NormalizedPosition() const;
    void CheckScrollIndex(int index) const;
    Engine::Routine AutoScroll(UITableViewCellLocation location, float time);

    IUITableViewDataSource* _dataSource = nullptr;
    IUITableViewMargin* _marginDataSource = nullptr;
    IUITableViewDelegate* _delegate = nullptr;
    IUITableViewReachable* _reachable = nullptr;

    int _numberOfCellsAtRowOrColumn = 1;
    UITableViewCellAlignment _cellAlignment = UITableViewCellAlignment::RightOrTop;
    std::vector<UITableViewCellHolder> _holders;
    std::map<std::string, std::deque<Engine::Ref<UITableViewCell>>, std::less<>> _reusableCellQueues;
    std::set<int> _loadedHolders;  // indexes with a loaded cell
    std::vector<int> _swapper;
    Engine::Ref<Engine::SceneObject> _cellsPool;
    Engine::RoutineHandle _autoScroll;
    std::function<void()> _autoScrollFinished;  // the running scroll's callback
    bool _isReloaded = false;
    Engine::Vector2 _normalizedPositionWhenReloaded{0.0f, 0.0f};
    bool _isReachingBottommostOrLeftmost = false;
    bool _isReachingTopmostOrRightmost = false;
    Engine::Ref<Framework::ScrollView> _scrollRect;
    Engine::Ref<Engine::RectTransform> _viewport;
    Engine::Ref<Engine::RectTransform> _content;
    UITableViewDirection _direction = UITableViewDirection::TopToBottom;
    bool _ignoreCellLifeCycle = false;
    Framework::ScopedConnection _valueChanged;
};

}  // namespace UIKit
