// The building list's room cell: the lock panel's fame and price, the
// unlock click's checks in order (previous room, balances, the level rule),
// the success-rate row and the refresh on resource changes.
#include "venue/item_room.h"

#include <gtest/gtest.h>

#include "game/data_node_paths.h"
#include "game/game_events.h"
#include "room_fixture.h"

namespace {

using OrvelGame::ItemRoom;

// Drives one ItemRoom cell through its life: the constructor loads two room rows and builds the
// child widgets before OnInit runs, Show hands the cell a row, and Click presses the unlock
// button. What the cell reads comes from the balances in player and the chapter progress in nodes;
// what it answers is seen in the button's sprite, the tip counters of controller and the ids
// gathered in selected.
class ItemRoomTest : public VenueTest::RoomFixture {
protected:
    ItemRoomTest() {
        // Room 30: needs room 4 first, fame 5, 200 of currency 2, level row 7 (chapter 2, level 3) passed.
        // Room 31: no previous room, no fame.
        tables.DestroyDataTable<OrvelKit::DRBuild>();
        LoadTable<OrvelKit::DRBuild>(
            "\t30\t4\t1\t5\t1\t2\t200\t1\tIcon30\tN30\tD30\t5\t10\t4\t7\t1\t0\t0\t\t\t\t0\n"
            "\t31\t5\t1\t0\t1\t2\t200\t1\tIcon31\tN31\tD31\t5\t10\t0\t0\t1\t10\t0\t\t\t\t0\n");
        LoadTable<OrvelKit::DRLevel>("\t7\t2\t3\t23\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n");
        const auto child = [](const char* name, Engine::SceneObject& parent) -> Engine::SceneObject& {
            return Engine::SceneObject::Create(name, &parent);
        };
        child("m_ImgIcon", root).AddComponent<Framework::Image>();
        child("m_TxtLevel", root).AddComponent<Framework::Text>();
        child("m_TxtName", root).AddComponent<Framework::Text>();
        Engine::SceneObject& lock = child("m_LockPanel", root);
        for (const char* t : {"m_TxtDesLock", "m_TxtFameLabelLock", "m_TxtFameRequireLock", "m_TxtCostLock"})
            child(t, lock).AddComponent<Framework::Text>();
        child("m_CostImgIcon", lock).AddComponent<Framework::Image>();
        Engine::SceneObject& button = child("m_BtnUnlock", lock);
        button.AddComponent<Framework::Image>();
        unlockButton = &button.AddComponent<Framework::Button>();
        Engine::SceneObject& unlock = child("m_UnlockPanel", root);
        child("m_TxtDesUnlock", unlock).AddComponent<Framework::Text>();
        child("m_TxtIncomeRateUnlock", unlock).AddComponent<Framework::Text>();
        // The rate text sits two levels below SuccessRow, and it is SuccessRow itself that has to
        // go inactive when a room has no success rate.
        child("m_TxtSuccessRateUnlock", child("Label", child("SuccessRow", unlock))).AddComponent<Framework::Text>();
        child("m_ImgIncomeIcon", unlock).AddComponent<Framework::Image>();
        // The two sprites differ in name, so ButtonSprite() can tell an affordable room (On) from
        // one that is short of something (Off).
        cell.m_SprEnable = {"UI/UICommon", "On", {}};
        cell.m_SprDisable = {"UI/UICommon", "Off", {}};
        cell.OnInit();
        // A click that passes the checks shows up as an event, so the fixture listens and keeps
        // the ids in selected.
        events.Subscribe<&ItemRoomTest::OnSelected>(this);
    }
    ~ItemRoomTest() override {
        // The cell lets go of its data before the data returns to the pool; the other way round it
        // would still refer to released objects. A test may have recycled the cell already, so
        // OnRecycle has to bear a second call.
        cell.OnRecycle();
        for (auto* d : data) Engine::ReferencePool::Release(d);
    }
    void OnSelected(const Framework::AnyRef&, const OrvelGame::ItemRoomSelectedArgs& e) { selected.push_back(e.BuildId); }

