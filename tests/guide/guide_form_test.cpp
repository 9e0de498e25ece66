// The guide overlay in the running game: its hit test and hole, the speaking
// figures, the hand pool, and the scene hand.
#include <cmath>

#include "config/data_rows.h"
#include "game/game_controller.h"
#include "guide/guide_hand.h"
#include "guide_fixture.h"
#include "platform/engine/camera.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/widget_graphic.h"

namespace GuideTest {
namespace {

// Drives the guide overlay and the scene hand directly, without playing a tutorial step. Each test
// logs in and, for the overlay, opens it over the main screen, then calls it as a step would and
// reads back the picked object, the mask material, the figure or the hand. Row makes table rows
// for the speaker tests by parsing text, so they need no entry in the Guide table. The main
// screen's buttons serve as targets, which is why the login has to come first.
OrvelKit::DRGuide Row(int id, int role, int position, std::string_view animation) {
    OrvelKit::DRGuide row;
    // The fields must keep the table's column order, and the leading tab leaves the first column
    // empty. Row(91, 1, 1, "Happy") ends in role 1, position 1 and Happy.
    const std::string text = fmt::format("\t{0}\t1\t1\tGuide_Step1_1\t{1}\t{2}\t{3}", id, role, position, animation);
    EXPECT_TRUE(row.ParseDataRow(std::string_view(text), nullptr)) << text;
    return row;
}

class GuideFormTest : public GuideFixture {
protected:
    // Needs the main screen open and a name that exists in it, since it hands back a reference and
    // not a pointer.
    Engine::SceneObject& MainButton(std::string_view name) {
        Engine::SceneObject* found = Form(UIFormType::U_Game)->FindDeep(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    static Engine::Vector2 CentreOf(const Engine::SceneObject& o) { return Framework::RectCenterOnScreen(*o.GetRectTransform()); }
    // The hole as the mask material holds it: x and y are its centre measured from the middle of
    // the canvas, z and w half its width and height, all in canvas units.
    static Engine::Vector4 Origin(const GuideForm& overlay) { return overlay.MaskMaterial()->GetVector(Engine::kOriginProperty); }
};

TEST_F(GuideFormTest, TouchesPassOnlyThroughTheHoleAndOnlyWithPassThrough) {
    LogIn();
    GuideForm* overlay = OpenOverlay();
    ASSERT_NE(overlay, nullptr);
    Engine::SceneObject& settings = MainButton("m_BtnSettings");
    const Engine::Vector2 inside = CentreOf(settings), outside = CentreOf(MainButton("m_BtnMail"));
    int taps = 0;
    overlay->SubscribeClickAction([&] { ++taps; });

    // The third argument lets touches through the hole and the last darkens the mask to alpha 0.5.
    // Here the hole is drawn but closed, so even a touch inside it lands on the overlay.
    overlay->HitRect(*settings.GetRectTransform(), nullptr, false, 0.0f, true);
    EXPECT_TRUE(InOverlay(PickAt(inside), *overlay));
    EXPECT_TRUE(InOverlay(PickAt(outside), *overlay));
    EXPECT_TRUE(InOverlay(probe->TapAt(inside), *overlay));
    // PickAt only asks where a touch would go; TapAt alone presses, so the two picks above add
    // nothing to the count.
    EXPECT_EQ(taps, 1);
    EXPECT_FLOAT_EQ(overlay->MaskImage()->GetColor().a, 0.5f);

    overlay->HitRect(*settings.GetRectTransform(), nullptr, true, 0.0f, false);
    EXPECT_TRUE(PickAt(inside)->IsChildOf(settings));
    EXPECT_TRUE(InOverlay(PickAt(outside), *overlay));
    EXPECT_FLOAT_EQ(overlay->MaskImage()->GetColor().a, 0.0f);

    overlay->ResetTouchArea();
    EXPECT_TRUE(InOverlay(PickAt(inside), *overlay));
    EXPECT_TRUE(InOverlay(PickAt(outside), *overlay));
    EXPECT_FLOAT_EQ(overlay->MaskImage()->GetColor().a, 0.0f);
    EXPECT_TRUE(overlay->PassEvent());  // kept, with nothing inside the zero hole
    EXPECT_TRUE(overlay->TouchRect().IsZero());
}

TEST_F(GuideFormTest, HolesAreMeasuredInCanvasUnitsAndScreenPixels) {
    // The size has to be set before the login so that the canvas is scaled for it from the start;
    // the fixture's destructor puts the default back.
    Engine::Screen::SetSize(2160, 3840);  // scale factor 2
    LogIn();
    GuideForm* overlay = OpenOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FLOAT_EQ(overlay->ScaleFactor(), 2.0f);

    // The dialogue panel: 1000 x 380 units, 330 above the bottom middle, the overlay 1920 units high.
    Engine::SceneObject* panel = overlay->Owner().FindDeep("DialogPanel");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    overlay->HitRect(*panel->GetRectTransform(), nullptr, true, 10.0f, false);
    const Engine::Vector4 ui = Origin(*overlay);
    EXPECT_NEAR(ui.x, 0.0f, 1e-3f);
    // The canvas middle is 1920 / 2 = 960 units above the bottom edge. The panel's centre at 330
    // is therefore at -630, and the offset of 10 passed to HitRect lifts the hole to -620.
    EXPECT_NEAR(ui.y, -960.0f + 330.0f + 10.0f, 1e-3f);
    EXPECT_NEAR(ui.z, 500.0f, 1e-3f);
    EXPECT_NEAR(ui.w, 190.0f, 1e-3f);

    // A scene point: 300 x 200 pixels around its projection.
    const Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Engine::Vector3 spot{1.0f, 2.0f, 0.0f};
    const Engine::Vector3 screen = camera->WorldToScreenPoint(spot);
    overlay->HitRect(spot, {300.0f, 200.0f}, *camera, true);
    const Engine::Vector4 scene = Origin(*overlay);
    // Pixels from the screen's middle (1080, 1920), divided by the scale factor 2: a point
    // projected to x = 1280 gives 100 units.
    EXPECT_NEAR(scene.x, (screen.x - 1080.0f) / 2.0f, 1e-2f);
    EXPECT_NEAR(scene.y, (screen.y - 1920.0f) / 2.0f, 1e-2f);
    // Half of 300 pixels is 150, which is 75 units at scale 2; the height goes the same way, 200
    // to 100 to 50.
    EXPECT_NEAR(scene.z, 75.0f, 1e-3f);
    EXPECT_NEAR(scene.w, 50.0f, 1e-3f);
    // The touch rectangle stays in screen pixels with its corner half a size away from the point,
    // while the mask gets units. A scene point has no UI object behind it, so the touch area is
    // null.
    EXPECT_EQ(overlay->TouchRect(), (OrvelGuide::ScreenRect{screen.x - 150.0f, screen.y - 100.0f, 300.0f, 200.0f}));
    EXPECT_EQ(overlay->TouchArea(), nullptr);
    EXPECT_FLOAT_EQ(overlay->MaskImage()->GetColor().a, 0.5f);

    // A hand starts at the canvas scale factor.
    Engine::SceneObject* hand = overlay->SpawnGuideHand(overlay->Owner().GetTransform());
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->GetTransform().LocalScale(), Engine::Vector3(2.0f, 2.0f, 2.0f));
    overlay->UnspawnGuideHand(*hand);
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_EQ(overlay->SpawnGuideHand(overlay->Owner().GetTransform()), hand);  // from the pool
}

TEST_F(GuideFormTest, TheSpeakerStandsOnItsSideWithItsNamePlate) {
    LogIn();
    GuideForm* overlay = OpenOverlay();
    ASSERT_NE(overlay, nullptr);
    Engine::SceneObject& root = overlay->Owner();
    // Reads the plate's own switch, whether or not its parents are shown.
    auto plate = [&](std::string_view name) { return root.FindDeep(name)->ActiveSelf(); };
    struct Case {
        int position;
        const char* container;
        bool left, right;
    };
    // Position 3 shares the right container with position 2 but shows neither name plate.
    for (const Case c : {Case{1, "LeftRoleCont", true, false}, Case{2, "RightRoleCont", false, true},
                         Case{3, "RightRoleCont", false, false}}) {
        SCOPED_TRACE(c.position);
        overlay->ChangeGuideDesc("Guide_Step1_1", 1.0f);
        overlay->ShowRole(Row(90 + c.position, 2, c.position, "Talk"));
        ASSERT_NE(overlay->RoleObject(), nullptr);
        EXPECT_EQ(overlay->RoleObject()->Parent()->Name(), c.container);
        EXPECT_EQ(plate("LeftNamePlate"), c.left);
        EXPECT_EQ(plate("RightNamePlate"), c.right);
    }
    // The term carries the role number, here 2 from the rows above. The text is set even though
    // the last case, position 3, hides its plate.
    EXPECT_EQ(root.FindDeep("RightRoleNameText")->GetComponent<Framework::Text>()->Term(), "Guide2_Name");
}

TEST_F(GuideFormTest, TheSameRoleAgainReusesItsFigureWhichIdlesAfterItsEntry) {
    LogIn();
    GuideForm* overlay = OpenOverlay();
    ASSERT_NE(overlay, nullptr);
    overlay->ActiveGuidePanel(true);
    overlay->ShowRole(Row(91, 1, 1, "Happy"));
    Engine::SceneObject* first = overlay->RoleObject();
    ASSERT_NE(first, nullptr);
    auto* skeleton = first->GetComponentInChildren<Engine::SkeletonGraphic>(true);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->GetAnimationState()->GetCurrent(0)->AnimationName(), "Happy");
    // 40 frames are 1.25 s, past the end of the entry animation, so the looping idle has taken
    // over.
    Frames(40);  // Happy lasts 1 s
    EXPECT_EQ(skeleton->GetAnimationState()->GetCurrent(0)->AnimationName(), "Static");
    EXPECT_TRUE(skeleton->GetAnimationState()->GetCurrent(0)->Loop());

