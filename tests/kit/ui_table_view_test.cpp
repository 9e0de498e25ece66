// The recycling table view on a headless scroll view: layout, visible range,
// reuse, append, prepend, jumps, animated scrolls, grids and edge notices.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kit/ui_table_view.h"
#include "platform/engine/engine.h"
#include "platform/framework/widgets.h"

namespace {

using namespace UIKit;
using Engine::Vector2;

// Exercises a table view that keeps cell objects for little more than the visible rows. A test
// sets up a data source, hands it to the table and reloads; the table asks the source for count,
// sizes and cells, and the source records what it was asked and told. Scrolling then moves cells
// between the content and the table's queues, and the tests check indexes, object identity and
// positions. Most numbers come from one setup: 20 rows of 180 make 3600, the viewport is 540, so
// the scroll range is 3060.
class TestCell final : public UITableViewCell {
public:
    TestCell() = default;
    TestCell(const TestCell&) = default;
    int shows = 0;  // how often a data source filled it
};

// A second cell class without a link to TestCell, used to ask for a cell by the wrong type.
class OtherCell final : public UITableViewCell {
public:
    OtherCell() = default;
    OtherCell(const OtherCell&) = default;
};

// A list of `count` cells of one scalar; margins when set; records delegate and edge calls.
class Source : public IUITableViewDataSource,
               public IUITableViewMargin,
               public IUITableViewDelegate,
               public IUITableViewReachable {
public:
    // Keeps a reference to the template, so the template has to outlive the source.
    explicit Source(const TestCell& cellTemplate) : cellTemplate_(cellTemplate) {}

    UITableViewCell* CellAtIndexInTableView(UITableView& table, int index) override {
        // The list may be shorter than the number of cells. With one entry, cell 0 uses it and the
        // cells from 1 on are recycled when they disappear.
        auto life = index < static_cast<int>(lifeCycles.size()) ? lifeCycles[static_cast<std::size_t>(index)]
                                                                 : UITableViewCellLifeCycle::RecycleWhenDisappeared;
        // The name "cell" picks the queue, and the tests read that queue's size under the same
        // name.
        TestCell* cell = table.ReuseOrCreateCell(cellTemplate_, "cell", life, autoResize);
        ++cell->shows;
        ++asked;
        return cell;
    }
    int NumberOfCellsInTableView(UITableView&) override { return count; }
    float ScalarForCellInTableView(UITableView&, int index) override { return scalarOf ? scalarOf(index) : scalar; }
    float ScalarForUpperMarginInTableView(UITableView&, int) override { return upper; }
    float ScalarForLowerMarginInTableView(UITableView&, int) override { return lower; }
    void CellAtIndexInTableViewWillAppear(UITableView&, int index) override { appeared.push_back(index); }
    void CellAtIndexInTableViewDidDisappear(UITableView&, int index) override { disappeared.push_back(index); }
    void TableViewReachedTopmostOrRightmost(UITableView&) override { edges.push_back("reached top"); }
    void TableViewReachedBottommostOrLeftmost(UITableView&) override { edges.push_back("reached bottom"); }
    void TableViewLeftTopmostOrRightmost(UITableView&) override { edges.push_back("left top"); }
    void TableViewLeftBottommostOrLeftmost(UITableView&) override { edges.push_back("left bottom"); }
    float TableViewReachableEdgeTolerance(UITableView&) override { return UITableView::DEFAULT_REACHABLE_EDGE_TOLERANCE; }

    int count = 20;
    float scalar = 180.0f;
    std::function<float(int)> scalarOf;
    float upper = 0.0f, lower = 0.0f;
    bool autoResize = false;
    std::vector<UITableViewCellLifeCycle> lifeCycles;
    int asked = 0;
    std::vector<int> appeared, disappeared;
    std::vector<std::string> edges;

private:
    const TestCell& cellTemplate_;
};

// Acts as a data source through two bases. Each shared function is overridden once and forwarded
// to Source, so a call through either interface gives the same answer. Tests cast to the grid
// interface when they pass a Grid to the table.
class Grid final : public Source, public IUIGridViewDataSource {
public:
    using Source::Source;
    UITableViewCell* CellAtIndexInTableView(UITableView& t, int i) override { return Source::CellAtIndexInTableView(t, i); }
    int NumberOfCellsInTableView(UITableView& t) override { return Source::NumberOfCellsInTableView(t); }
    float ScalarForCellInTableView(UITableView& t, int i) override { return Source::ScalarForCellInTableView(t, i); }
    int NumberOfCellsAtRowOrColumnInGrid(UITableView&) override { return perRow; }
    UITableViewCellAlignment AlignmentOfCellsAtRowOrColumnInGrid(UITableView&) override { return alignment; }
    // Must be at least 1, or ReloadData refuses the grid.
    int perRow = 3;
    UITableViewCellAlignment alignment = UITableViewCellAlignment::Center;
};

// Holds the scroll view, its content and an inactive cell template. Sources are local to the
// tests, which attach them with Use or SetDataSource before the first reload.
class TableViewTest : public ::testing::Test {
protected:
    static constexpr double kStep = 0.125;  // seconds per frame, exact in binary

