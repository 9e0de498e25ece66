/*
 * Gives developers a cheat panel, a form for trying out effects and tips, and keyboard shortcuts
 * that act on the running game. Input is parsed strictly and then passed to DeveloperServices(),
 * which is either an installed replacement or a default that forwards to the game's singletons and
 * kit components; the time scale is the exception and is set on the engine directly.
 * RegisterDeveloperPanels makes the forms and their slider and dropdown known to the template
 * loader, and does so only while the developer setting is on.
 */
#include "ui/frame/developer_panels.h"

#include <charconv>
#include <stdexcept>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "cloud/player_info.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/guide.h"
#include "game/seven_day_check_task.h"
#include "kit/developer_setting.h"
#include "kit/game_instance.h"
#include "kit/task_component.h"
#include "kit/tip_component.h"
#include "kit/tip_params.h"
#include "platform/framework/setting_component.h"
#include "kit/ui_extension.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "ui/frame/form_template.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/resource_bar_form.h"

namespace OrvelUI {

// The names serve both as the dropdown's option texts and as the keys ParseCostType2 reads back,
// so they must stay unique. None has to stay first, because GMForm treats index 0 as no choice.
// The array size must match the number of entries: a larger one would leave blank entries at the
// end.
const std::array<CostType2Name, 23>& CostType2Names() {
    static const std::array<CostType2Name, 23> names{{
        {CostType2::None, "None"},          {CostType2::Coin, "金币"},          {CostType2::Jade, "灵石"},
        {CostType2::Power, "妖力"},         {CostType2::Fame, "声望"},          {CostType2::Money, "银两"},
        {CostType2::Wood, "木材"},          {CostType2::Food, "食物"},          {CostType2::BoxUpgrade, "宝箱升级币"},
        {CostType2::CardDraw, "抽卡币"},    {CostType2::CombinedCard, "合卡币"}, {CostType2::Box, "宝箱"},
        {CostType2::SectSilver, "宗门银币"}, {CostType2::CloudBead, "云珠"},     {CostType2::WeaponStone, "武器强化石"},
        {CostType2::HatStone, "帽子强化石"}, {CostType2::CoatStone, "衣服强化石"}, {CostType2::PantsStone, "裤子强化石"},
        {CostType2::BeltStone, "腰带强化石"}, {CostType2::ShoeStone, "鞋子强化石"}, {CostType2::AttackRefine, "进攻洗炼币"},
        {CostType2::DefendRefine, "防守洗炼币"}, {CostType2::EquipRefine, "装备洗炼币"},
    }};
    return names;
}

// The match is exact, and an unknown name gives nullopt rather than None.
std::optional<CostType2> ParseCostType2(std::string_view name) {
    for (const CostType2Name& entry : CostType2Names())
        if (entry.name == name) return entry.value;
    return std::nullopt;
}

namespace {

// The whole text must be the number (no sign-less junk, no trailing characters).
template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    // from_chars accepts no leading space or plus sign and stops at the first character that
    // doesn't fit. For "12x" it reads 12 but end points at the x, so the text is refused; a number
    // too large for T fails through ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    // from_chars also reads "inf" and "nan" as floating-point values, and neither is usable as a
    // time scale.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string FloatText(float value) { return fmt::format("{0}", value); }

// Looks up its targets at each call instead of keeping them, so it can be built before the kit's
// components exist. Where a component pointer comes back null, the call does nothing or returns an
// empty answer.
class DefaultDeveloperServices final : public IDeveloperServices {
public:
    std::int64_t GetItemNum(int costType) const override { return FrameServices().GetItemNum(costType); }
    void GM(const std::string& command) override { OrvelGame::GameController::Instance().GM(command); }
    void PlayUIEffectCoin(Engine::Vector3 start, Engine::Vector3 end) override {
        OrvelGame::GameController::Instance().PlayUIEffectCoin(start, end);
    }
    void PlayUIEffectJade(Engine::Vector3 start, Engine::Vector3 end) override {
        OrvelGame::GameController::Instance().PlayUIEffectJade(start, end);
    }
    void ShowResourceTip(int contentType, int amount) override {
        if (OrvelKit::TipComponent* tips = OrvelKit::GameInstance::Tip())
            tips->Show(OrvelKit::TipParams::Create()->Add(static_cast<OrvelKit::TipParams::ContentType>(contentType), amount), 0.0f);
    }
    void ShowTermTip(const std::string& term) override {
        if (OrvelKit::TipComponent* tips = OrvelKit::GameInstance::Tip()) tips->Show(OrvelKit::TipParams::Create(term, {}), 0.0f);
    }
    void AddBox(int boxType, int count, int source) override { OrvelGame::PlayerInfo::Instance().AddBox(boxType, count, source); }
    bool HasUIForm(int formId) const override {
        Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
        // Without a UI component the form counts as not open.
        return ui && OrvelKit::UIExtension::HasUIForm(*ui, formId);
    }
    void OpenUIForm(int formId) override { OrvelGame::GameController::Instance().OpenUIForm(formId); }
    void UpdateEquipBoxUI(int index) override {
        // The refresh is a callback that may be unset, in which case there is no view to update.
        if (const auto& refresh = OrvelGame::PlayerInfo::Instance().EquipBoxViewRefresh) refresh(index);
    }
    void FireBattleExit() override { OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::BattleExitEventArgs::Create()); }
    void ClearEquipSellTips() override {
        OrvelGame::PlayerInfo::Instance().EquipSellTips = false;
    }
    void SetCoachLevel(int buildingId, int coachIndex, int level) override {
        if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
            OrvelGame::SettingExtension::SetCoachLevel(*setting, buildingId, coachIndex, level);
    }
    void SetBuffLevel(int buffType, int level) override {
        if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
            OrvelGame::SettingExtension::SetBuffLevel(*setting, buffType, level);
    }
    void RestartSevenDayCheck() override {
        OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task();
        if (tasks == nullptr) return;
        // The old check tasks are cancelled before the new one is added; in the other order the
        // cancel would take the new task too.
        tasks->CancelAllSpecifiedTasks<OrvelGame::SevenDayCheckTask>();
        tasks->AddParallelTask<OrvelGame::SevenDayCheckTask>().Start();
    }
    void SetPassConditionGuide(int type, bool passed) override {
        if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
            OrvelGame::SettingExtension::SetPassConditionGuide(*setting, type, passed);
    }
    void GuideOpenEquipBox() override { OrvelGame::Guide::Instance().GuideOpenEquipBox(); }
    void GuideFight() override { OrvelGame::Guide::Instance().GuideFight(); }
    std::string GetSettingText(std::string_view key) const override {
        Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
        return setting ? setting->GetString(key) : std::string();
    }
};

// Not owned. Whoever installs a replacement keeps it alive while it is installed and passes
// nullptr to return to the default.
IDeveloperServices* g_Installed = nullptr;

// Adapter for components that take no settings from the template: the JSON is part of the loader's
// callback signature and is ignored.
template <typename Form>
void AddPlain(Engine::SceneObject& object, const nlohmann::json&) {
    object.AddComponent<Form>();
}

Engine::SceneObject* NamedChild(Engine::SceneObject& object, const nlohmann::json& values, const char* key) {
    // A key left out means the part is optional and gives nullptr. A key that names a child which
    // doesn't exist throws, so a typing error in a template shows up instead of passing as a
    // missing part.
    if (!values.contains(key)) return nullptr;
    const std::string name = values.at(key).get<std::string>();
    Engine::SceneObject* found = object.FindDeep(name);
    if (!found) throw std::invalid_argument(fmt::format("'{0}' names no child '{1}'", key, name));
    return found;
}

// {"type": "Slider", "min", "max", "fill", "handle"}: the fill and handle name children.
void AddSlider(Engine::SceneObject& object, const nlohmann::json& values) {
    auto& slider = object.AddComponent<Framework::Slider>();
    // Without limits in the template the slider runs from 0 to 1.
    slider.SetMaxValue(values.value("max", 1.0f));
    slider.SetMinValue(values.value("min", 0.0f));
    slider.SetFillRect(NamedChild(object, values, "fill"));
    slider.SetHandleRect(NamedChild(object, values, "handle"));
}

// {"type": "Dropdown", "caption"}: the caption names the child text showing the choice.
void AddDropdown(Engine::SceneObject& object, const nlohmann::json& values) {
    auto& dropdown = object.AddComponent<Framework::Dropdown>();
    dropdown.SetCaptionText(NamedChild(object, values, "caption"));
}

}  // namespace

