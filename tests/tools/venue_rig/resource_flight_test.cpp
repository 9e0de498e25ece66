// A resource flight in the running game: the coin flight the game plays (an
// advert's or an event's coins) takes its object from the effect template,
// lands on the resource bar's coin counter and the counter pulses ("Zoom").
#include <gtest/gtest.h>

#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/game_instance.h"
#include "kit/subscriptions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "tests/tools/venue_rig/developed_venue_fixture.h"
#include "ui/frame/effect_form.h"
#include "ui/frame/resource_bar_form.h"
#include "ui/frame/tween_animation.h"

namespace {

using OrvelGame::UIEffectType;
using ResourceFlight = VenueRigTest::DevelopedVenue;

struct Landings : OrvelKit::Subscriber {
    int coins = 0;
    void On(const Framework::AnyRef&, const OrvelGame::Event::UIEffectCompletedEventArgs& e) {
        if (e.UIEffectType == UIEffectType::Coin) ++coins;
    }
    void Listen() { Subscribe<&Landings::On>(this); }
};

template <typename Form>
Form* OpenForm(int type) {
    Framework::UIFormLogic* form = OrvelKit::UIExtension::GetUIFormByType(*OrvelKit::GameInstance::UI(), type);
    return form ? dynamic_cast<Form*>(form) : nullptr;
}

TEST_F(ResourceFlight, ACoinFlightLandsOnTheCoinCounterAndTheCounterPulses) {
    auto* bar = OpenForm<OrvelUI::ResourceBarForm>(OrvelKit::UIFormType::U_ResourceBar);
    auto* effects = OpenForm<OrvelUI::EffectForm>(OrvelKit::UIFormType::U_Effect);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(effects, nullptr);
    OrvelUI::ItemResource* coin = bar->ItemCoin();
    ASSERT_NE(coin, nullptr);
    OrvelUI::TweenAnimation* zoom = coin->AnimZoom();
    ASSERT_NE(zoom, nullptr) << "the coin counter has no \"Zoom\" tween";
    ASSERT_TRUE(Rig().RunUntil([&] { return !zoom->IsPlaying(); }));

    Landings landings;
    landings.Listen();
    const std::string flight = OrvelUI::EffectForm::GetUIEffectPath(UIEffectType::Coin);
    OrvelGame::GameController::Instance().PlayUIEffectCoin({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Rig().RunUntil([&] { return effects->EffectObjectCount() > 0 || landings.coins > 0; }))
        << "no flight object was made from " << flight;
    ASSERT_TRUE(Rig().RunUntil([&] { return landings.coins > 0; })) << "the coin flight never landed";
    EXPECT_EQ(landings.coins, 1);
    Rig().world.RunFrame();
    EXPECT_TRUE(zoom->IsPlaying());
    // The flight's object went back to the pool for the next flight.
    EXPECT_TRUE(Rig().RunUntil([&] { return OrvelUI::UIEffectObjectPool::Instance().FreeCount(flight) > 0; }));
}

}  // namespace
