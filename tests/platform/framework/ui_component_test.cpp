/*
 * Opens, closes and reorders forms built from templates made in code, and compares the steps they
 * go through with an exact expected order. The probe form writes its steps to a list in the
 * fixture, and TakeSteps empties that list between phases, so a comparison covers only what
 * happened since the last call. An opening needs a frame even when the template is cached. Closing
 * runs its steps at once, while recycling and the events follow in the next frame.
 */
#include "platform/framework/ui_component.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "component_fixture.h"
#include "platform/engine/canvas.h"
#include "platform/framework/ui_form_events.h"

namespace {

using Framework::AnyRef;
using Framework::UIFormLogic;

const std::string kRoom = "Assets/GameMain/UI/UIForms/RoomForm.prefab";
const std::string kShop = "Assets/GameMain/UI/UIForms/ShopForm.prefab";
const std::string kTip = "Assets/GameMain/UI/UIForms/TipForm.prefab";
const std::string kBroken = "Assets/GameMain/UI/UIForms/BrokenForm.prefab";

// Logs every step as "<template> <step>" and keeps its canvases at group
// depth x 1000 + depth in group x 100 + the authored order, as the kit's form base does.
class ProbeForm : public UIFormLogic {
public:
    // Set by the template rather than in OnInit, so that the init step itself can already be
    // logged.
    std::vector<std::string>* log = nullptr;
    Engine::Canvas* canvas = nullptr;
    // The root canvas order before the first depth change; later orders are worked out from it.
    int originalDepth = 0;
    int inits = 0;
    std::vector<std::string>* updates = nullptr;  // "<template>" per update, when set
    std::function<void()> onUpdate;

protected:
    void Note(const std::string& step) {
        if (log) log->push_back(Owner().Name() + " " + step);
    }
    void OnInit(const AnyRef& userData) override {
        UIFormLogic::OnInit(userData);
        ++inits;
        canvas = Require<Engine::Canvas>("");
        // The result is ignored on purpose: asking for the part is enough to make the opening
        // fail, with the path in the message, when a template lacks it.
        Require<Engine::SceneObject>("Frame/m_BtnClose");
        // OnInit runs once per instance, not once per opening. A form reused from the pool thus
        // keeps the authored value and does not take an already shifted order for it.
        if (canvas) originalDepth = canvas->SortingOrder();
        Note("init");
    }
    void OnOpen(const AnyRef& userData) override {
        UIFormLogic::OnOpen(userData);
        Note("open");
    }
    void OnClose(bool isShutdown, const AnyRef& userData) override {
        UIFormLogic::OnClose(isShutdown, userData);
        Note("close");
    }
    void OnRecycle() override { Note("recycle"); }
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override {
        UIFormLogic::OnUpdate(elapseSeconds, realElapseSeconds);
        if (updates) updates->push_back(Owner().Name());
        // Called last, because the callback may close this very form.
        if (onUpdate) onUpdate();
    }
    void OnPause() override {
        UIFormLogic::OnPause();
        Note("pause");
    }
    void OnResume() override {
        UIFormLogic::OnResume();
        Note("resume");
    }
    void OnCover() override { Note("cover"); }
    void OnReveal() override { Note("reveal"); }
    void OnRefocus(const AnyRef&) override { Note("refocus"); }
    void OnDepthChanged(int groupDepth, int depthInGroup) override {
        UIFormLogic::OnDepthChanged(groupDepth, depthInGroup);
        Note("depth " + std::to_string(groupDepth) + "," + std::to_string(depthInGroup));
        // Finds the shift that brings the root canvas to its target and applies it to the nested
        // canvases too, which keeps their distances. Opened second in group depth 1, the root gets
        // 1000 + 200 + 5 - 5 = 1200: 5 becomes 1205 and the frame's 8 becomes 1208. When the form
        // below closes, the shift is 1105 - 1205 = -100, giving 1105 and 1108. The value must be
        // fixed before the loop, since the loop moves the root canvas as well.
        const int delta = groupDepth * 1000 + depthInGroup * 100 + originalDepth - canvas->SortingOrder();
        for (Engine::Canvas* c : Owner().GetComponentsInChildren<Engine::Canvas>(true)) c->SetSortingOrder(c->SortingOrder() + delta);
    }
};

class UIComponentTest : public FrameworkTest::ComponentFixture {
protected:
    Framework::UIComponent& ui = shell.AddComponent<Framework::UIComponent>();

