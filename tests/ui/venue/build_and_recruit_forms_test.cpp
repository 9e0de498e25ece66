// The building list (form 9) and the recruiting form (form 10) on the venue
// map of the room-form fixture, with hand-written tables, a manual UTC wall
// clock and the UI probe.
#include <chrono>

#include "cloud/mobile_sdk_driver.h"
#include "config/state/setting_extension.h"
#include "kit/game_instance.h"
#include "kit/utilities.h"
#include "platform/sdk/native_host.h"
#include "tests/ui/venue/room_form_fixture.h"
#include "tests/venue/map_fixture.h"
#include "ui/venue/build_form.h"
#include "ui/venue/recruit_form.h"
#include "venue/recruit_place.h"

namespace RoomFormTest {
namespace {

using OrvelGame::_CostType;
using OrvelGame::ItemRoom;
using OrvelUI::BuildForm;
using OrvelUI::ItemCardRecruit;
using OrvelUI::RecruitForm;
using SE = OrvelGame::SettingExtension;

// A leisure room with a fixed level and income.
class LeisureDouble final : public OrvelGame::Building {
public:
    // Declaring a copy constructor suppresses the implicit default one, so it is asked for here;
    // AddComponent creates the double without arguments.
    LeisureDouble() = default;
    // Copies just the Building base. The double's own level and income are not carried over: a
    // copy starts again at level 1 and 0.0 coins/s.
    LeisureDouble(const LeisureDouble& other) : Building(other) {}
    int level = 1;
    double incomePerSecond = 0.0;  // coins/s
    // The argument is ignored: whatever the caller passes, the answer is the number the test put
    // in level.
    int GetLevel(int) const override { return level; }
    double CalculateTotalIncomePerSecond() const override { return incomePerSecond; }
};

// Answers the recruiting code's questions about the running game with constants. The three
// refusals keep the venue without arrivals, so visitor counts stay at 0, and income is the coins/s
// from which the coin card's price is worked out: 1 x 60 x 2 + 100 = 220.
class FakeRecruitGame final : public OrvelGame::IRecruitGame {
public:
    double income = 1.0;  // coins/s
    bool ControllerReady() const override { return false; }  // no visitors come
    bool GuideLetsVisitorsCome() const override { return false; }
    bool AdTrainingSpeedUpActive() const override { return false; }
    double TotalIncomeRatePerSecond() const override { return income; }
};

// Counts the requests to look for a room waiting to be unlocked. The fixture subscribes it once,
// so a test can tell a list closed after a purchase (one more) from a plain close (no change).
struct PendingChecks {
    void On(const Framework::AnyRef&, const OrvelGame::CheckPendingUnlockBuildArgs&) { ++count; }
    int count = 0;
};

class BuildAndRecruitFormsTest : public RoomFormFixture {
protected:
    // Tests move away from this instant by fixed steps, so remaining times come out exact instead
    // of depending on when the test runs.
    static constexpr std::int64_t kWallStart = 1'800'000'000'000;  // ms since 1970, UTC