IDeveloperServices& DeveloperServices() {
    // Built on first use, and not at all while a replacement is installed from the start.
    static DefaultDeveloperServices fallback;
    return g_Installed ? *g_Installed : fallback;
}
void SetDeveloperServices(IDeveloperServices* services) { g_Installed = services; }

namespace GMCommand {
std::string AddResource(CostType2 id, std::int64_t amount) {
    // The command carries the enum's number, not its display name. The amount may be negative,
    // which takes the resource away.
    return fmt::format("addResource {0} {1}", static_cast<int>(id), amount);
}
std::string AddBattleLevel(int level) { return fmt::format("addBattlelevel {0}", level); }
std::string AddTask(int task) { return fmt::format("addTask {0}", task); }
}  // namespace GMCommand

// ---- GM form

void GMForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    timeSlider = RequireWidget<Framework::Slider>(*this, "timeSlider");
    timeTxt = RequireWidget<Framework::InputField>(*this, "timeTxt");
    itemDropdown = RequireWidget<Framework::Dropdown>(*this, "itemDropdown");
    itemTxt = RequireWidget<Framework::InputField>(*this, "itemTxt");
    itemAddBtn = RequireWidget<Framework::Button>(*this, "itemAddBtn");
    levelTxt = RequireWidget<Framework::InputField>(*this, "levelTxt");
    levelBtn = RequireWidget<Framework::Button>(*this, "levelBtn");
    taskTxt = RequireWidget<Framework::InputField>(*this, "taskTxt");
    taskBtn = RequireWidget<Framework::Button>(*this, "taskBtn");
    // Each missing widget has already logged its own error by now, so one run reports them all. No
    // listener is bound unless the whole set was found.
    if (InitFailed()) return;
    timeSlider->OnValueChanged().AddListener([this](float value) { OnSliderChanged(value); });
    timeTxt->OnEndEdit().AddListener([this](const std::string& text) { OnTimeEdited(text); });
    itemAddBtn->OnClick().AddListener([this] { OnItemAddClick(); });
    levelBtn->OnClick().AddListener([this] { OnLevelClick(); });
    taskBtn->OnClick().AddListener([this] { OnTaskClick(); });
}

void GMForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    const float scale = Engine::Time::TimeScale();
    // The fields are filled without notifying, so showing the current time scale doesn't run the
    // handlers that would set it again.
    timeSlider->SetValueWithoutNotify(scale);
    timeTxt->SetTextWithoutNotify(FloatText(scale));
    itemTxt->SetTextWithoutNotify("");
    levelTxt->SetTextWithoutNotify("");
    std::vector<std::string> names;
    for (const CostType2Name& entry : CostType2Names()) names.emplace_back(entry.name);
    // The same instance can open more than once; clearing first keeps the names from piling up.
    itemDropdown->ClearOptions();
    itemDropdown->AddOptions(names);
}

void GMForm::OnSliderChanged(float value) {
    Engine::Time::SetTimeScale(value);
    // Slider and text field mirror each other. Writing without notifying keeps one update from
    // setting off the other's handler.
    if (timeTxt) timeTxt->SetTextWithoutNotify(FloatText(value));
}

void GMForm::OnTimeEdited(const std::string& text) {
    const std::optional<float> value = ParseWhole<float>(text);
    // Text that isn't a whole finite number leaves both the time scale and the slider as they
    // were.
    if (!value) return;
    Engine::Time::SetTimeScale(*value);
    if (timeSlider) timeSlider->SetValueWithoutNotify(*value);
}