    TableViewTest() {
        // A 300 x 540 viewport; the content hangs from its top edge.
        auto& vr = view.AddRectTransform();
        vr.SetSizeDelta({300.0f, 540.0f});
        auto& cr = content.AddRectTransform();
        // Both anchors lie on the viewport's top edge and span its width, and the pivot is at the
        // top. A change of height therefore grows the content downwards and leaves its top edge in
        // place.
        cr.SetAnchorMin({0.0f, 1.0f});
        cr.SetAnchorMax({1.0f, 1.0f});
        cr.SetPivot({0.0f, 1.0f});
        // Zero means the full 300 of the viewport in width and no height; the height comes from
        // the table when it loads data.
        cr.SetSizeDelta({0.0f, 0.0f});
        scroll.SetContent(&content);
        scroll.SetHorizontal(false);
        scroll.SetMovementType(Framework::ScrollView::MovementType::Clamped);
        // The cell template: centred anchors and pivot, full width.
        cellObject.SetActive(false);
        cellObject.AddRectTransform().SetSizeDelta({300.0f, 180.0f});
        cellTemplate = &cellObject.AddComponent<TestCell>();
        table = &view.AddComponent<UITableView>();
    }

    // One object fills three roles. The edge notices are left out, so tests that want them call
    // SetReachable as well.
    void Use(Source& s) {
        table->SetDataSource(&s);
        table->SetMarginDataSource(&s);
        table->SetDelegate(&s);
    }