    BuildAndRecruitFormsTest() {
        // The table is dropped before its replacement is loaded, which leaves just the rows below.
        // Rows 4, 5, 30 and 31 are the ones the list is expected to show; 15, 17 and 22 have the
        // same types, 4 or 5, and must still be left out.
        tables.DestroyDataTable<OrvelKit::DRBuild>();
        // Id Type Subtype Fame FameAdd Resources Cost OutputID Icon Name Des Queue Power Requisite Conditions ...
        LoadTable<OrvelKit::DRBuild>(
            "\t1\t1\t1\t0\t0\t1\t0\t1\tB1\tRoom_1\tD1\t5\t0\t0\t0\t1\t0\t0\t\t\t\t0\n"
            "\t3\t3\t1\t0\t0\t1\t0\t1\tB3\tRecruit_Name\tRecruit_Des\t5\t0\t0\t0\t1\t0\t0\t\t\t\t0\n"
            "\t4\t4\t1\t0\t0\t1\t0\t1\tB4\tRoom_4\tD4\t5\t20\t0\t0\t1\t0\t0\tRooms/Exercise1\t\tUI/Decorate1\t0\n"
            "\t15\t4\t1\t0\t0\t1\t0\t1\tB15\tRoom_15\tD15\t5\t0\t0\t0\t1\t0\t0\t\t\t\t0\n"
            "\t5\t4\t2\t10\t3\t1\t500\t1\tB5\tRoom_5\tD5\t5\t30\t4\t0\t1\t0\t0\tRooms/Exercise2\t\tUI/Decorate2\t0\n"
            "\t17\t5\t1\t0\t0\t1\t0\t1\tB17\tRoom_17\tD17\t5\t0\t0\t0\t1\t0\t0\t\t\t\t0\n"
            "\t21\t7\t1\t0\t0\t1\t0\t1\tB21\tRoom_21\tD21\t5\t0\t0\t0\t1\t0\t0\t\t\t\t0\n"
            "\t30\t5\t1\t0\t0\t1\t0\t1\tB30\tRoom_30\tD30\t5\t0\t0\t0\t1\t0\t0\t\t\t\t0\n"
            "\t22\t5\t1\t0\t0\t1\t0\t1\tB22\tRoom_22\tD22\t5\t0\t0\t0\t1\t0\t0\t\t\t\t0\n"
            "\t31\t5\t2\t0\t0\t1\t100\t1\tB31\tRoom_31\tD31\t5\t0\t0\t0\t1\t0\t0\t\t\t\t0\n");
        // Id = level, Duration = visitors per minute, Type, Cost.
        LoadTable<OrvelKit::DRRecruit>("\t1\t2\t1\t0\n\t2\t4\t1\t300\n\t3\t6\t2\t50\n");
        // Id CostType Cost Duration Speed
        LoadTable<OrvelKit::DRRecruitAccelerate>("\t1\t1\t2\t300\t0.2\n\t2\t2\t30.9\t300\t0.5\n\t3\t3\t0\t600\t0.3\n");
        // The tables are loaded and the sources installed here, before a test places a room or
        // opens a form, since both read them.
        OrvelGame::StateSources::Install(&gameState, &record);
        Engine::WallClock::Install(&wall);
        OrvelGame::IRecruitGame::Install(&recruitGame);
        subscriptions.Subscribe<&PendingChecks::On>(&pending);
    }
    // The body runs before the members are destroyed, so no installed pointer outlives its object.
    // Leaving one out would hand the next test a dangling clock or game.
    ~BuildAndRecruitFormsTest() override {
        subscriptions.Clear();
        OrvelGame::IRecruitGame::Install(nullptr);
        Engine::WallClock::Install(nullptr);
        OrvelGame::StateSources::Uninstall();
    }

    // A room in its slot without its building node: locked.
    OrvelGame::ExerciseRoom& PlaceLockedRoom(int id) {
        // Exercise rooms are numbered from 4: id 5 gives the prefab Exercise2 here and slot 1
        // below. A smaller id must not be passed, as id - 4 would go negative and wrap to a huge
        // index.
        const std::string prefab = fmt::format("Exercise{0}", id - 3);
        Engine::SceneObject& object = Engine::SceneObject::Create(prefab, map);
        EXPECT_TRUE(layout->Build("Assets/GameMain/Entities/Rooms/" + prefab + ".prefab", object));
        auto& room = object.AddComponent<OrvelGame::ExerciseRoom>();
        venue->ExerciseRoomSlots[static_cast<std::size_t>(id - 4)] = Engine::Ref<OrvelGame::Building>(&room);
        room.SetData(*Row(id));
        world.RunFrames(2);
        return room;
    }
    // Writes the building node and puts a double in the given slot, both with the same level, so
    // that the form gets one answer whichever it reads. The slot is the caller's choice and not
    // worked out from the id: room 30 goes to slot 0.
    LeisureDouble& PlaceLeisure(std::size_t slot, int id, int level, double income) {
        SetBuilding(id, level, 1, 1);
        auto& room = Engine::SceneObject::Create(fmt::format("Leisure{0}", id), map).AddComponent<LeisureDouble>();
        room.level = level;
        room.incomePerSecond = income;
        venue->LeisureRoomSlots[slot] = Engine::Ref<OrvelGame::Building>(&room);
        room.SetData(*Row(id));
        return room;
    }
    void PlaceRecruitPlace() {
        Engine::SceneObject::Create("RecruitPlace", map).AddComponent<OrvelGame::RecruitPlace>();
        world.RunFrames(1);
    }

