// The text-parameter, scroll and transform helpers.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/scroll_view_extensions.h"
#include "kit/text_localization_extensions.h"
#include "kit/transform_extension.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/framework/widgets.h"

namespace {

using OrvelKit::TextLocalizationExtensions;
using Params = std::vector<Framework::TermParameter>;

// Members are built in the order they are declared, so the world has to come before the clock and
// the label, which are both taken from it. The derived fixtures also use the world in their own
// member initialisers, which run after these.
struct ExtensionTest : ::testing::Test {
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(1.0 / 30.0);  // seconds per frame
    // A pointer and not a reference, because Fresh points it at another component in the middle of
    // a test.
    Framework::Text* label = &world.CreateObject("Label").AddComponent<Framework::Text>();

    Params Written() const { return label->Parameters(); }
    // Switches to a new label and leaves the old one in the world with its parameters. Tests call
    // it because the setters add to the parameters a label already has, which would upset a
    // comparison of the whole list.
    void Fresh() { label = &world.CreateObject("Label").AddComponent<Framework::Text>(); }
};

TEST_F(ExtensionTest, IntegersWithAndWithoutSign) {
    struct Case {
        int value;
        bool withSign;
        std::string expected;
    };
    // The plus sign needs both the flag and a value above zero: 5 gives "+5" but 0 stays "0". A
    // negative number brings its own minus, so -3 reads the same with the flag on or off.
    for (const Case& c : {Case{5, true, "+5"}, Case{0, true, "0"}, Case{-3, true, "-3"}, Case{-3, false, "-3"},
                          Case{5, false, "5"}, Case{1, true, "+1"}}) {
        TextLocalizationExtensions::SetParameterValueInt(*label, c.value, c.withSign);
        EXPECT_EQ(Written(), (Params{{"Int", c.expected}})) << c.value << " " << c.withSign;
        // A name the label does not have yet goes to the end of the list, after "Int", so back()
        // is the entry just written.
        TextLocalizationExtensions::SetParameterValue(*label, "Level", c.value, c.withSign);
        EXPECT_EQ(Written().back(), (Framework::TermParameter{"Level", c.expected}));
        // Without a new label the next case would find "Level" still in the list, and the
        // comparison with a single "Int" entry would fail.
        Fresh();
    }
}

TEST_F(ExtensionTest, CombinedSettersWriteTheirNamesInOrder) {
    // The comparisons cover names, values and order. StringAndInt and IntAndString write the same
    // two names, and the order in which they are written is the one thing that tells them apart.
    TextLocalizationExtensions::SetParameterValueStringAndInt(*label, "Coins", 12);
    EXPECT_EQ(Written(), (Params{{"String", "Coins"}, {"Int", "12"}}));
    Fresh();
    TextLocalizationExtensions::SetParameterValueIntAndString(*label, 12, "Coins");
    EXPECT_EQ(Written(), (Params{{"Int", "12"}, {"String", "Coins"}}));
    Fresh();
    TextLocalizationExtensions::SetParameterValueString1String2AndInt(*label, "a", "b", -7);
    EXPECT_EQ(Written(), (Params{{"String1", "a"}, {"String2", "b"}, {"Int", "-7"}}));
    Fresh();
    // The float goes through the same grouping as the single-value setter, so 1234.5 arrives as
    // "1,234.5".
    TextLocalizationExtensions::SetParameterValueStringAndFloat(*label, "x", 1234.5f);
    EXPECT_EQ(Written(), (Params{{"String", "x"}, {"Float", "1,234.5"}}));
    Fresh();
    // Several integers without names are numbered from 1, not 0.
    TextLocalizationExtensions::SetParameterValue(*label, 3, 4);
    EXPECT_EQ(Written(), (Params{{"Int1", "3"}, {"Int2", "4"}}));
    Fresh();
    // The array form continues the numbering for as many values as it is given: index 0 holds 7
    // and becomes "Int1", index 2 holds 9 and becomes "Int3".
    const std::array values{7, 8, 9};
    TextLocalizationExtensions::SetParameterValue(*label, values);
    EXPECT_EQ(Written(), (Params{{"Int1", "7"}, {"Int2", "8"}, {"Int3", "9"}}));
    Fresh();
    // There is no Fresh between these two calls, which shows that a setter with a different name
    // keeps the earlier entry.
    TextLocalizationExtensions::SetParameterValueString(*label, "Name");
    TextLocalizationExtensions::SetParameterValue(*label, "Who", std::string("Rex"));
    EXPECT_EQ(Written(), (Params{{"String", "Name"}, {"Who", "Rex"}}));
}

TEST_F(ExtensionTest, FloatsUseTheGroupedTwoDecimalFormat) {
    struct Case {
        float value;
        std::string expected;
    };
    // Values are rounded to two decimals, then trailing zeros and a bare decimal point are
    // dropped: 12.345678 gives "12.35", 2.0 gives "2", and 0.004 rounds to 0.00 and ends as "0".
    // Commas split the whole part in threes, and a minus sign stays in front of the first group.
    for (const Case& c : {Case{1234.5f, "1,234.5"}, Case{0.5f, "0.5"}, Case{0.0f, "0"}, Case{1234567.25f, "1,234,567.25"},
                          Case{2.0f, "2"}, Case{-1234.5f, "-1,234.5"}, Case{0.004f, "0"}, Case{12.345678f, "12.35"}}) {
        TextLocalizationExtensions::SetParameterValueFloat(*label, c.value);
        // The label is not renewed in this loop. Writing "Float" again replaces its value in
        // place, so the list keeps a length of one.
        EXPECT_EQ(Written(), (Params{{"Float", c.expected}})) << c.value;
    }
    // "N2" groups and fixes the decimals at two, so 1234.567 is rounded up to 1,234.57.
    EXPECT_EQ(TextLocalizationExtensions::FormatNumber(1234.567, "N2"), "1,234.57");
    // "F0" has neither grouping nor decimals. 1234.5 lies halfway between two whole numbers and
    // goes to the even one, 1234, not 1235.
    EXPECT_EQ(TextLocalizationExtensions::FormatNumber(1234.5, "F0"), "1234");
    // Zeros in the pattern are kept, unlike in the default format, which would give "7".
    EXPECT_EQ(TextLocalizationExtensions::FormatNumber(7.0, "0.00"), "7.00");
    // An unknown format does not fail the call: the number comes back in plain form and an error
    // goes to the log.
    EXPECT_EQ(TextLocalizationExtensions::FormatNumber(1.5, "what"), "1.5");
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Number format 'what' is not supported."));
    // The label still holds "Float" from the loop, so the new entry is looked up at the end of the
    // list.
    TextLocalizationExtensions::SetParameterValueDecimal(*label, 9876.5, "#,##0.00");
    EXPECT_EQ(Written().back(), (Framework::TermParameter{"Decimal", "9,876.50"}));
}

TEST_F(ExtensionTest, BuffValuesTakeAPrefixOrAPlusSign) {
    struct Case {
        float value;
        std::optional<std::string_view> prefix;
        std::string expected;
    };
    // A missing prefix and an empty one differ. With nullopt a positive value gets a plus and zero
    // gets nothing; a prefix that is given replaces the plus and is written as it is, so 0.25 with
    // "" stays "0.25" and 0 with "-" becomes "-0". A negative value without a prefix keeps its own
    // minus.
    for (const Case& c : {Case{0.5f, std::nullopt, "+0.5"}, Case{0.0f, std::nullopt, "0"}, Case{0.0f, "-", "-0"},
                          Case{0.25f, "", "0.25"}, Case{1.5f, "x", "x1.5"}, Case{-0.5f, std::nullopt, "-0.5"}}) {
        TextLocalizationExtensions::SetParameterValueForBuff(*label, c.value, c.prefix);
        EXPECT_EQ(Written(), (Params{{"Float", c.expected}})) << c.value;
    }
}

TEST_F(ExtensionTest, TermsTranslateWithTheirParametersAndEnableLocalizeDropsTheTerm) {
    Framework::Text::SetTranslator([](std::string_view term, std::span<const Framework::TermParameter> p) {
        std::string out(term);
        for (const auto& [name, value] : p) out += " " + name + "=" + value;
        return out;
    });
    TextLocalizationExtensions::SetTerm(*label, "Room_Level");
    TextLocalizationExtensions::SetParameterValueInt(*label, 4);
    EXPECT_EQ(label->GetText(), "Room_Level Int=4");  // translated at once
    // Turning localisation off removes the term itself, so the Localize call below has nothing to
    // translate and leaves "plain" in place.
    TextLocalizationExtensions::EnableLocalize(*label, false);
    label->SetText("plain");
    label->Localize();
    EXPECT_EQ(label->GetText(), "plain");
    EXPECT_FALSE(label->HasTerm());
    // The translator is shared by all labels and would outlive this test, so it is taken out
    // again.
    Framework::Text::SetTranslator(nullptr);
}

// Builds a 300 wide viewport over content 1100 wide, so the content can move left by at most 1100
// - 300 = 800. The objects are nested root, viewport, content, items, and each is declared after
// its parent because creation needs the parent.
struct ScrollTest : ExtensionTest {
    Engine::SceneObject& root = world.CreateObject("Scroll");
    Engine::SceneObject& viewport = Engine::SceneObject::Create("Viewport", &root);
    Engine::SceneObject& content = Engine::SceneObject::Create("Content", &viewport);
    Framework::ScrollView& scroll = root.AddComponent<Framework::ScrollView>();

