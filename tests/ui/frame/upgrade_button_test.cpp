/*
 * Builds upgrade buttons from JSON templates and checks what they show and do for a given step. A
 * test puts amounts in services.balances, describes the step with UpdateValue and calls
 * FreshState, which compares the step with those balances and sets label, face, colours and State.
 * The tests then read the child widgets by name, or click and count the listener's calls and the
 * tips. Redraws without a direct FreshState come from resource events, which need a frame to run
 * after Fire before their effect is checked. One test also opens the resource bar, since a redraw
 * changes what the bar shows.
 */
#include <nlohmann/json.hpp>

#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "tests/ui/frame/frame_fixture.h"
#include "ui/frame/resource_bar_form.h"
#include "ui/frame/upgrade_button.h"

namespace FrameTest {
namespace {

using OrvelGame::CostType;
using OrvelGame::Constant;
using OrvelUI::UpgradeButton;

Engine::Color Hex(std::string_view text) { return OrvelKit::Utilities::Format::ParseColor(text); }

class UpgradeButtonTest : public FrameFormTest {
protected:
    // Builds a new scene object from a template tree and runs one frame before handing out its
    // component. The sprites are part of the template, so a test that wants another set of faces
    // needs another button.
    UpgradeButton& MakeButton(bool fameWidgets, bool unlockSprite, int resourceType = 3) {
        nlohmann::json values = {{"type", "UpgradeButton"},
                                 {"resourceType", resourceType},
                                 {"enableSprite", {{"collection", "UI/UICommon"}, {"sprite", "btn_enable"}}},
                                 {"disableSprite", {{"collection", "UI/UICommon"}, {"sprite", "btn_disable"}}},
                                 {"evolutionSprite", {{"collection", "UI/UICommon"}, {"sprite", "btn_evolution"}}}};
        // Without this key the template has no unlock face at all, which is how the table below
        // gets a level 0 step drawn with btn_enable.
        if (unlockSprite) values["unlockSprite"] = {{"collection", "UI/UICommon"}, {"sprite", "btn_unlock"}};
        nlohmann::json tree = {{"image", nlohmann::json::object()},
                               {"components", {values}},
                               {"children",
                                {{{"name", "m_TxtNameLabel"}, {"text", {{"term", "Upgrade"}}}},
                                 {{"name", "m_TxtCostValue"}, {"text", nlohmann::json::object()}}}}};
        // The fame widgets exist only on request. Widget() dereferences what Find returns, so a
        // test may ask for them only on a button built with fameWidgets true.
        if (fameWidgets) {
            tree["children"].push_back({{"name", "m_TxtFameLabel"}, {"text", {{"term", "Fame"}}}});
            tree["children"].push_back({{"name", "m_TxtFameValue"}, {"text", nlohmann::json::object()}});
        }
        Engine::SceneObject& object = world.CreateObject("Upgrade");
        EXPECT_TRUE(OrvelUI::FormTemplateLoader::Build(object, tree));
        RunFrames(1);
        return *object.GetComponent<UpgradeButton>();
    }
    static std::string Face(UpgradeButton& button) { return button.Owner().GetComponent<Framework::Image>()->Sprite()->name; }
    static Framework::Text& Widget(UpgradeButton& button, const char* name) {
        return *button.Owner().Find(name)->GetComponent<Framework::Text>();
    }
};

TEST_F(UpgradeButtonTest, LabelsFacesAndStatesOfTheSteps) {
    struct Case {
        const char* what;
        int level;
        double cost;
        std::int64_t coins;
        bool unlockSprite;
        const char* label;
        const char* face;
        bool state;
    };
    // Level 0 is the unlock step. The cost counts as covered when the balance equals it: 100 coins
    // pay 100, 99 do not. A short balance replaces whichever face the step would have with
    // btn_disable but leaves the label as it is.
    const Case cases[] = {
        {"unlock, affordable", 0, 100, 100, true, "Unlock", "btn_unlock", true},
        {"unlock without its sprite", 0, 100, 100, false, "Unlock", "btn_enable", true},
        {"unlock, short", 0, 100, 99, true, "Unlock", "btn_disable", false},
        {"level 9 evolves", 9, 100, 500, true, "Evolution", "btn_evolution", true},
        {"level 9 evolves, short", 9, 100, 5, true, "Evolution", "btn_disable", false},
        {"level 10 upgrades", 10, 100, 500, true, "Upgrade", "btn_enable", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.balances[static_cast<int>(CostType::Coin)] = c.coins;
        UpgradeButton& button = MakeButton(false, c.unlockSprite);
        // The listed levels are the ones being reached, not the current one: at level 9 the next
        // level is 10, which is listed, so the step evolves; at level 10 the next is 11, so it is
        // a plain upgrade.
        button.SetEvolutionLevels({10, 20});
        button.UpdateValue(c.cost, 0, 0, c.level, static_cast<int>(CostType::Coin));
        button.FreshState(false);
        EXPECT_EQ(Widget(button, "m_TxtNameLabel").Term(), c.label);
        EXPECT_EQ(Face(button), c.face);
        EXPECT_EQ(button.State(), c.state);
    }
}

TEST_F(UpgradeButtonTest, FameRequirementIsShownColouredAndChecked) {
    services.balances[static_cast<int>(CostType::Coin)] = 1000;
    services.balances[static_cast<int>(CostType::Fame)] = 10;
    UpgradeButton& button = MakeButton(true, true);
    int upgrades = 0;
    button.SetOnUpgradeListener([&] { ++upgrades; });

    // Cost 100, required fame 50, no fame gain, level 3. The 1000 coins cover the cost, so the 10
    // fame against 50 is the only thing that can turn the state off.
    button.UpdateValue(100, 50, 0, 3, static_cast<int>(CostType::Coin));
    button.FreshState(false);
    EXPECT_FALSE(button.State());
    EXPECT_EQ(Face(button), "btn_disable");
    EXPECT_EQ(Widget(button, "m_TxtFameValue").GetText(), "50");
    EXPECT_TRUE(button.Owner().Find("m_TxtFameValue")->ActiveSelf());
    EXPECT_EQ(Widget(button, "m_TxtFameValue").GetColor(), Hex("#ED5A5A"));
    EXPECT_EQ(Widget(button, "m_TxtFameLabel").GetColor(), Hex("#ED5A5A"));
    // A click on a short button still does something: it raises the tip and keeps the listener
    // from being called.
    button.DoClick();
    EXPECT_EQ(services.insufficientTips, 1);
    EXPECT_EQ(upgrades, 0);

    // Fame 0: the fame widgets are hidden and only the cost decides.
    button.UpdateValue(100, 0, 0, 3, static_cast<int>(CostType::Coin));
    button.FreshState(false);
    EXPECT_TRUE(button.State());
    EXPECT_FALSE(button.Owner().Find("m_TxtFameLabel")->ActiveSelf());
    EXPECT_FALSE(button.Owner().Find("m_TxtFameValue")->ActiveSelf());
    // The colour is reset even though the widget is now hidden, so the red of the earlier step is
    // not left on it.
    EXPECT_EQ(Widget(button, "m_TxtFameValue").GetColor(), Hex("#FFFCEE"));
    button.DoClick();
    EXPECT_EQ(upgrades, 1);
    // Still the one tip of the first click; the counter runs through the whole test.
    EXPECT_EQ(services.insufficientTips, 1);
}

TEST_F(UpgradeButtonTest, CostTexts) {
    services.balances[static_cast<int>(CostType::Coin)] = 10;
    UpgradeButton& button = MakeButton(false, true);
    // 999999 is still written out in full, 1250000 is shortened and shows 1.2m rather than 1.3m,
    // and a cost below one keeps its fraction.
    const std::pair<double, const char*> cases[] = {{999999, "999999"}, {1250000, "1.2m"}, {0.5, "0.5"}};
    for (const auto& [cost, text] : cases) {
        button.UpdateValue(cost, 0, 0, 1, static_cast<int>(CostType::Coin));
        button.FreshState(false);
        EXPECT_EQ(Widget(button, "m_TxtCostValue").GetText(), text);
    }
}

// Every cost type is checked against its own balance at once, also when it
// is not the button's own resource.
TEST_F(UpgradeButtonTest, AnyCostTypeIsCheckedAgainstItsBalance) {
    // The balance sits exactly at the limit: a cost of 40 is covered, 41 is one short.
    services.balances[static_cast<int>(CostType::Wood)] = 40;
    UpgradeButton& button = MakeButton(false, true, static_cast<int>(Constant::ResourceType::Wood));
    button.UpdateValue(40, 0, 0, 2, static_cast<int>(CostType::Wood));
    button.FreshState(false);
    EXPECT_TRUE(button.State());
    button.UpdateValue(41, 0, 0, 2, static_cast<int>(CostType::Wood));
    button.FreshState(false);
    EXPECT_FALSE(button.State());
}

TEST_F(UpgradeButtonTest, RedrawsOnItsCurrencyAndOnFameOnly) {
    services.balances[static_cast<int>(CostType::Jade)] = 0;
    // The button is about coins but this step costs jade.
    UpgradeButton& button = MakeButton(false, true, static_cast<int>(Constant::ResourceType::Coin));
    button.UpdateValue(5, 0, 0, 1, static_cast<int>(CostType::Jade));
    button.FreshState(false);
    ASSERT_FALSE(button.State());
    // Changing the balance does not notify the button. It keeps its old state until an event makes
    // it look again, which is what lets the wood event below be told apart from the jade one.
    services.balances[static_cast<int>(CostType::Jade)] = 5;
    events.Fire(this, OrvelGame::Event::ResourceChangedEventArgs::Create(Constant::ResourceType::Wood, 1));
    RunFrames(1);
    EXPECT_FALSE(button.State()) << "wood is none of its currencies";
    events.Fire(this, OrvelGame::Event::ResourceChangedEventArgs::Create(Constant::ResourceType::Jade, 5));
    RunFrames(1);
    EXPECT_TRUE(button.State());
    services.balances[static_cast<int>(CostType::Jade)] = 0;
    // The fame event triggers a full check, not just one of the fame: it is the jade balance, back
    // at 0 against a cost of 5, that turns the state off.
    events.Fire(this, OrvelGame::Event::ResourceChangedEventArgs::Create(Constant::ResourceType::Fame, 1));
    RunFrames(1);
    EXPECT_FALSE(button.State());
    // Inactive, it does not redraw.
    button.Owner().SetActive(false);
    services.balances[static_cast<int>(CostType::Jade)] = 5;
    events.Fire(this, OrvelGame::Event::ResourceChangedEventArgs::Create(Constant::ResourceType::Jade, 5));
    RunFrames(1);
    // The balance now covers the cost and the matching event was fired, so a redraw would have
    // given true; the old false shows that none took place.
    EXPECT_FALSE(button.State());
}

TEST_F(UpgradeButtonTest, RedrawBringsTheCostForwardOnTheBar) {
    RegisterTemplates();
    // The bar has to be open before the button is refreshed, because FreshState is the call
    // expected to change it.
    auto* bar = Open<OrvelUI::ResourceBarForm>(OrvelKit::UIFormType::U_ResourceBar);
    ASSERT_NE(bar, nullptr);
    RunFrames(2);
    UpgradeButton& button = MakeButton(false, true);
    button.UpdateValue(5, 0, 0, 1, static_cast<int>(CostType::Ore));
    button.FreshState(false);
    // The step costs ore, so the ore item is the one on show and the jade item is not, and the bar
    // sits at its raised depth.
    EXPECT_TRUE(bar->ItemOre()->Owner().ActiveSelf());
    EXPECT_FALSE(bar->ItemJade()->Owner().ActiveSelf());
    EXPECT_EQ(bar->Depth(), OrvelUI::ResourceBarForm::RaisedDepth);
}

TEST_F(UpgradeButtonTest, FameFlightOnlyWithAFameGain) {
    UpgradeButton& button = MakeButton(false, true);
    // The third argument is the fame gain. At 0 the effects play without a flight; the next
    // UpdateValue sets it to 5.
    button.UpdateValue(1, 0, 0, 1, static_cast<int>(CostType::Coin));
    button.PlayUpgradeEffect();
    button.PlayEvolutionEffect();
    EXPECT_TRUE(services.fameFlights.empty());
    button.UpdateValue(1, 0, 5, 1, static_cast<int>(CostType::Coin));
    button.PlayUpgradeEffect();
    button.PlayUnlockEffect();
    button.PlayEvolutionEffect();
    // Three effects are played after the gain is set but two flights are expected, so one of the
    // three launches none; the count alone does not tell which.
    EXPECT_EQ(services.fameFlights.size(), 2u);
}

}  // namespace
}  // namespace FrameTest