    // Opens a form by its number and runs three frames before looking it up. Null comes back when
    // no serial was given or the form is not of the asked type, hence the ASSERT_NE in the
    // callers. A failed initialisation is reported but does not stop the test, so the form is
    // still returned.
    template <typename Form>
    Form* OpenForm(int formId) {
        const auto serial = OrvelKit::UIExtension::OpenUIForm(ui, formId);
        if (!serial) return nullptr;
        world.RunFrames(3);
        auto* form = ui.GetUIForm<Form>(*serial);
        if (form) {
            EXPECT_FALSE(form->InitFailed()) << form->InitError();
        }
        EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "Form template")) << "the template built whole";
        return form;
    }
    // Keeps the order and any repeats of the entries, so comparing the result with a list of ids
    // also checks the sorting and that no row appears twice.
    static std::vector<int> Ids(const BuildForm& form) {
        std::vector<int> ids;
        for (const ItemRoom::ItemData* entry : form.Entries()) ids.push_back(entry->Data->Id());
        return ids;
    }
    // Writes the start time straight to the settings, as if the acceleration had been bought
    // earlier. With a duration of 300 s, a start 100 s ago leaves 200 s. The LL suffix makes the
    // product 64-bit.
    void StartedSecondsAgo(_CostType type, int seconds) {
        SE::SetRecruitAccelerateStartTime(settings, static_cast<int>(type),
                                          Engine::DateTimeFromUnixMilliseconds(wall.UnixMilliseconds() - seconds * 1000LL));
    }
    // The minimum date stands for an acceleration that has not been started, so anything else
    // counts as started, even one that has run out.
    bool Started(_CostType type) {
        return SE::GetRecruitAccelerateStartTime(settings, static_cast<int>(type)) != OrvelKit::Utilities::Date::MinValue();
    }
    // The panel is reached as the parent of its fill image, so moving m_Fill in the template would
    // make these checks look at another object.
    Engine::SceneObject& ProgressPanel(RecruitForm& form) { return *W(form.Owner(), "m_Fill").Parent(); }

    VenueTest::FakeGameState gameState;
    VenueTest::FakeRecord record;
    // Stands still until a test calls Advance; running frames does not move it.
    Engine::ManualWallClock wall{kWallStart};
    FakeRecruitGame recruitGame;
    PendingChecks pending;
    // Declared after pending and so destroyed before it, which keeps the listener alive as long as
    // its subscription.
    OrvelKit::Subscriptions subscriptions;
};

// ---- the building list

TEST_F(BuildAndRecruitFormsTest, TheListHoldsEachExerciseAndLeisureRowOnceAndMarksTheSideTutorialPassed) {
    // The setup gives one case of each kind: 4 is an unlocked exercise room, 5 a locked one, 30 an
    // unlocked leisure room, and 31 has a table row but nothing on the map.
    OrvelGame::ExerciseRoom& room4 = PlaceRoom(4, 12);
    PlaceLockedRoom(5);
    PlaceLeisure(0, 30, 3, 2.5);
    PlaceLeisure(1, 17, 2, 1.0);  // left out even when unlocked
    SetBuilding(21, 1, 1, 1);      // the show room, unlocked
    // Checked before opening, so that the mark found afterwards can only come from the form.
    EXPECT_FALSE(record.guides[BuildForm::kConditionGuide]);

    BuildForm* form = OpenForm<BuildForm>(9);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(record.guides[BuildForm::kConditionGuide]);
    // The list follows the ids: row 5 stands after row 15 in the table but comes second here. The
    // indices below rely on this order.
    ASSERT_EQ(Ids(*form), (std::vector<int>{4, 5, 30, 31}));
    const auto& e = form->Entries();
    EXPECT_EQ(e[0]->Level, 12);
    EXPECT_DOUBLE_EQ(e[0]->IncomeRate, room4.CalculateTotalIncomePerSecond() * 60.0);
    // Without this, the comparison on the next line would also pass if both sides were 0.
    EXPECT_GT(e[0]->SuccessRate, 0.0f);
    EXPECT_FLOAT_EQ(e[0]->SuccessRate, room4.GetSuccessfulRate());
    EXPECT_EQ(e[1]->Level, 0) << "a locked room";
    EXPECT_EQ(e[1]->IncomeRate, 0.0);
    EXPECT_EQ(e[2]->Level, 3);
    EXPECT_DOUBLE_EQ(e[2]->IncomeRate, 150.0);  // 2.5 coins/s x 60
    EXPECT_EQ(e[2]->SuccessRate, 0.0f) << "leisure rooms show no success chance";
    EXPECT_EQ(e[3]->Level, 0) << "a row without a room on the map is listed locked";

    // Every row in sight is bound to its own entry.
    const auto cells = form->List()->BoundCells();
    // All four rows fit in view. The size is asserted because the loop uses the cell index to pick
    // an entry.
    ASSERT_EQ(cells.size(), 4u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto* cell = dynamic_cast<ItemRoom*>(cells[i]);
        ASSERT_NE(cell, nullptr);
        // Compares addresses: the cell must hold the very entry of the list, not an equal one or
        // that of a neighbouring row.
        EXPECT_EQ(cell->Data(), e[i]) << i;
    }
    EXPECT_EQ(Param(TextOf(cells[2]->Owner(), "m_TxtLevel")), "3");
    EXPECT_TRUE(W(cells[1]->Owner(), "m_LockPanel").ActiveSelf());
    // The cells are copies of the template's: the affordable unlock button keeps its template look.
    const auto& look = W(cells[1]->Owner(), "m_BtnUnlock").GetComponent<Framework::Image>()->Sprite();
    ASSERT_TRUE(look);
    EXPECT_EQ(look->collection + "/" + look->name, "UI/UICommon/btn_green");

    form->Close();
    world.RunFrames(2);
    // The two frames before this give a late request time to arrive and be counted.
    EXPECT_EQ(pending.count, 0) << "closing without a purchase";
}