    std::set<int> Loaded() const {
        std::set<int> indexes;
        // Reads the optional index without a check. That holds for loaded cells; queued ones have
        // none.
        for (UITableViewCell* cell : table->GetAllLoadedCells()) indexes.insert(*cell->index());
        return indexes;
    }
    // Active cells under the content: what the player could see.
    std::size_t ActiveCells() const {
        std::size_t n = 0;
        for (const auto& child : content.Children())
            if (child->ActiveSelf() && child->GetComponent<UITableViewCell>()) ++n;
        return n;
    }
    // The flag includes inactive objects, so queued cells count as well as shown ones. The
    // template is not under the view and is not counted.
    std::size_t CountCells() const {
        std::vector<TestCell*> cells;
        view.GetComponentsInChildren<TestCell>(cells, true);
        return cells.size();
    }
    // The top edge of a loaded cell, measured down from the content's top edge.
    float TopOf(int index) const {
        // The cell must be loaded, since the pointer is used unchecked. For row 1 with a centred
        // pivot, the position is -270 and the rect starts at -90 with height 180: -270 - 90 + 180
        // = -180, returned as 180.
        auto* rect = table->GetLoadedCell<TestCell>(index)->rectTransform();
        const auto r = rect->GetRect();
        const float top = rect->LocalPosition().y + r.y + r.height;  // in the content's space (pivot at its top)
        return -top;
    }

    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(kStep);
    Engine::SceneObject& view = world.CreateObject("List");
    // The content is made as a child of the view, so view has to be declared before it.
    Engine::SceneObject& content = Engine::SceneObject::Create("Content", &view);
    Framework::ScrollView& scroll = view.AddComponent<Framework::ScrollView>();
    Engine::SceneObject& cellObject = world.CreateObject("CellTemplate");
    TestCell* cellTemplate = nullptr;
    UITableView* table = nullptr;
};

TEST_F(TableViewTest, LaysOutRowsAndLoadsOnlyTheVisibleCells) {
    Source source(*cellTemplate);
    Use(source);
    table->ReloadData();
    EXPECT_FLOAT_EQ(content.GetRectTransform()->Size().y, 3600.0f);
    for (int i : {0, 1, 2, 19}) EXPECT_FLOAT_EQ(table->Holder(i).position, 180.0f * static_cast<float>(i));
    // At the top: 0 to 3, the cell starting exactly at 540 included.
    EXPECT_EQ(Loaded(), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(ActiveCells(), 4u);
    EXPECT_EQ(source.appeared, (std::vector<int>{0, 1, 2, 3}));
    for (int i : {0, 1, 3}) EXPECT_NEAR(TopOf(i), 180.0f * static_cast<float>(i), 1e-3f);
    EXPECT_TRUE(table->GetLoadedCell<TestCell>(0)->Owner().IsChildOf(content));
    EXPECT_EQ(table->GetLoadedCell<TestCell>(5), nullptr);

    // Scrolling through the whole list reuses the cells that left.
    for (float y = 1.0f; y >= 0.0f; y -= 0.05f) scroll.SetVerticalNormalizedPosition(y);
    scroll.SetVerticalNormalizedPosition(0.0f);
    // At the end the view starts at 3600 - 540 = 3060. Cell 16 covers 2880 to 3060 and is left
    // out, though a cell that starts exactly at the lower edge is loaded.
    EXPECT_EQ(Loaded(), (std::set<int>{17, 18, 19}));  // cell 16 ends where the view starts
    EXPECT_EQ(ActiveCells(), 3u);
    EXPECT_LE(CountCells(), 6u);  // about a screenful of objects for 20 rows
    // Cells that are not loaded are all waiting in the queue; none is lost or destroyed on the
    // way.
    EXPECT_EQ(table->QueuedCellCount("cell"), CountCells() - 3u);
    EXPECT_NEAR(TopOf(19), 3420.0f, 1e-3f);
    for (UITableViewCell* cell : table->GetAllLoadedCells()) EXPECT_TRUE(cell->Owner().ActiveInHierarchy());
    EXPECT_FALSE(table->cellsPool()->Owner().Children().empty());
    for (const auto& queued : table->cellsPool()->Owner().Children()) {
        // A queued cell gives up its index, so it cannot be mistaken for the row it showed before.
        EXPECT_FALSE(queued->ActiveSelf());
        EXPECT_FALSE(queued->GetComponent<TestCell>()->index().has_value());
    }
}

// A row takes 10 + 180 + 20 = 210. A holder's position is the cell's own start after its upper
// margin, so row 1 is at 210 + 10 = 220.
TEST_F(TableViewTest, MarginsGrowRowsAndAutoResizeFitsTheColumn) {
    Source source(*cellTemplate);
    source.upper = 10.0f;
    source.lower = 20.0f;
    source.autoResize = true;
    // Differs from the row in both directions, so the 300 x 180 checked below can come from the
    // resizing alone.
    cellObject.GetRectTransform()->SetSizeDelta({120.0f, 50.0f});
    Use(source);
    table->ReloadData();
    EXPECT_FLOAT_EQ(table->Holder(0).position, 10.0f);
    EXPECT_FLOAT_EQ(table->Holder(1).position, 220.0f);
    EXPECT_FLOAT_EQ(content.GetRectTransform()->Size().y, 20.0f * 210.0f);
    auto* cell = table->GetLoadedCell<TestCell>(1);
    EXPECT_EQ(cell->rectTransform()->Size(), (Vector2{300.0f, 180.0f}));
    EXPECT_NEAR(TopOf(1), 220.0f, 1e-3f);
}

TEST_F(TableViewTest, EmptyReloadLoadsNothingAndKeepsTheEdgeFlags) {
    Source source(*cellTemplate);
    Use(source);
    table->SetReachable(&source);
    table->ReloadData();
    ASSERT_TRUE(table->isReachingTopmostOrRightmost());
    source.count = 0;
    table->ReloadData();
    EXPECT_FLOAT_EQ(content.GetRectTransform()->Size().y, 0.0f);
    EXPECT_TRUE(table->GetAllLoadedCells().empty());
    EXPECT_EQ(ActiveCells(), 0u);
    EXPECT_TRUE(table->isReachingTopmostOrRightmost());
    // The four cells of the first reload are each reported as gone, even though nothing replaces
    // them.
    EXPECT_EQ(source.disappeared.size(), 4u);
}

TEST_F(TableViewTest, LifeCyclesDecideWhereCellsGoWhenTheyLeave) {
    Source source(*cellTemplate);
    source.lifeCycles = {UITableViewCellLifeCycle::RecycleWhenReloaded, UITableViewCellLifeCycle::DestroyWhenDisappeared};
    Use(source);
    table->ReloadData();
    TestCell* kept = table->GetLoadedCell<TestCell>(0);
    // A Ref rather than a plain pointer, because it can be tested after the object has been
    // destroyed.
    Engine::Ref<TestCell> destroyed = table->GetLoadedCell<TestCell>(1);
    // Half of 3060 is 1530, so the view covers 1530 to 2070. Cell 8 (1440 to 1620) is the first
    // inside and cell 11 (1980 to 2160) the last.
    scroll.SetVerticalNormalizedPosition(0.5f);
    // Cell 0 is out of view but stays loaded and placed; cell 1 is destroyed,
    // cells 2 and 3 were queued and shown again for 8 to 11.
    EXPECT_EQ(Loaded(), (std::set<int>{0, 8, 9, 10, 11}));
    EXPECT_EQ(table->GetLoadedCell<TestCell>(0), kept);
    EXPECT_TRUE(kept->Owner().ActiveSelf());
    EXPECT_NEAR(TopOf(0), 0.0f, 1e-3f);
    EXPECT_EQ(table->GetLoadedCell<TestCell>(1), nullptr);
    world.RunFrame();  // deferred destroys
    EXPECT_FALSE(destroyed);
    // Two cells were queued and four were needed, so the queue was emptied and two more were made.
    EXPECT_EQ(table->QueuedCellCount("cell"), 0u);
}

TEST_F(TableViewTest, AReloadedLifeCycleCellReturnsToItsQueueOnlyAtTheNextReload) {
    Source source(*cellTemplate);
    source.lifeCycles = {UITableViewCellLifeCycle::RecycleWhenReloaded};
    Use(source);
    table->ReloadData();
    world.RunFrame();  // the scroll view hears its new content size
    scroll.SetVerticalNormalizedPosition(0.0f);
    EXPECT_EQ(Loaded(), (std::set<int>{0, 17, 18, 19}));
    EXPECT_EQ(ActiveCells(), 4u);
    EXPECT_EQ(table->QueuedCellCount("cell"), 0u);  // 1 to 3 went out, 17 to 19 took them
    // Reloads at the end of the list, where cell 0 is out of view. Its earlier load is what kept
    // it, and the reload ends that.
    table->ReloadData(Vector2{0.0f, 0.0f});
    EXPECT_EQ(Loaded(), (std::set<int>{17, 18, 19}));
    EXPECT_EQ(ActiveCells(), 3u);
    // The reload returns four cells (0, 17, 18 and 19) and takes three back, which leaves one.
    EXPECT_EQ(table->QueuedCellCount("cell"), 1u);
}

TEST_F(TableViewTest, AnEmptyIdentifierQueuesUnderTheFullClassName) {
    auto& plainObject = world.CreateObject("Plain");
    plainObject.SetActive(false);
    plainObject.AddRectTransform();
    auto& plain = plainObject.AddComponent<UITableViewCell>();
    UITableViewCell* made = table->ReuseOrCreateCell(plain);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->reuseIdentifier(), "UIKit.UITableViewCell");
    // Making a cell does not queue it. It enters a queue when the table lets it go.
    EXPECT_EQ(table->QueuedCellCount("UIKit.UITableViewCell"), 0u);

    // Queued through a list, then handed out again.
    class PlainSource final : public IUITableViewDataSource {
    public:
        explicit PlainSource(const UITableViewCell& t) : t_(t) {}
        UITableViewCell* CellAtIndexInTableView(UITableView& table, int) override { return table.ReuseOrCreateCell(t_); }
        int NumberOfCellsInTableView(UITableView&) override { return n; }
        float ScalarForCellInTableView(UITableView&, int) override { return 180.0f; }
        int n = 1;

    private:
        const UITableViewCell& t_;
    } source(plain);
    table->SetDataSource(&source);
    table->ReloadData();
    UITableViewCell* shown = table->GetLoadedCell<UITableViewCell>(0);
    // An empty list makes the reload give up its one cell, which puts it in the queue under the
    // class name.
    source.n = 0;
    table->ReloadData();
    EXPECT_EQ(table->QueuedCellCount("UIKit.UITableViewCell"), 1u);
    // The same object comes back, so the queue was used and no copy of the template was made.
    EXPECT_EQ(table->ReuseOrCreateCell(plain), shown);
    EXPECT_EQ(table->QueuedCellCount("UIKit.UITableViewCell"), 0u);
    // A queued cell of another class is no T.
    source.n = 1;
    // Makes a row and removes it again, so that the queue holds a plain UITableViewCell for the
    // type check that follows.
    table->ReloadData();
    source.n = 0;
    table->ReloadData();
    auto& otherObject = world.CreateObject("Other");
    otherObject.SetActive(false);
    auto& other = otherObject.AddComponent<OtherCell>();
    // The name matches but the queued object is not an OtherCell. The result is null and not a
    // wrongly typed cell, so callers that mix classes under one name must expect null.
    EXPECT_EQ(table->ReuseOrCreateCell(other, "UIKit.UITableViewCell"), nullptr);
}

// The value is 1 minus the distance scrolled divided by 3060, so 1 is the top. For cell 10, top
// alignment scrolls 1800; centring puts its middle at 1890 on the viewport's middle at 270, which
// gives 1890 - 270 = 1620.
TEST_F(TableViewTest, NormalizedPositionsOfCells) {
    Source source(*cellTemplate);
    Use(source);
    table->ReloadData();
    using A = UITableViewCellAlignment;
    EXPECT_FLOAT_EQ(table->GetNormalizedPositionOfCellAt({19, A::LeftOrBottom, false, 0.0f}).y, 0.0f);
    EXPECT_FLOAT_EQ(table->GetNormalizedPositionOfCellAt({0, A::RightOrTop, false, 0.0f}).y, 1.0f);
    // Centring cell 0 would need 90 - 270 = -180, which lies before the start.
    EXPECT_FLOAT_EQ(table->GetNormalizedPositionOfCellAt({0, A::Center, false, 0.0f}).y, 1.0f);  // clamped
    EXPECT_FLOAT_EQ(table->GetNormalizedPositionOfCellAt({10, A::RightOrTop, false, 0.0f}).y, 1.0f - 1800.0f / 3060.0f);
    EXPECT_FLOAT_EQ(table->GetNormalizedPositionOfCellAt({10, A::Center, false, 0.0f}).y, 1.0f - 1620.0f / 3060.0f);
    // A positive offset scrolls further on: 1800 + 30.
    EXPECT_FLOAT_EQ(table->GetNormalizedPositionOfCellAt({10, A::RightOrTop, false, 30.0f}).y, 1.0f - 1830.0f / 3060.0f);
    EXPECT_THROW(table->GetNormalizedPositionOfCellAt({20, A::RightOrTop, false, 0.0f}), std::out_of_range);

    // Content no longer than the viewport: the start position, never a division by zero.
    source.count = 3;
    // Three rows of 180 fill the viewport exactly, so the scroll range that is divided by is 0.
    table->ReloadData();
    for (A a : {A::RightOrTop, A::Center, A::LeftOrBottom}) {
        const Vector2 p = table->GetNormalizedPositionOfCellAt({2, a, false, 0.0f});
        EXPECT_FLOAT_EQ(p.y, 1.0f);
        EXPECT_FALSE(std::isnan(p.x));
    }
    table->ScrollToCellAt(2, A::LeftOrBottom);
    EXPECT_EQ(Loaded(), (std::set<int>{0, 1, 2}));
}

TEST_F(TableViewTest, MisuseFailsWithItsMessage) {
    // Turns a failure into its text, so type and message can be checked apart. A call that
    // succeeds gives "no failure".
    auto message = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    };
    // Has to come before Use, while the table has no data source.
    EXPECT_EQ(message([&] { table->ReloadData(); }), "DataSource can not be null!");
    EXPECT_EQ(message([&] { table->AppendData(); }), "DataSource can not be null!");
    Source source(*cellTemplate);
    Use(source);
    EXPECT_THROW(table->ReloadData(20), std::out_of_range);
    EXPECT_EQ(message([&] { table->ReloadData(20); }), "Start index must be less than quantity of cell.");
    EXPECT_EQ(message([&] { table->ReloadData(-1); }), "Start index must be more than zero.");
    // The lowest valid start index. It also loads cell 0, which the wrong-type check further down
    // needs.
    EXPECT_EQ(message([&] { table->ReloadData(0); }), "no failure");
    EXPECT_EQ(message([&] { table->ScrollToCellAt(20); }), "Index must be less than cells' number and more than zero.");
    EXPECT_EQ(message([&] { table->ScrollToCellAt(3, -1.0f, UITableViewCellAlignment::Center, false, 0.0f); }),
              "Time must be equal to or more than zero.");
    EXPECT_THROW(table->ScrollToCellAt(3, -1.0f, UITableViewCellAlignment::Center, false, 0.0f), std::invalid_argument);
    EXPECT_EQ(message([&] { (void)table->GetLoadedCell<TestCell>(20); }), "Index is less than 0 or more than count of cells.");
    // The expected text is built with the table's own TypeName, so the test does not depend on how
    // a type name is spelled.
    EXPECT_EQ(message([&] { (void)table->GetLoadedCell<OtherCell>(0); }),
              "Cell at index:0 is not type of " + UITableView::TypeName(typeid(OtherCell)));
    // The table still holds 20 cells. Append and prepend refuse a smaller number, and rearranging
    // refuses a changed one.
    source.count = 19;
    EXPECT_EQ(message([&] { table->AppendData(); }), "AppendData() can not be called if number of cells is decreased");
    EXPECT_EQ(message([&] { table->PrependData(); }), "PrependData() can not be called if number of cells is decreased.");
    EXPECT_EQ(message([&] { table->RearrangeData(); }), "Rearrange can not be called if count is changed");
    Grid grid(*cellTemplate);
    grid.perRow = 0;
    table->SetDataSource(static_cast<IUIGridViewDataSource*>(&grid));
    EXPECT_EQ(message([&] { table->ReloadData(); }), "Number of cells at row or column can not be less than 1!");
    table->SetDelegate(nullptr);
    EXPECT_EQ(message([&] { table->RefreshAllLoadedCells(); }), "Delegate can not be null!");

