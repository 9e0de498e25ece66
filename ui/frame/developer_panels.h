// The developer panels: the GM form (79) that sets the time scale and sends
// debug commands to the game server, the test form (999) that fires sample
// flights and tips, and Test::TestInstance, the keyboard shortcuts of a
// scene. They exist only while the developer setting is on: with it off,
// RegisterDeveloperPanels registers no template or class, so neither form
// can open, and the app places no shortcut object.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "kit/scene_singleton.h"
#include "platform/engine/math.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/widget_dropdown.h"
#include "platform/framework/widget_input_field.h"
#include "platform/framework/widget_slider.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

// The GM form's resource vocabulary: the server's resource ids, listed by
// their names in value order.
enum class CostType2 : int {
    None = 0, Coin = 1, Jade = 2, Power = 3, Fame = 4, Money = 5, Wood = 6, Food = 7, BoxUpgrade = 8, CardDraw = 9,
    CombinedCard = 10, Box = 11, SectSilver = 12, CloudBead = 13, WeaponStone = 101, HatStone = 102, CoatStone = 103,
    PantsStone = 104, BeltStone = 105, ShoeStone = 106, AttackRefine = 107, DefendRefine = 108, EquipRefine = 109,
};

struct CostType2Name {
    CostType2 value;
    std::string_view name;
};
// Every value with its name, in value order.
const std::array<CostType2Name, 23>& CostType2Names();
std::optional<CostType2> ParseCostType2(std::string_view name);

// The command texts, built from the value and parsed integers only.
namespace GMCommand {
std::string AddResource(CostType2 id, std::int64_t amount);
std::string AddBattleLevel(int level);
std::string AddTask(int task);
}  // namespace GMCommand

// What the panels and shortcuts reach of the game: one seam, so that tests
// can stand in for it. The default asks the game controller, the player
// record, the settings, the tutorial and the kit.
class IDeveloperServices {
public:
    virtual ~IDeveloperServices() = default;
    // ---- the GM and test forms
    virtual std::int64_t GetItemNum(int costType) const = 0;
    virtual void GM(const std::string& command) = 0;
    virtual void PlayUIEffectCoin(Engine::Vector3 start, Engine::Vector3 end) = 0;
    virtual void PlayUIEffectJade(Engine::Vector3 start, Engine::Vector3 end) = 0;
    // A tip of one resource line (a server resource id and an amount).
    virtual void ShowResourceTip(int contentType, int amount) = 0;
    virtual void ShowTermTip(const std::string& term) = 0;
    // ---- the shortcuts
    virtual void AddBox(int boxType, int count, int source) = 0;
    virtual bool HasUIForm(int formId) const = 0;
    virtual void OpenUIForm(int formId) = 0;
    // Redraws every box slot of the open equipment form (nothing while that
    // screen is not built).
    virtual void UpdateEquipBoxUI(int slot) = 0;
    virtual void FireBattleExit() = 0;
    virtual void ClearEquipSellTips() = 0;
    virtual void SetCoachLevel(int buildingId, int coachIndex, int level) = 0;
    virtual void SetBuffLevel(int buffType, int level) = 0;
    virtual void RestartSevenDayCheck() = 0;
    virtual void SetPassConditionGuide(int type, bool passed) = 0;
    virtual void GuideOpenEquipBox() = 0;
    virtual void GuideFight() = 0;
    // The settings object under the key, as its text ("" when absent).
    virtual std::string GetSettingText(std::string_view key) const = 0;
};

IDeveloperServices& DeveloperServices();
// nullptr puts the default back. The caller keeps services alive while installed.
void SetDeveloperServices(IDeveloperServices* services);

class GMForm final : public BaseForm {
public:
    GMForm() = default;
    GMForm(const GMForm& other) : BaseForm(other) {}

    void OnSliderChanged(float value);
    void OnTimeEdited(const std::string& text);
    void OnItemAddClick();
    void OnLevelClick();
    void OnTaskClick();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Slider> timeSlider;
    Engine::Ref<Framework::InputField> timeTxt;
    Engine::Ref<Framework::Dropdown> itemDropdown;
    Engine::Ref<Framework::InputField> itemTxt;
    Engine::Ref<Framework::Button> itemAddBtn;
    Engine::Ref<Framework::InputField> levelTxt;
    Engine::Ref<Framework::Button> levelBtn;
    Engine::Ref<Framework::InputField> taskTxt;
    Engine::Ref<Framework::Button> taskBtn;
};

class ItemResource;

class TestForm final : public BaseForm {
public:
    TestForm() = default;
    TestForm(const TestForm& other) : BaseForm(other) {}

    void OnUIEffectClick();
    void OnTipClick();

protected:
    void OnInit(const Framework::AnyRef& userData) override;

private:
    Engine::Vector3 IconPosition(const Engine::Ref<ItemResource>& item) const;

    Engine::Ref<ItemResource> m_ItemCoin;
    Engine::Ref<ItemResource> m_ItemGem;
    Engine::Ref<ItemResource> m_ItemEnergy;
    Engine::Ref<Framework::Button> m_BtnUIEffect;
    Engine::Ref<Framework::Button> m_BtnTip;
};

namespace Test {

struct TestAData {
    int Attack = 2;
    int Def = 3;
    std::string Name;
    int Speed = 1;
    std::array<int, 5> AttiArr{3, 3, 3, 3, 3};
};
void to_json(nlohmann::json& j, const TestAData& d);
void from_json(const nlohmann::json& j, TestAData& d);

struct TestData {
    std::array<TestAData, 6> ADataList{};
    TestAData AData;
};

// The keyboard shortcuts, tested on key release every frame; only the first
// matching key acts.
class TestInstance final : public OrvelKit::SceneSingleton<TestInstance> {
public:
    static constexpr std::string_view TKey = "Test";
    static constexpr int EquipFormId = 44;
    static constexpr int BattleChapterFormId = 49;

    TestInstance() = default;
    TestInstance(const TestInstance& other) : SceneSingleton(other) {}

protected:
    void Update() override;
};

}  // namespace Test

// The panels' templates (data/UI/DeveloperForms) and classes, only while the
// developer setting is on; false (nothing registered) while it is off.
bool RegisterDeveloperPanels(Framework::ResourceComponent& resource, const std::string& folder);

}  // namespace OrvelUI
