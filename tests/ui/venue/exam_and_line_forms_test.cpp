/*
 * Checks the exam, reception and fitting room screens against small tables that the fixture's
 * constructor writes. A test places a room on the map, gives it levels through the building data
 * or an item message, opens the form with the building's table row, then reads widgets and clicks
 * buttons. Clicks end up in the fake controller's lists, and closing a form reaches ClosedCounts
 * through the event subscriptions. The player singleton and the RecruitFriend list are shared
 * between tests, so the fixture's destructor resets both.
 */
#include "config/param_utility.h"
#include "game/main_mode.h"
#include "game/player.h"
#include "tests/ui/venue/room_form_fixture.h"
#include "ui/venue/exam_form.h"
#include "ui/venue/line_room_forms.h"
#include "venue/changing_area.h"
#include "venue/counter.h"
#include "venue/test_room.h"

namespace RoomFormTest {
namespace {

using OrvelUI::ExamForm;
using OrvelUI::LineItem;
using OrvelUI::ReceptionForm;
using OrvelUI::UpType;

// Receives the close events of the three forms. The exam handler keeps the building id, so a test
// can check which place was closed as well as how often; the other two count.
struct ClosedCounts {
    void OnExam(const Framework::AnyRef&, const OrvelGame::ExamFormClosedArgs& e) { exams.push_back(e.BuidId); }
    void OnReception(const Framework::AnyRef&, const OrvelGame::ReceptionFormClosedArgs&) { ++receptions; }
    void OnFitting(const Framework::AnyRef&, const OrvelGame::FittingRoomFormClosedArgs&) { ++fittings; }
    std::vector<int> exams;
    int receptions = 0;
    int fittings = 0;
};

// The reception (1), the fitting room (2) and the first exam place (20) on the
// venue map, with small hand-written tables.
class ExamAndLineFormsTest : public RoomFormFixture {
protected:
    ExamAndLineFormsTest() {
        // The two tables are dropped before LoadTable fills them again, so that the tests see the
        // rows below and nothing else.
        tables.DestroyDataTable<OrvelKit::DRBuild>();
        tables.DestroyDataTable<OrvelKit::DRExercise>();
        // Id Type Subtype Fame FameAdd Resources Cost OutputID Icon Name Des Queue ...
        LoadTable<OrvelKit::DRBuild>(
            "\t1\t1\t1\t0\t0\t1\t0\t1\tBuild_1\tBuild1_Name\tBuild1_Des\t5\t0\t0\t0\t1\t0\t0\t\tFacility/Counter_0\t\t0\n"
            "\t2\t2\t1\t0\t0\t1\t0\t1\tBuild_2\tBuild2_Name\tBuild2_Des\t5\t0\t0\t0\t1\t0\t0\t\tFacility/Fitting_0\t\t0\n"
            "\t20\t6\t1\t40\t20\t1\t5000\t1\tBuild_20\tBuild20_Name\tBuild20_Des\t5\t0\t7\t0\t1\t8\t0\tRooms/Test1\t\t\t0\n");
        // Exam place 20: levels 1..20 without level 7 (Effect = level x 10),
        // seats 1..3 (Effect = seats), times 1..2 (Effect 3.0, 2.5).
        std::string exercise;
        // Ids run on across the three types, and the gap at level 7 takes none: levels get 1 to
        // 19, seats 20 to 22, times 23 and 24.
        int id = 1;
        auto step = [&](int type, int lv, double effect, int cost) {
            exercise += fmt::format("\t{0}\t20\t{1}\t{2}\t{3}\t1\t{4}\t0\t0\t0\t1\n", id++, type, lv, effect, cost);
        };
        // Level 7 is left out to test a gap: a place at level 6 has no next row, while one at
        // level 8 finds level 9.
        for (int lv = 1; lv <= 20; ++lv)
            if (lv != 7) step(1, lv, lv * 10.0, 100 * lv);
        for (int lv = 1; lv <= 3; ++lv) step(2, lv, lv, 50 * lv);
        step(3, 1, 3.0, 0);
        step(3, 2, 2.5, 70);
        LoadTable<OrvelKit::DRExercise>(exercise);
        // Id Num Lv Efficiency Type Cost Fame FameAdd: three lines of ten levels.
        std::string lines;
        for (int num = 1; num <= 3; ++num)
            for (int lv = 1; lv <= 10; ++lv)
                lines += fmt::format("\t{0}\t{1}\t{2}\t{3}\t1\t{4}\t0\t1\n", num * 100 + lv, num, lv, 6.0 + lv * 0.5, 10 * lv);
        LoadTable<OrvelKit::DRCounter>(lines);
        // The same rows serve the fitting room, so its three lines have the reception's top level
        // of 10 and its efficiencies.
        LoadTable<OrvelKit::DRFittingRoom>(lines);
        // Steps of the friend bonus. The friend test expects 10% for two friends, the second
        // entry, and 20% for five, the last one.
        OrvelGame::ParamUtility::RecruitFriend = {0.05f, 0.1f, 0.2f};

        subscriptions.Subscribe<&ClosedCounts::OnExam>(&closed);
        subscriptions.Subscribe<&ClosedCounts::OnReception>(&closed);
        subscriptions.Subscribe<&ClosedCounts::OnFitting>(&closed);
        auto mode = std::make_unique<OrvelGame::MainMode>();
        // The raw pointer is taken before the mode moves into the player, which owns it from then
        // on.
        mainMode = mode.get();
        OrvelGame::Player::Instance().SetCurrentMode(std::move(mode));
    }
    ~ExamAndLineFormsTest() override {
        // The player outlives the test, so the mode is removed here, and mainMode must not be used
        // after this line.
        OrvelGame::Player::Instance().SetCurrentMode(nullptr);
        OrvelGame::ParamUtility::RecruitFriend.clear();
    }

