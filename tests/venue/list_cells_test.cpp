// The venue's list cells in a recycling list, and the level rule that the
// room cells share with the lock panels.
#include "venue/item_area.h"
#include "venue/lamp_item.h"

#include <gtest/gtest.h>

#include "game/game_events.h"
#include "tests/config/inline_table.h"
#include "tests/game/game_fixture.h"
#include "platform/framework/widgets.h"
#include "tests/support/ui_probe.h"
#include "platform/engine/tween_animation.h"
#include "venue/unlock_level_rule.h"

namespace {

using namespace OrvelGame;

// The fixture plays the part of the form that owns the list. A cell that comes into sight raises a
// data request, OnDataSource answers it by calling OnShow on that cell, and a click on the cell's
// button comes back through OnSelected. Both handlers keep a record, so a test can check which
// rows were asked for and which ids were chosen.
class ListCellsTest : public GameTest::GameFixture {
protected:
    ListCellsTest() {
        world.CreateObject("EventSystem").AddComponent<Framework::EventSystem>();
        canvas.AddRectTransform().SetSize({800.0f, 600.0f});
        canvas.AddComponent<Engine::Canvas>();
        canvas.AddComponent<Engine::HitTest>();
        // A 300 x 200 viewport over rows of 100: three cells in sight.
        view.AddRectTransform().SetSizeDelta({300.0f, 200.0f});
        // The content hangs from the view's top edge and takes its full width, with the pivot at
        // the top left, so rows run downward from the top and a vertical position of 0 means the
        // last row.
        auto& cr = content.AddRectTransform();
        cr.SetAnchorMin({0.0f, 1.0f});
        cr.SetAnchorMax({1.0f, 1.0f});
        cr.SetPivot({0.0f, 1.0f});
        scroll.SetContent(&content);
        scroll.SetHorizontal(false);
        scroll.SetMovementType(Framework::ScrollView::MovementType::Clamped);
        cellTemplate.SetActive(false);
        cellTemplate.AddRectTransform().SetSizeDelta({300.0f, 100.0f});
        cellTemplate.AddComponent<ItemArea>();
        // The test finds this text and the button below again by name, through FindDeep and Click,
        // so the names must agree with those in the test.
        Engine::SceneObject& name = Engine::SceneObject::Create("m_TxtName", &cellTemplate);
        name.AddRectTransform().SetSizeDelta({200.0f, 50.0f});
        name.AddComponent<Framework::Text>();
        Engine::SceneObject& button = Engine::SceneObject::Create("m_BtnSelect", &cellTemplate);
        button.AddRectTransform().SetSizeDelta({80.0f, 50.0f});
        button.AddComponent<Framework::Image>();
        button.AddComponent<Framework::Button>();
        // The row size equals the template's height. The scroll arithmetic in the test counts on
        // it: 5 rows of 100 make a content of 500.
        list.SetCellTemplate(cellTemplate, 100.0f);
        events.Subscribe<&ListCellsTest::OnDataSource>(this);
        events.Subscribe<&ListCellsTest::OnSelected>(this);
    }
    ~ListCellsTest() override {
        // The fixture owns the row data and gives each one back to the pool once. Cells are handed
        // the same pointers, so a test must not release a row itself or add it twice.
        for (auto* r : rows) Engine::ReferencePool::Release(r);
    }
    void OnDataSource(const Framework::AnyRef& sender, const ItemAreaDataSourceArgs& e) {
        // Recorded before the checks, so a request shows up in the list even when there is no row
        // to answer it with.
        asked.push_back(e.Index);
        // The form answers with the row's data.
        if (auto* cell = sender.As<ItemArea>(); cell && e.Index < static_cast<int>(rows.size()))
            cell->OnShow(rows[static_cast<std::size_t>(e.Index)]);
    }
    void OnSelected(const Framework::AnyRef&, const ItemAreaSelectedArgs& e) { selected.push_back(e.BuildId); }

