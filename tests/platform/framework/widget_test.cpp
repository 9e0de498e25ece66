#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/framework/widget_fixture.h"

using namespace Framework;
using WidgetTest::WidgetWorld;

namespace {

TEST(WidgetSignalTest, DisconnectDuringInvokeStopsLaterListenersAndAddsWaitForTheNextInvoke) {
    Signal<int> signal;
    std::vector<std::string> calls;
    Connection second;
    signal.AddListener([&](int v) {
        calls.push_back("a" + std::to_string(v));
        second.Disconnect();
        signal.AddListener([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    second = signal.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    signal.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));
    EXPECT_FALSE(second.Connected());
    calls.clear();
    {
        ScopedConnection scoped = signal.AddListener([&](int) { calls.push_back("scoped"); });
        signal.Invoke(2);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "late2", "scoped"}));
    Signal<int> copy(signal);  // a cloned widget starts without listeners
    EXPECT_EQ(copy.ListenerCount(), 0u);
}

class ToggleGroupTest : public WidgetWorld {
protected:
    Toggle& Make(const std::string& name, float x) {
        auto& o = Child(screen, name, {x, 100.0f}, {100.0f, 100.0f});
        o.AddComponent<Image>();
        auto& t = o.AddComponent<Toggle>();
        t.SetGroup(&group);
        t.OnValueChanged().AddListener([this, name](bool on) { calls.push_back(name + (on ? "+" : "-")); });
        return t;
    }
    ToggleGroup& group = world.CreateObject("Tabs").AddComponent<ToggleGroup>();
    std::vector<std::string> calls;
};

TEST_F(ToggleGroupTest, TurningOneOnTurnsTheOthersOffFirstAndTheSameValueFiresNothing) {
    Toggle& room = Make("room", 100.0f);
    Toggle& coach = Make("coach", 300.0f);
    Toggle& extra = Make("extra", 500.0f);
    room.SetIsOn(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"room+"}));
    calls.clear();
    coach.SetIsOn(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"room-", "coach+"}));
    EXPECT_FALSE(room.IsOn());
    calls.clear();
    coach.SetIsOn(true);
    coach.SetIsOn(false);  // the only one on, switching off not allowed
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(coach.IsOn());
    EXPECT_FALSE(extra.IsOn());
    group.SetAllowSwitchOff(true);
    coach.SetIsOn(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"coach-"}));
}

TEST_F(ToggleGroupTest, AHandlerThatTurnsAnotherBackOnEndsWithThatOneOn) {
    // The coach tab refuses while coaches are locked: its handler turns the room tab back on.
    Toggle& room = Make("room", 100.0f);
    Toggle& coach = Make("coach", 300.0f);
    room.SetIsOn(true);
    coach.OnValueChanged().AddListener([&](bool on) {
        if (on && !room.IsOn()) room.SetIsOn(true);
    });
    calls.clear();
    EXPECT_TRUE(events.PointerDown(1, PointerButton::Left, {300.0f, 100.0f}));
    events.PointerUp(1, PointerButton::Left, {300.0f, 100.0f});
    EXPECT_EQ(calls, (std::vector<std::string>{"room-", "coach+", "coach-", "room+"}));
    EXPECT_TRUE(room.IsOn());
    EXPECT_FALSE(coach.IsOn());
}

TEST_F(ToggleGroupTest, ClonedTogglesJoinTheClonedGroup) {
    auto& tabs = Engine::SceneObject::Create("TabsPanel", &screen);
    tabs.AddRectTransform().StretchOverParent();
    auto& g = tabs.AddComponent<ToggleGroup>();
    for (const char* name : {"A", "B"}) {
        auto& o = Child(tabs, name, {100.0f, 100.0f}, {50.0f, 50.0f});
        o.AddComponent<Toggle>().SetGroup(&g);
    }
    tabs.SetActive(false);  // a template
    auto& copy = world.Clone(tabs, &screen);
    copy.SetActive(true);
    auto* copyGroup = copy.GetComponent<ToggleGroup>();
    auto* a = copy.Find("A")->GetComponent<Toggle>();
    auto* b = copy.Find("B")->GetComponent<Toggle>();
    EXPECT_EQ(a->Group(), copyGroup);
    EXPECT_EQ(copyGroup->Toggles().size(), 2u);
    EXPECT_TRUE(g.Toggles().empty());
    a->SetIsOn(true);
    b->SetIsOn(true);
    EXPECT_FALSE(a->IsOn());
}