    void SetUp() override {
        // The group depths give the thousands in the expected orders: forms in "Default" start at
        // 1000, those in "Top" at 3000.
        ui.AddUIGroup("Default", 1);
        ui.AddUIGroup("Top", 3);
        for (const std::string& path : {kRoom, kShop, kTip}) Register(path, true);
        // This template is built without the close button that OnInit requires, so opening it has
        // to fail.
        Register(kBroken, false);
    }
    void Register(const std::string& path, bool complete) {
        // The lambda is kept and run later, when the template is needed, so complete is captured
        // by value.
        resource.RegisterTemplate(path, [this, complete](Engine::SceneObject& root) {
            root.AddRectTransform();
            // The authored orders 5 and 8 differ so that a test can tell whether the nested canvas
            // kept its distance of 3 to the root.
            root.AddComponent<Engine::Canvas>().SetSortingOrder(5);
            Engine::SceneObject& frame = Engine::SceneObject::Create("Frame", &root);
            frame.AddRectTransform();
            frame.AddComponent<Engine::Canvas>().SetSortingOrder(8);
            if (complete) Engine::SceneObject::Create("m_BtnClose", &frame).AddRectTransform();
            root.AddComponent<ProbeForm>().log = &steps;
        });
    }
    // Runs the one frame an opening needs without extra latency, so the form can be used on
    // return. EXPECT_TRUE does not end the helper; a refused opening yields 0.
    int Open(const std::string& path, bool pauseCovered = false, const std::string& group = "Default") {
        const std::optional<int> serial = ui.OpenUIForm(path, group, 0, pauseCovered);
        EXPECT_TRUE(serial);
        world.RunFrame();
        return serial.value_or(0);
    }
};

TEST_F(UIComponentTest, DepthsFollowTheGroupAndTheStack) {
    const int room = Open(kRoom);
    const int shop = Open(kShop);
    auto* top = ui.GetUIForm<ProbeForm>(shop);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->DepthInUIGroup(), 2);
    EXPECT_EQ(top->canvas->SortingOrder(), 1205);
    EXPECT_EQ(top->Owner().Find("Frame")->GetComponent<Engine::Canvas>()->SortingOrder(), 1208);
    EXPECT_EQ(ui.GetUIForm<ProbeForm>(room)->canvas->SortingOrder(), 1105);

    TakeSteps();
    ui.CloseUIForm(room);
    // RoomForm lay below ShopForm: covered already, it is only paused before it closes.
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"RoomForm pause", "RoomForm close", "ShopForm depth 1,1"}));
    EXPECT_EQ(top->canvas->SortingOrder(), 1105);
    EXPECT_EQ(top->Owner().Find("Frame")->GetComponent<Engine::Canvas>()->SortingOrder(), 1108);

    // A new group depth is passed on to the open forms at once, without a frame: 2000 + 100 + 5 =
    // 2105.
    ui.GetUIGroup("Default")->SetDepth(2);
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"ShopForm depth 2,1"}));
    EXPECT_EQ(top->canvas->SortingOrder(), 2105);
}