    OrvelGame::TestRoom& PlaceExam(int level, int seats, int time) {
        // The building's levels are stored before the room exists, so the room and a form opened
        // later find them in place.
        SetBuilding(20, level, seats, time);
        Engine::SceneObject& object = Engine::SceneObject::Create("Test1", map);
        // A fatal ASSERT cannot be used in a function that returns a value, so a prefab that fails
        // to build is reported here and the test runs on.
        EXPECT_TRUE(layout->Build("Assets/GameMain/Entities/Rooms/Test1.prefab", object));
        auto& room = object.AddComponent<OrvelGame::TestRoom>();
        venue->TestRoomSlots[0] = Engine::Ref<OrvelGame::Building>(&room);
        room.SetData(*Row(20));
        world.RunFrames(2);
        return room;
    }
    // listed: among the map's buildings; else only in its scene, as the venue's layout places it.
    template <typename Room>
    Room& PlaceLineRoom(int id, bool listed = true) {
        Engine::SceneObject& object = Engine::SceneObject::Create(fmt::format("Line{0}", id), map);
        auto& room = object.AddComponent<Room>();
        if (listed) venue->BuildList.emplace_back(&room);
        room.SetData(*Row(id));
        world.RunFrames(2);
        return room;
    }
    void SetLines(int type, std::initializer_list<int> levels) {
        Network::Messages::GS2U_Items m;
        int num = 1;
        for (int level : levels) {
            Network::Messages::Item item;
            item.m_type = static_cast<std::int8_t>(type);
            item.m_id = static_cast<std::int8_t>(num++);
            item.m_level = static_cast<std::int8_t>(level);
            m.m_items.push_back(item);
        }
        OrvelGame::GameController::Instance().AllMsgProc(m);
        world.RunFrames(2);
    }
    void Queue(OrvelGame::BuildType type, int index, int num) {
        auto* e = OrvelGame::Event::QueueStateChangedArgs::Create(type, index, num);
        mainMode->OnQueueStateChanged({}, *e);
        // The handler is called directly and not through the event system, so the pooled event has
        // to be given back by hand.
        Engine::ReferencePool::Release(e);
    }
    void Invite(int friends) {
        // The entries stay default-constructed because the bonus tests depend on their number
        // alone. A negative count would become a huge size here.
        std::vector<Network::Messages::Invite> list(static_cast<std::size_t>(friends));
        nodes.SetData(OrvelGame::DataNodePath::OwnerInvite::Pattern_, OrvelGame::VarInviteInfo::Wrap(list));
    }
    // Opens a form with the building's table row as its user data. The result is null when the kit
    // refuses the form or no longer has it under that serial, so callers check it before use. A
    // failed init is reported, but the form is still returned.
    template <typename Form>
    Form* OpenForm(int formId, int buildId) {
        const auto serial = OrvelKit::UIExtension::OpenUIForm(ui, formId, Framework::AnyRef(Row(buildId)));
        if (!serial) return nullptr;
        world.RunFrames(3);
        auto* form = ui.GetUIForm<Form>(*serial);
        if (form) {
            EXPECT_FALSE(form->InitFailed()) << form->InitError();
        }
        return form;
    }

