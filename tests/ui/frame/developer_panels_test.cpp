/*
 * Tests the developer panels by what they send to the game's developer services. A fake records
 * the actions as lines of text in calling order and answers queries from plain fields, so a test
 * sets the fields, clicks or presses a key, and compares the lines. The fixture installs the fake
 * globally and switches the developer setting on; a test that opens a form must call Register
 * itself first. Results that do not reach the services are read from the engine's time scale, the
 * log and the widgets.
 */
#include <map>
#include <vector>

#include "kit/developer_setting.h"
#include "platform/engine/time.h"
#include "tests/ui/frame/frame_fixture.h"
#include "ui/frame/developer_panels.h"

namespace FrameTest {
namespace {

using OrvelUI::CostType2;
using OrvelUI::GMForm;

// The const methods answer from fields a test can set; the others only append to `calls`, so
// nothing a panel sends changes a later answer.
class FakeDeveloper final : public OrvelUI::IDeveloperServices {
public:
    // A cost type without an entry counts as a balance of 0. The lookup uses find because the
    // map's operator[] would insert and cannot be called from a const method.
    std::int64_t GetItemNum(int costType) const override {
        const auto it = balances.find(costType);
        return it == balances.end() ? 0 : it->second;
    }
    void GM(const std::string& command) override { calls.push_back(command); }
    // Both positions are dropped: a test sees which flight was asked for, not where it runs.
    void PlayUIEffectCoin(Engine::Vector3, Engine::Vector3) override { calls.push_back("coin flight"); }
    void PlayUIEffectJade(Engine::Vector3, Engine::Vector3) override { calls.push_back("jade flight"); }
    void ShowResourceTip(int type, int amount) override { calls.push_back(fmt::format("tip {0} {1}", type, amount)); }
    void ShowTermTip(const std::string& term) override { calls.push_back("tip " + term); }
    void AddBox(int type, int count, int source) override { calls.push_back(fmt::format("box {0} {1} {2}", type, count, source)); }
    // At most one id counts as open. The default 0 matches none of the form ids used in these
    // tests.
    bool HasUIForm(int formId) const override { return formId == openForm; }
    void OpenUIForm(int formId) override { calls.push_back(fmt::format("open {0}", formId)); }
    void UpdateEquipBoxUI(int slot) override { calls.push_back(fmt::format("boxes {0}", slot)); }
    void FireBattleExit() override { calls.push_back("battle exit"); }
    void ClearEquipSellTips() override { calls.push_back("sell tips off"); }
    void SetCoachLevel(int building, int coach, int level) override {
        calls.push_back(fmt::format("coach {0} {1} {2}", building, coach, level));
    }
    void SetBuffLevel(int type, int level) override { calls.push_back(fmt::format("buff {0} {1}", type, level)); }
    void RestartSevenDayCheck() override { calls.push_back("seven day"); }
    void SetPassConditionGuide(int type, bool passed) override { calls.push_back(fmt::format("condition {0} {1}", type, passed)); }
    void GuideOpenEquipBox() override { calls.push_back("guide box"); }
    void GuideFight() override { calls.push_back("guide fight"); }
    // The key is ignored, so whichever setting is read gets the same text.
    std::string GetSettingText(std::string_view) const override { return setting; }

    std::map<int, std::int64_t> balances;
    std::vector<std::string> calls;
    int openForm = 0;
    std::string setting;
};

class DeveloperPanelsTest : public FrameFormTest {
protected:
    // Members are constructed before this body runs, so the pointer handed out already refers to a
    // complete object.
    DeveloperPanelsTest() {
        OrvelUI::SetDeveloperServices(&developer);
        OrvelKit::DeveloperSetting::SetEnabled(true);
    }
    // This body runs before `developer` is destroyed, so the global pointer is cleared while its
    // target still exists. The setting and the time scale are global too and would otherwise carry
    // over into the next test.
    ~DeveloperPanelsTest() override {
        OrvelUI::SetDeveloperServices(nullptr);
        OrvelKit::DeveloperSetting::SetEnabled(OrvelKit::DeveloperSetting::BuildDefault());
        Engine::Time::SetTimeScale(1.0f);
    }
    // Kept out of the constructor so that a test can change the developer setting first, because
    // registration is refused while it is off. RegisterTemplates runs whichever way that went, and
    // the result goes back to the caller.
    bool Register() {
        const bool registered = OrvelUI::RegisterDeveloperPanels(resource, std::string(ORVEL_SOURCE_DIR) + "/data/UI/DeveloperForms");
        RegisterTemplates();
        return registered;
    }
    // The name must exist below the form and carry a T, since a reference has no way to stand for
    // a missing widget.
    template <typename T>
    T& Widget(OrvelKit::CanvasForm& form, const char* name) {
        Engine::SceneObject* object = form.Owner().FindDeep(name);
        EXPECT_NE(object, nullptr) << name;
        return *object->GetComponent<T>();
    }
    // Queues both halves of a key stroke without running a frame. Callers follow it with
    // RunFrames(2): one frame for the press and one for the release.
    void Release(Engine::KeyCode key) {
        input.PressKey(key);
        input.ReleaseKey(key);
    }