TEST_F(UIComponentTest, PauseCoverRevealAndResumeAcrossAStack) {
    Open(kRoom);
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"RoomForm init", "RoomForm open", "RoomForm depth 1,1"}));
    const int shop = Open(kShop, true);  // pauses what it covers
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"ShopForm init", "ShopForm open", "ShopForm depth 1,2", "RoomForm cover",
                                                     "RoomForm pause"}));
    UIFormLogic* room = ui.GetUIForm(kRoom);
    EXPECT_TRUE(room->IsPaused());
    // Pausing hides a form, covering alone does not: ShopForm further down is covered by TipForm,
    // which was opened without pausing, and stays visible.
    EXPECT_FALSE(room->Visible());
    const int tip = Open(kTip);
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"TipForm init", "TipForm open", "TipForm depth 1,3", "ShopForm cover"}));
    EXPECT_TRUE(ui.GetUIForm(shop)->IsCovered());
    EXPECT_FALSE(ui.GetUIForm(shop)->IsPaused());
    EXPECT_TRUE(ui.GetUIForm(shop)->Visible());

    // The top form is covered and paused before it closes, and only then is the form below
    // revealed.
    ui.CloseUIForm(tip);
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"TipForm cover", "TipForm pause", "TipForm close", "ShopForm reveal"}));
    // ShopForm had paused what lay under it, so RoomForm is resumed as well. Resume comes before
    // reveal, the mirror image of cover before pause.
    ui.CloseUIForm(shop);
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"ShopForm cover", "ShopForm pause", "ShopForm close", "RoomForm resume",
                                                     "RoomForm reveal"}));
    EXPECT_TRUE(room->Visible());
    EXPECT_FALSE(room->IsCovered());

    // Refocusing moves a form to the top: depths swap, the old top is covered.
    Open(kShop);
    TakeSteps();
    // RoomForm goes from depth 1 to 2 and ShopForm from 2 to 1. The refocus step comes last, when
    // the depths and the covering are already settled.
    ui.RefocusUIForm(*room);
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"RoomForm depth 1,2", "RoomForm reveal", "ShopForm depth 1,1", "ShopForm cover",
                                                     "RoomForm refocus"}));
    EXPECT_EQ(ui.GetUIGroup("Default")->CurrentUIForm(), room);
}

TEST_F(UIComponentTest, LoadingIsObservableAndASingleInstanceIsRefusedMeanwhile) {
    resource.SetLoadLatency(kRoom, 0.5f);  // two frames
    // The final false allows no second instance. The refusal holds from the request onward, so a
    // pending load blocks a further opening just as an open form does.
    const std::optional<int> serial = ui.OpenUIForm(kRoom, "Default", 0, false, {}, false);
    ASSERT_TRUE(serial);
    EXPECT_TRUE(ui.IsLoadingUIForm(*serial));
    EXPECT_TRUE(ui.IsLoadingUIForm(kRoom));
    EXPECT_FALSE(ui.HasUIForm(*serial));
    EXPECT_EQ(ui.GetUIForm(*serial), nullptr);
    EXPECT_FALSE(ui.OpenUIForm(kRoom, "Default", 0, false, {}, false));
    world.RunFrame();
    EXPECT_TRUE(ui.IsLoadingUIForm(*serial));
    EXPECT_FALSE(ui.OpenUIForm(kRoom, "Default", 0, false, {}, false));
    world.RunFrame();
    EXPECT_FALSE(ui.IsLoadingUIForm(*serial));
    ASSERT_TRUE(ui.HasUIForm(*serial));
    EXPECT_FALSE(ui.OpenUIForm(kRoom, "Default", 0, false, {}, false));  // open now

    const std::optional<int> second = ui.OpenUIForm(kRoom, "Default");  // several instances allowed
    ASSERT_TRUE(second);
    EXPECT_GT(*second, *serial);
    // An instance of a cached template still takes an update.
    EXPECT_TRUE(ui.IsLoadingUIForm(*second));
    world.RunFrame();
    EXPECT_EQ(ui.GetUIForms(kRoom).size(), 2u);

    // Without a group or with a path that climbs through "..", nothing is loaded and the returned
    // optional is empty.
    EXPECT_FALSE(ui.OpenUIForm(kRoom, "Nowhere"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "UI group 'Nowhere' is not exist."));
    EXPECT_FALSE(ui.OpenUIForm("Assets/GameMain/UI/../../x.prefab", "Default"));
}

