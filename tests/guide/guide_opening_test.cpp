// The opening steps played on the new player's world by a bot that acts as a
// player through the hit test: it taps a waiting dialogue line, clicks a
// pointed button and taps a pointed spot of the venue, and otherwise lets the
// venue run.
#include <algorithm>
#include <array>
#include <map>

#include "config/state/setting_extension.h"
#include "guide_bot.h"
#include "kit/camera_controller.h"
#include "platform/engine/camera.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/widget_graphic.h"
#include "venue/monster.h"

namespace GuideTest {
namespace {

using Step = Guide::GuideStep;
using SE = OrvelGame::SettingExtension;

std::optional<Loopback::World> NewPlayerWorld() {
    return Loopback::World::Load(std::string(ORVEL_SOURCE_DIR) + "/tools/loopback_server/new_player_world.json");
}

class GuideOpeningTest : public GuideBotFixture {
protected:
    GuideOpeningTest() {
        std::optional<Loopback::World> loaded = NewPlayerWorld();
        EXPECT_TRUE(loaded);
        if (loaded) world = std::move(*loaded);
    }

};

TEST_F(GuideOpeningTest, ANewPlayerPlaysTheOpeningThroughTheHoles) {
    LogIn();
    ASSERT_TRUE(Guide::Instance().IsStep(Step::Preface));
    // Step 1 makes no visitor.
    ASSERT_TRUE(PlayUntil([] { return Guide::Instance().StepId() >= 2; }));
    EXPECT_TRUE(VenueRig::GameRig::Visitors().empty());

    // Step 2 ends only once the first visitor is at the counter.
    ASSERT_TRUE(PlayUntil([] { return Guide::Instance().StepId() >= 3; }));
    ASSERT_EQ(VenueRig::GameRig::Visitors().size(), 1u);
    EXPECT_TRUE(VenueRig::GameRig::Visitors().front()->ReachCounter());

    ASSERT_TRUE(PlayUntil([] { return Guide::Instance().StepId() >= 9; }, std::chrono::seconds(120)))
        << "stuck at step " << Guide::Instance().StepId();
    ASSERT_TRUE(Until([&] { return StepsSent().size() >= 8; }));
    EXPECT_EQ(StepsSent(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(stepsSeen_, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The camera: force-locked and following after step 2, not following in step 4 (after it,
    // at 5), following in step 5 (seen at 6), released at the end of step 8.
    EXPECT_TRUE(cameraAtStep_[3].locked);
    EXPECT_TRUE(cameraAtStep_[3].following);
    EXPECT_FALSE(cameraAtStep_[5].following);
    EXPECT_TRUE(cameraAtStep_[6].following);
    EXPECT_FALSE(cameraAtStep_[9].locked);

    // What the player did through the holes.
    ASSERT_TRUE(Until([&] { return RoomTrack(1) == 10 && RoomTrack(2) == 2; }));
    Framework::SettingComponent& setting = *OrvelKit::GameInstance::Setting();
    EXPECT_EQ(SE::GetCounterLevel(setting, 0), 2);
    EXPECT_GT(lineTaps_, 0);

    // Step 9: the task button, the task form's go-to, the room form; then the overlay closes,
    // the main screen shows its buttons and the server holds step 10.
    ASSERT_TRUE(PlayUntil([] { return Guide::Instance().StepId() >= 10; })) << "stuck at step " << Guide::Instance().StepId();
    EXPECT_FALSE(Guide::Instance().Guiding());
    EXPECT_EQ(Form(UIFormType::U_Guide), nullptr);
    EXPECT_NE(Form(UIFormType::U_Room), nullptr);
    ASSERT_TRUE(Until([&] { return StepsSent().size() >= 9; }));
    EXPECT_EQ(StepsSent(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    Frames(2);
    EXPECT_TRUE(Form(UIFormType::U_Game)->FindDeep("Btn_Role")->ActiveInHierarchy());
    EXPECT_TRUE(Form(UIFormType::U_Game)->FindDeep("m_BtnSettings")->ActiveInHierarchy());

    // Every line of steps 1 to 9 in table order (rows 19 and 20 of step 8 are step 9's).
    lines_.resize(std::min<std::size_t>(lines_.size(), 20));
    std::vector<std::string> expected;
    const auto* rows = OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRGuide>();
    for (int id = 1; id <= 20; ++id)
        expected.push_back(OrvelKit::GameInstance::Localization()->GetString(rows->GetDataRow(id)->Des()));
    EXPECT_EQ(lines_, expected);
}

TEST_F(GuideOpeningTest, ResumedStepsSkipWhatIsOnRecord) {
    struct Case {
        const char* what;
        int stored;
        std::function<void(Loopback::PlayerState&)> shape;
        int stepAfter;  // the step the bot reaches
    };
    const Case cases[] = {
        {"stored 5 with building 4 unlocked ends step 5 at once", 5,
         [](Loopback::PlayerState& p) { p.buildings.push_back({4, 1, 1, 1, 0}); }, 7},
        {"stored 7 at level 12 and seats 2 ends step 7 without a line", 7,
         [](Loopback::PlayerState& p) { p.buildings.push_back({4, 12, 2, 1, 0}); }, 8},
        {"stored 7 at level 12 and seats 1 points at the room, its seats and its close button", 7,
         [](Loopback::PlayerState& p) { p.buildings.push_back({4, 12, 1, 1, 0}); }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Loopback::World> loaded = NewPlayerWorld();
        ASSERT_TRUE(loaded);
        world = std::move(*loaded);
        world.player.guide = static_cast<std::int16_t>(c.stored);
        c.shape(world.player);
        LogIn();
        ASSERT_TRUE(PlayUntil([&] { return Guide::Instance().StepId() >= c.stepAfter; }));
        ASSERT_TRUE(Until([&] { return !StepsSent().empty(); }));
        EXPECT_EQ(StepsSent().front(), c.stored + 1);
        if (c.stored == 7) {
            EXPECT_TRUE(Until([] { return RoomTrack(2) == 2; }));
            // Row 2 of step 7 only where the seats were still to buy.
            EXPECT_EQ(lines_.size(), RoomTrack(1) == 12 && world.player.buildings.back().holeLevel == 1 ? 1u : 0u);
        }
        lines_.clear();
        probe.reset();
        host.reset();
        rig.reset();
        stepsSeen_.clear();
        lastStep_ = -1;
    }
}

TEST_F(GuideOpeningTest, ResumingStepThreeWithTheLineUpgradedSaysTheLastTwoLinesAndPointsAtNothing) {
    world.player.guide = 3;
    for (auto& item : world.player.items)
        if (item.type == 1 && item.id == 1) item.level = 2;
    LogIn();
    bool pointed = false;
    ASSERT_TRUE(PlayUntil([&] {
        if (GuideForm* o = Overlay(); o && (o->TouchArea() || !o->TouchRect().IsZero())) pointed = true;
        return Guide::Instance().StepId() >= 4;
    }));
    EXPECT_FALSE(pointed);
    auto text = [](int id) {
        const auto* rows = OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRGuide>();
        return OrvelKit::GameInstance::Localization()->GetString(rows->GetDataRow(id)->Des());
    };
    EXPECT_EQ(lines_, (std::vector<std::string>{text(7), text(8)}));
}

TEST_F(GuideOpeningTest, ABotThatStopsActingLeavesItsStepWaiting) {
    LogIn();
    Frames(60 * 32);
    EXPECT_TRUE(Guide::Instance().IsStep(Step::Preface));
    EXPECT_TRUE(Guide::Instance().Guiding());
    EXPECT_TRUE(StepsSent().empty());
}

}  // namespace
}  // namespace GuideTest