    FakeDeveloper developer;
};

// A command is its word, the numeric value of the cost type and the amount, parted by spaces.
// 9000000000 is above the 32-bit limit of 2147483647, so it shows that the amount stays 64 bits
// wide.
TEST(GMCommandTest, TextsFromTheValueAndTheNumbers) {
    EXPECT_EQ(OrvelUI::GMCommand::AddResource(CostType2::Coin, 100), "addResource 1 100");
    EXPECT_EQ(OrvelUI::GMCommand::AddResource(CostType2::CoatStone, -5), "addResource 103 -5");
    EXPECT_EQ(OrvelUI::GMCommand::AddResource(CostType2::Jade, 9000000000LL), "addResource 2 9000000000");
    EXPECT_EQ(OrvelUI::GMCommand::AddBattleLevel(12), "addBattlelevel 12");
    EXPECT_EQ(OrvelUI::GMCommand::AddTask(7), "addTask 7");
    // Names come back to their values; the list runs in value order.
    EXPECT_EQ(OrvelUI::ParseCostType2("衣服强化石"), CostType2::CoatStone);
    // Only the displayed names parse; the enumerator's own spelling gives no value.
    EXPECT_EQ(OrvelUI::ParseCostType2("Coin"), std::nullopt);
    const auto& names = OrvelUI::CostType2Names();
    EXPECT_EQ(names.front().name, "None");
    EXPECT_EQ(names[12].value, CostType2::SectSilver);
    EXPECT_EQ(names.back().value, CostType2::EquipRefine);
}

TEST_F(DeveloperPanelsTest, AddItemRefusesWhatWouldTakeABalanceBelowZero) {
    ASSERT_TRUE(Register());
    GMForm* form = Open<GMForm>(79);
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->InitFailed()) << form->InitError();
    auto& dropdown = Widget<Framework::Dropdown>(*form, "itemDropdown");
    auto& amount = Widget<Framework::InputField>(*form, "itemTxt");
    ASSERT_EQ(dropdown.Options().size(), 23u);
    EXPECT_EQ(dropdown.Options()[1].text, "金币");
    // The fake's GM only records the command, so this balance is still 50 at the start of each
    // case. An accepted -50 does not make the next case start from 0.
    developer.balances[1] = 50;

    struct Case {
        int option;
        const char* amount;
        const char* sent;  // nullptr: nothing goes out
    };
    // Option 1 holds 50, so -50 leaves 0 and goes out, while -51 would leave -1 and is refused.
    // The most negative 64-bit amount has no positive counterpart, so a check that negated it
    // would overflow. "12x" shows that the whole text must be a number, not just its start.
    const Case cases[] = {
        {0, "100", nullptr},                      // None
        {1, "100", "addResource 1 100"},
        {1, "-50", "addResource 1 -50"},          // exactly to zero
        {1, "-51", nullptr},                      // below zero
        {1, "-9223372036854775808", nullptr},     // the most negative amount
        {1, "abc", nullptr},
        {1, "12x", nullptr},
        {1, "", nullptr},
        {2, "-1", nullptr},                       // no jade at all
    };
    for (const Case& c : cases) {
        developer.calls.clear();
        dropdown.SetValue(c.option);
        amount.SetText(c.amount);
        form->OnItemAddClick();
        if (c.sent) {
            EXPECT_EQ(developer.calls, std::vector<std::string>{c.sent}) << c.option << " " << c.amount;
        } else {
            EXPECT_TRUE(developer.calls.empty()) << c.option << " " << c.amount;
        }
    }

    developer.calls.clear();
    Widget<Framework::InputField>(*form, "levelTxt").SetText("12");
    form->OnLevelClick();
    // "1.5" is not a whole number and sends nothing, which is why the list below has one level
    // command for two clicks.
    Widget<Framework::InputField>(*form, "levelTxt").SetText("1.5");
    form->OnLevelClick();
    Widget<Framework::InputField>(*form, "taskTxt").SetText("7");
    form->OnTaskClick();
    EXPECT_EQ(developer.calls, (std::vector<std::string>{"addBattlelevel 12", "addTask 7"}));
}

TEST_F(DeveloperPanelsTest, TimeScaleFollowsTheSliderAndANumberTyped) {
    ASSERT_TRUE(Register());
    // Set before the form opens, because the slider and the text are expected to start from the
    // engine's current scale and not from 1.
    Engine::Time::SetTimeScale(2.0f);
    GMForm* form = Open<GMForm>(79);
    ASSERT_NE(form, nullptr);
    auto& slider = Widget<Framework::Slider>(*form, "timeSlider");
    auto& text = Widget<Framework::InputField>(*form, "timeTxt");
    EXPECT_FLOAT_EQ(slider.Value(), 2.0f);
    EXPECT_EQ(text.GetText(), "2");

    // Text that is no number changes neither the scale nor the slider.
    form->OnTimeEdited("abc");
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 2.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 2.0f);

