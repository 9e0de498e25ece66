/*
 * Tests what the forms have in common: building them from JSON templates, opening and closing
 * them, their animations, and the resource bar that reacts to them. Two small forms with templates
 * written out below stand beside the real data templates. A test opens a form, runs frames of 1/32
 * s and then reads the recorded service calls, the log or the scene objects. Fired events are
 * handled at the next frame, so a check on their effect needs a frame in between.
 */
#include <filesystem>

#include <nlohmann/json.hpp>

#include "game/game_events.h"
#include "kit/ui_form_templates.h"
#include "kit/ui_form_type.h"
#include "platform/engine/screen.h"
#include "tests/ui/frame/frame_fixture.h"
#include "ui/frame/base_form.h"
#include "ui/frame/resource_bar_form.h"

namespace FrameTest {
namespace {

using OrvelGame::CostType;
using OrvelUI::ResourceBarForm;

// Adds no state or behaviour of its own, so what the tests see on it is the base form's work.
class PlainForm final : public OrvelUI::BaseForm {
public:
    PlainForm() = default;
    PlainForm(const PlainForm& other) : BaseForm(other) {}
};

class PlainPopup final : public OrvelUI::BaseAnimateForm {
public:
    PlainPopup() = default;
    PlainPopup(const PlainPopup& other) : BaseAnimateForm(other) {}

protected:
    // The popup starts its opening animation itself, after the base has handled the opening.
    void OnOpen(const Framework::AnyRef& userData) override {
        BaseAnimateForm::OnOpen(userData);
        AnimateOpen();
    }
};

// Ids whose forms have no template of their own in data/: the test form, and the developer panel's.
constexpr int kPlainFormId = OrvelKit::UIFormType::U_Test;
constexpr int kPopupFormId = OrvelKit::UIFormType::U_GM;

// Test templates in the same JSON shape as the data files.
const char* kPlainTemplate = R"({
  "form": "PlainForm",
  "children": [
    {"name": "m_BtnMask", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}, "image": {}, "button": true},
    {"name": "m_BtnClose", "rect": {"size": [80, 80], "position": [300, 600]}, "image": {}, "button": true}
  ]})";
// The "next" keys chain the tweens: BG_In leads to Frame_In on the way in, and Frame_Out to BG_Out
// on the way out. The close button sits inside the frame and is named without the "m_" prefix,
// unlike the plain form's.
const char* kPopupTemplate = R"({
  "form": "PlainPopup",
  "tweens": [{"id": "BG_In", "property": "alpha", "from": 0, "to": 1, "duration": 0.25, "next": "Frame_In"},
             {"id": "BG_Out", "property": "alpha", "from": 1, "to": 0, "duration": 0.25}],
  "children": [
    {"name": "Frame", "rect": {"size": [600, 400]},
     "tweens": [{"id": "Frame_In", "property": "scale", "from": 0.5, "to": 1, "duration": 0.5, "ease": "OutBack"},
                {"id": "Frame_Out", "property": "scale", "from": 1, "to": 0.5, "duration": 0.25, "next": "BG_Out"}],
     "children": [{"name": "BtnClose", "rect": {"size": [80, 80], "position": [250, 150]}, "image": {}, "button": true}]}
  ]})";

class FormFrameTest : public FrameFormTest {
protected:
    // The component names must match the "form" keys of the templates and be known before a
    // template is built, because Build reports an unknown name as an error. The JSON itself is
    // parsed anew whenever a root is built.
    FormFrameTest() {
        OrvelUI::FormTemplateLoader::RegisterComponent("PlainForm", [](Engine::SceneObject& o, const nlohmann::json&) { o.AddComponent<PlainForm>(); });
        OrvelUI::FormTemplateLoader::RegisterComponent("PlainPopup", [](Engine::SceneObject& o, const nlohmann::json&) { o.AddComponent<PlainPopup>(); });
        RegisterForm(kPlainFormId, [](Engine::SceneObject& root) { OrvelUI::FormTemplateLoader::Build(root, nlohmann::json::parse(kPlainTemplate)); });
        RegisterForm(kPopupFormId, [](Engine::SceneObject& root) { OrvelUI::FormTemplateLoader::Build(root, nlohmann::json::parse(kPopupTemplate)); });
        RegisterTemplates();
    }

