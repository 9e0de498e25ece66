/*
 * Opens the new-stage popup with made-up data, reads the texts and picture it draws, then closes
 * it and looks at what the closing sets off. The fixture registers components and templates and
 * subscribes to the closing event before a form is opened. Data enters through OpenWith and leaves
 * in two places: the event counter and the list of fame flights in the shared services. Both need
 * the closing animation to have run, which Close does by advancing frames. The last test uses no
 * popup and drives a single seat cell by hand.
 */
#include <limits>

#include "game/game_events.h"
#include "kit/subscriptions.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "tests/ui/frame/frame_fixture.h"
#include "ui/venue/item_position.h"
#include "ui/venue/new_lock_form.h"

namespace FrameTest {
namespace {

using OrvelUI::NewLockForm;

struct Closings {
    void OnClosed(const Framework::AnyRef&, const OrvelGame::NewLockFormClosedArgs&) { ++count; }
    int count = 0;
};

class NewLockFormTest : public FrameFormTest {
protected:
    NewLockFormTest() {
        OrvelUI::RegisterVenueComponents();
        RegisterTemplates();
        subscriptions.Subscribe<&Closings::OnClosed>(&closings);
    }
    // The title, description, picture, offset (5, -5) and scale 0.5 are fixed, so tests vary just
    // the numbers and the start of the fame flight. Returns nullptr when the opening was refused
    // or the form is gone after two frames.
    NewLockForm* OpenWith(int buildType, int income, int fame, float success, Engine::Vector2 effectPos = {10, 20}) {
        auto* data = NewLockForm::FormData::Create(OrvelGame::BuildType{buildType}, "Deco_Title", "Deco_Des", "UI/Decorate", "deco_1",
                                                   income, fame, success, {5, -5}, {0.5f, 0.5f}, effectPos, 1);
        const auto serial = OrvelKit::UIExtension::OpenUIForm(ui, OrvelKit::UIFormType::U_NewLock, Framework::AnyRef(data));
        if (!serial) return nullptr;
        RunFrames(2);
        return ui.GetUIForm<NewLockForm>(*serial);
    }
    // The name must exist in the form and carry a text, since the result is dereferenced without a
    // check.
    Framework::Text& Text(NewLockForm& form, const char* name) { return *form.Owner().FindDeep(name)->GetComponent<Framework::Text>(); }
    // Looks at the whole chain of parents, so a line also counts as hidden when a group around it
    // is switched off.
    bool LineShown(NewLockForm& form, const char* name) { return form.Owner().FindDeep(name)->ActiveInHierarchy(); }
    void Close(NewLockForm& form) {
        form.OnBtnCloseClicked();
        RunFrames(30);  // Frame_Out 0.2 s and BG_Out 0.2 s at 1/32 s a frame
    }

    // Must stay above the subscriptions: members are destroyed in reverse order, so the counter
    // outlives the subscription that points to it.
    Closings closings;
    OrvelKit::Subscriptions subscriptions;
};

TEST_F(NewLockFormTest, LinesOfAStage) {
    NewLockForm* form = OpenWith(4, 120, 30, 0.05f);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->InitFailed()) << form->InitError();
    for (const char* widget : {"m_TxtTitle", "m_TxtDes", "m_ImgIcon", "m_IncomeImgIcon", "m_TxtIncome", "m_TxtFame", "m_TxtSuccess", "BtnClose"})
        EXPECT_NE(form->Owner().FindDeep(widget), nullptr) << widget;
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Warning, "lacks one of its tweens"));
    EXPECT_EQ(Text(*form, "m_TxtTitle").Term(), "Deco_Title");
    EXPECT_EQ(Text(*form, "m_TxtDes").Term(), "Deco_Des");
    EXPECT_EQ(Text(*form, "m_TxtIncome").GetText(), "+120");
    EXPECT_EQ(Text(*form, "m_TxtFame").GetText(), "+30");
    EXPECT_EQ(Text(*form, "m_TxtSuccess").GetText(), "+5%");
    EXPECT_TRUE(LineShown(*form, "m_TxtIncome") && LineShown(*form, "m_TxtFame") && LineShown(*form, "m_TxtSuccess"));
    // The picture: scale and offset both doubled, from its layout position (0, 180).
    Engine::RectTransform& picture = form->Owner().FindDeep("m_ImgIcon")->GetComponent<Framework::Image>()->Rect();
    // Scale 0.5 x 2 = 1 on both axes. The offset (5, -5) x 2 = (10, -10), added to (0, 180), gives
    // (10, 170).
    EXPECT_EQ(picture.LocalScale(), Engine::Vector3(1, 1, 1));
    EXPECT_EQ(picture.AnchoredPosition(), Engine::Vector2(10, 170));
    Close(*form);
    // Closing a popup that brought fame starts one flight from the effect position, with z set to
    // 0.
    EXPECT_EQ(services.fameFlights, (std::vector<Engine::Vector3>{{10, 20, 0}}));
    EXPECT_EQ(closings.count, 1);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_NewLock));
}

