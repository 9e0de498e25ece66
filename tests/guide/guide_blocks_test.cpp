// The tutorial's building blocks in the running game, driven by taps through
// the event system as a player's.
#include "guide/guide_blocks.h"
#include "guide_fixture.h"
#include "platform/engine/camera.h"
#include "platform/framework/widget_graphic.h"

namespace GuideTest {
namespace {

using OrvelGuide::GuideBlocks;

// Runs one tutorial block at a time as a routine over the real main form, with the guide overlay
// opened afresh for each test. A test starts the block, advances a set number of frames, then taps
// through the probe and checks two things: whether the routine is still running, and whether the
// overlay or the game beneath received the touch. Timing is counted in frames at 32 to the second,
// so the frame counts are chosen to fall clearly before or after a block's own durations.
class GuideBlocksTest : public GuideFixture {
protected:
    void SetUp() override {
        LogIn();
        overlay = OpenOverlay();
        ASSERT_NE(overlay, nullptr);
    }
    Engine::Ref<GuideForm> Overlay() const { return Engine::Ref<GuideForm>(overlay); }
    // The name must exist in the open main form, as both lookups are dereferenced directly.
    static Engine::SceneObject& MainButton(std::string_view name) { return *Form(UIFormType::U_Game)->FindDeep(name); }
    static Engine::Vector2 CentreOf(const Engine::SceneObject& o) { return Framework::RectCenterOnScreen(*o.GetRectTransform()); }
    static Engine::Vector2 Middle() {
        return {static_cast<float>(Engine::Screen::Width()) / 2.0f, static_cast<float>(Engine::Screen::Height()) / 2.0f};
    }
    const OrvelKit::DRGuide* FirstLine() {
        const auto* rows = OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRGuide>();
        return rows ? rows->GetDataRow(1) : nullptr;
    }
    GuideForm* overlay = nullptr;
};

TEST_F(GuideBlocksTest, ADialogueLineGoesOnWithTheTapAfterItIsWhole) {
    const OrvelKit::DRGuide* line = FirstLine();
    ASSERT_NE(line, nullptr);
    struct Case {
        const char* what;
        int framesBeforeTap;  // the line types for 1 s = 32 frames
        int tapsToGoOn;
    };
    // 5 frames fall well inside the 32 of typing, so the first tap only completes the line and a
    // second is needed; after 40 the line is already whole and one tap is enough.
    for (const Case c : {Case{"a tap while typing completes the line only", 5, 2}, Case{"a tap on the whole line goes on", 40, 1}}) {
        SCOPED_TRACE(c.what);
        Engine::RoutineHandle routine = Start(GuideBlocks::ChangeGuideDescCo(Overlay(), line));
        Frames(c.framesBeforeTap);
        for (int tap = 1; tap <= c.tapsToGoOn; ++tap) {
            // Checked before every tap, so in the typing case it also proves that the first tap
            // did not end the routine.
            ASSERT_TRUE(routine.IsRunning()) << "tap " << tap;
            ASSERT_TRUE(InOverlay(probe->TapAt(Middle()), *overlay));
            // The full text is expected after either kind of tap, which shows that a tap during
            // typing fills in the rest at once.
            EXPECT_EQ(overlay->Message()->GetText(), "Welcome, curator! This academy for monster students is yours to run.");
            Frames(2);
        }
        EXPECT_FALSE(routine.IsRunning());
        // The next case reuses this overlay, so no click action may be left behind.
        EXPECT_FALSE(overlay->m_ClickAction);
    }
}

TEST_F(GuideBlocksTest, AHandOnAButtonEndsWithTheButtonsOwnClick) {
    Engine::SceneObject& settings = MainButton("m_BtnSettings");
    Engine::RoutineHandle routine = Start(GuideBlocks::ShowGuideHand(
        Overlay(), {}, Engine::Ref<Framework::Button>(settings.GetComponent<Framework::Button>()), 0.0f, 0.0f, true));
    // 20 frames are 0.625 s, just past the move.
    Frames(20);  // the hand's move is 0.5 s
    ASSERT_TRUE(routine.IsRunning());
    EXPECT_EQ(overlay->TouchArea(), settings.GetRectTransform());
    // Elsewhere the overlay catches the touch: the mail button stays unpressed.
    Engine::SceneObject* main = Form(UIFormType::U_Game);
    EXPECT_FALSE(probe->Within(*main).Click("m_BtnMail"));
    EXPECT_TRUE(InOverlay(probe->TapAt(CentreOf(MainButton("m_BtnMail"))), *overlay));
    // Gives a mail form time to appear, had the tap got through.
    Frames(10);
    EXPECT_EQ(Form(UIFormType::U_Mail), nullptr);
    EXPECT_TRUE(routine.IsRunning());

    ASSERT_TRUE(probe->Within(*main).Click("m_BtnSettings")) << probe->LastError();
    Frames(2);
    EXPECT_FALSE(routine.IsRunning());
    // The tap that ends the block is also the button's own click, so the settings form must open
    // as usual.
    EXPECT_TRUE(Until([] { return Form(UIFormType::U_Settings) != nullptr; }));
    EXPECT_EQ(overlay->TouchArea(), nullptr);
    // The hand is back among the available ones, ready for the next block.
    EXPECT_EQ(overlay->AvailableHandCount(), 1u);
}

TEST_F(GuideBlocksTest, AHandWhoseConditionsHoldStillMovesItsHalfSecond) {
    Engine::SceneObject& settings = MainButton("m_BtnSettings");
    bool asked = false;
    Engine::RoutineHandle routine =
        Start(GuideBlocks::ShowGuideHand(Overlay(), {}, Engine::Ref<Engine::RectTransform>(settings.GetRectTransform()),
                                         {[&] {
                                             asked = true;
                                             return true;
                                         }}));
    Frames(12);  // 0.375 s
    EXPECT_TRUE(routine.IsRunning());
    // The condition would hold from the start, yet it is not even asked while the hand is moving.
    EXPECT_FALSE(asked);
    // 12 + 8 frames make 0.625 s, past the half second, so the condition is now asked and ends the
    // block.
    Frames(8);
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_TRUE(asked);
    // The hole had opened over the button; the clean-up hid it.
    EXPECT_GT(overlay->MaskMaterial()->GetVector(Engine::kOriginProperty).z, 0.0f);
    EXPECT_FLOAT_EQ(overlay->MaskImage()->GetColor().a, 0.0f);
}

TEST_F(GuideBlocksTest, TheTimedHandLetsEveryTouchThrough) {
    Engine::RoutineHandle routine = Start(GuideBlocks::ShowGuideHand(Overlay(), Engine::Vector3(0.0f, 0.0f, 0.0f), 2.0f));
    Frames(20);
    ASSERT_TRUE(routine.IsRunning());
    const float w = static_cast<float>(Engine::Screen::Width()), h = static_cast<float>(Engine::Screen::Height());
    // Two opposite corners and the middle stand for the whole screen.
    for (const Engine::Vector2 p : {Engine::Vector2{5.0f, 5.0f}, Middle(), Engine::Vector2{w - 5.0f, h - 5.0f}})
        EXPECT_FALSE(InOverlay(PickAt(p), *overlay)) << p.x << ", " << p.y;
    // With the 20 frames above this makes 84, or 2.625 s, which covers the 2 s even with a
    // half-second move added.
    Frames(2 * 32);
    EXPECT_FALSE(routine.IsRunning());
    // Once the time is up the overlay catches touches again.
    EXPECT_TRUE(InOverlay(PickAt(Middle()), *overlay));
}

TEST_F(GuideBlocksTest, ADarkenedButtonWaitsForATapOnTheOverlay) {
    Engine::SceneObject& settings = MainButton("m_BtnSettings");
    Engine::RoutineHandle routine =
        Start(GuideBlocks::ShowClipArea(Overlay(), {}, Engine::Ref<Engine::RectTransform>(settings.GetRectTransform())));
    Frames(2);
    // The button shows clear but is not reachable: the tap is the overlay's.
    EXPECT_TRUE(InOverlay(probe->TapAt(CentreOf(settings)), *overlay));
    Frames(2);
    EXPECT_FALSE(routine.IsRunning());
    // The tap ended the block without pressing the button beneath it.
    EXPECT_EQ(Form(UIFormType::U_Settings), nullptr);
}

TEST(GuideStretch, SizesAuthoredForTheReferenceScreenFollowTheScreen) {
    struct Case {
        int width, height;
        Engine::Vector2 size;
    };
    // The first case leaves the size unchanged, so 1080 by 1920 is the reference; at 720 by 1280
    // both sides shrink to two thirds, 600 to 400 and 700 to 466.67.
    for (const Case c : {Case{1080, 1920, {600.0f, 700.0f}}, Case{720, 1280, {400.0f, 466.6667f}}}) {
        Engine::Screen::SetSize(c.width, c.height);
        const Engine::Vector2 got = GuideBlocks::StretchRect({600.0f, 700.0f});
        EXPECT_NEAR(got.x, c.size.x, 1e-3f) << c.width;
        EXPECT_NEAR(got.y, c.size.y, 1e-3f) << c.width;
    }
    // Relies on the screen still being 720 by 1280 from the last case: 960 * 1280 / 1920 = 640.
    EXPECT_NEAR(GuideBlocks::StreachHeight(960.0f), 640.0f, 1e-3f);
    // The screen size is global, so it is put back for the tests that run afterwards.
    Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
}

}  // namespace
}  // namespace GuideTest