    // Declared before the subscriptions that hold its address. Members are destroyed in reverse
    // order, so the target of the handlers outlives them.
    ClosedCounts closed;
    OrvelKit::Subscriptions subscriptions;
    OrvelGame::MainMode* mainMode = nullptr;
};

TEST_F(ExamAndLineFormsTest, ExamRowsShowTheirTracksAndRedrawOnTheirUpdate) {
    // The arguments are level, seats, time, but the form's rows are level, time, seats: the 3 here
    // shows in row 3 and the 2 in row 2.
    PlaceExam(6, 3, 2);
    ExamForm* form = OpenForm<ExamForm>(14, 20);
    ASSERT_NE(form, nullptr);
    // Rows: 1 level, 2 time, 3 seats.
    EXPECT_EQ(form->Row(1)->Level(), 6);
    EXPECT_EQ(form->Row(1)->MaxLevel(), 20) << "a missing level in between does not lower the top";
    // Level 6 has the effect 6 x 10 = 60, written as plain text, while the time and seat values
    // below go into their texts as term parameters.
    EXPECT_EQ(TextOf(form->Row(1)->Owner(), "m_TxtValue").GetText(), "60");
    EXPECT_EQ(Param(TextOf(form->Row(2)->Owner(), "m_TxtValue"), "Float"), "2.5");
    EXPECT_EQ(Param(TextOf(form->Row(3)->Owner(), "m_TxtValue"), "Int"), "3");
    EXPECT_TRUE(W(form->Row(2)->Owner(), "m_TxtLevelMax").ActiveSelf()) << "time is at its top";
    EXPECT_FALSE(W(form->Row(2)->Owner(), "m_BtnUpgrade").ActiveSelf());
    // Level 6 to 7: the row for 7 is missing, so the level row is disabled with a log.
    EXPECT_TRUE(form->Row(1)->RowMissing());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "track 1, level 7"));
    EXPECT_FALSE(W(form->Row(1)->Owner(), "m_BtnUpgrade").ActiveSelf());
    form->Close();
    world.RunFrames(2);
    EXPECT_EQ(closed.exams, std::vector<int>{20});

    // Level 8 has a next row, so the reopened form must not carry over the missing-row state of
    // the first opening.
    SetBuilding(20, 8, 2, 1);
    form = OpenForm<ExamForm>(14, 20);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->Row(1)->RowMissing());
    // The seat row's button sends operation 2; only an update of place 20 alone redraws it.
    ASSERT_TRUE(Click(form->Row(3)->Owner(), "m_BtnUpgrade"));
    // The pair is the building id and the operation.
    EXPECT_EQ(controller.operations, (std::vector<VenueTest::FakeController::Operate>{{20, 2}}));
    EXPECT_EQ(form->LastOperateType(), UpType::Seat);
    ServerBuilding(4, 1, 1, 1);
    EXPECT_EQ(form->Row(3)->Level(), 2) << "another building's update redraws nothing";
    // The stored seat level is 3 from here on, so a redraw on the two-building event would show as
    // level 3 in the check below.
    SetBuilding(20, 8, 3, 1);
    OrvelGame::RaiseEvent({}, OrvelGame::Event::BuildingUpdateArgs::Create({20, 4}));
    world.RunFrames(2);
    EXPECT_EQ(form->Row(3)->Level(), 2) << "an update of two buildings redraws nothing";
    ServerBuilding(20, 8, 3, 1);
    EXPECT_EQ(form->Row(3)->Level(), 3);
    EXPECT_EQ(form->Row(1)->Level(), 8) << "the level row keeps what it loaded";
}