    // A fitted content is refused when the direction is checked.
    auto& fitter = content.AddComponent<Framework::ContentSizeFitter>();
    fitter.SetVerticalFit(Framework::ContentSizeFitter::FitMode::PreferredSize);
    // Takes the place of the grid with its invalid row size before the direction is checked.
    table->SetDataSource(&source);
    EXPECT_EQ(message([&] { table->SetDirection(UITableViewDirection::RightToLeft); }),
              "ContentSizeFitter which attaching to content can not be set to NON-Unconstrained.");
}

// A notice marks a crossing, not a position. Moving on within the tolerance, or further away after
// leaving, adds nothing to the list.
TEST_F(TableViewTest, ReachableEdgesAreNoticedOnceEachWay) {
    Source source(*cellTemplate);
    Use(source);
    table->SetReachable(&source);
    table->ReloadData(Vector2{0.0f, 0.5f});
    EXPECT_TRUE(source.edges.empty());  // a reload notes the edges without telling
    // 0.00001 of 3060 is about 0.03 units from the top, so the edge counts as reached before the
    // position is exactly 1.
    scroll.SetVerticalNormalizedPosition(0.99999f);  // within 0.1 units of the top
    scroll.SetVerticalNormalizedPosition(1.0f);
    EXPECT_EQ(source.edges, (std::vector<std::string>{"reached top"}));
    scroll.SetVerticalNormalizedPosition(0.7f);
    scroll.SetVerticalNormalizedPosition(0.6f);
    EXPECT_EQ(source.edges, (std::vector<std::string>{"reached top", "left top"}));
    scroll.SetVerticalNormalizedPosition(0.0f);
    EXPECT_EQ(source.edges.back(), "reached bottom");
}

