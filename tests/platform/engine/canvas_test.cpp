/*
 * Checks how UI settings travel down the object tree. A canvas takes its sorting order from the
 * nearest canvas, itself included, that overrides sorting; alpha groups multiply from parent to
 * child and decide together with the hit test whether an object receives hits. The canvas scaler
 * is checked first as plain arithmetic without a world, then through rect transforms below an
 * offset and scaled parent. The screen size is static state, set and reset by the one test that
 * needs it.
 */
#include "tests/platform/engine/engine_fixture.h"

#include "platform/engine/screen.h"

using namespace Engine;
using EngineTest::WorldTest;

TEST_F(WorldTest, CanvasesSortByTheNearestOverridingCanvas) {
    SceneObject& group = world.CreateObject("Group");
    Canvas& groupCanvas = group.AddComponent<Canvas>();
    groupCanvas.SetOverrideSorting(true);
    groupCanvas.SetSortingOrder(1000);
    SceneObject& form = world.CreateObject("Form", &group);
    Canvas& formCanvas = form.AddComponent<Canvas>();
    SceneObject& nested = world.CreateObject("Nested", &form);
    Canvas& nestedCanvas = nested.AddComponent<Canvas>();

    EXPECT_TRUE(groupCanvas.IsRootCanvas());
    EXPECT_FALSE(formCanvas.IsRootCanvas());
    // Neither the nested canvas nor the form overrides sorting yet, so the lookup climbs to the
    // group and finds 1000.
    EXPECT_EQ(nestedCanvas.EffectiveSortingOrder(), 1000);
    formCanvas.SetOverrideSorting(true);
    formCanvas.SetSortingOrder(1205);
    EXPECT_EQ(nestedCanvas.EffectiveSortingOrder(), 1205);
    nestedCanvas.SetOverrideSorting(true);
    nestedCanvas.SetSortingOrder(1208);
    EXPECT_EQ(nestedCanvas.EffectiveSortingOrder(), 1208);
    EXPECT_EQ(groupCanvas.GetRenderMode(), RenderMode::ScreenSpaceOverlay);

    // Every canvas under a form, inactive ones included, for depth changes.
    nested.SetActive(false);
    std::vector<Canvas*> canvases;
    // The search includes the form itself and lists it before its child. The group's canvas lies
    // above the starting object and is not found.
    form.GetComponentsInChildren(canvases, true);
    EXPECT_EQ(canvases, (std::vector<Canvas*>{&formCanvas, &nestedCanvas}));
}

TEST_F(WorldTest, AlphaGroupsMultiplyAndGateHits) {
    SceneObject& form = world.CreateObject("Form");
    form.AddComponent<HitTest>();
    AlphaGroup& outer = form.AddComponent<AlphaGroup>();
    SceneObject& button = world.CreateObject("Button", &form);
    AlphaGroup& inner = button.AddComponent<AlphaGroup>();
    outer.SetAlpha(0.5f);
    inner.SetAlpha(0.6f);
    // 0.5 from the form times 0.6 of its own.
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.3f);
    inner.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.6f);
    inner.SetIgnoreParentGroups(false);
    // A disabled group drops out of the product, as if its alpha were 1.
    outer.SetEnabled(false);
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.6f);
    // Alpha is clamped on setting, so 7 is stored as 1.
    inner.SetAlpha(7.0f);
    EXPECT_FLOAT_EQ(inner.Alpha(), 1.0f);

    // The button has no hit test of its own; the one on the form serves its children too.
    EXPECT_TRUE(ReceivesHits(button));
    outer.SetEnabled(true);
    outer.SetInteractable(false);
    EXPECT_FALSE(ReceivesHits(button));
    // Ignoring parent groups cuts off the outer group's interactable flag as well as its alpha. It
    // does not replace the hit test, so disabling that below blocks the button again.
    inner.SetIgnoreParentGroups(true);
    EXPECT_TRUE(ReceivesHits(button));
    form.GetComponent<HitTest>()->SetEnabled(false);
    EXPECT_FALSE(ReceivesHits(button));
    // An object with no hit test on itself or above it receives no hits.
    EXPECT_FALSE(ReceivesHits(world.CreateObject("Loose")));
}

