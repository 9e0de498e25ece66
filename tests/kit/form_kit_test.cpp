// The form kit: opening by id through the form table, depths, fades, the
// open-completed flag and its wait, closing, HideAll and the back key.
#include <optional>
#include <set>

#include "tests/kit/form_fixture.h"

namespace {

using OrvelKit::CanvasForm;
using OrvelKit::UIExtension;
using OrvelKit::UIFormType;

// A form whose fades, opening animation and back key a test controls.
class ProbeForm final : public CanvasForm {
public:
    ProbeForm() = default;
    ProbeForm(const ProbeForm&) = default;

    bool fadeIn = false;
    bool fadeOut = false;
    // Points at the test's own variable, so the test can end the animation long after the form was
    // built.
    const bool* animationDone = nullptr;  // when set, the opening waits for it
    int backClicks = 0;

protected:
    bool EnableFadeIn() const override { return fadeIn; }
    bool EnableFadeOut() const override { return fadeOut; }
    void AndroidBackButtonClicked() override { ++backClicks; }
    // Null tells the form that there is no animation to wait for.
    std::unique_ptr<Engine::CustomWait> WaitForTweenAnimationCompletion() override {
        if (!animationDone) return nullptr;
        // Copies the pointer so that the lambda captures it and not the form. The bool behind it
        // must live as long as the wait.
        const bool* done = animationDone;
        return std::make_unique<Engine::WaitUntil<std::function<bool()>>>([done] { return *done; });
    }
};

// Carries no data, since the tests count arrivals and nothing else.
class PingArgs final : public Framework::GameEvent<PingArgs> {};

// A form that listens while it is open.
class ListeningForm final : public CanvasForm {
public:
    ListeningForm() = default;
    ListeningForm(const ListeningForm&) = default;
    // Must be set before the form hears an event, because OnPing writes through it without a
    // check.
    int* pings = nullptr;

protected:
    void OnOpen(const Framework::AnyRef& userData) override {
        // The base class opens first, then the form subscribes. There is no matching unsubscribe
        // here: closing the form drops the subscription, and the next opening runs this again.
        CanvasForm::OnOpen(userData);
        Subscribe<&ListeningForm::OnPing>(this);
    }

private:
    void OnPing(const Framework::AnyRef&, const PingArgs&) { ++*pings; }
};

// Waits for a form's opening in a routine and notes the frame it resumed in.
class Waiter final : public Engine::Behaviour {
public:
    // Stays empty until the wait is over, so the tests can use it as a yes or no.
    std::optional<std::uint64_t> doneFrame;
    // The number is a form id when isFormType is true, and otherwise the serial id of one opened
    // form.
    Engine::Routine WaitFor(int idOrType, bool isFormType) {
        co_await CanvasForm::WaitForFormOpenCompleted(idOrType, isFormType);
        doneFrame = Engine::Time::FrameCount();
    }
    Engine::Routine WaitForForm(CanvasForm* form) {
        co_await CanvasForm::WaitForFormOpenCompleted(*form);
        doneFrame = Engine::Time::FrameCount();
    }
};

class FormKitTest : public KitTest::FormTest {
protected:
    void RegisterProbe(int formId, bool fadeIn, bool fadeOut, const bool* animationDone = nullptr) {
        // Captures by value because the builder can run long after this method has returned. For
        // animationDone that copies the pointer only, so the caller's bool must outlive the forms.
        RegisterForm(formId, [=](Engine::SceneObject& root) {
            root.AddRectTransform();
            auto& form = root.AddComponent<ProbeForm>();
            form.fadeIn = fadeIn;
            form.fadeOut = fadeOut;
            form.animationDone = animationDone;
        });
    }
    float AlphaOf(const CanvasForm& form) const { return form.CanvasGroup()->Alpha(); }
    Waiter& waiter = world.CreateObject("Waiter").AddComponent<Waiter>();
};

TEST_F(FormKitTest, EveryFormIdHasARowNamingATemplateAndAGroup) {
    // No form of its own is registered first, so each id that is opened below uses a placeholder.
    RegisterPlaceholders();
    const std::set<std::string> groups{"Default", "Dialog", "Top", "Guide"};
    ASSERT_EQ(UIFormType::All().size(), 83u);
    EXPECT_EQ(UIFormType::U_Exit, 82);
    EXPECT_EQ(UIFormType::U_Test, 999);
    EXPECT_EQ(UIFormType::Name(67), "U_Login");
    for (int id : UIFormType::All()) {
        // The row is checked with ASSERT because the next lines read through it.
        const OrvelKit::DRUIForm* row = UIExtension::GetUIFormRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_FALSE(row->AssetName().empty()) << id;
        EXPECT_TRUE(groups.contains(row->UIGroupName())) << id << " " << row->UIGroupName();
        EXPECT_TRUE(resource.HasRegisteredTemplate(PathOf(id))) << id;
        // The forms are not closed again, so the loop also shows that an open form does not keep
        // the next one from opening.
        EXPECT_NE(Open(id), nullptr) << UIFormType::Name(id);
    }
    EXPECT_EQ(PathOf(UIFormType::U_Login), "Assets/GameMain/UI/UIForms/LoginForm.prefab");
}

TEST_F(FormKitTest, PlaceholdersLeaveRegisteredTemplatesAlone) {
    // Has to come before the placeholders, which fill the paths that are still free. U_Room
    // therefore opens as the probe and U_Build as the empty form.
    RegisterProbe(UIFormType::U_Room, false, false);
    RegisterPlaceholders();
    EXPECT_NE(Open<ProbeForm>(UIFormType::U_Room), nullptr);
    EXPECT_NE(Open<OrvelKit::EmptyUIForm>(UIFormType::U_Build), nullptr);
}

TEST_F(FormKitTest, UnknownIdLogsTheWarningAndOpensNothing) {
    RegisterPlaceholders();
    // 500 has no row. Each call answers in its own way, with an empty optional, null or false, and
    // closing does nothing.
    EXPECT_EQ(UIExtension::OpenUIForm(ui, 500), std::nullopt);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Can not load UI form '500' from data table."));
    EXPECT_EQ(UIExtension::GetUIForm(ui, 500), nullptr);
    EXPECT_FALSE(UIExtension::HasUIForm(ui, 500));
    EXPECT_EQ(UIExtension::GetUIFormByType(ui, 500), nullptr);
    UIExtension::CloseUIFormByType(ui, 500);
    // Gives a load that was started by mistake the time to show up in the list.
    world.RunFrames(2);
    EXPECT_TRUE(ui.GetAllLoadedUIForms().empty());
}

TEST_F(FormKitTest, SingleInstanceFormsRefuseWhileLoadingAndWhileOpen) {
    RegisterPlaceholders();
    const auto first = UIExtension::OpenUIForm(ui, UIFormType::U_Room);
    ASSERT_TRUE(first);
    // Makes sure the form is still loading, so that the refusal below is about loading and not
    // about an open form.
    ASSERT_TRUE(ui.IsLoadingUIForm(*first));
    EXPECT_EQ(UIExtension::OpenUIForm(ui, UIFormType::U_Room), std::nullopt);  // loading counts as open
    world.RunFrames(3);
    ASSERT_TRUE(ui.HasUIForm(*first));
    EXPECT_EQ(UIExtension::OpenUIForm(ui, UIFormType::U_Room), std::nullopt);
    world.RunFrames(3);
    EXPECT_EQ(ui.GetUIForms(PathOf(UIFormType::U_Room)).size(), 1u);
    // A refused second instance is no error: it returns nothing without the warning an unknown id
    // gets.
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Warning, "Can not load UI form"));

    // U_Test allows several instances.
    const auto a = UIExtension::OpenUIForm(ui, UIFormType::U_Test);
    // The second opening comes while the first is still loading. It is accepted and gets its own
    // serial id.
    const auto b = UIExtension::OpenUIForm(ui, UIFormType::U_Test);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    world.RunFrames(3);
    EXPECT_EQ(ui.GetUIForms(PathOf(UIFormType::U_Test)).size(), 2u);
}