    ResourceBarForm* OpenBar() {
        auto* bar = Open<ResourceBarForm>(OrvelKit::UIFormType::U_ResourceBar);
        RunFrames(2);  // the default look comes at the end of the opening frame
        return bar;
    }
    // Lists the counters in the order of the bar's own map, not in the order they were switched
    // on. The expected lists in the tests follow that order.
    std::vector<std::string> VisibleCounters(ResourceBarForm& bar) {
        std::vector<std::string> names;
        for (const auto& entry : bar.ItemResourcesDics())
            if (entry.second->Owner().ActiveInHierarchy()) names.push_back(entry.second->Owner().Name());
        return names;
    }
};

// Every form of the frame opens from its data template with every widget its code looks up.
TEST_F(FormFrameTest, EveryDataTemplateOpensWithItsWidgets) {
    // Form ids with the names of the widgets to look for. An empty list still checks that the form
    // opens, initializes and is not the placeholder.
    const std::vector<std::pair<int, std::vector<std::string>>> forms = {
        {OrvelKit::UIFormType::U_ResourceBar, {"m_ItemFame", "m_ItemCoin", "m_ItemJade", "m_ItemPower", "m_ItemMoney", "m_ItemWood",
                                               "m_ItemFood", "m_ItemOre", "m_ItemWeapon", "m_ItemHat", "m_ItemCoat", "m_ItemPants",
                                               "m_ItemBelt", "m_ItemShoe", "m_ItemAttack", "m_ItemDefend", "m_ItemBoxUpgrade",
                                               "m_ImgIcon", "m_TxtValue", "m_BtnInfo"}},
        {OrvelKit::UIFormType::U_FameInfo, {"m_TxtFameValue", "m_TxtName", "m_TxtDes", "m_TxtTip", "m_Icon", "m_BtnClose", "m_BtnMask"}},
        {OrvelKit::UIFormType::U_Block, {}},
        {OrvelKit::UIFormType::U_Effect, {}},
        {OrvelKit::UIFormType::U_Protocol, {"m_BtnUser", "m_BtnPrivacy", "m_BtnOk", "m_BtnCancel"}},
        {OrvelKit::UIFormType::U_Health, {}},
        {OrvelKit::UIFormType::U_Login, {"m_PanelProgress", "m_ProgressBar", "m_TxtProgress", "m_BtnLogin", "m_TogCheck",
                                         "m_ToggleProtocol", "m_BtnUser", "m_BtnUserProtocol", "m_BtnPrivacy",
                                         "m_BtnPrivacyProtocol", "m_BtnAge", "m_BtnChangeAccount", "m_BtnBBS"}},
        {OrvelKit::UIFormType::U_Age, {"m_BtnClose", "m_BtnMask"}},
        {OrvelKit::UIFormType::U_PCLogin, {"m_TxtName", "m_BtnOk"}},
        {OrvelKit::UIFormType::U_BBS, {"m_Title", "m_content", "m_closeBtn", "m_toggleContent", "m_toggleItem"}},
        {OrvelKit::UIFormType::U_Settings, {"NickNameTxt", "InputNameTxt", "ChangeNameBtn", "BtnMusicOn", "BtnMusicOff",
                                            "BtnSoundOn", "BtnSoundOff", "BtnVibrateOn", "BtnVibrateOff", "LanguageText",
                                            "BtnSwitchLeft", "BtnSwitchRight", "BtnLogout", "BtnExchange", "BtnExit"}},
        {OrvelKit::UIFormType::U_Name, {"m_TxtName", "m_BtnOk"}},
        {OrvelKit::UIFormType::U_Exit, {"BtnCancel", "BtnSure"}},
        {OrvelKit::UIFormType::U_Offline, {"m_Board", "m_TxtOfflineTime", "m_TxtOfflineLimit", "m_Content", "m_Template", "m_BtnClaim"}},
    };
    for (const auto& [id, widgets] : forms) {
        SCOPED_TRACE(id);
        // All the forms get the same boxed cost type as data. The info popup needs it, as it logs
        // an error and closes when opened without data.
        const auto serial = OrvelKit::UIExtension::OpenUIForm(ui, id, Framework::AnyRef(OrvelUI::BoxCostType(CostType::Jade)));
        ASSERT_TRUE(serial);
        RunFrames(2);
        auto* form = ui.GetUIForm<OrvelKit::CanvasForm>(*serial);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->InitFailed()) << form->InitError();
        // An id whose template is missing can still open as an empty form, so a non-null result is
        // not enough.
        EXPECT_EQ(dynamic_cast<OrvelKit::EmptyUIForm*>(form), nullptr) << "still the placeholder";
        // Drawn on a screen canvas scaled from the reference screen, like every form.
        EXPECT_NE(form->Owner().GetComponent<Engine::CanvasScaler>(), nullptr);
        // The search goes to any depth, so a widget may move within its template as long as its
        // name stays.
        for (const std::string& name : widgets) EXPECT_NE(form->Owner().FindDeep(name), nullptr) << name;
    }
    // (No sprite atlas is loaded here: only template and widget errors count.)
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "Form template"));
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "required"));
}

