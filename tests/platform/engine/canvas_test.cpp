#include "tests/platform/engine/engine_fixture.h"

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
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.3f);
    inner.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.6f);
    inner.SetIgnoreParentGroups(false);
    outer.SetEnabled(false);
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.6f);
    inner.SetAlpha(7.0f);
    EXPECT_FLOAT_EQ(inner.Alpha(), 1.0f);

    EXPECT_TRUE(ReceivesHits(button));
    outer.SetEnabled(true);
    outer.SetInteractable(false);
    EXPECT_FALSE(ReceivesHits(button));
    inner.SetIgnoreParentGroups(true);
    EXPECT_TRUE(ReceivesHits(button));
    form.GetComponent<HitTest>()->SetEnabled(false);
    EXPECT_FALSE(ReceivesHits(button));
    EXPECT_FALSE(ReceivesHits(world.CreateObject("Loose")));
}