TEST_F(FormKitTest, LookUpsFollowTheGroupRuleAndTheFormClass) {
    RegisterPlaceholders();
    CanvasForm* room = Open(UIFormType::U_Room);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(UIExtension::GetUIForm(ui, UIFormType::U_Room), room);
    // Naming a group narrows the search to it. The form is in "Default", so both "Dialog" and a
    // group that does not exist give null, with no difference between the two.
    EXPECT_EQ(UIExtension::GetUIForm(ui, UIFormType::U_Room, "Default"), room);
    EXPECT_EQ(UIExtension::GetUIForm(ui, UIFormType::U_Room, "Dialog"), nullptr);
    EXPECT_EQ(UIExtension::GetUIForm(ui, UIFormType::U_Room, "NoSuchGroup"), nullptr);
    EXPECT_TRUE(UIExtension::HasUIForm(ui, UIFormType::U_Room, "Default"));
    EXPECT_FALSE(UIExtension::HasUIForm(ui, UIFormType::U_Room, "NoSuchGroup"));
    EXPECT_FALSE(UIExtension::HasUIForm(ui, UIFormType::U_Build));
    // The placeholder is an EmptyUIForm, so asking for that class finds it, while asking for
    // ProbeForm gives null although the form is open.
    EXPECT_EQ(UIExtension::GetUIFormByType<OrvelKit::EmptyUIForm>(ui, UIFormType::U_Room), room);
    EXPECT_EQ(UIExtension::GetUIFormByType<ProbeForm>(ui, UIFormType::U_Room), nullptr);

    // No frame runs between this call and the checks, so the form must be gone as soon as the call
    // returns.
    UIExtension::CloseUIFormByType(ui, UIFormType::U_Room);
    EXPECT_FALSE(UIExtension::HasUIForm(ui, UIFormType::U_Room));
    EXPECT_EQ(UIExtension::GetUIFormByType(ui, UIFormType::U_Room), nullptr);
}