TEST_F(FormFrameTest, BrokenTemplateFilesAreRefusedWithAnError) {
    const std::string dir = std::string(ORVEL_BINARY_DIR) + "/frame_bad_templates";
    std::filesystem::create_directories(dir);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the directory is read.
    std::ofstream(dir + "/Broken.json") << "{ not json";
    std::ofstream(dir + "/Unknown.json") << R"({"form": "NoSuchForm", "children": [{"name": "A", "rect": {"size": [1]}}]})";
    const auto registered = OrvelUI::FormTemplateLoader::RegisterDirectory(resource, dir);
    // Registration needs only readable JSON, so the file with the unknown component is accepted
    // here and fails later, when it is built. The unreadable one is left out.
    EXPECT_EQ(registered, std::vector<std::string>{"Assets/GameMain/UI/UIForms/Unknown.prefab"});
    Engine::SceneObject& root = world.CreateObject("Unknown");
    EXPECT_FALSE(OrvelUI::FormTemplateLoader::Build(root, nlohmann::json::parse(R"({"form": "NoSuchForm", "children": [{"name": "A", "rect": {"size": [1]}}]})")));
    EXPECT_NE(root.Find("A"), nullptr);  // the rest is still built
    EXPECT_TRUE(Engine::Log::Contains("Broken.json"));
    EXPECT_TRUE(Engine::Log::Contains("unknown component 'NoSuchForm'"));
}

TEST_F(FormFrameTest, AWronglyTypedKeyIsLoggedAndSkipped) {
    // One wrong type for each case: text for a list of components, text for a flag, a number for a
    // type name and an object for a list of children.
    const char* cases[] = {
        R"({"components": "PlainForm", "children": [{"name": "A"}]})",
        R"({"children": [{"name": "A", "active": "no"}]})",
        R"({"children": [{"name": "A", "components": [{"type": 7}]}]})",
        R"({"children": [{"name": "A", "children": {"name": "B"}}]})",
    };
    for (const char* c : cases) {
        // Without this, the error logged by one case would satisfy the check of the next.
        Engine::Log::Clear();
        Engine::SceneObject& root = world.CreateObject("Typed");
        // Starts as true so that a Build that throws fails the result check as well.
        bool built = true;
        EXPECT_NO_THROW(built = OrvelUI::FormTemplateLoader::Build(root, nlohmann::json::parse(c))) << c;
        EXPECT_FALSE(built) << c;
        EXPECT_NE(root.Find("A"), nullptr) << c;  // the rest is still built
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "wrong type")) << c;
    }
}