class HitTestTest : public WidgetWorld {
protected:
    HitTestTest() {
        auto& form = Panel("RoomForm", 1205);
        auto& btn = Child(form, "m_BtnClose", {540.0f, 960.0f}, {200.0f, 100.0f});
        btn.AddComponent<Image>();
        button = &btn.AddComponent<Button>();
        button->OnClick().AddListener([this] { ++clicks; });
    }
    void Tap(Engine::Vector2 at) {
        events.PointerDown(1, PointerButton::Left, at);
        events.PointerUp(1, PointerButton::Left, at);
        events.PointerLeave(1);
    }
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(HitTestTest, AClickReachesTheButtonUnlessAHigherCanvasBlocksIt) {
    Tap({540.0f, 960.0f});
    EXPECT_EQ(clicks, 1);
    Tap({100.0f, 100.0f});  // beside the button
    EXPECT_EQ(clicks, 1);

    // A lower canvas does not block, whatever comes later in the tree.
    auto& below = Panel("Below", 1000);
    Child(below, "Mask", {540.0f, 960.0f}, {1080.0f, 1920.0f}).AddComponent<Image>();
    Tap({540.0f, 960.0f});
    EXPECT_EQ(clicks, 2);

    // A covering form with a full-screen image blocks; its alpha group letting hits through unblocks.
    auto& cover = Panel("BlockForm", 2100);
    Child(cover, "Mask", {540.0f, 960.0f}, {1080.0f, 1920.0f}).AddComponent<Image>().SetColor({0, 0, 0, 0});
    Tap({540.0f, 960.0f});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(EventSystem::RaycastTop(world, {540.0f, 960.0f})->Name(), "Mask");
    cover.GetComponent<Engine::AlphaGroup>()->SetBlocksHits(false);
    Tap({540.0f, 960.0f});
    EXPECT_EQ(clicks, 3);

    // A non-interactable group above the button still takes the hit but the button refuses.
    cover.SetActive(false);
    button->Owner().Parent()->GetComponent<Engine::AlphaGroup>()->SetInteractable(false);
    Tap({540.0f, 960.0f});
    EXPECT_EQ(clicks, 3);
}

TEST_F(HitTestTest, DisabledEventSystemDropsPointersAndEndsPressesWithoutAClick) {
    struct Recorder final : Engine::Behaviour, PointerEnterHandler, PointerExitHandler, PointerDownHandler,
                            PointerUpHandler {
        std::vector<std::string>* log;
        explicit Recorder(std::vector<std::string>& l) : log(&l) {}
        void OnPointerEnter(const PointerEventData&) override { log->push_back("enter"); }
        void OnPointerExit(const PointerEventData&) override { log->push_back("exit"); }
        void OnPointerDown(const PointerEventData& e) override { log->push_back("down" + std::to_string(e.button)); }
        void OnPointerUp(const PointerEventData&) override { log->push_back("up"); }
    };
    std::vector<std::string> seen;
    auto& pad = Child(screen, "Pad", {100.0f, 100.0f}, {100.0f, 100.0f});
    pad.AddComponent<Image>();
    pad.AddComponent<Recorder>(seen);
    events.PointerDown(-2, PointerButton::Right, {100.0f, 100.0f});
    events.SetEnabled(false);  // the camera starts moving
    EXPECT_FALSE(events.PointerUp(-2, PointerButton::Right, {100.0f, 100.0f}));
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down1", "exit", "up"}));
    EXPECT_TRUE(events.IsPointerOverUI({100.0f, 100.0f}));
    EXPECT_FALSE(events.IsPointerOverUI({500.0f, 500.0f}));
}

TEST_F(HitTestTest, CurrentEventSystemFollowsItsObjectAndScene) {
    EXPECT_EQ(EventSystem::Current(), &events);
    // A second one added later does not take over while the first is reachable.
    auto& second = world.CreateObject("SecondEvents").AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::Current(), &events);
    events.Owner().SetActive(false);
    EXPECT_EQ(EventSystem::Current(), &second);
    events.Owner().SetActive(true);
    EXPECT_EQ(EventSystem::Current(), &second);
    // Destroying the current one's parent hands over at once, not at the frame's end.
    Engine::SceneObject& holder = world.CreateObject("Holder");
    second.Owner().SetParent(&holder);
    holder.Destroy();
    EXPECT_EQ(EventSystem::Current(), &events);
    // A disabled component is still the current one (the camera re-enables it).
    events.SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), &events);
    // One in an unloaded scene is not.
    Engine::Scene& other = world.CreateScene("Other");
    world.SetActiveScene(other);
    auto& third = world.CreateObject("ThirdEvents").AddComponent<EventSystem>();
    events.Owner().Destroy();
    world.RunFrame();
    EXPECT_EQ(EventSystem::Current(), &third);
    world.UnloadScene(other);
    EXPECT_EQ(EventSystem::Current(), nullptr);
}