TEST_F(UIComponentTest, FormOpenedEventArrivesTheFrameAfterTheOpening) {
    std::vector<std::uint64_t> heard;
    int heardSerial = 0;
    events.Subscribe<Framework::OpenUIFormSuccessEventArgs>(Framework::EventHandler::WithToken(
        this, [&](const AnyRef&, const Framework::GameEventArgs& e) {
            heard.push_back(Engine::Time::FrameCount());
            // The subscription names this event type, which is what makes the static_cast valid.
            heardSerial = static_cast<const Framework::OpenUIFormSuccessEventArgs&>(e).SerialId;
        }));
    const int serial = *ui.OpenUIForm(kRoom, "Default");
    world.RunFrame();
    // Read directly after the frame that opened the form, so openedIn + 1 below means the very
    // next frame.
    const std::uint64_t openedIn = Engine::Time::FrameCount();
    ASSERT_TRUE(ui.HasUIForm(serial));
    EXPECT_TRUE(heard.empty());
    world.RunFrame();
    EXPECT_EQ(heard, (std::vector<std::uint64_t>{openedIn + 1}));
    EXPECT_EQ(heardSerial, serial);
}

TEST_F(UIComponentTest, ClosedFormsAreRecycledAndReused) {
    auto& closed = Collect<Framework::CloseUIFormCompleteEventArgs>();
    const int first = Open(kRoom);
    auto* form = ui.GetUIForm<ProbeForm>(first);
    // The handle stands for one opening, not for the object. It goes stale on closing and stays so
    // even when the same instance is opened again.
    Framework::LogicHandle<UIFormLogic> handle = form->Handle();
    TakeSteps();
    ASSERT_TRUE(ui.CloseUIForm(first));
    EXPECT_TRUE(handle.IsStale());
    EXPECT_FALSE(ui.HasUIForm(first));
    EXPECT_FALSE(form->Owner().ActiveSelf());
    world.RunFrame();
    // The first three steps ran inside CloseUIForm; the recycle step and the completion event
    // needed the frame above. Only then does the instance count as unused.
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"RoomForm cover", "RoomForm pause", "RoomForm close", "RoomForm recycle"}));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].SerialId, first);
    EXPECT_EQ(ui.UnusedInstanceCount(), 1u);

    const int again = Open(kRoom, false, "Top");  // reused in another group
    EXPECT_EQ(ui.GetUIForm(again), form);
    EXPECT_EQ(form->inits, 1);
    EXPECT_EQ(form->Group()->Name(), "Top");
    // The reused instance moves from 1105 to 3000 + 100 + 5, computed from the authored 5, with no
    // second OnInit.
    EXPECT_EQ(form->canvas->SortingOrder(), 3105);
    EXPECT_TRUE(handle.IsStale());
    // The old serial stays dead although the instance it once named is open again under a new one.
    EXPECT_FALSE(ui.CloseUIForm(first));
}

TEST_F(UIComponentTest, FormsClosedOrOpenedByAnUpdateChangeNoOtherFormsUpdate) {
    std::vector<std::string> updates;
    const int room = Open(kRoom);
    const int shop = Open(kShop);
    const int tip = Open(kTip);  // on top: updated first
    for (int serial : {room, shop, tip}) ui.GetUIForm<ProbeForm>(serial)->updates = &updates;
    // Runs in the middle of the component's update pass and changes the stack being walked: it
    // removes the current form and the next in line, and requests a new one.
    ui.GetUIForm<ProbeForm>(tip)->onUpdate = [&] {
        ui.CloseUIForm(tip);   // itself
        ui.CloseUIForm(shop);  // one not yet updated in this pass
        ui.OpenUIForm(kShop, "Default");
    };
    world.RunFrame();
    // ShopForm was closed before its turn and gets no update, RoomForm below still gets exactly
    // one, and the requested form does not join this pass.
    EXPECT_EQ(updates, (std::vector<std::string>{"TipForm", "RoomForm"}));
    updates.clear();
    world.RunFrame();  // the shop form opens again (the same instance, from the pool) before this pass
    // ShopForm is opened above RoomForm and so updates first. Its name is logged because the
    // reused instance kept its updates pointer.
    EXPECT_EQ(updates, (std::vector<std::string>{"ShopForm", "RoomForm"}));
    EXPECT_TRUE(ui.HasUIForm(kShop));
    EXPECT_FALSE(ui.HasUIForm(kTip));
}