TEST_F(FormKitTest, DepthIsGroupDepthInGroupAndAuthoredOrderForNestedCanvasesToo) {
    RegisterForm(UIFormType::U_Room, [](Engine::SceneObject& root) {
        root.AddRectTransform();
        // The authored orders 5 and 8 are chosen to differ, so the checks show whether the gap of
        // 3 between the two canvases is kept.
        root.AddComponent<Engine::Canvas>().SetSortingOrder(5);
        Engine::SceneObject& nested = Engine::SceneObject::Create("Nested", &root);
        nested.AddRectTransform();
        nested.AddComponent<Engine::Canvas>().SetSortingOrder(8);
        nested.SetActive(false);  // inactive canvases move too
        root.AddComponent<OrvelKit::EmptyUIForm>();
    });
    RegisterPlaceholders();
    // Opened first to take the lowest place in the group, which makes U_Room the second form.
    ASSERT_NE(Open(UIFormType::U_Build), nullptr);
    CanvasForm* room = Open(UIFormType::U_Room);
    ASSERT_NE(room, nullptr);
    Engine::Canvas* nested = room->Owner().Find("Nested")->GetComponent<Engine::Canvas>();

    EXPECT_EQ(room->OriginalDepth(), 5);
    EXPECT_EQ(room->DepthInUIGroup(), 2);
    // Group depth 1 x 1000, plus place 2 x 100, plus the authored 5 makes 1205. The nested canvas
    // gets the same base plus its own 8, so 1208.
    EXPECT_EQ(room->Depth(), 1205);
    EXPECT_EQ(nested->SortingOrder(), 1208);
    EXPECT_TRUE(room->CachedCanvas()->OverrideSorting());

    ASSERT_NE(Open(UIFormType::U_Collection), nullptr);
    EXPECT_EQ(room->Depth(), 1205);  // still second from the bottom
    // Moves the form above the two others in its group. Its place goes from 2 to 3, and both of
    // its canvases rise by 100.
    ui.RefocusUIForm(*room);
    EXPECT_EQ(room->DepthInUIGroup(), 3);
    EXPECT_EQ(room->Depth(), 1305);
    EXPECT_EQ(nested->SortingOrder(), 1308);

    // The group canvases sit at group depth x 1000.
    EXPECT_EQ(ui.GetUIGroup("Default")->Root()->GetComponent<Engine::Canvas>()->SortingOrder(), 1000);
    EXPECT_EQ(ui.GetUIGroup("Guide")->Root()->GetComponent<Engine::Canvas>()->SortingOrder(), 4000);

    // A depth given by hand goes on both canvases as it is, without the authored orders, so the
    // gap between them is gone.
    room->FreshDepth(7000);
    EXPECT_EQ(room->Depth(), 7000);
    EXPECT_EQ(nested->SortingOrder(), 7000);
}