// Seven cells in rows of three leave cell 6 alone in the last row with two free places of 100
// each. The alignment decides how much of those 200 units goes in front of it: none, half or all.
TEST_F(TableViewTest, GridsPlaceAShortLastRowByTheirAlignment) {
    Grid grid(*cellTemplate);
    grid.count = 7;
    table->SetDataSource(static_cast<IUIGridViewDataSource*>(&grid));
    table->ReloadData();
    EXPECT_EQ(table->NumberOfCellsAtRowOrColumn(), 3);
    EXPECT_FLOAT_EQ(content.GetRectTransform()->Size().y, 540.0f);  // three rows
    // The three rows fit the viewport exactly, so every cell is loaded and its x can be read.
    EXPECT_EQ(Loaded(), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    const float w = 100.0f;  // 300 / 3
    auto x = [&](int i) { return table->GetLoadedCell<TestCell>(i)->rectTransform()->AnchoredPosition().x; };
    EXPECT_FLOAT_EQ(x(1) - x(0), w);
    EXPECT_FLOAT_EQ(x(6) - x(3), w);  // centred: shifted right by 2 x width x anchor 0.5
    grid.alignment = UITableViewCellAlignment::RightOrTop;
    table->ReloadData();
    // All 200 free units are in front: cell 6 stands below cell 2.
    EXPECT_FLOAT_EQ(x(6), x(2));  // third column
    grid.alignment = UITableViewCellAlignment::LeftOrBottom;
    table->ReloadData();
    EXPECT_FLOAT_EQ(x(6), x(0));
    // Back to a plain list: one cell per row again.
    Source list(*cellTemplate);
    table->SetDataSource(&list);
    table->ReloadData();
    EXPECT_EQ(table->NumberOfCellsAtRowOrColumn(), 1);
    EXPECT_FLOAT_EQ(content.GetRectTransform()->Size().y, 3600.0f);
}

// New rows must not move what the player is looking at. Appending changes the length below the
// view; prepending shifts every row, so the table has to move the content and renumber the loaded
// cells.
TEST_F(TableViewTest, AppendKeepsTheViewAndPrependRenumbersLoadedCells) {
    Source source(*cellTemplate);
    Use(source);
    table->ReloadData(10);
    EXPECT_EQ(Loaded(), (std::set<int>{10, 11, 12, 13}));
    TestCell* cell11 = table->GetLoadedCell<TestCell>(11);
    // A world position, because positions within the content change when rows are added in front.
    const float before = cell11->GetTransform().Position().y;

    source.count = 25;
    table->AppendData();
    EXPECT_FLOAT_EQ(content.GetRectTransform()->Size().y, 4500.0f);
    // Nothing is reloaded although the scroll range grew from 3060 to 3960, so the same place now
    // has another normalized position.
    EXPECT_EQ(Loaded(), (std::set<int>{10, 11, 12, 13}));
    EXPECT_FLOAT_EQ(cell11->GetTransform().Position().y, before);

    source.count = 28;  // three new cells in front
    table->PrependData();
    world.RunFrame();  // the scroll view reports the move at its late update
    EXPECT_EQ(Loaded(), (std::set<int>{13, 14, 15, 16}));
    // The same object under a new number: 11 + 3 = 14.
    EXPECT_EQ(table->GetLoadedCell<TestCell>(14), cell11);
    EXPECT_EQ(cell11->index(), 14);
    EXPECT_NEAR(cell11->GetTransform().Position().y, before, 1e-2f);
    // ReloadDataAt finds the cell by its new number and asks for it anew.
    const int asked = source.asked;
    table->ReloadDataAt(14);
    EXPECT_EQ(source.asked, asked + 1);
    EXPECT_EQ(table->GetLoadedCell<TestCell>(14)->index(), 14);

    // A rearrange with taller cells lays the rows out again.
    source.scalar = 200.0f;
    table->RearrangeData();
    EXPECT_FLOAT_EQ(content.GetRectTransform()->Size().y, 28.0f * 200.0f);
    // Unloading takes the cells out of view but keeps the objects in their queues. They go away
    // with DestroyCachedReusableCells.
    table->UnloadData();
    EXPECT_EQ(table->NumberOfCells(), 0);
    EXPECT_FLOAT_EQ(content.GetRectTransform()->Size().y, 0.0f);
    EXPECT_EQ(ActiveCells(), 0u);
    table->DestroyCachedReusableCells();
    // Destroying is deferred to the frame, and the count after it includes inactive cells.
    world.RunFrame();
    EXPECT_EQ(CountCells(), 0u);
    EXPECT_EQ(table->QueuedCellCount("cell"), 0u);
}

TEST_F(TableViewTest, JumpsAndAnimatedScrolls) {
    Source source(*cellTemplate);
    Use(source);
    table->ReloadData();
    table->ScrollToCellAt(10, UITableViewCellAlignment::RightOrTop);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f - 1800.0f / 3060.0f);
    // The view covers 1800 to 2340, and cell 13 starts exactly at 2340.
    EXPECT_EQ(Loaded(), (std::set<int>{10, 11, 12, 13}));

    // Half a second at 0.125 s a frame: there after four frames, callback once.
    int finished = 0;
    table->ScrollToCellAt(0, 0.5f, UITableViewCellAlignment::RightOrTop, false, 0.0f, [&] { ++finished; });
    EXPECT_TRUE(table->IsAutoScrolling());
    world.RunFrames(2);
    // Checked just to lie between start and target, so the test does not fix the shape of the
    // movement.
    const float halfway = scroll.VerticalNormalizedPosition();
    EXPECT_GT(halfway, 1.0f - 1800.0f / 3060.0f);
    EXPECT_LT(halfway, 1.0f);
    world.RunFrames(3);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(table->IsAutoScrolling());
    EXPECT_EQ(Loaded(), (std::set<int>{0, 1, 2, 3}));
    // More frames after the end, to see that the callback does not come a second time.
    world.RunFrames(3);
    EXPECT_EQ(finished, 1);

    // A new scroll replaces a running one: the replaced one's callback is still called.
    int first = 0, second = 0;
    table->ScrollToCellAt(19, 1.0f, UITableViewCellAlignment::LeftOrBottom, false, 0.0f, [&] { ++first; });
    world.RunFrame();
    table->ScrollToCellAt(5, 0.25f, UITableViewCellAlignment::RightOrTop, false, 0.0f, [&] { ++second; });
    // Checked before another frame runs: the replaced scroll's callback is called inside the
    // second ScrollToCellAt. Code in such a callback cannot take it as a sign that the target was
    // reached.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    world.RunFrames(4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // Cell 5 starts at 900 and the view ends at 1440, where cell 8 begins. The abandoned target,
    // cell 19, has no effect.
    EXPECT_EQ(Loaded(), (std::set<int>{5, 6, 7, 8}));

    // Time 0 jumps at once and calls nothing.
    int none = 0;
    // A caller that waits for the callback must handle time 0 itself.
    table->ScrollToCellAt(19, 0.0f, UITableViewCellAlignment::LeftOrBottom, false, 0.0f, [&] { ++none; });
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0.0f);
    world.RunFrames(2);
    EXPECT_EQ(none, 0);
}