void GMForm::OnItemAddClick() {
    if (!itemDropdown || !itemTxt) return;
    const int selected = itemDropdown->Value();
    // Index 0 is None, which is no resource, and the upper bound guards the lookup in Options()
    // below.
    if (selected <= 0 || selected >= static_cast<int>(itemDropdown->Options().size())) return;
    const std::optional<std::int64_t> amount = ParseWhole<std::int64_t>(itemTxt->GetText());
    // The choice is turned back into an id by its text, so the dropdown doesn't depend on the
    // enum's numeric values.
    const std::optional<CostType2> id = ParseCostType2(itemDropdown->Options()[static_cast<std::size_t>(selected)].text);
    if (!amount || !id) return;
    IDeveloperServices& services = DeveloperServices();
    // A withdrawal may empty the balance but not overdraw it. With a balance of 50, an amount of
    // -80 is refused since 50 < 80, while -50 passes and leaves 0. The smallest int64 is caught
    // first because negating it would overflow; no balance could cover it anyway.
    const std::int64_t balance = services.GetItemNum(static_cast<int>(*id));
    // balance + amount < 0, without overflowing
    const bool below = *amount == std::numeric_limits<std::int64_t>::min() || balance < -*amount;
    if (below) return;
    services.GM(GMCommand::AddResource(*id, *amount));
}

void GMForm::OnLevelClick() {
    if (!levelTxt) return;
    // Empty text, trailing characters or a number outside int send nothing. Zero and negative
    // numbers do pass and are left to the command's receiver.
    if (const std::optional<int> level = ParseWhole<int>(levelTxt->GetText()))
        DeveloperServices().GM(GMCommand::AddBattleLevel(*level));
}

void GMForm::OnTaskClick() {
    if (!taskTxt) return;
    if (const std::optional<int> task = ParseWhole<int>(taskTxt->GetText())) DeveloperServices().GM(GMCommand::AddTask(*task));
}

// ---- test form

void TestForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_ItemCoin = RequireWidget<ItemResource>(*this, "m_ItemCoin");
    m_ItemGem = RequireWidget<ItemResource>(*this, "m_ItemGem");
    m_ItemEnergy = RequireWidget<ItemResource>(*this, "m_ItemEnergy");
    m_BtnUIEffect = RequireWidget<Framework::Button>(*this, "m_BtnUIEffect");
    m_BtnTip = RequireWidget<Framework::Button>(*this, "m_BtnTip");
    if (InitFailed()) return;
    m_BtnUIEffect->OnClick().AddListener([this] { OnUIEffectClick(); });
    m_BtnTip->OnClick().AddListener([this] { OnTipClick(); });
}

// Where the effect should fly to. A missing item or icon gives the origin, so the effect still
// plays.
Engine::Vector3 TestForm::IconPosition(const Engine::Ref<ItemResource>& item) const {
    if (item && item->ImgIcon()) return item->ImgIcon()->GetTransform().Position();
    return Engine::Vector3(0.0f);
}

void TestForm::OnUIEffectClick() {
    if (!m_BtnUIEffect) return;
    const Engine::Vector3 start = m_BtnUIEffect->GetTransform().Position();
    // A roll of 1 sends coins and 2 sends jade, both starting at the button; other rolls play
    // nothing, so a click without an effect is normal.
    switch (Engine::Random::Range(1, 4)) {
    case 1: DeveloperServices().PlayUIEffectCoin(start, IconPosition(m_ItemCoin)); break;
    case 2: DeveloperServices().PlayUIEffectJade(start, IconPosition(m_ItemGem)); break;
    default: break;
    }
}

void TestForm::OnTipClick() {
    // Rolls 2 and 3 share one tip, 1 shows the other resource tip, and the rest show the text tip.
    switch (Engine::Random::Range(1, 5)) {
    case 1: DeveloperServices().ShowResourceTip(1, 100); break;
    case 2:
    case 3: DeveloperServices().ShowResourceTip(2, 100); break;
    default: DeveloperServices().ShowTermTip("This is a tip test."); break;
    }
}

// ---- the shortcuts

