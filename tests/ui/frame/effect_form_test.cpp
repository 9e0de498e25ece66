/*
 * Flies reward particles through the effect form and follows them by three signs: the form's count
 * of flights, the completion events and the pool's count of free objects. The fixture registers
 * small particle templates, subscribes a listener and opens the form; a test then starts flights
 * and lets RunFlights drain them. A completed flight gives its object back to the pool and, unless
 * it was recoloured, fires an event.
 */
#include "game/game_events.h"
#include "kit/asset_utility.h"
#include "kit/scattered_particles_move.h"
#include "kit/subscriptions.h"
#include "kit/ui_form_type.h"
#include "platform/engine/particles.h"
#include "tests/ui/frame/frame_fixture.h"
#include "ui/frame/effect_form.h"

namespace FrameTest {
namespace {

using OrvelGame::UIEffectType;
using OrvelUI::EffectForm;

// Keeps the type of each event in order of arrival, so repeated flights stay countable.
struct Arrivals {
    void OnArrived(const Framework::AnyRef&, const OrvelGame::Event::UIEffectCompletedEventArgs& e) { types.push_back(e.UIEffectType); }
    std::vector<UIEffectType> types;
};

class EffectFormTest : public FrameFormTest {
protected:
    // Only coin and fame get a template, so these are the two types the tests can fly. A
    // constructor cannot use ASSERT, so the tests check `form` for null themselves.
    EffectFormTest() {
        for (UIEffectType type : {UIEffectType::Coin, UIEffectType::Fame}) {
            resource.RegisterTemplate(EffectForm::GetUIEffectPath(type), [](Engine::SceneObject& root) {
                root.AddComponent<Engine::ParticleSystem>();
                root.AddComponent<OrvelKit::ScatteredParticlesMove>();
            });
        }
        RegisterTemplates();
        subscriptions.Subscribe<&Arrivals::OnArrived>(&arrivals);
        form = Open<EffectForm>(OrvelKit::UIFormType::U_Effect);
    }
    // Runs frames until the form has no flight left (at most 300).
    void RunFlights() {
        // A flight just asked for may not be counted yet, and a 0 read at once would end the loop
        // before it began.
        RunFrames(2);
        for (int i = 0; i < 300 && form->EffectObjectCount() > 0; ++i) RunFrames(1);
        RunFrames(1);  // the events are handled at the next frame's start
    }

    // Declared before `subscriptions`, so it is destroyed after them and outlives the handler that
    // points at it.
    Arrivals arrivals;
    OrvelKit::Subscriptions subscriptions;
    EffectForm* form = nullptr;
};

TEST_F(EffectFormTest, TablesOfTemplatesAndMaterials) {
    EXPECT_EQ(EffectForm::GetUIEffectPath(UIEffectType::Gem), OrvelKit::AssetUtility::GetUIEffectAsset("Game/UIParticle_Gem"));
    for (UIEffectType none : {UIEffectType::Wood, UIEffectType::Food, UIEffectType::Power, UIEffectType::Undefined})
        EXPECT_EQ(EffectForm::GetUIEffectPath(none), "");
    EXPECT_EQ(EffectForm::GetUIEffectMaterialPath(109), OrvelKit::AssetUtility::GetUIEffectMaterialAssetPath("Game/UI_P_Ore"));
    EXPECT_EQ(EffectForm::GetUIEffectMaterialPath(12), "");
}

TEST_F(EffectFormTest, TwoCoinFlightsGiveTwoEventsAndWoodNothing) {
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Depth(), EffectForm::EffectDepth);
    form->PlayScatteredParticlesMoveEffect(UIEffectType::Coin, {0, 0, 0}, {1, 5, 0});
    form->PlayScatteredParticlesMoveEffect(UIEffectType::Coin, {0, 0, 0}, {1, 5, 0});
    form->PlayScatteredParticlesMoveEffect(UIEffectType::Wood, {0, 0, 0}, {1, 5, 0});
    RunFrames(2);
    EXPECT_EQ(form->EffectObjectCount(), 2u);
    RunFlights();
    EXPECT_EQ(arrivals.types, (std::vector<UIEffectType>{UIEffectType::Coin, UIEffectType::Coin}));
    // Both objects were in flight together, so neither could serve the other's flight, and two
    // come back.
    EXPECT_EQ(OrvelUI::UIEffectObjectPool::Instance().FreeCount(EffectForm::GetUIEffectPath(UIEffectType::Coin)), 2u);
}

TEST_F(EffectFormTest, RecolouredFlightUsesTheMaterialOnTheCoinTemplateAndFiresNothing) {
    ASSERT_NE(form, nullptr);
    // Ore flies with the coin template and differs only by its material.
    form->PlayGetResourceUIEffect(OrvelGame::CostType::Ore, {0, 0, 0}, {1, 5, 0});
    RunFrames(2);
    ASSERT_EQ(form->EffectObjectCount(), 1u);
    const auto material = form->Owner().GetComponentsInChildren<OrvelUI::UIParticleMaterial>(true);
    ASSERT_FALSE(material.empty());
    EXPECT_EQ(material.front()->MaterialPath, OrvelKit::AssetUtility::GetUIEffectMaterialAssetPath("Game/UI_P_Ore"));
    RunFlights();
    EXPECT_TRUE(arrivals.types.empty());
}

TEST_F(EffectFormTest, CloseDuringAFlightReturnsTheObjectWithoutTheEvent) {
    ASSERT_NE(form, nullptr);
    const std::string path = EffectForm::GetUIEffectPath(UIEffectType::Fame);
    form->PlayScatteredParticlesMoveEffect(UIEffectType::Fame, {0, 0, 0}, {1, 5, 0});
    RunFrames(3);
    ASSERT_EQ(form->EffectObjectCount(), 1u);
    // Read while the object is out, so the return on closing must show as exactly one more.
    const std::size_t freeBefore = OrvelUI::UIEffectObjectPool::Instance().FreeCount(path);
    OrvelKit::UIExtension::CloseUIFormByType(ui, OrvelKit::UIFormType::U_Effect);
    RunFrames(3);
    EXPECT_EQ(OrvelUI::UIEffectObjectPool::Instance().FreeCount(path), freeBefore + 1);
    EXPECT_TRUE(arrivals.types.empty());
    // A later flight takes the same object again.
    form = Open<EffectForm>(OrvelKit::UIFormType::U_Effect);
    ASSERT_NE(form, nullptr);
    form->PlayScatteredParticlesMoveEffect(UIEffectType::Fame, {0, 0, 0}, {1, 5, 0});
    // One frame is enough to take the object from the pool but not to finish the flight, so the
    // count is back at its earlier value.
    RunFrames(1);
    EXPECT_EQ(OrvelUI::UIEffectObjectPool::Instance().FreeCount(path), freeBefore);
    RunFlights();
    // The object whose first flight was cut short still reports its second one, and only that one.
    EXPECT_EQ(arrivals.types, std::vector<UIEffectType>{UIEffectType::Fame});
}

}  // namespace
}  // namespace FrameTest