TEST_F(FormFrameTest, TogglesAndLayoutsAreComponentsAndTheOldNodeKeysAreRefused) {
    Engine::SceneObject& root = world.CreateObject("Widgets");
    // Toggles under the same parent form a group unless they say otherwise; "group": false keeps
    // Tick out. TabA is on and TabB is off at the start.
    EXPECT_TRUE(OrvelUI::FormTemplateLoader::Build(root, nlohmann::json::parse(R"({"children": [
        {"name": "Row", "components": [{"type": "HorizontalLayoutGroup", "spacing": 20, "alignment": "MiddleCenter"}], "children": [
          {"name": "Tick", "components": [{"type": "Toggle", "graphic": "Tick_Check", "isOn": true, "group": false}],
           "children": [{"name": "Tick_Check"}]},
          {"name": "TabA", "components": [{"type": "Toggle", "isOn": true}]},
          {"name": "TabB", "components": [{"type": "Toggle"}]}]}]})")));
    Engine::SceneObject& row = *root.Find("Row");
    const auto* layout = row.GetComponent<Framework::HorizontalLayoutGroup>();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->ChildAlignment(), Framework::Alignment::MiddleCenter);
    EXPECT_FLOAT_EQ(layout->Spacing(), 20.0f);
    auto& tick = *row.Find("Tick")->GetComponent<Framework::Toggle>();
    auto& tabA = *row.Find("TabA")->GetComponent<Framework::Toggle>();
    auto& tabB = *row.Find("TabB")->GetComponent<Framework::Toggle>();
    // The check mark's object is switched along with the toggle, so "isOn": true must leave it
    // active from the start.
    EXPECT_TRUE(row.Find("Tick/Tick_Check")->ActiveSelf());
    // The tabs form a group (one on at a time); the tick stays out of it and turns off on its own.
    tabB.SetIsOn(true);
    EXPECT_FALSE(tabA.IsOn());
    EXPECT_TRUE(tick.IsOn());
    tick.SetIsOn(false);
    EXPECT_FALSE(tick.IsOn());
    EXPECT_FALSE(row.Find("Tick/Tick_Check")->ActiveSelf());

    Engine::SceneObject& old = world.CreateObject("Old");
    EXPECT_FALSE(OrvelUI::FormTemplateLoader::Build(old, nlohmann::json::parse(R"({"children": [
        {"name": "A", "layout": {"direction": "horizontal"}}, {"name": "B", "toggle": {}}]})")));
    // Both messages appear, so the first refused key does not stop the build from reaching the
    // second node.
    EXPECT_TRUE(Engine::Log::Contains("'layout' is not a node key"));
    EXPECT_TRUE(Engine::Log::Contains("'toggle' is not a node key"));
}

TEST_F(FormFrameTest, CloseAndMaskButtonsPlaySound2ResetTheBarAndClose) {
    ResourceBarForm* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    for (const char* button : {"m_BtnClose", "m_BtnMask"}) {
        SCOPED_TRACE(button);
        // Raises the bar and narrows it to one counter first; otherwise a reset to the default
        // look could not be told from no change at all.
        bar->ShowItem(CostType::Coin);
        ASSERT_EQ(bar->Depth(), ResourceBarForm::RaisedDepth);
        services.sounds.clear();
        Engine::SceneObject* root = probe.OpenFormById(kPlainFormId);
        ASSERT_NE(root, nullptr) << probe.LastError();
        EXPECT_EQ(services.sounds, std::vector<int>{1});  // the form has a close button
        RunFrames(1);
        ASSERT_TRUE(probe.Within(*root).Click(button)) << probe.LastError() << probe.Dump(*root);
        RunFrames(1);
        // Sound 1 came with the opening, and the click adds sound 2 exactly once.
        EXPECT_EQ(services.sounds, (std::vector<int>{1, 2}));
        EXPECT_TRUE(bar->IsFirst());
        EXPECT_EQ(bar->Depth(), bar->OldDepth());
        EXPECT_EQ(VisibleCounters(*bar), (std::vector<std::string>{"m_ItemFame", "m_ItemCoin", "m_ItemJade", "m_ItemMoney",
                                                                   "m_ItemWood", "m_ItemFood"}));
        EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, kPlainFormId));
    }
}

TEST_F(FormFrameTest, OpeningAFormHidesTheGuideHand) {
    ASSERT_NE(Open(kPlainFormId), nullptr);
    EXPECT_EQ(services.guideHandHides, 1);
}