TEST_F(FormKitTest, WithoutFadeInTheFormIsOpenCompletedTheFrameAfterItOpens) {
    RegisterProbe(UIFormType::U_Room, false, false);
    RegisterPlaceholders();
    auto* form = Open<ProbeForm>(UIFormType::U_Room);
    ASSERT_NE(form, nullptr);
    EXPECT_FLOAT_EQ(AlphaOf(*form), 1.0f);
    // Open returns in the frame in which the form appears, before the opening has run to its end.
    // That takes one more frame even with nothing to fade.
    EXPECT_FALSE(form->OpenCompleted());
    world.RunFrame();
    EXPECT_TRUE(form->OpenCompleted());
}

TEST_F(FormKitTest, FadeInRunsOverFadeTimeBeforeTheOpeningCompletes) {
    RegisterProbe(UIFormType::U_Room, true, false);
    RegisterPlaceholders();
    auto* form = Open<ProbeForm>(UIFormType::U_Room);
    ASSERT_NE(form, nullptr);
    const double openedAt = Engine::Time::Now();
    // The fade may already have taken a step by now, so the check asks for a low value and not for
    // zero.
    EXPECT_LT(AlphaOf(*form), 0.5f);
    float last = AlphaOf(*form);
    int frames = 0;
    // The limit of 40 frames is 1.25 seconds at this step. A fade that gets stuck then fails the
    // ASSERT below instead of looping forever.
    while (!form->OpenCompleted() && frames < 40) {
        world.RunFrame();
        ++frames;
        EXPECT_GE(AlphaOf(*form), last);
        last = AlphaOf(*form);
        // The last two steps are left out because the alpha may reach 1 shortly before the form
        // reports that it is open.
        if (!form->OpenCompleted() && Engine::Time::Now() - openedAt < CanvasForm::FadeTime - 2 * kStep) {
            EXPECT_LT(AlphaOf(*form), 1.0f);
        }
    }
    ASSERT_TRUE(form->OpenCompleted());
    // Compared exactly: the fade has to end on 1 and not just near it.
    EXPECT_EQ(AlphaOf(*form), 1.0f);
    const double took = Engine::Time::Now() - openedAt;  // seconds, scaled
    // The time is measured from after the opening frame, so it may come out one step short. The
    // upper limit leaves four steps for the frames around the fade.
    EXPECT_GE(took, CanvasForm::FadeTime - kStep);
    EXPECT_LE(took, CanvasForm::FadeTime + 4 * kStep);
}

TEST_F(FormKitTest, OpeningWaitsForTheFormsOwnAnimation) {
    bool animationDone = false;
    RegisterProbe(UIFormType::U_Room, false, false, &animationDone);
    RegisterPlaceholders();
    auto* form = Open<ProbeForm>(UIFormType::U_Room);
    ASSERT_NE(form, nullptr);
    // Without the animation one frame would have been enough, so five show that it is the
    // animation that holds the form back.
    world.RunFrames(5);
    EXPECT_FALSE(form->OpenCompleted());
    animationDone = true;
    world.RunFrames(2);
    EXPECT_TRUE(form->OpenCompleted());
}