TEST_F(UIComponentTest, ClosingWhileLoadingCancelsAndBrokenTemplatesFail) {
    auto& opened = Collect<Framework::OpenUIFormSuccessEventArgs>();
    auto& failed = Collect<Framework::OpenUIFormFailureEventArgs>();
    const int serial = *ui.OpenUIForm(kRoom, "Default");
    // Closing by serial also works before the form exists. The opening is cancelled silently:
    // neither a success nor a failure event follows, so only two failures are counted below.
    EXPECT_TRUE(ui.CloseUIForm(serial));
    EXPECT_FALSE(ui.IsLoadingUIForm(serial));
    const int broken = *ui.OpenUIForm(kBroken, "Default");
    const int missing = *ui.OpenUIForm("Assets/GameMain/UI/UIForms/Gone.prefab", "Default");
    // The first frame lets the openings fail, the second delivers their events.
    world.RunFrames(2);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(ui.GetAllLoadedUIForms().empty());
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].SerialId, broken);
    EXPECT_NE(failed[0].ErrorMessage.find("Frame/m_BtnClose"), std::string::npos);
    EXPECT_EQ(failed[1].SerialId, missing);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "has no required part 'Frame/m_BtnClose'"));
}

TEST_F(UIComponentTest, DrawOrderPausedGroupsAndClosingEverything) {
    const int top = Open(kTip, false, "Top");
    const int room = Open(kRoom);
    const int shop = Open(kShop);
    // Groups are ordered by depth first, then forms from bottom to top within a group, so TipForm
    // comes last although it was opened first.
    EXPECT_EQ(ui.GetUIFormsInDrawOrder(), (std::vector<UIFormLogic*>{ui.GetUIForm(room), ui.GetUIForm(shop), ui.GetUIForm(top)}));

    TakeSteps();
    ui.GetUIGroup("Default")->SetPause(true);
    // The group is worked through from the top down. RoomForm was already covered by ShopForm, so
    // only its pause is new.
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"ShopForm cover", "ShopForm pause", "RoomForm pause"}));
    ui.GetUIGroup("Default")->SetPause(false);
    // RoomForm resumes but is not revealed, because ShopForm still lies above it.
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"ShopForm resume", "ShopForm reveal", "RoomForm resume"}));

    ui.CloseAllLoadedUIForms();
    EXPECT_TRUE(ui.GetAllLoadedUIForms().empty());
    EXPECT_EQ(ui.GetUIGroup("Default")->UIFormCount(), 0u);
    world.RunFrame();
    // The closed forms enter the pool with the frame above, all three of them, from both groups.
    EXPECT_EQ(ui.UnusedInstanceCount(), 3u);
}

}  // namespace

// Lets a template finish loading after the component that asked for it is gone. An empty step list
// shows that no form was initialised or opened for the abandoned request.
TEST_F(UIComponentTest, ALoadFinishingAfterTheComponentIsGoneIsDropped) {
    resource.SetLoadLatency(0.5f);  // seconds, unscaled: two frames
    ASSERT_TRUE(ui.OpenUIForm(kRoom, "Default"));
    ui.Destroy();
    world.RunFrames(4);  // the load completes after the component is freed
    EXPECT_TRUE(TakeSteps().empty());
}