    ScrollTest() {
        root.AddRectTransform().SetSize({300.0f, 100.0f});
        viewport.AddRectTransform().SetSize({300.0f, 100.0f});
        content.AddRectTransform().SetSize({1100.0f, 100.0f});
        // Pivot and anchors sit on the left edge, so the anchored x is the distance between the
        // left edges of content and viewport. Scrolling right by 340 therefore reads as -340.
        content.GetRectTransform()->SetPivot({0.0f, 0.5f});
        content.GetRectTransform()->SetAnchorMin({0.0f, 0.5f});
        content.GetRectTransform()->SetAnchorMax({0.0f, 0.5f});
        scroll.SetContent(&content);
        scroll.SetViewport(&viewport);
        scroll.SetVertical(false);
        // Starts as Unrestricted so that the Clamped value checked later can only have been set by
        // the scroll helper.
        scroll.SetMovementType(Framework::ScrollView::MovementType::Unrestricted);
        // With a spacing of 10, item i begins at i x 110.
        for (int i = 0; i < 10; ++i) Engine::SceneObject::Create("Item" + std::to_string(i), &content).AddRectTransform().SetSize({100.0f, 100.0f});
    }
    Engine::Vector2 Position() const { return content.GetRectTransform()->AnchoredPosition(); }
};

TEST_F(ScrollTest, WithoutALayoutGroupOnlyRoutinesStopAndMovementClamps) {
    bool ran = false;
    struct Flag {
        // The loop has no end of its own, so a handle that no longer runs means the routine was
        // stopped from outside. The flag comes in as a pointer because a local struct cannot reach
        // the test's variables.
        static Engine::Routine Forever(bool* ran) {
            for (;;) {
                *ran = true;
                co_await Engine::NextFrame{};
            }
        }
    };
    const Engine::RoutineHandle h = scroll.StartRoutine(Flag::Forever(&ran));
    // The content has no layout group here. The call still stops the running routine and sets the
    // movement type, but starts no scrolling, so no routine is left afterwards.
    OrvelKit::ScrollViewExtensions::HorizontalScrollItem(scroll, 3);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(scroll.GetMovementType(), Framework::ScrollView::MovementType::Clamped);
    EXPECT_FALSE(scroll.HasRoutines());
}

TEST_F(ScrollTest, ScrollingToAnItemIsLimitedToTheContentAndAnimatesInTenSteps) {
    auto& layout = content.AddComponent<Framework::HorizontalLayoutGroup>();
    layout.SetSpacing(10.0f);
    // Starts off zero on both axes: x gives the animation a known distance, and y shows that
    // horizontal scrolling leaves the height alone.
    content.GetRectTransform()->SetAnchoredPosition({-50.0f, 3.0f});
    OrvelKit::ScrollViewExtensions::HorizontalScrollItem(scroll, 9);  // c = 990, limited to 800
    // The way from -50 to -800 is 750, which makes ten steps of 75. The first is taken inside the
    // call, before a frame has run.
    EXPECT_FLOAT_EQ(Position().x, -50.0f - 75.0f);                      // the first step at once
    // Nine steps remain, so twelve frames leave some room and also show that the content stays at
    // its goal.
    world.RunFrames(12);
    EXPECT_EQ(Position(), Engine::Vector2(-800.0f, 3.0f));

    // Centring takes the item's start plus half its width minus half the viewport: 0 + 50 - 150 =
    // -100.
    OrvelKit::ScrollViewExtensions::HorizontalScrollItemToCenter(scroll, 0);  // c = -100, raised to 0
    world.RunFrames(12);
    EXPECT_EQ(Position(), Engine::Vector2(0.0f, 3.0f));

    // The result, 340, lies between 0 and 800, so neither limit applies.
    OrvelKit::ScrollViewExtensions::HorizontalScrollItemToCenter(scroll, 4);  // 440 + 50 - 150
    world.RunFrames(12);
    EXPECT_FLOAT_EQ(Position().x, -340.0f);
    // Resetting needs no frame, and unlike scrolling it also clears y.
    OrvelKit::ScrollViewExtensions::ResetPosition(scroll);
    EXPECT_EQ(Position(), Engine::Vector2(0.0f, 0.0f));
}

// Self is not moved or turned in the sector test, so the target's position there is also its
// offset from self.
struct TransformTest : ExtensionTest {
    Engine::SceneObject& self = world.CreateObject("Self");
    Engine::SceneObject& target = world.CreateObject("Target");
};

TEST_F(TransformTest, SectorTestsCompareTheGivenDistanceAndHalfTheAngle) {
    using OrvelKit::TransformExtension;
    target.GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    // The distance is passed in, not measured: 5.0 against a range of 5.0 is still inside, while
    // 5.01 is outside although the target has not moved. With the last flag set, a target straight
    // ahead no longer counts.
    EXPECT_TRUE(TransformExtension::TargetInSectorRange(self.GetTransform(), target.GetTransform(), 5.0f, 10.0f, 5.0f));
    EXPECT_FALSE(TransformExtension::TargetInSectorRange(self.GetTransform(), target.GetTransform(), 5.01f, 10.0f, 5.0f));
    EXPECT_FALSE(TransformExtension::TargetInSectorRange(self.GetTransform(), target.GetTransform(), 5.0f, 10.0f, 5.0f, true));
    target.GetTransform().SetPosition({1.0f, 0.0f, 1.0f});  // 45 degrees off
    // The angle is the full width of the sector, with half on either side: 91 gives 45.5 degrees
    // and covers a target at 45, 89 gives 44.5 and misses it.
    EXPECT_TRUE(TransformExtension::TargetInSectorRange(self.GetTransform(), target.GetTransform(), 1.0f, 91.0f, 5.0f));
    EXPECT_FALSE(TransformExtension::TargetInSectorRange(self.GetTransform(), target.GetTransform(), 1.0f, 89.0f, 5.0f));

    // 2-D: facing right, on x and y; range before angle.
    target.GetTransform().SetPosition({5.0f, 0.0f, 40.0f});
    // The target's z of 40 is ignored. If it counted, the target would be about 83 degrees off the
    // x axis, far outside the 5 degrees on either side.
    EXPECT_TRUE(TransformExtension::TargetInSectorRange2D(self.GetTransform(), target.GetTransform(), 5.0f, 5.0f, 10.0f));
    EXPECT_FALSE(TransformExtension::TargetInSectorRange2D(self.GetTransform(), target.GetTransform(), 5.0f, 4.0f, 10.0f));
    EXPECT_TRUE(TransformExtension::TargetInSectorRange2D(self.GetTransform(), target.GetTransform(), 5.0f, 5.0f, 10.0f, false));
    target.GetTransform().SetPosition({-5.0f, 0.0f, 0.0f});
    // The target is now on the left, and the flag turns the sector round to that side.
    EXPECT_TRUE(TransformExtension::TargetInSectorRange2D(self.GetTransform(), target.GetTransform(), 5.0f, 5.0f, 10.0f, true));
}

TEST_F(TransformTest, ChildSearchesSiblingsAndDestroyingChildren) {
    using OrvelKit::TransformExtension;
    Engine::SceneObject& bar = Engine::SceneObject::Create("BottomBar", &self);
    Engine::SceneObject& role = Engine::SceneObject::Create("Btn_Role", &bar);
    Engine::SceneObject& other = Engine::SceneObject::Create("Other", &self);
    // A bare name is found at any depth, here two levels down, and a path with a slash works as
    // well. A name that does not exist gives null.
    EXPECT_EQ(TransformExtension::FindChildRecursively(self.GetTransform(), "Btn_Role"), &role.GetTransform());
    EXPECT_EQ(TransformExtension::FindChildRecursively(self.GetTransform(), "BottomBar/Btn_Role"), &role.GetTransform());
    EXPECT_EQ(TransformExtension::FindChildRecursively(self.GetTransform(), "Missing"), nullptr);

    // The pointer is passed by reference and moves on success only. From BottomBar it goes to
    // Other; Other is the last child, so the second call returns false and leaves it there.
    Engine::Transform* t = &bar.GetTransform();
    EXPECT_TRUE(TransformExtension::TryGetNextSibling(t));
    EXPECT_EQ(t, &other.GetTransform());
    EXPECT_FALSE(TransformExtension::TryGetNextSibling(t));
    EXPECT_EQ(t, &other.GetTransform());
    // Self has no parent and so no siblings to step to; the pointer again stays as it was.
    Engine::Transform* lone = &self.GetTransform();
    EXPECT_FALSE(TransformExtension::TryGetNextSibling(lone));
    EXPECT_EQ(lone, &self.GetTransform());

    // The names listed here survive. BottomBar goes and takes Btn_Role with it, so bar and role
    // must not be used after this.
    const std::array<std::string_view, 1> keep{"Other"};
    TransformExtension::DestroyChildren(self.GetTransform(), keep);
    world.RunFrame();
    ASSERT_EQ(self.ChildCount(), 1u);
    EXPECT_EQ(self.Child(0).Name(), "Other");
}

TEST_F(TransformTest, RandomOffsetsStayInTheirRangesAndSkipEmptyAxes) {
    self.GetTransform().SetPosition({10.0f, 20.0f, 30.0f});
    // A fixed seed gives the same 200 draws on each run.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        // The ranges are 2, 0 and -1. Only x is spread, to 10 plus or minus 2. A range of zero or
        // below leaves its axis untouched, which is why y and z are compared exactly.
        const Engine::Vector3 p = OrvelKit::TransformExtension::RandomAroundPosition(self.GetTransform(), 2.0f, 0.0f, -1.0f, random);
        EXPECT_GE(p.x, 8.0f);
        EXPECT_LE(p.x, 12.0f);
        EXPECT_EQ(p.y, 20.0f);
        EXPECT_EQ(p.z, 30.0f);
    }
}

// Walk targets come from the world's seeded generator: a world made with the
// same seed picks the same ones.
TEST(GameplayDraws, RandomSpotsFollowTheSeed) {
    // The default seed is global, so it is saved here and put back at the end. The checks in
    // between do not leave the test early when they fail, so the last line is still reached.
    const std::uint32_t saved = Engine::Random::DefaultSeed();
    Engine::Random::SetDefaultSeed(2024);
    // Each call builds a world of its own after the seed is set. With one shared world the second
    // call would carry on the sequence instead of starting it again.
    const auto spots = [] {
        Engine::World world;
        Engine::Transform& anchor = world.CreateObject("AdWaitingPosition").GetTransform();
        std::vector<Engine::Vector3> out;
        for (int i = 0; i < 5; ++i) out.push_back(OrvelKit::TransformExtension::RandomAroundPosition(anchor, 2.0f, 0.0f, 0.5f));
        return out;
    };
    const std::vector<Engine::Vector3> first = spots();
    EXPECT_EQ(spots(), first);
    // Guards the comparison above, which would also pass if each draw gave the same spot.
    EXPECT_NE(first[0], first[1]);
    Engine::Random::SetDefaultSeed(saved);
}

}  // namespace