TEST_F(FormKitTest, WaitForFormOpenCompletedWaitsForMissingHalfOpenAndHiddenForms) {
    bool animationDone = false;
    RegisterProbe(UIFormType::U_Room, false, false, &animationDone);
    RegisterPlaceholders();
    // This wait begins before there is any form, so it can name the form id only; a serial id does
    // not exist yet.
    waiter.StartRoutine(waiter.WaitFor(UIFormType::U_Room, true));
    world.RunFrames(3);
    EXPECT_FALSE(waiter.doneFrame);  // missing

    const auto serial = UIExtension::OpenUIForm(ui, UIFormType::U_Room);
    ASSERT_TRUE(serial);
    Waiter& bySerial = world.CreateObject("BySerial").AddComponent<Waiter>();
    // Starts while the form is still loading, and follows this one instance by its serial id.
    bySerial.StartRoutine(bySerial.WaitFor(*serial, false));
    world.RunFrames(4);
    auto* form = ui.GetUIForm<ProbeForm>(*serial);
    ASSERT_NE(form, nullptr);
    Waiter& byForm = world.CreateObject("ByForm").AddComponent<Waiter>();
    // Starts when the form is open but its animation is not done, so the three waits cover three
    // different stages.
    byForm.StartRoutine(byForm.WaitForForm(form));
    world.RunFrames(3);
    EXPECT_FALSE(waiter.doneFrame);  // half open
    EXPECT_FALSE(bySerial.doneFrame);
    EXPECT_FALSE(byForm.doneFrame);

    // One change lets the form complete, and all three waits must end within the same two frames,
    // however they were started.
    animationDone = true;
    world.RunFrames(2);
    ASSERT_TRUE(form->OpenCompleted());
    EXPECT_TRUE(waiter.doneFrame);
    EXPECT_TRUE(bySerial.doneFrame);
    EXPECT_TRUE(byForm.doneFrame);

    // A completed form that is not visible keeps a new wait waiting.
    form->SetVisible(false);
    Waiter& hidden = world.CreateObject("Hidden").AddComponent<Waiter>();
    // The form still counts as completed, so it is visibility alone that holds this wait, and
    // making the form visible again ends it.
    hidden.StartRoutine(hidden.WaitForForm(form));
    world.RunFrames(3);
    EXPECT_FALSE(hidden.doneFrame);
    form->SetVisible(true);
    world.RunFrames(3);
    EXPECT_TRUE(hidden.doneFrame);
}

TEST_F(FormKitTest, CloseWithoutFadeOutClosesAtOnce) {
    RegisterProbe(UIFormType::U_Room, false, false);
    RegisterPlaceholders();
    auto* form = Open<ProbeForm>(UIFormType::U_Room);
    ASSERT_NE(form, nullptr);
    form->PlayUISound(2);  // no sound component here: a warning, nothing more
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "can not play sound '2'"));
    // The form is gone when this returns, without a frame in between, so the pointer must not be
    // used afterwards.
    form->Close();
    EXPECT_FALSE(UIExtension::HasUIForm(ui, UIFormType::U_Room));
}

TEST_F(FormKitTest, AFormHearsItsEventsOnlyWhileOpen) {
    int pings = 0;
    // The builder keeps a reference to pings, and each form gets its address, so the variable is
    // declared before the first form opens.
    RegisterForm(UIFormType::U_Room, [&pings](Engine::SceneObject& root) {
        root.AddRectTransform();
        root.AddComponent<ListeningForm>().pings = &pings;
    });
    RegisterPlaceholders();
    for (int round = 1; round <= 2; ++round) {  // the second opening may reuse the closed instance
        auto* form = Open<ListeningForm>(UIFormType::U_Room);
        ASSERT_NE(form, nullptr);
        // One in the second round too: a reused instance must not keep its old subscription next
        // to the new one.
        EXPECT_EQ(form->SubscriptionCount(), 1u);
        events.Fire(nullptr, PingArgs::Acquire());
        // The frame gives the event time to be delivered before the count is read.
        world.RunFrame();
        // One ping is added per round. A leftover subscription would push the count above the
        // round number.
        EXPECT_EQ(pings, round);
        form->Close();
        // Checked before another frame runs, so the subscription has to end within Close itself.
        EXPECT_EQ(events.Count(PingArgs::EventId()), 0u);
        events.Fire(nullptr, PingArgs::Acquire());
        world.RunFrame();
        EXPECT_EQ(pings, round);
    }
    // Firing an event that nobody listens to must not count as an error.
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
}