// Cell 0 is at the right and the numbers run left. The start is therefore the horizontal position
// 1 and the end is 0.
TEST_F(TableViewTest, RightToLeftListsMeasureFromTheRightEdge) {
    // A horizontal strip: the content hangs from the viewport's right edge.
    auto& cr = *content.GetRectTransform();
    // Anchors and pivot on the right edge make the content grow to the left and keep cell 0 in
    // place.
    cr.SetAnchorMin({1.0f, 0.0f});
    cr.SetAnchorMax({1.0f, 1.0f});
    cr.SetPivot({1.0f, 0.5f});
    scroll.SetHorizontal(true);
    scroll.SetVertical(false);
    Source source(*cellTemplate);
    source.scalar = 100.0f;
    source.autoResize = true;
    table->SetDirection(UITableViewDirection::RightToLeft);
    Use(source);
    table->ReloadData();
    // 20 cells of 100; with a viewport of 300 the scroll range is 1700.
    EXPECT_FLOAT_EQ(cr.Size().x, 2000.0f);
    EXPECT_FLOAT_EQ(scroll.HorizontalNormalizedPosition(), 1.0f);
    EXPECT_EQ(Loaded(), (std::set<int>{0, 1, 2, 3}));  // 300 wide: cells at 0, 100, 200, 300
    // Cell 0's right edge sits at the content's right edge.
    auto* rect = table->GetLoadedCell<TestCell>(0)->rectTransform();
    // The content's pivot is on its right edge, so that edge is x = 0 in the space where the cell
    // is placed.
    EXPECT_NEAR(rect->LocalPosition().x + rect->GetRect().x + rect->GetRect().width, 0.0f, 1e-3f);
    table->ScrollToCellAt(19, UITableViewCellAlignment::LeftOrBottom);
    EXPECT_FLOAT_EQ(scroll.HorizontalNormalizedPosition(), 0.0f);
    // The view covers 1700 to 2000 measured from the right. Cell 16 ends at 1700 and is left out,
    // as in the vertical list.
    EXPECT_EQ(Loaded(), (std::set<int>{17, 18, 19}));
}

}  // namespace