TEST_F(FormFrameTest, TheCloseButtonOffsetFollowsTheCanvasScale) {
    // With half the size in both directions the canvas scale is 0.5. The expected 25 pixels
    // therefore stand for an offset of 50 in reference units, to the right of the button and below
    // it.
    Engine::Screen::SetSize(540, 960);  // half the reference screen
    auto* popup = Open<PlainPopup>(kPopupFormId);
    ASSERT_NE(popup, nullptr);
    OrvelKit::PrepareFormRoot(popup->Owner());  // as every data template's root is
    RunFrames(2);
    ASSERT_NE(popup->CloseButton(), nullptr);
    // Both positions are copied while the small screen is in force, because the reset below
    // changes the scale they depend on.
    const Engine::Vector3 button = popup->CloseButton()->GetTransform().Position();
    const Engine::Vector3 at = popup->GetCloseButtonPosition();
    Engine::Screen::Reset();
    EXPECT_FLOAT_EQ(at.x - button.x, 25.0f);
    EXPECT_FLOAT_EQ(button.y - at.y, 25.0f);
}

TEST_F(FormFrameTest, PopupIsOpenCompletedOnlyAfterFrameInAndClosesAfterBgOut) {
    auto* popup = Open<PlainPopup>(kPopupFormId);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(services.sounds, std::vector<int>{1});
    // BG_In 0.25 s then Frame_In 0.5 s, at 1/32 s a frame: 24 frames; the flag is set a frame later.
    RunFrames(12);
    EXPECT_FALSE(popup->OpenCompleted()) << "BG_In has ended, Frame_In has not";
    RunFrames(10);
    EXPECT_FALSE(popup->OpenCompleted());
    RunFrames(4);
    EXPECT_TRUE(popup->OpenCompleted());

    popup->OnBtnCloseClicked();  // Frame_Out 0.25 s, then BG_Out 0.25 s
    // Each half of the closing takes 8 frames, 16 together. After 10 the frame has shrunk but the
    // background is still fading, and after 20 the form is gone.
    RunFrames(10);
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, kPopupFormId)) << "still open until BG_Out ends";
    RunFrames(10);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, kPopupFormId));
    EXPECT_EQ(services.sounds, (std::vector<int>{1, 2}));
}

TEST_F(FormFrameTest, BarOpensWithTheDefaultCountersAndShowItemShowsExactlyTheCosts) {
    ResourceBarForm* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    const std::vector<std::string> defaults = {"m_ItemFame", "m_ItemCoin", "m_ItemJade", "m_ItemMoney", "m_ItemWood", "m_ItemFood"};
    EXPECT_EQ(VisibleCounters(*bar), defaults);
    EXPECT_EQ(bar->Depth(), bar->OldDepth());

    bar->ShowItem(CostType::Coin);
    // The first ShowItem after the default look empties the bar before adding its counter; this
    // second one only adds. Fame comes first in the list because of the map's order.
    bar->ShowItem(CostType::Fame);
    EXPECT_EQ(VisibleCounters(*bar), (std::vector<std::string>{"m_ItemFame", "m_ItemCoin"}));
    EXPECT_EQ(bar->Depth(), ResourceBarForm::RaisedDepth);
    // Asking again for a counter that is already visible changes nothing.
    bar->ShowItem(CostType::Coin);
    EXPECT_EQ(VisibleCounters(*bar), (std::vector<std::string>{"m_ItemFame", "m_ItemCoin"}));

    // True brings back the default look and its flag, so the next ShowItem counts as a first one
    // again.
    bar->HideItem(true);
    // No counter for Scoin: the first call after the default look still
    // empties the bar, the default-look flag stays, and the bar is raised.
    bar->ShowItem(CostType::Scoin);
    EXPECT_EQ(VisibleCounters(*bar), std::vector<std::string>{});
    EXPECT_TRUE(bar->IsFirst());
    EXPECT_EQ(bar->Depth(), ResourceBarForm::RaisedDepth);

    // False lowers the bar without bringing the default counters back, so it stays empty at its
    // old depth.
    bar->HideItem(false);
    EXPECT_TRUE(VisibleCounters(*bar).empty());
    EXPECT_TRUE(bar->IsFirst());
    EXPECT_EQ(bar->Depth(), bar->OldDepth());
}