TEST_F(HitTestTest, ObjectsOutsideAViewportMaskTakeNoHits) {
    auto& viewport = Child(screen, "Viewport", {540.0f, 300.0f}, {400.0f, 200.0f});
    viewport.AddComponent<RectMask>();
    auto& cell = Child(viewport, "Cell", {200.0f, 300.0f}, {100.0f, 100.0f});  // above the viewport's top
    cell.AddComponent<Image>();
    EXPECT_EQ(EventSystem::RaycastTop(world, {540.0f, 400.0f + 50.0f}), nullptr);
    cell.GetRectTransform()->SetAnchoredPosition({200.0f, 100.0f});
    EXPECT_EQ(EventSystem::RaycastTop(world, {540.0f, 300.0f}), &cell);
}

class LayoutTest : public WidgetWorld {
protected:
    Engine::SceneObject& content = Child(screen, "Content", {540.0f, 960.0f}, {500.0f, 300.0f});
    std::vector<Engine::SceneObject*> AddChildren(int n, Engine::Vector2 size) {
        std::vector<Engine::SceneObject*> out;
        for (int i = 0; i < n; ++i) out.push_back(&Child(content, "C" + std::to_string(i), {0.0f, 0.0f}, size));
        return out;
    }
    // Top-left corner of a child relative to the content's top-left, y downwards.
    Engine::Vector2 TopLeft(const Engine::SceneObject& o) const {
        auto* r = o.GetRectTransform();
        auto rect = r->GetRect();
        Engine::Vector3 world = r->TransformPoint({rect.x, rect.y + rect.height, 0.0f});
        auto* c = content.GetRectTransform();
        auto cr = c->GetRect();
        Engine::Vector3 origin = c->TransformPoint({cr.x, cr.y + cr.height, 0.0f});
        return {world.x - origin.x, origin.y - world.y};
    }
};

TEST_F(LayoutTest, HorizontalLayoutWithPaddingSpacingAlignmentAndAFitter) {
    auto& h = content.AddComponent<HorizontalLayoutGroup>();
    h.SetPadding({10.0f, 20.0f, 5.0f, 5.0f});
    h.SetSpacing(10.0f);
    h.SetChildAlignment(Alignment::MiddleLeft);
    auto kids = AddChildren(3, {100.0f, 50.0f});
    kids[1]->SetActive(false);
    h.Rebuild();
    EXPECT_EQ(TopLeft(*kids[0]), (Engine::Vector2{10.0f, 125.0f}));
    EXPECT_EQ(TopLeft(*kids[2]), (Engine::Vector2{120.0f, 125.0f}));
    EXPECT_EQ(h.PreferredSize(), (Engine::Vector2{240.0f, 60.0f}));

    auto& fitter = content.AddComponent<ContentSizeFitter>();
    fitter.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    kids[1]->SetActive(true);
    world.RunFrame();  // groups lay out in their late update
    EXPECT_EQ(content.GetRectTransform()->Size(), (Engine::Vector2{350.0f, 300.0f}));
    EXPECT_EQ(TopLeft(*kids[1]), (Engine::Vector2{120.0f, 125.0f}));
}