    // These members are built in the order they stand, before the constructor body runs: each
    // object needs its parent, and the two components need the view. Keep the order when adding
    // one.
    Engine::SceneObject& canvas = world.CreateObject("Canvas");
    Engine::SceneObject& view = Engine::SceneObject::Create("List", &canvas);
    Engine::SceneObject& content = Engine::SceneObject::Create("Content", &view);
    Framework::ScrollView& scroll = view.AddComponent<Framework::ScrollView>();
    OrvelKit::RecycleScrollList& list = view.AddComponent<OrvelKit::RecycleScrollList>();
    Engine::SceneObject& cellTemplate = world.CreateObject("ItemArea");
    std::vector<ItemArea::ItemData*> rows;
    std::vector<int> asked, selected;
};

TEST_F(ListCellsTest, AreaCellsBindShowTheirTermAndRaiseTheChoice) {
    // Province and city names differ in every row, so the term a cell shows tells both which row
    // and which column it was bound to.
    LoadTable<OrvelKit::DRRankCity>("\t11\t1\t0\tProv_A\tCity_A\n\t12\t1\t0\tProv_B\tCity_B\n"
                                    "\t13\t1\t0\tProv_C\tCity_C\n\t14\t1\t0\tProv_D\tCity_D\n\t15\t1\t0\tProv_E\tCity_E\n");
    const auto* table = tables.GetDataTable<OrvelKit::DRRankCity>();
    // Row index is id minus 11. The second argument selects the name to show: id 12, at index 1,
    // gets 2 and shows its city, the others get 1 and show their province.
    for (int id = 11; id <= 15; ++id) rows.push_back(ItemArea::ItemData::Create(table->GetDataRow(id), id == 12 ? 2 : 1));
    list.SetTotalCount(5);
    list.RefillCells();
    world.RunFrame();
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
    auto cells = list.BoundCells();
    ASSERT_EQ(cells.size(), 3u);
    auto term = [&](int i) {
        return cells[static_cast<std::size_t>(i)]->Owner().FindDeep("m_TxtName")->GetComponent<Framework::Text>()->Term();
    };
    EXPECT_EQ(term(0), "Prov_A");  // the province list
    EXPECT_EQ(term(1), "City_B");  // the city list

    TestSupport::UiProbe probe(world);
    // Each cell has a button of this name, so the probe is narrowed to the cell of row 1. That row
    // carries id 12, which is the BuildId expected below.
    ASSERT_TRUE(probe.Within(cells[1]->Owner()).Click("m_BtnSelect")) << probe.LastError();
    world.RunFrame();
    EXPECT_EQ(selected, (std::vector<int>{12}));

    // Scrolled to the end (content 500 over a view of 200): rows 3 and 4 come
    // on recycled cells, row 2 ending where the view starts; no new objects.
    scroll.SetVerticalNormalizedPosition(0.0f);
    world.RunFrame();
    std::vector<int> bound;
    for (auto* c : list.BoundCells()) bound.push_back(c->BoundIndex());
    EXPECT_EQ(bound, (std::vector<int>{3, 4}));
    // Two rows are bound now, yet the content still has the three objects of the first fill: the
    // cell that is not needed stays there as a spare.
    EXPECT_EQ(content.Children().size(), 3u);
    EXPECT_EQ(static_cast<ItemArea*>(list.BoundCells()[0])->ItemData1(), rows[3]);

    // Cleared, a cell holds no data; shown something else, it keeps none and
    // its button raises nothing.
    auto* cell = static_cast<ItemArea*>(list.BoundCells()[0]);
    // The cell pointer is taken before this call because the list reports no bound cells
    // afterwards, while the cell object itself lives on.
    list.ClearCells();
    EXPECT_TRUE(list.BoundCells().empty());
    EXPECT_EQ(cell->ItemData1(), nullptr);
    int notData = 0;
    cell->OnShow(&notData);
    // The handler is called directly, without the probe. The one entry that remains in the record
    // is the earlier choice of 12.
    cell->OnClickBtnSelect();
    world.RunFrame();
    EXPECT_EQ(selected.size(), 1u);

    // A refill starts again from row 0.
    asked.clear();
    // The list was last scrolled to its end, so asking for rows 0 to 2 shows that a refill also
    // returns to the top.
    list.RefillCells();
    world.RunFrame();
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
}

// Builds a lamp by hand: the child objects are created here and assigned to the component's public
// references, which must be set before a test calls Init. Clicks come back as events and are kept
// by index.
class LampItemTest : public GameTest::GameFixture {
protected:
    LampItemTest() {
        auto child = [&](const char* name) -> Engine::SceneObject& { return Engine::SceneObject::Create(name, &root); };
        Engine::SceneObject& question = child("QuestionObj");
        // Both animations sit on the same object and are told apart by their name, so opening and
        // swinging can be counted separately.
        swing = &question.AddComponent<Engine::TweenAnimation>("Swing");
        close = &question.AddComponent<Engine::TweenAnimation>("Close");
        Engine::SceneObject& reward = child("RewardObj");
        Engine::SceneObject& icon = Engine::SceneObject::Create("RewardIcon", &reward);
        icon.GetTransform().SetPosition({3.0f, 4.0f, 0.0f});
        Engine::SceneObject& text = Engine::SceneObject::Create("RewardText", &reward);
        lamp.QuestionObj = &question;
        lamp.RewardObj = &reward;
        lamp.RewardIcon = &icon.AddComponent<Framework::Image>();
        lamp.RewardText = &text.AddComponent<Framework::Text>();
        lamp.BombObj = &child("BombObj");
        lamp.LampButton = &child("LampButton").AddComponent<Framework::Button>();
        events.Subscribe<&LampItemTest::OnLamp>(this);
    }
    void OnLamp(const Framework::AnyRef&, const LampItemArgs& e) { clicked.push_back(e.Index); }
    // Reads the object's own flag, not whether its parents are active, so the icon is checked
    // apart from the reward object that holds it. The path must name an existing child.
    bool Shown(const char* path) const { return root.Find(path)->ActiveSelf(); }