TEST_F(ExamAndLineFormsTest, FriendBonusTexts) {
    PlaceExam(1, 1, 1);
    struct Case {
        int friends;
        const char* text;
        const char* param;
    };
    // The text without a bonus has a plus sign and the others do not. The invites are set before
    // each opening, so each case reads them on a fresh form.
    for (const Case& c : {Case{0, "+0%", "0"}, Case{2, "10%", "10"}, Case{5, "20%", "20"}}) {
        Invite(c.friends);
        ExamForm* form = OpenForm<ExamForm>(14, 20);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(TextOf(form->Owner(), "m_TxtRotePower").GetText(), c.text) << c.friends;
        EXPECT_EQ(Param(TextOf(form->Owner(), "m_TxtRotePowerDesc"), "Float"), c.param) << c.friends;
        form->Close();
        world.RunFrames(2);
    }
}

TEST_F(ExamAndLineFormsTest, ReceptionLinesLevelsQueuesAndRequests) {
    PlaceLineRoom<OrvelGame::Counter>(1);
    SetLines(1, {3, 0, 0});
    // Queued before the form opens, so the first drawing must already show the five visitors.
    Queue(OrvelGame::BuildType::Reception, 0, 5);
    auto* form = OpenForm<ReceptionForm>(16, 1);
    ASSERT_NE(form, nullptr);
    LineItem& line1 = *form->Row(1);
    LineItem& line2 = *form->Row(2);
    // Combined level 3 of 30, the rate line 1's efficiency alone (6 + 3 x 0.5).
    EXPECT_EQ(Param(TextOf(form->Owner(), "m_TxtLevelNow")), "3");
    EXPECT_EQ(Param(TextOf(form->Owner(), "m_TxtLevelMax")), "30");
    EXPECT_FLOAT_EQ(W(form->Owner(), "m_ImgLevelFill").GetComponent<Framework::Image>()->FillAmount(), 0.1f);
    EXPECT_EQ(Param(TextOf(form->Owner(), "m_TxtRate"), "String"), "7.5");
    // A full queue: the red bar, full.
    auto& fill = *W(line1.Owner(), "m_ImgFill").GetComponent<Framework::Image>();
    EXPECT_EQ(fill.Sprite()->name, "bar_red");
    // Building 1's row has a queue of 5, so five visitors give 5 / 5 = 1 and the four left after
    // the next step give 0.8.
    EXPECT_FLOAT_EQ(fill.FillAmount(), 1.0f);
    EXPECT_EQ(TextOf(line1.Owner(), "m_TxtCount").GetText(), "5");
    // The next frame after a visitor leaves: green at 0.8.
    Queue(OrvelGame::BuildType::Reception, 0, -1);
    world.RunFrames(1);
    EXPECT_EQ(fill.Sprite()->name, "bar_green");
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.8f);
    // A closed line: dimmed, no occupancy, the button reads "Unlock".
    EXPECT_FALSE(line2.Unlocked());
    EXPECT_FLOAT_EQ(W(line2.Owner(), "m_ImgIcon").GetComponent<Framework::Image>()->GetColor().a, 200.0f / 255.0f);
    EXPECT_FALSE(W(line2.Owner(), "Occupancy").ActiveSelf());
    EXPECT_EQ(line2.GetUpgradeButton()->Level(), 0);

    // An item update before any request changes nothing.
    SetLines(1, {4, 0, 0});
    EXPECT_EQ(line1.Level(), 3);
    ASSERT_TRUE(Click(line2.Owner(), "m_BtnUpgrade"));
    EXPECT_EQ(controller.itemRequests, (std::vector<VenueTest::FakeController::Operate>{{2, 1}}));
    SetLines(1, {4, 1, 0});
    EXPECT_EQ(line2.Level(), 1) << "the line of the last request redraws";
    EXPECT_EQ(line1.Level(), 3) << "the other lines keep what they drew";
    // The total follows the drawn levels, 3 + 1 + 0 = 4, and not the sent ones, which add up to 5.
    EXPECT_EQ(Param(TextOf(form->Owner(), "m_TxtLevelNow")), "4");
    EXPECT_EQ(services.mainTaskRequests, 0);
    form->Close();
    world.RunFrames(2);
    EXPECT_EQ(closed.receptions, 1);
}