TEST_F(FormFrameTest, CountersShowShortBalancesAndFollowResourceEvents) {
    ResourceBarForm* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    // The short form starts above 10000, not at it, and drops the remainder: 10001 becomes "10k".
    // The suffix changes to m and b with the size.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {10000, "10000"}, {10001, "10k"}, {10000001, "10m"}, {10000000001, "10b"}, {0, "0"}};
    for (const auto& [balance, shown] : cases) {
        // The balance is set before the event because the counter reads it anew; the 1 in the
        // event is not what gets displayed.
        services.balances[static_cast<int>(CostType::Money)] = balance;
        events.Fire(this, OrvelGame::Event::ResourceChangedEventArgs::Create(OrvelGame::Constant::ResourceType::Money, 1));
        RunFrames(1);
        EXPECT_EQ(bar->ItemMoney()->TxtValue()->GetText(), shown) << balance;
    }
}

TEST_F(FormFrameTest, ServerIncreaseShowsAToastAndAsksForTheTaskExceptInBattle) {
    ASSERT_NE(OpenBar(), nullptr);
    services.battle = true;
    events.Fire(this, OrvelGame::Event::ResourceAddEventArgs::Create(CostType::Coin, 50));
    RunFrames(1);
    EXPECT_TRUE(services.toasts.empty());
    EXPECT_EQ(services.mainTaskRequests, 0);
    services.battle = false;
    events.Fire(this, OrvelGame::Event::ResourceAddEventArgs::Create(CostType::Coin, 50));
    RunFrames(1);
    // Exactly one toast: the increase that came during the battle is dropped, not held back until
    // the battle ends.
    EXPECT_EQ(services.toasts, (std::vector<std::pair<std::int64_t, CostType>>{{50, CostType::Coin}}));
    EXPECT_EQ(services.mainTaskRequests, 1);
}

TEST_F(FormFrameTest, JadeInfoButtonOpensTheInfoPopupWithItsBalance) {
    services.balances[static_cast<int>(CostType::Jade)] = 321;
    ResourceBarForm* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(probe.Within(bar->Owner()).Click("Bar/m_ItemJade/m_BtnInfo")) << probe.LastError();
    RunFrames(3);
    auto* info = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::FameInfoForm>(ui, OrvelKit::UIFormType::U_FameInfo);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(probe.Within(info->Owner()).TextOf("Frame/m_TxtFameValue"), "321");
    // Its close button only closes: no sound 2, the bar keeps its look.
    bar->ShowItem(CostType::Coin);
    services.sounds.clear();
    ASSERT_TRUE(probe.Within(info->Owner()).Click("Frame/m_BtnClose")) << probe.LastError();
    RunFrames(1);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_FameInfo));
    EXPECT_TRUE(services.sounds.empty());
    EXPECT_FALSE(bar->IsFirst());
}

TEST_F(FormFrameTest, InfoPopupWithoutDataLogsAndCloses) {
    // No data is passed, and the result is ignored because the popup is expected to close itself
    // within the next frames.
    OrvelKit::UIExtension::OpenUIForm(ui, OrvelKit::UIFormType::U_FameInfo);
    RunFrames(3);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_FameInfo));
    EXPECT_TRUE(Engine::Log::Contains("opened without its data"));
}

TEST_F(FormFrameTest, ReputationClickOpensTheInfoPopupWithFame) {
    services.balances[static_cast<int>(CostType::Fame)] = 77;
    ResourceBarForm* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    // Called directly instead of through a widget, so this covers the handler and the popup's fame
    // balance.
    bar->OnItemReputationClick();
    RunFrames(3);
    auto* info = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::FameInfoForm>(ui, OrvelKit::UIFormType::U_FameInfo);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(probe.Within(info->Owner()).TextOf("Frame/m_TxtFameValue"), "77");
}

// A tip button whose answer the test sets and whose questions it counts.
class DotButton final : public OrvelUI::ItemTipButton {
public:
    bool show = false;
    int asks = 0;

protected:
    bool NeedShowTipObject() override {
        ++asks;
        return show;
    }
};