TEST_F(FormKitTest, CloseWithFadeOutKeepsTheFormOpenForFadeTime) {
    RegisterProbe(UIFormType::U_Room, false, true);
    RegisterPlaceholders();
    auto* form = Open<ProbeForm>(UIFormType::U_Room);
    ASSERT_NE(form, nullptr);
    // Lets the opening complete, so that the closing starts from a fully open form.
    world.RunFrame();
    const int serial = form->SerialId();
    const double closedAt = Engine::Time::Now();
    form->Close();
    // Close has only begun the fade; the component still holds the form.
    EXPECT_TRUE(ui.HasUIForm(serial));
    float last = AlphaOf(*form);
    // The alpha has dropped before any frame has run, so the first step of the fade is taken
    // inside Close.
    EXPECT_LT(last, 1.0f);
    int frames = 0;
    while (ui.HasUIForm(serial) && frames < 40) {
        // Read before the frame is run, because that frame may be the one that closes the form,
        // and the pointer is not to be used after that.
        EXPECT_LE(AlphaOf(*form), last);
        last = AlphaOf(*form);
        world.RunFrame();
        ++frames;
    }
    EXPECT_FALSE(ui.HasUIForm(serial));
    const double took = Engine::Time::Now() - closedAt;  // seconds, scaled
    // The first step falls inside Close, so the whole fade may seem one step shorter than
    // FadeTime.
    EXPECT_GE(took, CanvasForm::FadeTime - kStep);
    EXPECT_LE(took, CanvasForm::FadeTime + 3 * kStep);

    // Close(false) skips the fade even on a fading form; the next opening starts clear.
    form = Open<ProbeForm>(UIFormType::U_Room);
    ASSERT_NE(form, nullptr);
    // The previous closing ended with the form faded out, so the opening has to set the alpha back
    // to 1, even if the same instance is used again.
    EXPECT_EQ(AlphaOf(*form), 1.0f);
    form->Close(false);
    EXPECT_FALSE(UIExtension::HasUIForm(ui, UIFormType::U_Room));
}

TEST_F(FormKitTest, APausedFormClosingWithFadeOutClosesAtOnce) {
    RegisterProbe(UIFormType::U_Room, false, true);
    RegisterPlaceholders();
    auto* form = Open<ProbeForm>(UIFormType::U_Room);
    ASSERT_NE(Open(UIFormType::U_Battle), nullptr);  // pauses the forms it covers
    // Makes sure the form really is paused; otherwise this would be the ordinary fade of the test
    // above.
    ASSERT_TRUE(form->IsPaused());
    // The form has a fade-out, yet it must be gone in this same call and not after FadeTime.
    form->Close();
    EXPECT_FALSE(UIExtension::HasUIForm(ui, UIFormType::U_Room));
}

TEST_F(FormKitTest, HideAllTurnsEveryFormTransparentAndBackWithoutClosingAny) {
    RegisterPlaceholders();
    CanvasForm* room = Open(UIFormType::U_Room);
    CanvasForm* top = Open(UIFormType::U_ResourceBar);
    ASSERT_TRUE(room && top);
    world.RunFrame();
    // Hides this form on its own before HideAll runs, to see what showing all forms again does
    // with it.
    top->SetVisibleWhileActive(false);
    UIExtension::HideAll(ui, true);
    EXPECT_EQ(AlphaOf(*room), 0.0f);
    EXPECT_EQ(AlphaOf(*top), 0.0f);
    // Hiding works through the alpha, so both forms stay open and keep their place in the
    // component.
    EXPECT_EQ(ui.GetAllLoadedUIForms().size(), 2u);
    UIExtension::HideAll(ui, false);
    EXPECT_EQ(AlphaOf(*room), 1.0f);
    EXPECT_EQ(AlphaOf(*top), 1.0f);  // also the one that hid itself
}

TEST_F(FormKitTest, TheBackKeyCallsTheFormEveryFrameWhileHeldWhereThereIsOne) {
    RegisterProbe(UIFormType::U_Room, false, false);
    RegisterPlaceholders();
    auto* form = Open<ProbeForm>(UIFormType::U_Room);
    ASSERT_NE(form, nullptr);
    struct Case {
        Engine::RuntimePlatform platform;
        int expected;
    };
    // Linux behaves like Android and calls the form; on the other two platforms the key has no
    // effect.
    for (const Case c : {Case{Engine::RuntimePlatform::Android, 3}, Case{Engine::RuntimePlatform::LinuxPlayer, 3},
                         Case{Engine::RuntimePlatform::IPhonePlayer, 0}, Case{Engine::RuntimePlatform::WindowsPlayer, 0}}) {
        Engine::Application::SetPlatform(c.platform);
        // The same form serves all four cases, so its counter starts again for each.
        form->backClicks = 0;
        // The key is held for three frames and the form is called once in each of them, hence the
        // expected 3.
        ASSERT_TRUE(probe.PressKey(Engine::KeyCode::Escape, 3));
        // Two more frames after the key is released would reveal calls that go on too long.
        world.RunFrames(2);
        EXPECT_EQ(form->backClicks, c.expected) << static_cast<int>(c.platform);
    }
}

}  // namespace