TEST(CanvasScalerTest, ScaleFactorFollowsTheMatchMode) {
    using Mode = CanvasScaler::ScreenMatchMode;
    // The match value weighs the two ratios as exponents, width^(1 - m) * height^m, so 0 follows
    // the width and 1 the height. Expand takes the smaller ratio and Shrink the larger. For the
    // zero screen the ratios are 1/1080 and 1/1920, and Expand picks the latter, which keeps the
    // factor above zero.
    struct Case {
        Mode mode;
        float match;
        Vector2 screen;
        float factor;
    };
    // Reference 1080 x 1920; a square 1080 screen has ratios 1 (width) and 0.5625 (height).
    const Case cases[] = {
        {Mode::MatchWidthOrHeight, 0.0f, {540.0f, 960.0f}, 0.5f},
        {Mode::Expand, 0.0f, {540.0f, 960.0f}, 0.5f},
        {Mode::MatchWidthOrHeight, 0.0f, {1080.0f, 1080.0f}, 1.0f},
        {Mode::MatchWidthOrHeight, 1.0f, {1080.0f, 1080.0f}, 0.5625f},
        {Mode::MatchWidthOrHeight, 0.5f, {1080.0f, 1080.0f}, 0.75f},  // sqrt(1 x 0.5625)
        {Mode::Expand, 0.0f, {1080.0f, 1080.0f}, 0.5625f},
        {Mode::Shrink, 0.0f, {1080.0f, 1080.0f}, 1.0f},
        {Mode::Expand, 0.0f, {0.0f, 0.0f}, 1.0f / 1920.0f},  // a zero screen counts as one pixel
    };
    for (const Case& c : cases) {
        // A new scaler for each case keeps settings from carrying over. The reference resolution
        // stays at its default.
        CanvasScaler scaler;
        scaler.SetMatchMode(c.mode);
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ScaleFactor(c.screen), c.factor, 1e-5f) << static_cast<int>(c.mode) << " " << c.match;
    }
}

TEST_F(WorldTest, CanvasScalerFitsTheOutermostScreenCanvasToTheScreen) {
    Screen::SetSize(540, 960);
    SceneObject& group = world.CreateObject("Group");
    group.AddRectTransform().SetAnchoredPosition({-30.0f, 12.0f});  // 100 x 100 somewhere off the screen
    // The offset and the scale of 2 are there to be cancelled: neither may show in the form's
    // place or size on the screen.
    group.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    SceneObject& form = world.CreateObject("Form", &group);
    form.AddRectTransform();
    form.AddComponent<Canvas>();
    form.AddComponent<CanvasScaler>();
    SceneObject& corner = world.CreateObject("Corner", &form);
    RectTransform& cornerRect = corner.AddRectTransform();
    // Both anchors sit on the parent's top-right corner, so the size delta is the whole size, and
    // with the pivot in that corner Position() gives the corner itself.
    cornerRect.SetAnchorMin({1.0f, 1.0f});
    cornerRect.SetAnchorMax({1.0f, 1.0f});
    cornerRect.SetPivot({1.0f, 1.0f});
    cornerRect.SetSizeDelta({100.0f, 100.0f});

    // Half the reference resolution: the form spans 1080 x 1920 units at half scale.
    RectTransform& formRect = *form.GetRectTransform();
    // The factor is 540 / 1080 = 0.5, and the size in local units is the screen divided by it: 540
    // / 0.5 = 1080 and 960 / 0.5 = 1920.
    EXPECT_NEAR(formRect.Size().x, 1080.0f, 1e-3f);
    EXPECT_NEAR(formRect.Size().y, 1920.0f, 1e-3f);
    EXPECT_NEAR(formRect.LossyScale().x, 0.5f, 1e-5f);
    Vector3 center = formRect.Position();
    EXPECT_NEAR(center.x, 270.0f, 1e-3f);
    EXPECT_NEAR(center.y, 480.0f, 1e-3f);
    Vector3 topRight = cornerRect.Position();  // the corner's pivot: the screen's top-right corner
    EXPECT_NEAR(topRight.x, 540.0f, 1e-3f);
    EXPECT_NEAR(topRight.y, 960.0f, 1e-3f);
    Vector3 cornerMin = cornerRect.TransformPoint({cornerRect.GetRect().x, cornerRect.GetRect().y, 0.0f});
    EXPECT_NEAR(cornerMin.x, 490.0f, 1e-3f);  // 100 units at half scale
    EXPECT_NEAR(cornerMin.y, 910.0f, 1e-3f);

    // A nested scaled canvas is left where its parent puts it.
    SceneObject& nested = world.CreateObject("Nested", &form);
    nested.AddRectTransform().SetSizeDelta({200.0f, 50.0f});
    nested.AddComponent<Canvas>();
    nested.AddComponent<CanvasScaler>();
    EXPECT_NEAR(nested.GetRectTransform()->Size().x, 200.0f, 1e-3f);

    // The screen grows: the late update follows it.
    Screen::SetSize(1080, 1920);
    // The layout follows the new size only once a frame has run. The factor is then 1080 / 1080 =
    // 1.
    world.RunFrame();
    EXPECT_NEAR(formRect.LossyScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(cornerRect.Position().x, 1080.0f, 1e-3f);
    EXPECT_NEAR(cornerRect.Position().y, 1920.0f, 1e-3f);
    // The plain world fixture does not reset the screen. The checks above are EXPECTs, which do
    // not return early, so this line is reached even when one fails.
    Screen::Reset();
}