    // A different row and side but the same role 1: the figure is moved to the other container,
    // not made anew. Only the change to role 2 below brings another object.
    overlay->ShowRole(Row(92, 1, 2, "Talk"));
    EXPECT_EQ(overlay->RoleObject(), first);
    EXPECT_EQ(first->Parent()->Name(), "RightRoleCont");
    overlay->ShowRole(Row(93, 2, 1, "Talk"));
    EXPECT_NE(overlay->RoleObject(), first);
    EXPECT_FALSE(first->ActiveSelf());  // back in the pool
}

TEST_F(GuideFormTest, TheSceneHandStandsAboveItsTargetForFiveSeconds) {
    LogIn();
    OrvelGame::GameController& controller = OrvelGame::GameController::Instance();
    controller.ShowSceneGuideHand({1.0f, 2.0f, 3.0f});
    Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity();
    // The id is set before the entity has loaded, so both must hold before the hand can be
    // fetched.
    ASSERT_TRUE(Until([&] { return controller.GuideHandEntityId() != 0 && entities->HasEntity(controller.GuideHandEntityId()); }));
    // Kept in a local because the controller sets its own id back to 0 when the hand goes, and the
    // last checks still ask for this entity.
    const int id = controller.GuideHandEntityId();
    auto* hand = dynamic_cast<OrvelGuide::GuideHand*>(entities->GetEntity(id));
    ASSERT_NE(hand, nullptr);
    // One unit above the target: y goes from 2 to 3, while x and z stay.
    EXPECT_EQ(hand->Owner().GetTransform().Position(), Engine::Vector3(1.0f, 3.0f, 3.0f));
    EXPECT_EQ(hand->Owner().GetTransform().LocalScale(), Engine::Vector3(2.0f, 2.0f, 2.0f));
    Frames(4 * 32);
    EXPECT_TRUE(entities->HasEntity(id));
    // 128 frames were 4 s; these 36 bring the total to 164 frames, or 5.125 s, just past the five
    // seconds with four frames to spare.
    Frames(32 + 4);
    EXPECT_FALSE(entities->HasEntity(id));
    EXPECT_EQ(controller.GuideHandEntityId(), 0);
}

}  // namespace
}  // namespace GuideTest