    form->OnTimeEdited("2.5");
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 2.5f);
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f);

    // The other direction: moving the slider sets the scale and rewrites the text, with no
    // decimals for a whole number.
    slider.SetValue(4.0f);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 4.0f);
    EXPECT_EQ(text.GetText(), "4");
}

TEST_F(DeveloperPanelsTest, OnlyTheFirstShortcutOfAFrameRuns) {
    Engine::SceneObject& holder = world.CreateObject("Test");
    holder.AddComponent<OrvelUI::Test::TestInstance>();
    Release(Engine::KeyCode::A);
    Release(Engine::KeyCode::S);
    RunFrames(2);  // pressed in the first frame, released in the second
    // Both keys went down in the same frame, yet only A's three boxes arrive. S would have added
    // "open 44".
    EXPECT_EQ(developer.calls, (std::vector<std::string>{"box 1 20 2", "box 2 10 2", "box 3 10 2"}));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "Press A"));
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Info, "Press S"));

    struct Case {
        Engine::KeyCode key;
        std::vector<std::string> calls;
    };
    // Each key is pressed alone here, and the whole list is compared, so both the order and the
    // absence of further calls count. Keypad3 reaches none of the recorded services.
    const Case cases[] = {
        {Engine::KeyCode::S, {"open 44"}},
        {Engine::KeyCode::B, {"open 49"}},
        {Engine::KeyCode::C, {"battle exit"}},
        {Engine::KeyCode::V, {"sell tips off", "coach 5 0 1", "buff 1 0"}},
        {Engine::KeyCode::Keypad0, {"seven day"}},
        {Engine::KeyCode::Keypad1, {"condition 11 false", "guide box"}},
        {Engine::KeyCode::Keypad2, {"guide fight"}},
        {Engine::KeyCode::Keypad3, {}},
    };
    for (const Case& c : cases) {
        developer.calls.clear();
        Release(c.key);
        RunFrames(2);
        EXPECT_EQ(developer.calls, c.calls) << static_cast<int>(c.key);
    }

    // With the equipment form open, A also redraws its boxes; D survives an unreadable setting.
    developer.calls.clear();
    developer.openForm = 44;
    developer.setting = "{not json";
    Release(Engine::KeyCode::A);
    RunFrames(2);
    // Only the last entry is compared, so the redraw has to come after whatever else A sends.
    EXPECT_EQ(developer.calls.back(), "boxes -1");
    Release(Engine::KeyCode::D);
    RunFrames(2);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "'Test' is not a readable object"));
}

TEST_F(DeveloperPanelsTest, TheTestFormFliesAndTips) {
    ASSERT_TRUE(Register());
    auto* form = Open<OrvelUI::TestForm>(999);
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->InitFailed()) << form->InitError();
    // Draws from 1 to 3 and 1 to 4: over many presses every outcome shows, and only those.
    for (int i = 0; i < 60; ++i) {
        // If the draws are even, an outcome with a chance of 1 in 4 stays away for 60 presses with
        // a probability of 0.75^60, about 3 in 100 million.
        form->OnUIEffectClick();
        form->OnTipClick();
    }
    std::map<std::string, int> seen;
    for (const std::string& call : developer.calls) ++seen[call];
    // The size has to be read before the loop below, because seen[call] inserts a zero entry for a
    // name that did not occur.
    EXPECT_EQ(seen.size(), 5u);
    for (const char* call : {"coin flight", "jade flight", "tip 1 100", "tip 2 100", "tip This is a tip test."})
        EXPECT_GT(seen[call], 0) << call;
}

TEST_F(DeveloperPanelsTest, NothingExistsWithTheDeveloperSettingOff) {
    // Undoes what the fixture's constructor did, and has to come before Register, which depends on
    // it.
    OrvelKit::DeveloperSetting::SetEnabled(false);
    EXPECT_FALSE(Register());
    GMForm* form = Open<GMForm>(79);
    EXPECT_EQ(form, nullptr) << "form 79 is at most the empty placeholder";
}

}  // namespace
}  // namespace FrameTest