namespace Test {

void to_json(nlohmann::json& j, const TestAData& d) {
    j = {{"Attack", d.Attack}, {"Def", d.Def}, {"Name", d.Name}, {"Speed", d.Speed}, {"AttiArr", d.AttiArr}};
}
// Missing keys take the defaults given here, and a missing AttiArr leaves the member as it was. A
// value of the wrong type, or an array with fewer than five numbers, throws a json exception,
// which the D shortcut catches.
void from_json(const nlohmann::json& j, TestAData& d) {
    d.Attack = j.value("Attack", 2);
    d.Def = j.value("Def", 3);
    d.Name = j.value("Name", std::string());
    d.Speed = j.value("Speed", 1);
    if (j.contains("AttiArr")) d.AttiArr = j.at("AttiArr").get<std::array<int, 5>>();
}

// Shortcuts fire when a key is released, so holding it doesn't repeat them. The else-if chain runs
// one per frame: if A and S come up together, A wins and S is dropped.
void TestInstance::Update() {
    using Engine::KeyCode;
    const Engine::Input& input = Owner().GetWorld().GetInput();
    IDeveloperServices& services = DeveloperServices();
    if (input.GetKeyUp(KeyCode::A)) {
        Engine::Log::Info("Press A");
        services.AddBox(1, 20, 2);
        services.AddBox(2, 10, 2);
        services.AddBox(3, 10, 2);
        // The boxes are added whether or not the equipment form is open; the view is refreshed
        // only when it is there to show them.
        if (services.HasUIForm(EquipFormId)) services.UpdateEquipBoxUI(-1);
    } else if (input.GetKeyUp(KeyCode::S)) {
        Engine::Log::Info("Press S");
        services.OpenUIForm(EquipFormId);
    } else if (input.GetKeyUp(KeyCode::D)) {
        Engine::Log::Info("Press D");
        const std::string text = services.GetSettingText(TKey);
        TestAData data;
        // An unset key reads as empty text, which the parser would reject, so it is skipped
        // without a warning. Unreadable text is logged and the shortcut goes on.
        if (!text.empty()) {
            try {
                data = nlohmann::json::parse(text).get<TestAData>();
            } catch (const nlohmann::json::exception& e) {
                Engine::Log::Warning("Setting '{0}' is not a readable object: {1}", TKey, e.what());
            }
        }
        (void)data;
        Engine::Log::Info("{0}", Engine::Random::Range(0.9f, 1.1f));
    } else if (input.GetKeyUp(KeyCode::B)) {
        services.OpenUIForm(BattleChapterFormId);
    } else if (input.GetKeyUp(KeyCode::C)) {
        services.FireBattleExit();
    } else if (input.GetKeyUp(KeyCode::V)) {
        Engine::Log::Info("Clear battle info");
        services.ClearEquipSellTips();
        services.SetCoachLevel(5, 0, 1);
        services.SetBuffLevel(1, 0);
    } else if (input.GetKeyUp(KeyCode::Keypad0)) {
        services.RestartSevenDayCheck();
    } else if (input.GetKeyUp(KeyCode::Keypad1)) {
        // The guide's pass mark is cleared before the guide is started, so the start finds it
        // unpassed.
        services.SetPassConditionGuide(11, false);
        services.GuideOpenEquipBox();
    } else if (input.GetKeyUp(KeyCode::Keypad2)) {
        services.GuideFight();
    }
}

}  // namespace Test

bool RegisterDeveloperPanels(Framework::ResourceComponent& resource, const std::string& folder) {
    // With the setting off nothing is registered, and false tells the caller so.
    if (!OrvelKit::DeveloperSetting::Enabled()) return false;
    // The component names go in before the folder, so they are known by the time its templates are
    // used. They must match the "type" values written there.
    FormTemplateLoader::RegisterComponent("GMForm", &AddPlain<GMForm>);
    FormTemplateLoader::RegisterComponent("TestForm", &AddPlain<TestForm>);
    FormTemplateLoader::RegisterComponent("Slider", &AddSlider);
    FormTemplateLoader::RegisterComponent("Dropdown", &AddDropdown);
    FormTemplateLoader::RegisterDirectory(resource, folder);
    return true;
}

}  // namespace OrvelUI