TEST_F(LayoutTest, VerticalLayoutForceExpandsControlledWidths) {
    auto& v = content.AddComponent<VerticalLayoutGroup>();
    v.SetSpacing(4.0f);
    v.SetChildControlWidth(true);
    v.SetChildForceExpandWidth(true);
    v.SetChildAlignment(Alignment::UpperCenter);
    auto kids = AddChildren(2, {100.0f, 40.0f});
    v.Rebuild();
    EXPECT_EQ(kids[0]->GetRectTransform()->Size(), (Engine::Vector2{500.0f, 40.0f}));
    EXPECT_EQ(TopLeft(*kids[1]), (Engine::Vector2{0.0f, 44.0f}));
}

TEST_F(LayoutTest, GridWithAFixedColumnCount) {
    auto& g = content.AddComponent<GridLayoutGroup>();
    g.SetCellSize({100.0f, 80.0f});
    g.SetSpacing({10.0f, 20.0f});
    g.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    g.SetConstraintCount(4);  // eight seats: four columns
    auto kids = AddChildren(6, {30.0f, 30.0f});
    g.Rebuild();
    EXPECT_EQ(TopLeft(*kids[3]), (Engine::Vector2{330.0f, 0.0f}));
    EXPECT_EQ(TopLeft(*kids[5]), (Engine::Vector2{110.0f, 100.0f}));
    EXPECT_EQ(kids[5]->GetRectTransform()->Size(), (Engine::Vector2{100.0f, 80.0f}));
    EXPECT_EQ(g.PreferredSize(), (Engine::Vector2{430.0f, 180.0f}));
    g.SetConstraintCount(3);
    g.SetStartCorner(GridLayoutGroup::Corner::UpperRight);
    g.Rebuild();
    EXPECT_EQ(TopLeft(*kids[0]), (Engine::Vector2{220.0f, 0.0f}));
}

class SliderScrollTest : public WidgetWorld {};