TEST_F(FormFrameTest, RedDotFollowsTheAnswerEveryFrame) {
    Engine::SceneObject& object = world.CreateObject("Dot");
    object.AddComponent<Framework::Button>();
    // The child is in place before DotButton is added, so the dot is there whenever the button
    // looks for it.
    Engine::SceneObject& dot = Engine::SceneObject::Create("m_TipObject", &object);
    auto& button = object.AddComponent<DotButton>();
    int clicks = 0;
    button.SetOnClickListener([&] { ++clicks; });
    RunFrames(1);
    EXPECT_FALSE(dot.ActiveSelf());
    button.show = true;
    RunFrames(1);
    EXPECT_TRUE(dot.ActiveSelf());
    const int asked = button.asks;
    RunFrames(3);
    // Three frames bring three more questions: the answer is not kept from one frame to the next,
    // so a changed state shows without an event.
    EXPECT_EQ(button.asks, asked + 3);
    // Invokes the plain button on the same object, to show that the listener set on the tip button
    // is reached from there.
    button.Button()->OnClick().Invoke();
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormFrameTest, CounterPulsesOnTheArrivalOfItsOwnFlight) {
    ResourceBarForm* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    bar->ShowItem(CostType::Coin);
    RunFrames(1);
    OrvelUI::TweenAnimation* zoom = bar->ItemCoin()->AnimZoom();
    ASSERT_NE(zoom, nullptr);
    // The event goes to all its listeners, so the coin counter has to compare the type and stay
    // still for jade.
    events.Fire(this, OrvelGame::Event::UIEffectCompletedEventArgs::Create(OrvelGame::UIEffectType::Jade));
    RunFrames(1);
    EXPECT_FALSE(zoom->IsPlaying());
    events.Fire(this, OrvelGame::Event::UIEffectCompletedEventArgs::Create(OrvelGame::UIEffectType::Coin));
    RunFrames(1);
    EXPECT_TRUE(zoom->IsPlaying());
    Engine::Vector3 icon;
    EXPECT_TRUE(bar->ItemIconPosition(CostType::Coin, icon));
    // Scoin has no counter, so there is no icon to report and the call returns false.
    EXPECT_FALSE(bar->ItemIconPosition(CostType::Scoin, icon));
}

// A cell acts only while available.
TEST_F(FormFrameTest, CellVisibilityNeedsAvailability) {
    Engine::SceneObject& cell = world.CreateObject("Cell");
    auto& item = cell.AddComponent<OrvelUI::ItemReward>();
    // Taken before OnInit, to show that initializing keeps the same transform.
    Engine::Transform* first = item.CachedTransform();
    item.OnInit();
    EXPECT_EQ(item.CachedTransform(), first);
    item.OnShow({});
    EXPECT_TRUE(item.IsVisible());
    item.OnHide(false);
    // Hiding ended the cell's availability, so this request is logged and changes nothing. Only
    // OnShow makes the cell available again.
    item.SetVisible(true);
    EXPECT_TRUE(Engine::Log::Contains("Item 'Cell' is not available."));
    EXPECT_FALSE(cell.ActiveSelf());
    item.OnShow({});
    EXPECT_TRUE(cell.ActiveSelf());
    EXPECT_EQ(item.SetCount(12).IsVisible(), true);
}

}  // namespace
}  // namespace FrameTest

namespace FrameTest {
namespace {

// The desktop's back key closes the top form that shows a close button, once
// per press however long the key is held; the bar above it declines the key.
TEST_F(FormFrameTest, EscapeClosesTheTopFormWithACloseButtonOncePerPress) {
    ResourceBarForm* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(probe.OpenFormById(kPlainFormId), nullptr) << probe.LastError();
    RunFrames(1);
    ASSERT_TRUE(probe.PressKey(Engine::KeyCode::Escape, 3));
    RunFrames(1);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, kPlainFormId));
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_ResourceBar));
    // A fresh press with only the bar left. It is declined, so the bar must still be open
    // afterwards.
    ASSERT_TRUE(probe.PressKey(Engine::KeyCode::Escape, 3));
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_ResourceBar));
}

}  // namespace
}  // namespace FrameTest