TEST_F(ExamAndLineFormsTest, FittingRoomAsksForTheMainTaskOnEveryItemUpdate) {
    // The room is left out of the building list on purpose: the form has to work with a room that
    // is only in the scene.
    PlaceLineRoom<OrvelGame::ChangingArea>(2, false);
    // Two lines at their top of 10 and one at 2 make 22 of 30, so single lines show the top text
    // while the combined level text stays.
    SetLines(2, {10, 10, 2});
    auto* form = OpenForm<OrvelUI::FittingRoomForm>(15, 2);
    ASSERT_NE(form, nullptr);
    // Taken after the opening, so that asks made while the form opened do not count.
    const int asked = player.mainTaskAsks;
    SetLines(2, {10, 10, 2});
    EXPECT_EQ(player.mainTaskAsks, asked + 1) << "asked before any request";
    EXPECT_EQ(form->OperateIndex(), 0);
    // Lines at their top show the top text; the combined text hides only at the very top.
    EXPECT_TRUE(W(form->Row(1)->Owner(), "m_TxtUpgradeMax").ActiveSelf());
    EXPECT_FALSE(W(form->Row(1)->Owner(), "m_BtnUpgrade").ActiveSelf());
    EXPECT_TRUE(W(form->Owner(), "m_TxtLevelNow").ActiveSelf());
    ASSERT_TRUE(Click(form->Row(3)->Owner(), "m_BtnUpgrade"));
    EXPECT_EQ(controller.itemRequests, (std::vector<VenueTest::FakeController::Operate>{{3, 2}}));
    form->Close();
    world.RunFrames(2);
    EXPECT_EQ(closed.fittings, 1);
}



// The main screen's guide hand as the exam rows move it.
class HandForm final : public OrvelKit::CanvasForm, public OrvelGame::IGameForm {
public:
    // The copy constructor declared below suppresses the implicit default constructor, so this one
    // has to be declared for the component to be created without arguments.
    HandForm() = default;
    HandForm(const HandForm&) = default;
    void ShowUIGuideHand(Engine::SceneObject& parent) override { at = &parent; }
    void HideUIGuideHand() override { at = nullptr; }
    void ChangeBottomBarBtnStatus(int, int) override {}
    Engine::Vector3 RoleImagePosition() const override { return {}; }
    Engine::Vector3 RankImagePosition() const override { return {}; }
    // The object the hand was last shown at, null while it is hidden.
    Engine::SceneObject* at = nullptr;
};

TEST_F(ExamAndLineFormsTest, OnlyATaskOfNoExamRowHidesTheGuideHand) {
    PlaceExam(8, 2, 1);
    // The second field of a row is the task's type: task 1 (type 8) belongs to the exam's level
    // row, task 2 (type 6) to none of the three exam rows.
    auto& tasks = tables.CreateDataTable<OrvelKit::DRTask>();
    std::string error;
    const std::string_view rows = "\t1\t8\t0\t1\tT\t1\t1\n\t2\t6\t0\t1\tT\t1\t1\n";
    ASSERT_TRUE(tasks.Load(std::span(reinterpret_cast<const std::uint8_t*>(rows.data()), rows.size()), Framework::DataTableForm::Text,
                           nullptr, error))
        << error;
    Engine::SceneObject& screen = Engine::SceneObject::Create("GameForm");
    HandForm& hand = screen.AddComponent<HandForm>();
    // The screen is built by hand and not opened through the UI component, so the main mode is
    // told of it with an event of its own. This must come before the exam form opens, which
    // reaches the hand through the mode.
    auto* opened = Framework::OpenUIFormSuccessEventArgs::Acquire();
    opened->UIForm = &hand;
    mainMode->OnOpenUIFormSuccess({}, *opened);
    Engine::ReferencePool::Release(opened);

    // The level task points at the level row's button; the seat and time rows leave it there.
    OrvelGame::Player::Instance().SetGotoMainTask(tasks.GetDataRow(1));
    ExamForm* form = OpenForm<ExamForm>(14, 20);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(hand.at, &W(form->Row(1)->Owner(), "m_BtnUpgrade"));
    form->Close();
    world.RunFrames(2);

    // A task of another kind hides it.
    OrvelGame::Player::Instance().SetGotoMainTask(tasks.GetDataRow(2));
    form = OpenForm<ExamForm>(14, 20);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(hand.at, nullptr);
    // The player outlives the task table, so it must not keep a pointer to one of its rows.
    OrvelGame::Player::Instance().SetGotoMainTask(nullptr);
}

}  // namespace
}  // namespace RoomFormTest