TEST_F(SliderScrollTest, SliderClampsRoundsAndFollowsThePointer) {
    auto& o = Child(screen, "Volume", {540.0f, 500.0f}, {400.0f, 40.0f});
    o.AddComponent<Image>();
    auto& fill = Child(o, "Fill", {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& s = o.AddComponent<Slider>();
    s.SetFillRect(&fill);
    s.SetMaxValue(10.0f);
    std::vector<float> values;
    s.OnValueChanged().AddListener([&](float v) { values.push_back(v); });
    s.SetValue(25.0f);
    s.SetValue(10.0f);  // the same value: nothing
    s.SetWholeNumbers(true);
    s.SetValue(3.4f);
    EXPECT_EQ(values, (std::vector<float>{10.0f, 3.0f}));
    EXPECT_FLOAT_EQ(fill.GetRectTransform()->AnchorMax().x, 0.3f);
    events.PointerDown(1, PointerButton::Left, {340.0f + 300.0f, 500.0f});  // three quarters along
    EXPECT_FLOAT_EQ(s.Value(), 8.0f);                                       // 7.5 rounded
    events.PointerMove(1, {340.0f + 40.0f, 500.0f});
    events.PointerUp(1, PointerButton::Left, {340.0f + 40.0f, 500.0f});
    EXPECT_FLOAT_EQ(s.Value(), 1.0f);
    s.SetInteractable(false);
    events.PointerDown(1, PointerButton::Left, {740.0f, 500.0f});
    EXPECT_FLOAT_EQ(s.Value(), 1.0f);
}

TEST_F(SliderScrollTest, ScrollViewNormalizedPositionAndValueChanged) {
    auto& view = Child(screen, "List", {540.0f, 960.0f}, {300.0f, 540.0f});
    view.AddComponent<Image>();
    view.AddComponent<RectMask>();
    auto& content = Engine::SceneObject::Create("Content", &view);
    auto& cr = content.AddRectTransform();
    cr.SetAnchorMin({0.0f, 1.0f});
    cr.SetAnchorMax({1.0f, 1.0f});
    cr.SetPivot({0.0f, 1.0f});
    cr.SetSizeDelta({0.0f, 3600.0f});  // 20 cells of 180
    auto& scroll = view.AddComponent<ScrollView>();
    scroll.SetContent(&content);
    scroll.SetHorizontal(false);
    scroll.SetMovementType(ScrollView::MovementType::Clamped);
    std::vector<float> ys;
    scroll.OnValueChanged().AddListener([&](Engine::Vector2 p) { ys.push_back(p.y); });
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);  // at the top
    scroll.SetVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(cr.AnchoredPosition().y, 3600.0f - 540.0f);
    scroll.SetVerticalNormalizedPosition(0.5f);
    scroll.SetVerticalNormalizedPosition(0.5f);  // unchanged: no event
    EXPECT_EQ(ys, (std::vector<float>{0.0f, 0.5f}));

    // Moved by other code: heard at the late update; clamped back when past the top.
    cr.SetAnchoredPosition({0.0f, -100.0f});
    world.RunFrame();
    EXPECT_FLOAT_EQ(cr.AnchoredPosition().y, 0.0f);
    EXPECT_EQ(ys.back(), 1.0f);

    // A drag upwards by 306 pixels scrolls the content up as far.
    ys.clear();
    events.PointerDown(1, PointerButton::Left, {540.0f, 900.0f});
    events.PointerMove(1, {540.0f, 1000.0f});
    events.PointerMove(1, {540.0f, 1206.0f});
    events.PointerUp(1, PointerButton::Left, {540.0f, 1206.0f});
    EXPECT_FLOAT_EQ(cr.AnchoredPosition().y, 306.0f);
    EXPECT_FLOAT_EQ(ys.back(), 0.9f);

    // The wheel over the list: towards the user shows later rows, 60 units a step, kept inside
    // the edges; outside the list it does nothing.
    events.PointerScroll(-1, {540.0f, 960.0f}, -2.0f);
    EXPECT_FLOAT_EQ(cr.AnchoredPosition().y, 426.0f);
    events.PointerScroll(-1, {540.0f, 960.0f}, 10.0f);
    EXPECT_FLOAT_EQ(cr.AnchoredPosition().y, 0.0f);
    EXPECT_EQ(ys.back(), 1.0f);
    events.PointerScroll(-1, {50.0f, 50.0f}, -2.0f);
    EXPECT_FLOAT_EQ(cr.AnchoredPosition().y, 0.0f);
}

TEST_F(SliderScrollTest, ADragOverAButtonInsideAScrollViewCancelsTheClick) {
    auto& view = Child(screen, "List", {540.0f, 960.0f}, {300.0f, 540.0f});
    view.AddComponent<Image>();
    auto& content = Child(view, "Content", {150.0f, 270.0f}, {300.0f, 2000.0f});
    view.AddComponent<ScrollView>().SetContent(&content);
    auto& cell = Child(content, "Cell", {150.0f, 1000.0f}, {300.0f, 180.0f});
    cell.AddComponent<Image>();
    int clicks = 0;
    cell.AddComponent<Button>().OnClick().AddListener([&] { ++clicks; });
    events.PointerDown(1, PointerButton::Left, {540.0f, 960.0f});
    events.PointerMove(1, {540.0f, 1000.0f});
    events.PointerUp(1, PointerButton::Left, {540.0f, 960.0f});
    EXPECT_EQ(clicks, 0);
    events.PointerDown(1, PointerButton::Left, {540.0f, 960.0f});
    events.PointerUp(1, PointerButton::Left, {540.0f, 962.0f});
    EXPECT_EQ(clicks, 1);
}

// A vertical list 540 units high over 3600 units of content, on frames of 0.05 s,
// dragged by a pointer 30 units a frame (600 units a second).
class ScrollMotionTest : public WidgetWorld {
protected:
    ScrollMotionTest() {
        clock.SetStep(0.05);
        view.AddComponent<Image>();
        auto& cr = content.AddRectTransform();
        cr.SetAnchorMin({0.0f, 1.0f});
        cr.SetAnchorMax({1.0f, 1.0f});
        cr.SetPivot({0.0f, 1.0f});
        cr.SetSizeDelta({0.0f, 3600.0f});
        scroll.SetContent(&content);
        scroll.SetHorizontal(false);
        world.RunFrame();
    }
    float Y() const { return content.GetRectTransform()->AnchoredPosition().y; }
    void SetY(float y) { content.GetRectTransform()->SetAnchoredPosition({0.0f, y}); }
    // Presses at the list's centre, moves the pointer by step a frame for the given
    // frames, holds it still for more frames, and lets go (unless told not to).
    void Fling(int frames, float step, int stillFrames = 0, bool letGo = true) {
        Engine::Vector2 at{540.0f, 960.0f};
        events.PointerDown(1, PointerButton::Left, at);
        for (int i = 0; i < frames; ++i) {
            world.RunFrame();
            at.y += step;
            events.PointerMove(1, at);
        }
        for (int i = 0; i < stillFrames; ++i) world.RunFrame();
        if (letGo) events.PointerUp(1, PointerButton::Left, at);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame();
    }

    Engine::SceneObject& view = Child(screen, "List", {540.0f, 960.0f}, {300.0f, 540.0f});
    Engine::SceneObject& content = Engine::SceneObject::Create("Content", &view);
    ScrollView& scroll = view.AddComponent<ScrollView>();
};

TEST_F(ScrollMotionTest, ALetGoDragGlidesOnSlowingByTheDecelerationRateOnTheUnscaledClock) {
    Engine::Time::SetTimeScale(0.0f);  // the game paused: lists still glide
    SetY(1000.0f);
    Fling(4, 30.0f);
    // The last 0.1 s of the drag moved 60 units: 600 units a second at the release,
    // whose own frame moves nothing more.
    EXPECT_FLOAT_EQ(Y(), 1120.0f);
    EXPECT_NEAR(scroll.Velocity().y, 600.0f, 0.01f);
    // Each frame the speed falls to 0.135^0.05 = 0.904725 of itself and moves the content
    // by a frame of it: 542.835 units a second and 27.142 units after one frame, 81 a
    // second after a second and 246.420 units in all.
    Frames(1);
    EXPECT_NEAR(scroll.Velocity().y, 542.835f, 0.01f);
    EXPECT_NEAR(Y(), 1147.142f, 0.01f);
    Frames(19);
    EXPECT_NEAR(scroll.Velocity().y, 81.0f, 0.01f);
    EXPECT_NEAR(Y(), 1366.420f, 0.02f);
    // It stops at the 64th frame, when the speed falls under 1 unit a second
    // (284.360 units from the release).
    Frames(44);
    EXPECT_EQ(scroll.Velocity().y, 0.0f);
    EXPECT_NEAR(Y(), 1404.360f, 0.05f);
    const float stopped = Y();
    Frames(5);
    EXPECT_EQ(Y(), stopped);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f - stopped / 3060.0f);
}