    void Show(int level, float success, int room) {
        // The cell gets the data by reference, so the fixture keeps each pointer until its
        // destructor releases it. Level 0 stands for a room not yet unlocked and brings up the
        // lock panel; 1 and 3 bring up the unlock panel.
        data.push_back(ItemRoom::ItemData::Create(level, 0.0, success, tables.GetDataTable<OrvelKit::DRBuild>()->GetDataRow(room)));
        cell.OnShow(Framework::AnyRef(data.back()));
    }
    void Click() {
        unlockButton->OnClick().Invoke();
        // The frame lets an event raised by the click reach OnSelected before the caller looks at
        // selected.
        world.RunFrame();
    }
    void SetProgress(int chapter, int level) {
        nodes.SetData<OrvelGame::DataNodePath::ChapterChapter::Var>(OrvelGame::DataNodePath::ChapterChapter::Pattern_,
                                                                    static_cast<std::int8_t>(chapter));
        nodes.SetData<OrvelGame::DataNodePath::ChapterLevel::Var>(OrvelGame::DataNodePath::ChapterLevel::Pattern_,
                                                                  static_cast<std::int8_t>(level));
    }
    // The name must be that of a child with a Text component, as neither lookup is checked for
    // null.
    Framework::Text& Text(const char* name) { return *root.FindDeep(name)->GetComponent<Framework::Text>(); }
    const std::string& ButtonSprite() { return root.FindDeep("m_BtnUnlock")->GetComponent<Framework::Image>()->Sprite()->name; }
    // Sends the colour string through a real Text, so that the expected colour is parsed in the
    // same way as the one the cell sets.
    static Engine::Color Hex(const char* hex) {
        Framework::Text t;
        t.SetColor(hex);
        return t.GetColor();
    }

    // root stays declared ahead of cell: members are initialised in this order, and the cell is
    // added to root.
    Engine::SceneObject& root = world.CreateObject("ItemRoom");
    ItemRoom& cell = root.AddComponent<ItemRoom>();
    Framework::Button* unlockButton = nullptr;
    std::vector<ItemRoom::ItemData*> data;
    std::vector<int> selected;
};

TEST_F(ItemRoomTest, OtherDataIsNotKeptAndTheButtonThenDoesNothing) {
    int notData = 0;
    // A pointer to an int is wrapped like real data, so the cell has to tell by type that it is no
    // ItemData.
    cell.OnShow(Framework::AnyRef(&notData));
    EXPECT_EQ(cell.Data(), nullptr);
    // Both balances are ample, so the missing data alone is what keeps the click from doing
    // anything.
    player.balances = {{4, 100}, {2, 1000}};
    Click();
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(controller.materialTips + controller.levelTips, 0);
}

TEST_F(ItemRoomTest, TheLockPanelShowsFameOnlyWhenNeededAndColoursWhatIsShort) {
    // Room 31 costs exactly the 200 held and asks for no fame, so a balance equal to the price is
    // enough even with fame at 0.
    player.balances = {{4, 0}, {2, 200}};
    Show(0, 0.0f, 31);
    EXPECT_TRUE(root.Find("m_LockPanel")->ActiveSelf());
    EXPECT_FALSE(root.Find("m_UnlockPanel")->ActiveSelf());
    EXPECT_FALSE(root.FindDeep("m_TxtFameLabelLock")->ActiveSelf());
    EXPECT_FALSE(root.FindDeep("m_TxtFameRequireLock")->ActiveSelf());
    EXPECT_EQ(Text("m_TxtCostLock").GetText(), "200");
    EXPECT_EQ(ButtonSprite(), "On");

    cell.OnRecycle();
    player.balances = {{4, 4}, {2, 200}};  // one short of the fame of 5
    Show(0, 0.0f, 30);
    for (const char* name : {"m_TxtFameLabelLock", "m_TxtFameRequireLock"}) {
        EXPECT_TRUE(root.FindDeep(name)->ActiveSelf()) << name;
        EXPECT_EQ(Text(name).GetColor(), Hex(ItemRoom::kNotEnoughColor)) << name;
    }
    EXPECT_EQ(Text("m_TxtFameRequireLock").GetText(), "5");
    EXPECT_EQ(ButtonSprite(), "Off");

    // A resource change refreshes the shown locked room.
    player.balances[4] = 5;
    // The balance is changed before the event goes out, so the refresh finds 5 of 5 fame and turns
    // the button from Off to On.
    OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::Event::ResourceChangedEventArgs::Create(OrvelGame::Constant::ResourceType::Fame, 5));
    world.RunFrame();
    EXPECT_EQ(ButtonSprite(), "On");
    EXPECT_EQ(Text("m_TxtFameLabelLock").GetColor(), Hex(ItemRoom::kEnoughColor));
    // Recycled, it no longer listens.
    cell.OnRecycle();
    player.balances[4] = 0;
    OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::Event::ResourceChangedEventArgs::Create(OrvelGame::Constant::ResourceType::Fame, 0));
    world.RunFrame();
    // With fame back at 0 a cell that still listened would have gone to Off; the sprite left at On
    // shows that the subscription has ended.
    EXPECT_EQ(ButtonSprite(), "On");
}

