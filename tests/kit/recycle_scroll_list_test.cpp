// The recycling list: the order of the cell steps, reuse while scrolling,
// clear and refill from row 0, and the refusals.
#include "kit/recycle_scroll_list.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

// Takes a recycling scroll list through filling, scrolling, clearing and refilling, and checks
// what happens to its cells. StepCell writes each init, bind and recycle call, with the object's
// name and the row, into this shared log, so a test can compare a whole sequence at once. The
// fixture empties the log, builds a viewport with its content and hands over a hidden template
// cell. To scroll, a test moves the content and runs a frame.
std::vector<std::string> g_steps;

class StepCell final : public OrvelKit::RecycleCell {
public:
    // Declaring the copy constructor removes the implicit default one, which adding the component
    // to the template needs.
    StepCell() = default;
    StepCell(const StepCell& o) : RecycleCell(o) {}
    void OnInit() override { g_steps.push_back(Owner().Name() + ".init"); }
    void OnBind(int index) override { g_steps.push_back(Owner().Name() + ".bind" + std::to_string(index)); }
    // No row is passed in, so the cell must still hold its old index when it is recycled.
    void OnRecycle() override { g_steps.push_back(Owner().Name() + ".recycle" + std::to_string(BoundIndex())); }
};

class RecycleListTest : public ::testing::Test {
protected:
    RecycleListTest() {
        g_steps.clear();
        // A viewport of 100 over rows of 50: three cells in sight (two and the next).
        view.AddRectTransform().SetSizeDelta({100.0f, 100.0f});
        // The content hangs from the top edge with its pivot there, so a positive anchored y means
        // scrolled down: 100 is two rows.
        auto& cr = content.AddRectTransform();
        cr.SetAnchorMin({0.0f, 1.0f});
        cr.SetAnchorMax({1.0f, 1.0f});
        cr.SetPivot({0.0f, 1.0f});
        scroll.SetContent(&content);
        scroll.SetHorizontal(false);
        scroll.SetMovementType(Framework::ScrollView::MovementType::Clamped);
        cell.SetActive(false);
        cell.AddRectTransform();
        cell.AddComponent<StepCell>();
        list.SetCellTemplate(cell, 50.0f);
    }
    std::vector<int> Bound() const {
        std::vector<int> out;
        for (auto* c : list.BoundCells()) out.push_back(c->BoundIndex());
        return out;
    }

    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame
    // Members are set up in the order they are declared: content needs view as its parent, and
    // scroll and list are components on it.
    Engine::SceneObject& view = world.CreateObject("List");
    Engine::SceneObject& content = Engine::SceneObject::Create("Content", &view);
    Framework::ScrollView& scroll = view.AddComponent<Framework::ScrollView>();
    OrvelKit::RecycleScrollList& list = view.AddComponent<OrvelKit::RecycleScrollList>();
    Engine::SceneObject& cell = world.CreateObject("Cell");
};

TEST_F(RecycleListTest, StepsComeInTheirOrderAndCellsAreReused) {
    list.SetTotalCount(10);
    list.RefillCells();
    EXPECT_EQ(g_steps, (std::vector<std::string>{"Cell_0.init", "Cell_0.bind0", "Cell_1.init", "Cell_1.bind1",
                                                 "Cell_2.init", "Cell_2.bind2"}));
    // The height covers all rows, 10 * 50, though only three cells exist.
    EXPECT_FLOAT_EQ(content.GetRectTransform()->GetRect().height, 500.0f);

    // Down by two rows: rows 0 and 1 leave, their cells carry rows 3 and 4.
    g_steps.clear();
    content.GetRectTransform()->SetAnchoredPosition({0.0f, 100.0f});
    world.RunFrame();
    EXPECT_EQ(Bound(), (std::vector<int>{2, 3, 4}));
    // Both leaving cells are recycled before either is bound again, and neither goes through init
    // a second time.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"Cell_0.recycle0", "Cell_1.recycle1", "Cell_0.bind3", "Cell_1.bind4"}));
    EXPECT_EQ(content.Children().size(), 3u);

    // Cleared: every cell recycled and hidden. A refill starts at row 0 again.
    g_steps.clear();
    list.ClearCells();
    EXPECT_TRUE(Bound().empty());
    for (const auto& c : content.Children()) EXPECT_FALSE(c->ActiveSelf());
    list.SetTotalCount(2);
    list.RefillCells();
    EXPECT_EQ(Bound(), (std::vector<int>{0, 1}));
    // The content was still at 100 from the earlier scroll, so the refill has to put it back.
    EXPECT_FLOAT_EQ(content.GetRectTransform()->AnchoredPosition().y, 0.0f);
    EXPECT_EQ(content.Children().size(), 3u);  // no init: the old cells serve
    EXPECT_EQ(std::count_if(g_steps.begin(), g_steps.end(), [](const auto& s) { return s.ends_with(".init"); }), 0);
}

TEST_F(RecycleListTest, RefusesWhatItCannotFill) {
    // A negative count becomes 0, and refilling then binds nothing.
    list.SetTotalCount(-3);
    EXPECT_EQ(list.TotalCount(), 0);
    list.RefillCells();
    EXPECT_TRUE(Bound().empty());

    Engine::SceneObject& plain = world.CreateObject("Plain");  // no cell on it
    plain.SetActive(false);
    list.SetCellTemplate(plain, 50.0f);
    // One row is wanted, so it is the missing cell that stops the refill, not an empty list.
    list.SetTotalCount(1);
    list.RefillCells();
    EXPECT_TRUE(Bound().empty());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "has no list cell"));

    // The template is valid again, which leaves the zero height as the only reason to refuse.
    list.SetCellTemplate(cell, 0.0f);
    list.RefillCells();
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "row height"));
}

}  // namespace