TEST_F(NewLockFormTest, HiddenAndNegativeLinesAndTheBoothIncome) {
    NewLockForm* form = OpenWith(8, 1234567, 0, -0.1f);
    ASSERT_NE(form, nullptr);
    // For build type 8 the income is a translated term with the short number as its parameter, not
    // the plain "+120" form used for type 4.
    EXPECT_EQ(Text(*form, "m_TxtIncome").Term(), "IncomeEfficiency");
    ASSERT_FALSE(Text(*form, "m_TxtIncome").Parameters().empty());
    EXPECT_EQ(Text(*form, "m_TxtIncome").Parameters().front().second, "1.2m");
    EXPECT_FALSE(LineShown(*form, "m_TxtFame"));
    // A negative rate brings its own minus sign and turns the line red; a rate of 0 hides the
    // line, as the second opening shows.
    EXPECT_EQ(Text(*form, "m_TxtSuccess").GetText(), "-10%");
    EXPECT_EQ(Text(*form, "m_TxtSuccess").GetColor(), OrvelKit::Utilities::Format::ParseColor("#ED5A5A"));
    Close(*form);
    EXPECT_TRUE(services.fameFlights.empty()) << "no fame, no flight";

    // An x of minus infinity stands for no effect position, and the flight then starts at the
    // close button.
    form = OpenWith(4, 0, 5, 0.0f, {-std::numeric_limits<float>::infinity(), 0});
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(LineShown(*form, "m_TxtIncome"));
    EXPECT_FALSE(LineShown(*form, "m_TxtSuccess"));
    // Read while the popup is still open, before the closing animation can change the layout.
    const Engine::Vector3 button = form->GetCloseButtonPosition();
    Close(*form);
    EXPECT_EQ(services.fameFlights, std::vector<Engine::Vector3>{button});
}

TEST_F(NewLockFormTest, OpenCompletesWhenTheCloseButtonHasAppeared) {
    NewLockForm* form = OpenWith(4, 1, 1, 0.0f);
    ASSERT_NE(form, nullptr);
    RunFrames(12);  // Frame_In has ended (0.5 s); the close button appears after 0.5 s + 0.2 s
    EXPECT_FALSE(form->OpenCompleted());
    // With the two frames of OpenWith this makes 28 frames, or 0.875 s, which is past the 0.7 s
    // the button needs. The check before it came at 14 frames, about 0.44 s.
    RunFrames(14);
    EXPECT_TRUE(form->OpenCompleted());
}

TEST_F(NewLockFormTest, WithoutDataItLogsAndCloses) {
    OrvelKit::UIExtension::OpenUIForm(ui, OrvelKit::UIFormType::U_NewLock);
    RunFrames(3);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_NewLock));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "opened without its data"));
}

TEST_F(NewLockFormTest, SeatCellShowsItsStateImageWhileOpen) {
    Engine::SceneObject& cell = world.CreateObject("Seat");
    // The image child is created before the component is added, so that the cell's initialisation
    // can find it and switch it off.
    Engine::SceneObject::Create("m_ImgState", &cell);
    auto& seat = cell.AddComponent<OrvelUI::ItemPosition>();
    Engine::SceneObject& state = *cell.Find("m_ImgState");
    EXPECT_FALSE(state.ActiveSelf()) << "closed after its initialisation";
    Framework::VarBoolean open(true);
    seat.OnShow(Framework::AnyRef(&open));
    EXPECT_TRUE(state.ActiveSelf());
    seat.OnShow({});  // no data: closed
    EXPECT_FALSE(state.ActiveSelf());
    // Unlocking changes the image at once, without another OnShow. Hiding, in contrast, switches
    // off the whole cell and not just its image.
    seat.SetUnlock(true);
    EXPECT_TRUE(state.ActiveSelf());
    seat.OnHide(false);
    EXPECT_FALSE(cell.ActiveSelf());
}

}  // namespace
}  // namespace FrameTest
