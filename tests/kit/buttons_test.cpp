// The kit's buttons and count-downs on the manual clock.
#include <gtest/gtest.h>

#include "kit/common_button.h"
#include "kit/senior_button.h"
#include "kit/ui_count_down.h"
#include "platform/engine/engine.h"
#include "platform/framework/widgets.h"
#include "tests/support/ui_probe.h"

namespace {

using Framework::PointerButton;
using Framework::PointerEventData;
using OrvelKit::UI::SeniorButton;

// Builds an event with only the button filled in. Most tests pass it straight to the handlers, so
// no event system, canvas or hit testing is involved.
PointerEventData Pointer(int button = PointerButton::Left) {
    PointerEventData e;
    e.button = button;
    return e;
}

// Member order matters: clock and object are initialised from world, so world must be declared
// before them. At 1/60 s a frame, RunFrames(60) is one second of clock time, with no real waiting.
struct ButtonTest : ::testing::Test {
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(1.0 / 60.0);  // seconds per frame
    Engine::SceneObject& object = world.CreateObject("Btn");
    int clicks = 0;

    // Adds a T to the shared object and counts its clicks in the fixture. The listener captures
    // this, and clicks is shared by all buttons added in one test.
    template <typename T>
    T& AddCounted() {
        T& button = object.AddComponent<T>();
        button.OnClick().AddListener([this] { ++clicks; });
        return button;
    }
};

TEST_F(ButtonTest, ALongPressRepeatsAtHalfASecondThenEveryFifthAndDoesNotClickOnRelease) {
    auto& button = AddCounted<SeniorButton>();
    button.SetEnableLongPress(true);
    std::vector<double> at;
    // A second listener next to the counting one; it records when each click came.
    button.OnClick().AddListener([&] { at.push_back(Engine::Time::Now()); });
    world.RunFrame();
    const double pressedAt = Engine::Time::Now();
    button.OnPointerDown(Pointer());
    EXPECT_FLOAT_EQ(button.CanvasGroup()->Alpha(), SeniorButton::OnClickAlpha);
    world.RunFrames(60);  // held 1 s
    button.OnPointerUp(Pointer());
    // Stops the test when the count is wrong, since the lines below index three entries. Three
    // after the release also shows that letting go added no click.
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(clicks, 3);
    // The tolerance is smaller than a frame (0.0167 s), so each check admits exactly one frame
    // after the press: 31 (0.517 s), 44 (0.733 s) and 57 (0.95 s).
    EXPECT_NEAR(at[0] - pressedAt, 0.52, 0.011);
    EXPECT_NEAR(at[1] - pressedAt, 0.73, 0.011);
    EXPECT_NEAR(at[2] - pressedAt, 0.95, 0.011);
    EXPECT_FLOAT_EQ(button.CanvasGroup()->Alpha(), 1.0f);
}

// Runs with long press on and off, because a hold of 0.3 s is below the half second threshold and
// must behave the same in both modes. The first release uses up the press, so a second one does
// nothing.
TEST_F(ButtonTest, AShortPressClicksOnceOnRelease) {
    for (bool longPress : {true, false}) {
        clicks = 0;
        auto& button = AddCounted<SeniorButton>();
        button.SetEnableLongPress(longPress);
        button.OnPointerDown(Pointer());
        world.RunFrames(18);  // 0.3 s
        EXPECT_EQ(clicks, 0);
        button.OnPointerUp(Pointer());
        EXPECT_EQ(clicks, 1) << longPress;
        button.OnPointerUp(Pointer());  // a release without a press
        EXPECT_EQ(clicks, 1);
        // The next pass adds a new SeniorButton to the same object, so the old one is destroyed
        // and a frame run first.
        button.Destroy();
        world.RunFrame();
    }
}

// Long press is off unless enabled. Two seconds of holding is four times the threshold, yet the
// only click comes from the release.
TEST_F(ButtonTest, WithoutLongPressHoldingNeverRepeats) {
    auto& button = AddCounted<SeniorButton>();
    button.OnPointerDown(Pointer());
    world.RunFrames(120);
    EXPECT_EQ(clicks, 0);
    button.OnPointerUp(Pointer());
    EXPECT_EQ(clicks, 1);
}

// Leaving cancels the press, and coming back does not restore it; only a new press could lead to a
// click.
TEST_F(ButtonTest, APressThatLeavesTheButtonNeverClicks) {
    auto& button = AddCounted<SeniorButton>();
    button.OnPointerDown(Pointer());
    button.OnPointerExit(Pointer());
    button.OnPointerEnter(Pointer());
    button.OnPointerUp(Pointer());
    EXPECT_EQ(clicks, 0);
}

// Hover, press and release each check the event's button, so right and middle change neither the
// alpha nor the pressed state.
TEST_F(ButtonTest, OtherButtonsThanTheLeftDoNothing) {
    auto& button = AddCounted<SeniorButton>();
    int hovers = 0;
    button.OnHover().AddListener([&] { ++hovers; });
    for (int b : {PointerButton::Right, PointerButton::Middle}) {
        button.OnPointerEnter(Pointer(b));
        button.OnPointerDown(Pointer(b));
        EXPECT_FLOAT_EQ(button.CanvasGroup()->Alpha(), 1.0f);
        EXPECT_FALSE(button.Pressed());
        button.OnPointerUp(Pointer(b));
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(hovers, 0);
    // The same call with the left button does reach the listener, which shows that the zero above
    // came from the button check and not from a missing connection.
    button.OnPointerEnter(Pointer());
    EXPECT_EQ(hovers, 1);
}

// After an exit the alpha returns over time: it is still below 1 right away and reaches 1 within
// 20 frames (0.333 s). Disabling takes no frames; it restores the alpha and drops the press at
// once.
TEST_F(ButtonTest, HoverFadesBackAndDisablingRestoresAlpha) {
    auto& button = AddCounted<SeniorButton>();
    button.OnPointerDown(Pointer());
    button.OnPointerExit(Pointer());
    EXPECT_LT(button.CanvasGroup()->Alpha(), 1.0f);
    world.RunFrames(20);  // past 0.3 s
    EXPECT_FLOAT_EQ(button.CanvasGroup()->Alpha(), 1.0f);
    button.OnPointerDown(Pointer());
    button.SetEnabled(false);
    EXPECT_FLOAT_EQ(button.CanvasGroup()->Alpha(), 1.0f);
    EXPECT_FALSE(button.Pressed());
}

// The hover alpha is reached by a fade and needs frames, while press and release set theirs
// immediately. A release goes back to the hover alpha, not to 1, because the pointer is still over
// the button; the exit then fades it to 1.
TEST_F(ButtonTest, CommonButtonDimsOnPressAndClicksOnRelease) {
    auto& button = AddCounted<OrvelKit::CommonButton>();
    int hovers = 0;
    button.OnHover().AddListener([&] { ++hovers; });
    button.OnPointerEnter(Pointer());
    EXPECT_EQ(hovers, 1);
    world.RunFrames(20);
    EXPECT_FLOAT_EQ(button.CanvasGroup()->Alpha(), OrvelKit::CommonButton::OnHoverAlpha);
    button.OnPointerDown(Pointer(PointerButton::Right));
    EXPECT_FLOAT_EQ(button.CanvasGroup()->Alpha(), OrvelKit::CommonButton::OnHoverAlpha);
    button.OnPointerDown(Pointer());
    EXPECT_FLOAT_EQ(button.CanvasGroup()->Alpha(), OrvelKit::CommonButton::OnClickAlpha);
    button.OnPointerUp(Pointer());
    EXPECT_FLOAT_EQ(button.CanvasGroup()->Alpha(), OrvelKit::CommonButton::OnHoverAlpha);
    EXPECT_EQ(clicks, 1);
    button.OnPointerExit(Pointer());
    world.RunFrames(20);
    EXPECT_FLOAT_EQ(button.CanvasGroup()->Alpha(), 1.0f);
    button.SetEnabled(false);
    EXPECT_FLOAT_EQ(button.CanvasGroup()->Alpha(), 1.0f);
}

// Here the click travels through the event system instead of a direct handler call, so the scene
// needs a sized canvas with a HitTest and a sized button with an Image. The button is not on the
// fixture's object, so its listener is attached by hand.
TEST_F(ButtonTest, ASeniorButtonClicksThroughTheEventSystem) {
    world.CreateObject("EventSystem").AddComponent<Framework::EventSystem>();
    Engine::SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddRectTransform().SetSize({800.0f, 600.0f});
    canvas.AddComponent<Engine::Canvas>();
    canvas.AddComponent<Engine::HitTest>();
    Engine::SceneObject& btn = Engine::SceneObject::Create("Btn_Role", &canvas);
    btn.AddRectTransform().SetSize({100.0f, 50.0f});
    btn.AddComponent<Framework::Image>();
    auto& button = btn.AddComponent<SeniorButton>();
    button.OnClick().AddListener([this] { ++clicks; });
    world.RunFrame();
    TestSupport::UiProbe probe(world);
    ASSERT_TRUE(probe.Click("Canvas/Btn_Role")) << probe.LastError();
    EXPECT_EQ(clicks, 1);
    probe.Click("Canvas/Btn_Role", PointerButton::Right);
    EXPECT_EQ(clicks, 1);
}

// A tip button whose check returns whatever the test puts in show; asked counts how often the
// button consults it.
class Badge final : public OrvelKit::UI::TipButton {
public:
    Badge() = default;
    Badge(const Badge&) = default;
    bool show = false;
    int asked = 0;

protected:
    bool NeedShowTipObject() override {
        ++asked;
        return show;
    }
};

// Counts activations. It exposes a needless off-and-on switch, which ActiveSelf alone would miss
// because the end state is the same.
struct Enables final : Engine::Behaviour {
    int count = 0;
    void OnEnable() override { ++count; }
};

// The check is consulted as frames run, so each change of show needs a frame before the badge
// follows. Long press is switched on deliberately, to show that a tip button still does not
// repeat.
TEST_F(ButtonTest, ATipButtonShowsItsBadgeExactlyWhileTheCheckSaysSoAndNeverRepeats) {
    Engine::SceneObject& dot = Engine::SceneObject::Create("RedDot", &object);
    auto& enables = dot.AddComponent<Enables>();
    dot.SetActive(false);
    auto& button = AddCounted<Badge>();
    button.SetEnableLongPress(true);
    button.SetTipObject(&dot);
    world.RunFrame();
    EXPECT_FALSE(dot.ActiveSelf());
    EXPECT_GT(button.asked, 0);

    button.show = true;
    world.RunFrame();
    EXPECT_TRUE(dot.ActiveSelf());
    // Taken as a baseline after the badge appears, so earlier activations do not matter, only
    // further ones.
    const int enabled = enables.count;
    world.RunFrames(5);
    EXPECT_EQ(enables.count, enabled);  // left alone while it already shows
    button.show = false;
    world.RunFrame();
    EXPECT_FALSE(dot.ActiveSelf());

    button.OnPointerDown(Pointer());
    // 1.5 s is long enough for a SeniorButton with long press to have clicked several times.
    world.RunFrames(90);
    EXPECT_EQ(clicks, 0);  // no long press on a tip button
    button.OnPointerUp(Pointer());
    EXPECT_EQ(clicks, 1);
}

// Takes the world and clock from ButtonTest and builds a complete circle display. The references
// are bound in declaration order: display must precede its three children, and fill and seconds
// must precede the image and text added to them.
struct CountDownTest : ButtonTest {
    Engine::SceneObject& camera = world.CreateObject("Camera");
    Engine::SceneObject& display = world.CreateObject("CountDown");
    Engine::SceneObject& fill = Engine::SceneObject::Create("Fill", &display);
    Engine::SceneObject& effect = Engine::SceneObject::Create("Effect", &display);
    Engine::SceneObject& seconds = Engine::SceneObject::Create("Seconds", &display);
    Framework::Image& image = fill.AddComponent<Framework::Image>();
    Framework::Text& text = seconds.AddComponent<Framework::Text>();
    OrvelKit::UI::UICircleCountDown& circle = display.AddComponent<OrvelKit::UI::UICircleCountDown>();
    int finished = 0;

    CountDownTest() {
        circle.SetFillImage(&fill);
        circle.SetEffectHolder(&effect);
        circle.SetInfoText(&seconds);
        circle.FinishListener = [this] { ++finished; };
    }
};

// Init already puts the fill at the value the run ends on, 0 for clockwise, and Run sets the first
// number without waiting for a frame. At the end the display is hidden through its alpha and the
// listener is called once.
TEST_F(CountDownTest, AClockwiseRunCountsTheSecondsDownHidesAndCallsTheListener) {
    circle.SetClockWise(true);
    circle.Init(&camera.GetTransform());
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.0f);
    EXPECT_EQ(text.GetText(), "0");
    circle.Run(5.0f);
    EXPECT_EQ(circle.CountSeconds(), 5.0f);
    std::vector<std::string> shown{text.GetText()};
    // A 5 s run takes about 300 frames; the limit of 400 ends the loop if the listener is never
    // called. A text is stored only when it changes, so the list holds each number once.
    for (int i = 0; i < 400 && finished == 0; ++i) {
        world.RunFrame();
        if (shown.back() != text.GetText()) shown.push_back(text.GetText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(finished, 1);
    // Compares absolute clock time, which works because no frame is run before Run.
    EXPECT_NEAR(Engine::Time::Now(), 5.0, 0.05);
    EXPECT_FLOAT_EQ(circle.CanvasGroup()->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.0f);
    world.RunFrames(10);
    EXPECT_EQ(finished, 1);
}

// The direction is left at its default, counter-clockwise, where Init sets the fill to 1 and the
// run ends there too. 29 frames are 0.483 s of 1 s, hence about half.
TEST_F(CountDownTest, ACounterClockwiseRunFillsUpAndTurnsTheEffect) {
    circle.Init(&camera.GetTransform());
    EXPECT_FLOAT_EQ(image.FillAmount(), 1.0f);
    circle.Run(1.0f);
    world.RunFrames(29);
    EXPECT_NEAR(image.FillAmount(), 0.5f, 0.05f);
    // The expected turn is computed from the actual fill, so the two must agree closely even
    // though the fill itself has a wide tolerance. A fill of 0.483 means a turn of about -174
    // degrees.
    EXPECT_NEAR(effect.GetTransform().LocalRotation().z, Engine::Euler({0.0f, 0.0f, -360.0f * image.FillAmount()}).z, 1e-4);
    world.RunFrames(40);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1.0f);
}

// Zero seconds starts no run: the listener stays silent, the display stays visible and the fill
// keeps the value from Init.
TEST_F(CountDownTest, RunWithZeroSecondsLeavesTheDisplayAndNeverFinishes) {
    circle.SetClockWise(true);
    circle.Init(&camera.GetTransform());
    circle.Run(0.0f);
    world.RunFrames(30);
    EXPECT_EQ(finished, 0);
    EXPECT_FLOAT_EQ(circle.CanvasGroup()->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.0f);
}

// Init multiplies the current scale instead of setting it, so calling it twice with a factor of 2
// gives 2 and then 4. It also cancels the run in progress and shows the display that the finished
// first run had hidden.
TEST_F(CountDownTest, InitStopsARunShowsTheDisplayAndMultipliesTheScale) {
    circle.SetScale({2.0f, 2.0f, 1.0f});
    circle.Init(&camera.GetTransform());
    circle.Run(0.1f);
    world.RunFrames(10);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(circle.CanvasGroup()->Alpha(), 0.0f);
    circle.Run(1.0f);
    world.RunFrame();
    circle.Init(&camera.GetTransform());
    // 1.5 s goes past the end of the cancelled 1 s run, so a run that was still alive would raise
    // the count to 2.
    world.RunFrames(90);
    EXPECT_EQ(finished, 1);  // the stopped run never finishes
    EXPECT_FLOAT_EQ(circle.CanvasGroup()->Alpha(), 1.0f);
    EXPECT_EQ(display.GetTransform().LocalScale(), Engine::Vector3(4.0f, 4.0f, 1.0f));
}

// Facing means sharing the camera's forward direction, not pointing at its position. The frame
// after Init gives the display a chance to turn.
TEST_F(CountDownTest, TheDisplayFacesTheCamera) {
    camera.GetTransform().SetLocalEulerAngles({30.0f, 45.0f, 0.0f});
    circle.Init(&camera.GetTransform());
    world.RunFrame();
    const Engine::Vector3 forward = display.GetTransform().Forward();
    const Engine::Vector3 expected = camera.GetTransform().Forward();
    EXPECT_NEAR(forward.x, expected.x, 1e-5);
    EXPECT_NEAR(forward.y, expected.y, 1e-5);
    EXPECT_NEAR(forward.z, expected.z, 1e-5);
}

// The slider version works with a null camera. 59 frames are 0.983 s of the 2 s run, so the value
// lies within 0.02 of the middle.
TEST_F(ButtonTest, ASliderCountDownMovesItsSlider) {
    Engine::SceneObject& bar = Engine::SceneObject::Create("Bar", &object);
    auto& slider = bar.AddComponent<Framework::Slider>();
    auto& countDown = object.AddComponent<OrvelKit::UI::UISlidCountDown>();
    countDown.SetSliderBar(&bar);
    countDown.SetClockWise(true);
    countDown.Init(nullptr);
    EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
    countDown.Run(2.0f);
    world.RunFrames(59);
    EXPECT_NEAR(slider.Value(), 0.5f, 0.02f);
}

}  // namespace