    Engine::SceneObject& root = world.CreateObject("Lamp");
    LampItem& lamp = root.AddComponent<LampItem>();
    Engine::TweenAnimation* swing = nullptr;
    Engine::TweenAnimation* close = nullptr;
    std::vector<int> clicked;
};

TEST_F(LampItemTest, OpensOnARewardOrABombAndRaisesItsIndex) {
    lamp.Init(4);
    EXPECT_EQ(swing->PlayCount(), 1);
    EXPECT_FALSE(Shown("RewardObj"));
    EXPECT_FALSE(Shown("BombObj"));

    lamp.SetType(5, 1500.0f);
    EXPECT_EQ(close->PlayCount(), 1);
    EXPECT_EQ(swing->PlayCount(), 1);  // rewound, not played again
    EXPECT_TRUE(Shown("RewardObj"));
    EXPECT_TRUE(Shown("RewardObj/RewardIcon"));
    EXPECT_EQ(lamp.IconName(), "Monty_Icon2");
    EXPECT_EQ(lamp.RewardText->GetText(), "1500");
    EXPECT_FLOAT_EQ(lamp.GetIconPosition().y, 4.0f);

    // Another cost type shows the money icon and leaves the earlier amount.
    lamp.SetType(2, 3.0f);
    EXPECT_EQ(lamp.IconName(), "Jade_Icon2");
    // Type 2 wrote 3 as the amount, so the 99 passed here must not appear in the text.
    lamp.SetType(7, 99.0f);
    EXPECT_EQ(lamp.IconName(), "Monty_Icon2");
    EXPECT_EQ(lamp.RewardText->GetText(), "3");

    // The bomb: only the bomb, no icon.
    lamp.Init(4);
    lamp.SetType(0, 10.0f);
    EXPECT_TRUE(Shown("BombObj"));
    EXPECT_FALSE(Shown("RewardObj/RewardIcon"));

    // Re-enabled, the button still raises once per click.
    root.SetActive(false);
    root.SetActive(true);
    // The expected index is the one given to Init. A second listener added on re-enabling would
    // record 4 twice.
    lamp.LampButton->OnClick().Invoke();
    world.RunFrame();
    EXPECT_EQ(clicked, (std::vector<int>{4}));
}

// Progress is compared by chapter first and by level only within the same chapter. Against a
// required 2-3, progress 3-1 is open although 1 is less than 3, and 1-9 is locked although 9 is
// greater.
TEST(UnlockLevelRule, TheRequiredLevelMustBePassed) {
    // Id | Chapter | Level | Meter, the rest 0.
    const auto& levels = OrvelKit::Testing::InlineTable<OrvelKit::DRLevel>("7|2|3|23|0|0|0|0|0|0|0|0|0|0\n");
    struct Case {
        int conditions, chapter, level;
        bool locked;
    } cases[] = {
        {7, 2, 3, true},   // standing on the level itself
        {7, 2, 4, false},  // one level further
        {7, 3, 1, false},  // a later chapter
        {7, 1, 9, true},   // an earlier chapter
        {0, 0, 0, true},   // no condition: locked only before any progress
        {0, 0, 1, false},
        {99, 9, 9, true},  // a row the table lacks stays locked (logged)
    };
    // Must be in place before the loop, as the case with row 99 logs the error that is checked at
    // the end.
    Engine::ScopedLogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(IsLockedByLevel(&levels, c.conditions, {c.chapter, c.level}), c.locked)
            << c.conditions << " at " << c.chapter << "-" << c.level;
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "level row 99"));
}

}  // namespace