TEST_F(BuildAndRecruitFormsTest, BuyingALockedRoomPaysClosesTheListAndAsksForThePendingUnlockOnce) {
    PlaceRoom(4, 12);
    PlaceLockedRoom(5);
    // Past the first battle level, so that no room waits for one.
    nodes.SetData<OrvelGame::DataNodePath::ChapterChapter::Var>(OrvelGame::DataNodePath::ChapterChapter::Pattern_, std::int8_t{1});
    nodes.SetData<OrvelGame::DataNodePath::ChapterLevel::Var>(OrvelGame::DataNodePath::ChapterLevel::Pattern_, std::int8_t{2});
    BuildForm* form = OpenForm<BuildForm>(9);
    ASSERT_NE(form, nullptr);
    // A row without a room on the map is not bought.
    auto cells = form->List()->BoundCells();
    ASSERT_EQ(cells.size(), 4u);
    // Cell 3 is row 31, priced at 100. The click lands, yet the list stays open and no balance
    // changes.
    ASSERT_TRUE(Click(cells[3]->Owner(), "m_BtnUnlock"));
    world.RunFrames(2);
    EXPECT_TRUE(form->Owner().ActiveInHierarchy());
    EXPECT_TRUE(player.changes.empty());

    ASSERT_TRUE(Click(cells[1]->Owner(), "m_BtnUnlock"));
    world.RunFrames(3);
    // Both changes come from row 5 of the build table: its cost of 500 is taken from resource 1,
    // and its FameAdd of 3 is credited under number 4.
    EXPECT_EQ(player.changes, (std::vector<VenueTest::FakePlayer::Change>{{-500, 1}, {3, 4}}));
    // The bought room is stored as pending. If nothing had been stored, the empty fallback would
    // make the comparison fail instead of reading an absent value.
    EXPECT_EQ(SE::GetPendingUnlockedBuildIdArray(settings).value_or(std::vector<int>{}), std::vector<int>{5});
    EXPECT_FALSE(ui.HasUIForm(OrvelKit::UIFormType::U_Build)) << "the list closed itself";
    world.RunFrames(2);
    // The request is counted after the list has gone, and exactly once for the purchase.
    EXPECT_EQ(pending.count, 1);

    // Reopened, each row is listed once and a plain close asks for nothing.
    form = OpenForm<BuildForm>(9);
    ASSERT_NE(form, nullptr);
    // Entries left over from the first opening would show up here as doubled ids.
    EXPECT_EQ(Ids(*form), (std::vector<int>{4, 5, 30, 31}));
    EXPECT_EQ(form->List()->BoundCells().size(), 4u);
    form->Close();
    world.RunFrames(2);
    // Still 1: the purchase made during the first opening does not make later closes ask again.
    EXPECT_EQ(pending.count, 1);
}