TEST_F(ScrollMotionTest, TheReleaseSpeedAndWhatLeavesOrStopsNoGlide) {
    SetY(1000.0f);
    Fling(4, 30.0f, 3);  // held still for 0.15 s, longer than the window
    EXPECT_EQ(scroll.Velocity().y, 0.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(Y(), 1120.0f);

    // Frames of 0.25 s, longer than the window: the speed over the last one.
    clock.SetStep(0.25);
    Fling(2, 30.0f);
    EXPECT_NEAR(scroll.Velocity().y, 120.0f, 0.01f);
    Frames(40);
    clock.SetStep(0.05);
    SetY(1000.0f);

    scroll.SetInertia(false);
    Fling(4, 30.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(Y(), 1120.0f);
    scroll.SetInertia(true);

    Fling(4, 30.0f);
    Frames(1);
    ASSERT_GT(scroll.Velocity().y, 500.0f);
    events.PointerScroll(-1, {540.0f, 960.0f}, -1.0f);  // 60 units further on, and no glide
    const float wheeled = Y();
    Frames(3);
    EXPECT_EQ(Y(), wheeled);

    Fling(4, 30.0f);
    Frames(1);
    events.PointerDown(1, PointerButton::Left, {540.0f, 960.0f});  // a finger on the list holds it
    const float held = Y();
    Frames(3);
    EXPECT_EQ(Y(), held);
    EXPECT_EQ(scroll.Velocity().y, 0.0f);
    events.PointerUp(1, PointerButton::Left, {540.0f, 960.0f});
}

TEST_F(ScrollMotionTest, DraggedPastTheTopTheContentStretchesAndSpringsBackWithoutPassingIt) {
    // 540 units past the top show as 540 (1 - 1 / 1.55) = 191.613 units.
    Fling(18, -30.0f, 3);
    EXPECT_NEAR(Y(), -191.613f, 0.01f);
    EXPECT_EQ(scroll.Velocity().y, 0.0f);
    // The spring (time constant 0.1 s) from x0 at rest: x0 (1 + 10 t) e^(-10 t), 0.909796 x0
    // after a frame, 0.199148 x0 after six; it settles at the top after a second.
    Frames(1);
    EXPECT_NEAR(Y(), -174.329f, 0.01f);
    Frames(5);
    EXPECT_NEAR(Y(), -38.159f, 0.01f);
    float last = Y();
    for (int i = 0; i < 14; ++i) {
        world.RunFrame();
        EXPECT_GE(Y(), last);
        EXPECT_LE(Y(), 0.001f);
        last = Y();
    }
    EXPECT_NEAR(Y(), 0.0f, 0.001f);
    EXPECT_EQ(scroll.Velocity().y, 0.0f);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);

    // Caught 100 units past the top, the drag goes on from the pull that shows there
    // (540 / 0.55 * 100 / 440 = 223.140 units): 20 units more show as 107.184.
    SetY(-100.0f);
    events.PointerDown(1, PointerButton::Left, {540.0f, 960.0f});
    events.PointerMove(1, {540.0f, 940.0f});
    EXPECT_NEAR(Y(), -107.184f, 0.01f);
    events.PointerUp(1, PointerButton::Left, {540.0f, 940.0f});

    // Clamped, a drag stops at the edge; an elasticity of 0 snaps back at the release.
    struct Case {
        ScrollView::MovementType movement;
        float elasticity;
        float whileDragged;
    };
    for (const Case& c : {Case{ScrollView::MovementType::Clamped, 0.1f, 0.0f},
                          Case{ScrollView::MovementType::Elastic, 0.0f, -191.613f}}) {
        SetY(0.0f);
        scroll.SetMovementType(c.movement);
        scroll.SetElasticity(c.elasticity);
        Fling(18, -30.0f, 2, false);
        EXPECT_NEAR(Y(), c.whileDragged, 0.01f);
        events.PointerUp(1, PointerButton::Left, {540.0f, 420.0f});
        EXPECT_NEAR(Y(), 0.0f, 0.001f);
    }
}

TEST_F(ScrollMotionTest, AGlideIntoTheBottomEdgeBouncesBackWhenElasticAndStopsThereWhenClamped) {
    // 3060 is the bottom edge: the content's foot at the viewport's.
    for (const auto movement : {ScrollView::MovementType::Elastic, ScrollView::MovementType::Clamped}) {
        SCOPED_TRACE(static_cast<int>(movement));
        scroll.SetMovementType(movement);
        SetY(2900.0f);
        Fling(4, 30.0f);
        float furthest = Y();
        for (int i = 0; i < 40; ++i) {
            world.RunFrame();
            furthest = std::max(furthest, Y());
        }
        if (movement == ScrollView::MovementType::Elastic) EXPECT_GT(furthest, 3070.0f);
        else EXPECT_NEAR(furthest, 3060.0f, 0.001f);
        EXPECT_NEAR(Y(), 3060.0f, 0.001f);
        EXPECT_EQ(scroll.Velocity().y, 0.0f);
    }
}

TEST_F(WidgetWorld, TextTermsParametersAndColours) {
    auto& o = Child(screen, "m_TxtTitle", {100.0f, 100.0f}, {200.0f, 50.0f});
    auto& text = o.AddComponent<Text>();
    text.SetTerm("Room_Level");
    EXPECT_EQ(text.GetText(), "Room_Level");  // no translator: the term itself
    Text::SetTranslator([](std::string_view term, std::span<const TermParameter> params) {
        std::string s = "[" + std::string(term) + "]";
        for (const auto& [name, value] : params) s += " " + name + "=" + value;
        return s;
    });
    text.SetParameter("Int", "5");
    text.SetParameter("Int", "6");
    EXPECT_EQ(text.GetText(), "[Room_Level] Int=6");
    text.ClearTerm();
    text.SetText("plain");
    text.Localize();
    EXPECT_EQ(text.GetText(), "plain");
    Text::SetTranslator({});

    EXPECT_TRUE(text.SetColor("#ED5A5A"));
    EXPECT_EQ(Engine::ToColor32(text.GetColor()), (Engine::Color32{0xED, 0x5A, 0x5A, 0xFF}));
    for (const char* bad : {"ED5A5A", "#ED5A5", "#GG0000", ""}) {
        EXPECT_FALSE(text.SetColor(bad)) << bad;
        EXPECT_EQ(Engine::ToColor32(text.GetColor()), (Engine::Color32{0xED, 0x5A, 0x5A, 0xFF}));
    }
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "#GG0000"));
}