TEST_F(ItemRoomTest, TheUnlockClickChecksThePreviousRoomTheBalancesAndTheLevel) {
    // The room is shown before the balances are set and no resource event follows, so the click
    // has to read the current values and cannot rely on what was shown.
    Show(0, 0.0f, 30);
    player.balances = {{4, 5}, {2, 200}};
    SetProgress(2, 4);
    // Fame, price and progress all suffice here, which leaves the previous room as the one check
    // that can stop the click.
    Click();  // room 4 is not unlocked yet
    EXPECT_TRUE(Engine::Log::Contains("Tips_UnlockPreviousRoom"));  // the fixture has no tip component: logged
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(controller.materialTips + controller.levelTips, 0);

    SetBuilding(4, 0);
    // Each failing row differs from the last, passing one in a single value, so a wrong count
    // points to one check. The level rule is strict: against the required chapter 2 level 3,
    // progress 2-3 gives the level tip and 2-4 passes.
    struct Case {
        std::int64_t fame, cost;
        int chapter, level;
        int materialTips, levelTips;
        bool selects;
    } cases[] = {
        {4, 200, 2, 4, 1, 0, false},  // fame short
        {5, 199, 2, 4, 1, 0, false},  // price short
        {5, 200, 2, 3, 0, 1, false},  // standing on the required level
        {5, 200, 2, 4, 0, 0, true},   // one level further
    };
    for (const Case& c : cases) {
        // One cell serves all the cases, so the counters and the selected ids start afresh for
        // each.
        controller.materialTips = controller.levelTips = 0;
        selected.clear();
        player.balances = {{4, c.fame}, {2, c.cost}};
        SetProgress(c.chapter, c.level);
        Click();
        EXPECT_EQ(controller.materialTips, c.materialTips) << c.fame << " " << c.cost << " " << c.level;
        EXPECT_EQ(controller.levelTips, c.levelTips) << c.fame << " " << c.cost << " " << c.level;
        EXPECT_EQ(selected, c.selects ? std::vector<int>{30} : std::vector<int>{}) << c.level;
    }
}

TEST_F(ItemRoomTest, AnUnlockedRoomShowsItsSuccessRateOnlyWhenItHasOne) {
    Show(3, 0.255f, 30);
    EXPECT_FALSE(root.Find("m_LockPanel")->ActiveSelf());
    EXPECT_TRUE(root.Find("m_UnlockPanel")->ActiveSelf());
    // 0.255 is 25.5 percent and reads 25%, not 26%: the part below a whole percent is not shown.
    EXPECT_EQ(Text("m_TxtSuccessRateUnlock").GetText(), "25%");
    EXPECT_TRUE(root.FindDeep("SuccessRow")->ActiveSelf());
    // The level is handed over as a parameter of a localised term, and the name as the term N30,
    // so neither is compared as finished text.
    EXPECT_EQ(Text("m_TxtLevel").Parameters(), (std::vector<Framework::TermParameter>{{"Int", "3"}}));
    EXPECT_EQ(Text("m_TxtName").Term(), "N30");
    cell.OnRecycle();
    Show(1, 0.0f, 31);
    EXPECT_FALSE(root.FindDeep("SuccessRow")->ActiveSelf());
}

}  // namespace