TEST_F(BuildAndRecruitFormsTest, ALockedRoomShownByItsLockPanelIsBoughtAsWell) {
    // On the venue map a locked room is not built: its slot is empty and its lock panel stands there.
    PlaceRoom(4, 12);
    nodes.SetData<OrvelGame::DataNodePath::ChapterChapter::Var>(OrvelGame::DataNodePath::ChapterChapter::Pattern_, std::int8_t{1});
    nodes.SetData<OrvelGame::DataNodePath::ChapterLevel::Var>(OrvelGame::DataNodePath::ChapterLevel::Pattern_, std::int8_t{2});
    BuildForm* form = OpenForm<BuildForm>(9);
    ASSERT_NE(form, nullptr);
    // Cell 1 is row 5. Its slot is empty and no panel has been added yet, so the purchase has
    // nothing to work on.
    ASSERT_TRUE(Click(form->List()->BoundCells()[1]->Owner(), "m_BtnUnlock"));
    world.RunFrames(3);
    EXPECT_TRUE(player.changes.empty()) << "neither a room nor a panel: nothing is bought";
    EXPECT_TRUE(form->Owner().ActiveInHierarchy());
    form->Close();
    world.RunFrames(2);

    auto& panel = Engine::SceneObject::Create("LockPanel5", map).AddComponent<OrvelGame::LockPanel>();
    panel.SetData(*Row(5));
    // The panel carries row 5's data and is entered in the venue's list. That is all that differs
    // from the refused attempt above, so the purchase below depends on it.
    venue->LockPanelList.emplace_back(&panel);
    form = OpenForm<BuildForm>(9);
    ASSERT_NE(form, nullptr);
    // The cells are fetched anew, since those of the first form went with it.
    ASSERT_TRUE(Click(form->List()->BoundCells()[1]->Owner(), "m_BtnUnlock"));
    world.RunFrames(3);
    // The same payment and fame as for a locked room standing in its slot.
    EXPECT_EQ(player.changes, (std::vector<VenueTest::FakePlayer::Change>{{-500, 1}, {3, 4}}));
    EXPECT_EQ(SE::GetPendingUnlockedBuildIdArray(settings).value_or(std::vector<int>{}), std::vector<int>{5});
    EXPECT_FALSE(ui.HasUIForm(OrvelKit::UIFormType::U_Build));
    world.RunFrames(2);
    EXPECT_EQ(pending.count, 1);
}

TEST_F(BuildAndRecruitFormsTest, TheHeaderShowsTheVenuesIncomePerMinuteAndItsVisitors) {
    PlaceLeisure(0, 30, 3, 2.5);
    PlaceLeisure(1, 31, 1, 1.0);
    PlaceRecruitPlace();
    BuildForm* form = OpenForm<BuildForm>(9);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Param(TextOf(form->Owner(), "m_TxtTotalIncome"), "String"), "210");  // (2.5 + 1) coins/s x 60
    // The fake game reports no ready controller and no leave from the guide, so nobody is inside
    // and nobody queues.
    EXPECT_EQ(TextOf(form->Owner(), "m_TxtNumFrame").GetText(), "0");
    EXPECT_EQ(TextOf(form->Owner(), "m_TxtQueueFrame").GetText(), "0");
}

// ---- the recruiting form