TEST_F(WidgetWorld, ImageFillAndNativeSize) {
    auto& o = Child(screen, "Icon", {100.0f, 100.0f}, {10.0f, 10.0f});
    auto& image = o.AddComponent<Image>();
    image.SetNativeSize();  // no sprite: unchanged
    EXPECT_EQ(o.GetRectTransform()->Size(), (Engine::Vector2{10.0f, 10.0f}));
    image.SetSprite({"UI/UICommon", "icon_coin", {64.0f, 48.0f}});
    image.SetNativeSize();
    EXPECT_EQ(o.GetRectTransform()->Size(), (Engine::Vector2{64.0f, 48.0f}));
    image.SetType(Image::Type::Filled);
    image.SetFillAmount(1.5f);
    EXPECT_EQ(image.FillAmount(), 1.0f);
    image.SetFillAmount(-0.5f);
    EXPECT_EQ(image.FillAmount(), 0.0f);
}

TEST_F(WidgetWorld, RawImageTakesItsRenderTexturesSize) {
    auto& o = Child(screen, "m_RawModel", {100.0f, 100.0f}, {10.0f, 10.0f});
    auto& raw = o.AddComponent<RawImage>();
    raw.SetNativeSize();  // no texture: unchanged
    EXPECT_EQ(o.GetRectTransform()->Size(), (Engine::Vector2{10.0f, 10.0f}));
    auto texture = std::make_shared<Engine::RenderTexture>(256, 128, 24);
    texture->SetName("ModelShow");
    raw.SetTexture(texture);
    raw.SetNativeSize();
    EXPECT_EQ(o.GetRectTransform()->Size(), (Engine::Vector2{256.0f, 128.0f}));
    EXPECT_EQ(raw.Describe(), "RawImage target 'ModelShow'");
}

TEST_F(WidgetWorld, InputFieldFiltersByContentTypeAndLimit) {
    auto& o = Child(screen, "Name", {100.0f, 100.0f}, {200.0f, 50.0f});
    auto& label = Child(o, "Text", {100.0f, 25.0f}, {200.0f, 50.0f}).AddComponent<Text>();
    auto& field = o.AddComponent<InputField>();
    field.SetTextComponent(&label.Owner());
    field.SetCharacterLimit(4);
    EXPECT_FALSE(field.Type("ab"));  // not focused
    field.ActivateInputField();
    field.Type("h\xC3\xA9llo\n");
    EXPECT_EQ(field.GetText(), "h\xC3\xA9ll");
    EXPECT_EQ(label.GetText(), "h\xC3\xA9ll");
    field.SetText("");
    field.SetContentType(InputField::ContentType::IntegerNumber);
    field.Type("-1a2-3");
    EXPECT_EQ(field.GetText(), "-123");
    std::string ended;
    field.OnEndEdit().AddListener([&](const std::string& t) { ended = t; });
    field.DeactivateInputField();
    EXPECT_EQ(ended, "-123");
}

}  // namespace