TEST_F(BuildAndRecruitFormsTest, TheCardsPriceTheirAccelerationAndTheLevelBlockShowsTheLevel) {
    // Building 3 is the recruiting place. Its level 2 picks the second recruiting row, 4 visitors
    // a minute, and the highest row makes the maximum 3, which gives the fill of 2/3 below.
    SetBuilding(3, 2, 1, 1);
    PlaceRecruitPlace();
    RecruitForm* form = OpenForm<RecruitForm>(10);
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& root = form->Owner();
    EXPECT_EQ(Param(TextOf(root, "m_TxtCurrent")), "2");
    EXPECT_EQ(Param(TextOf(root, "m_TxtMax")), "3");
    EXPECT_FLOAT_EQ(W(root, "m_ImgFill").GetComponent<Framework::Image>()->FillAmount(), 2.0f / 3.0f);
    EXPECT_TRUE(W(root, "m_BtnUpgradeLevel").ActiveSelf());
    EXPECT_EQ(TextOf(root, "m_TxtName").Term(), "Recruit_Name");
    EXPECT_EQ(Param(TextOf(root, "m_TxtCount")), "4");
    EXPECT_FALSE(W(root, "m_TxtBuff").ActiveSelf());
    EXPECT_FALSE(ProgressPanel(*form).ActiveSelf());

    struct Case {
        _CostType type;
        const char* price;  // "" when the advert line shows instead
        const char* percent;
        const char* minutes;
    };
    // Coin: 1 coin/s x 60 x 2 + 100; jade: 30.9 truncated; the advert: 600 s.
    for (const Case& c : {Case{_CostType::Coin, "220", "20", "5"}, Case{_CostType::Diamond, "30", "50", "5"},
                          Case{_CostType::Ad, "", "30", "10"}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Cards are named after the number of their cost type: 1 coin, 2 jade, 3 advert. W finds
        // the card and its name is then passed to Click.
        ASSERT_TRUE(Click(root, W(root, fmt::format("m_ItemCardRecruit_{0}", static_cast<int>(c.type))).Name()));
        EXPECT_EQ(form->SelectedType(), c.type);
        EXPECT_TRUE(form->Card(c.type)->Selected);
        EXPECT_TRUE(W(form->Card(c.type)->Owner(), "m_ImgSelected").ActiveSelf());
        // An empty price marks the advert case, where the advert line replaces the price.
        const bool ad = *c.price == '\0';
        EXPECT_EQ(W(root, "m_TxtAd").ActiveSelf(), ad);
        EXPECT_EQ(W(root, "Price").ActiveSelf(), !ad);
        if (!ad) {
            EXPECT_EQ(TextOf(root, "m_TxtSpeedUp").GetText(), c.price);
        }
        Framework::Text& value = TextOf(root, "m_TxtEffectValue");
        EXPECT_EQ(value.Term(), "RecuritAccelerate_Value");
        // The speed column as a percentage, so 0.2 reads 20; the minutes on the next line are the
        // duration divided by 60, so 300 s reads 5.
        EXPECT_EQ(Param(value, "Int1"), c.percent);
        EXPECT_EQ(Param(value, "Int2"), c.minutes);
        // While nothing runs, the cards stay lit whichever is selected. Only a running
        // acceleration greys the others, as the next test shows.
        for (_CostType other : {_CostType::Coin, _CostType::Diamond, _CostType::Ad}) EXPECT_TRUE(form->Card(other)->Light());
    }
    EXPECT_EQ(form->Card(_CostType::Diamond)->Cost, 30);
    EXPECT_DOUBLE_EQ(form->CoinPrice(), 220.0);
}

TEST_F(BuildAndRecruitFormsTest, ARunningAccelerationShowsItsBonusAndTimeAndEndsOnTheWallClock) {
    SetBuilding(3, 2, 1, 1);
    PlaceRecruitPlace();
    // Stored before the form opens, so the form has to pick up the running acceleration from the
    // settings by itself.
    StartedSecondsAgo(_CostType::Diamond, 100);
    RecruitForm* form = OpenForm<RecruitForm>(10);
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& root = form->Owner();
    ItemCardRecruit& jade = *form->Card(_CostType::Diamond);
    EXPECT_TRUE(jade.Actived);
    EXPECT_DOUBLE_EQ(jade.RemainSeconds, 200.0);
    EXPECT_EQ(form->SelectedType(), _CostType::Diamond) << "the running card is selected";
    EXPECT_EQ(Param(TextOf(root, "m_TxtCount")), "6");  // 4 a minute x 1.5
    EXPECT_TRUE(W(root, "m_TxtBuff").ActiveSelf());
    EXPECT_EQ(TextOf(root, "m_TxtBuff").GetText(), "+50%");
    EXPECT_TRUE(ProgressPanel(*form).ActiveSelf());
    EXPECT_FALSE(W(root, "m_BtnStartAcceleration").ActiveSelf());
    EXPECT_EQ(TextOf(root, "m_TxtEffectValue").Term(), "RecuritAccelerate_Time");
    EXPECT_EQ(Param(TextOf(root, "m_TxtEffectValue"), "String"), "03:20");
    // The bar shows the time left, not the time passed: 200 of 300 s, so it shrinks as the
    // acceleration runs.
    EXPECT_FLOAT_EQ(W(root, "m_Fill").GetComponent<Framework::Image>()->FillAmount(), 200.0f / 300.0f);
    EXPECT_TRUE(jade.Light());
    EXPECT_FALSE(form->Card(_CostType::Coin)->Light());
    EXPECT_EQ(W(form->Card(_CostType::Coin)->Owner(), "m_ImgBackground").GetComponent<Framework::Image>()->Sprite()->name, "bg_card_grey");
    EXPECT_EQ(W(jade.Owner(), "m_ImgBackground").GetComponent<Framework::Image>()->Sprite()->name, "bg_card_blue");

    // Choosing another card keeps the running one and says so.
    ASSERT_TRUE(Click(root, "m_ItemCardRecruit_1"));
    EXPECT_EQ(form->SelectedType(), _CostType::Diamond);
    EXPECT_TRUE(Engine::Log::Contains("Tips_Inforce"));

    wall.Advance(100'000);  // 200 s in: 100 s left
    world.RunFrames(1);
    EXPECT_EQ(Param(TextOf(root, "m_TxtEffectValue"), "String"), "01:40");
    wall.Advance(100'000);  // 300 s in: over
    world.RunFrames(2);
    // The boundary belongs to the end: at exactly 300 s nothing remains, and the form returns to
    // the start button, the plain 4 visitors and no bonus text without being reopened.
    EXPECT_FALSE(jade.Actived);
    EXPECT_EQ(jade.RemainSeconds, 0.0);
    EXPECT_FALSE(ProgressPanel(*form).ActiveSelf());
    EXPECT_TRUE(W(root, "m_BtnStartAcceleration").ActiveSelf());
    EXPECT_EQ(TextOf(root, "m_TxtEffectValue").Term(), "RecuritAccelerate_Value");
    EXPECT_EQ(Param(TextOf(root, "m_TxtCount")), "4");
    EXPECT_FALSE(W(root, "m_TxtBuff").ActiveSelf());
}

TEST_F(BuildAndRecruitFormsTest, StartingTakesTheShownPriceOnlyWhenItCanBePaid) {
    // A coin factor of 2.5 minutes of income: 1 x 60 x 2.5 + 100 = 250, the factor not truncated first.
    tables.DestroyDataTable<OrvelKit::DRRecruitAccelerate>();
    LoadTable<OrvelKit::DRRecruitAccelerate>("\t1\t1\t2.5\t300\t0.2\n\t2\t2\t30\t300\t0.5\n\t3\t3\t0\t600\t0.3\n");
    SetBuilding(3, 2, 1, 1);
    PlaceRecruitPlace();
    RecruitForm* form = OpenForm<RecruitForm>(10);
    ASSERT_NE(form, nullptr);
    // No card was clicked: with nothing running, the coin card is the one selected on opening.
    EXPECT_EQ(TextOf(form->Owner(), "m_TxtSpeedUp").GetText(), "250");
    // One coin short of the price. The refusal must leave no trace but the tip: no start time, no
    // payment, no progress panel.
    player.balances[1] = 249;
    ASSERT_TRUE(Click(form->Owner(), "m_BtnStartAcceleration"));
    EXPECT_EQ(controller.coinTips, 1);
    EXPECT_FALSE(Started(_CostType::Coin));
    EXPECT_TRUE(player.changes.empty());
    EXPECT_FALSE(ProgressPanel(*form).ActiveSelf());

    // Exactly the price is enough. The form is not reopened, so the balance is read at the click.
    player.balances[1] = 250;
    ASSERT_TRUE(Click(form->Owner(), "m_BtnStartAcceleration"));
    EXPECT_TRUE(Started(_CostType::Coin));
    EXPECT_EQ(player.changes, (std::vector<VenueTest::FakePlayer::Change>{{-250, 1}}));
    EXPECT_TRUE(ProgressPanel(*form).ActiveSelf());
    EXPECT_FALSE(W(form->Owner(), "m_BtnStartAcceleration").ActiveSelf());
    EXPECT_EQ(Param(TextOf(form->Owner(), "m_TxtCount")), "4") << "4 x 1.2 = 4.8, truncated";
    EXPECT_EQ(TextOf(form->Owner(), "m_TxtBuff").GetText(), "+20%");
    // While it runs a second start does nothing.
    form->OnBtnStartAccelerationClick();
    // The handler was called directly because its button is hidden by now; still just the first
    // payment is recorded.
    EXPECT_EQ(player.changes.size(), 1u);
}

TEST_F(BuildAndRecruitFormsTest, TheAdvertAccelerationStartsWhenTheDesktopHostReportsTheAdvertWatched) {
    auto& bridge = OrvelGame::AddMobileSDKDriver(shell, std::make_unique<Sdk::DesktopNativeHost>());
    world.RunFrames(1);
    // The frame before this lets the driver take its place in the game instance; the form reaches
    // the advert through that pointer.
    ASSERT_EQ(OrvelKit::GameInstance::MobileSDK(), &bridge);
    SetBuilding(3, 2, 1, 1);
    PlaceRecruitPlace();
    RecruitForm* form = OpenForm<RecruitForm>(10);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Click(form->Owner(), "m_ItemCardRecruit_3"));
    ASSERT_TRUE(Click(form->Owner(), "m_BtnStartAcceleration"));
    // The click alone must not store a start time; that waits for the report that the advert was
    // watched.
    EXPECT_FALSE(Started(_CostType::Ad)) << "the advert is still playing";
    // The desktop host answers after 1 s of unscaled time.
    for (int frame = 0; frame < 200 && !Started(_CostType::Ad); ++frame) world.RunFrames(1);
    // The loop gives up after 200 frames, so a report that never comes fails here instead of
    // hanging the test.
    EXPECT_TRUE(Started(_CostType::Ad));
    EXPECT_TRUE(player.changes.empty()) << "the advert is free";
    EXPECT_TRUE(ProgressPanel(*form).ActiveSelf());
    EXPECT_EQ(TextOf(form->Owner(), "m_TxtBuff").GetText(), "+30%");
}

TEST_F(BuildAndRecruitFormsTest, LevelUpGoesToTheServerAndTheFormRedrawsOnItsReply) {
    SetBuilding(3, 2, 1, 1);
    PlaceRecruitPlace();
    RecruitForm* form = OpenForm<RecruitForm>(10);
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& root = form->Owner();
    ASSERT_TRUE(Click(root, "m_BtnUpgradeLevel"));
    // One request, operation 1 on building 3. Nothing is raised locally.
    EXPECT_EQ(controller.operations, (std::vector<VenueTest::FakeController::Operate>{{3, 1}}));
    EXPECT_EQ(form->Level(), 2) << "the level waits for the server";

    SetBuilding(3, 3, 1, 1);
    // The node already says level 3, but the event names buildings 3 and 4. The form keeps showing
    // 2, which proves that it redraws on the event for its own building alone and not by watching
    // the node.
    OrvelGame::RaiseEvent({}, OrvelGame::Event::BuildingUpdateArgs::Create({3, 4}));
    world.RunFrames(2);
    EXPECT_EQ(form->Level(), 2) << "an update of two buildings redraws nothing";
    // Taken as a baseline, so that the later check counts just the question caused by the server's
    // reply.
    const int asks = player.mainTaskAsks;

    // A reply about building 3 alone: the form now reads level 3 and asks once for the main task.
    ServerBuilding(3, 3, 1, 1);
    EXPECT_EQ(form->Level(), 3);
    EXPECT_EQ(player.mainTaskAsks, asks + 1);
    EXPECT_FALSE(W(root, "m_BtnUpgradeLevel").ActiveSelf()) << "at the top";
    EXPECT_TRUE(W(root, "m_TxtUpgradeMax").ActiveSelf());
    EXPECT_FALSE(W(root, "m_TxtCurrent").ActiveSelf());
    EXPECT_FLOAT_EQ(W(root, "m_ImgFill").GetComponent<Framework::Image>()->FillAmount(), 1.0f);
    EXPECT_TRUE(W(root, "PProgress").GetComponent<Engine::ParticleSystem>()->IsPlaying()) << "the level rose";
    // The third recruiting row brings 6 visitors a minute.
    EXPECT_EQ(Param(TextOf(root, "m_TxtCount")), "6");
    form->OnBtnUpgradeLevelClick();
    // The button is hidden at the top level, so the handler was called directly; it has to refuse
    // by itself, and the count stays at the one earlier request.
    EXPECT_EQ(controller.operations.size(), 1u) << "nothing above the top";
}

TEST_F(BuildAndRecruitFormsTest, AMissingNextLevelRowIsLoggedAndTheLevelUpIsWithheld) {
    tables.DestroyDataTable<OrvelKit::DRRecruit>();
    LoadTable<OrvelKit::DRRecruit>("\t1\t2\t1\t0\n\t2\t4\t1\t300\n\t4\t8\t2\t50\n");  // no level 3
    SetBuilding(3, 2, 1, 1);
    PlaceRecruitPlace();
    RecruitForm* form = OpenForm<RecruitForm>(10);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "recruiting level 3"));
    // The maximum is the highest id in the table, not the number of rows, which is 3 here. Level 2
    // is therefore below the top although its next row, 3, is absent.
    EXPECT_EQ(form->MaxLevel(), 4);
    EXPECT_FALSE(W(form->Owner(), "m_BtnUpgradeLevel").ActiveSelf());
    // Neither the button nor the text for the top level shows: the level can't be raised, but it
    // isn't the highest either.
    EXPECT_FALSE(W(form->Owner(), "m_TxtUpgradeMax").ActiveSelf());
    form->OnBtnUpgradeLevelClick();
    // The direct call sends nothing, so the hidden button is not the only thing that holds the
    // request back.
    EXPECT_TRUE(controller.operations.empty());
    EXPECT_EQ(Param(TextOf(form->Owner(), "m_TxtCount")), "4") << "the current level still shows its arrivals";
}

}  // namespace
}  // namespace RoomFormTest
