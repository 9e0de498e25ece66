// The side tutorials a moment of play starts (Guide's starters): each takes
// its turn (a script started while another tutorial routine runs waits for it
// to end, so two never share the overlay or clear each other's Guiding),
// brings up the overlay, says its rows of the Guide table and points until the
// player has acted, then closes the overlay, clears Guiding and reports its
// analytics status. Targets that are not there yet are waited for.
#include <string>
#include <vector>

#include "battle/battle_form.h"
#include "battle/fight_forms.h"
#include "cloud/player_info.h"
#include "game/events/all_events.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "guide/guide_blocks.h"
#include "guide/guide_driver.h"
#include "guide/guide_script_support.h"
#include "kit/camera_controller.h"
#include "kit/canvas_form.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/framework/widget_toggle.h"
#include "ui/equipment/treasure_forms.h"
#include "ui/frame/game_form.h"
#include "ui/frame/upgrade_button.h"
#include "ui/venue/exam_form.h"
#include "ui/venue/monster_forms.h"
#include "ui/venue/online_shop_form.h"
#include "ui/venue/recruit_form.h"
#include "ui/venue/room_form.h"
#include "venue/building.h"
#include "venue/building_map.h"
#include "venue/diggings.h"
#include "venue/lock_panel.h"
#include "venue/monster.h"
#include "venue/recruit_place.h"

namespace OrvelGuide {

namespace {

using namespace Scripts;
using OrvelGame::GuideScript;
using OrvelKit::UIFormType;

constexpr float kVenueZoom = 25.0f;
constexpr int kExamBirthMode = 3;
// This and the next number go out in the step-complete event. They are separate from the Guide
// table's steps 17 and 18, which the same scripts use for their rows and analytics.
constexpr int kEquipGuidePass = 10;
constexpr int kFightGuidePass = 11;
// Zero-based, so the panel needs at least four children before this index may be used.
constexpr std::size_t kGuideBoxChild = 3;
// In template units; the pointing block multiplies it by the overlay's scale factor.
constexpr float kMonsterCellHandOffset = 72.5f;

// Waits while another tutorial routine guides, then guides.
Engine::Routine TakeTurn() {
    // Whoever starts while Guiding is down goes straight on. After the wait the flag is raised
    // with no further suspension in between, which leaves no gap for a second script to slip into.
    if (G().Guiding()) {
        Engine::Log::Info("Guide: a tutorial script waits for the running one to end.");
        co_await Engine::WaitUntil([] { return !G().Guiding(); });
    }
    G().SetGuiding(true);
}

// The turn is taken before the wait for readiness, so Guiding is already up during that wait. From
// here on a script has to clear Guiding at its end, or the scripts queued in TakeTurn would wait
// for ever.
Engine::Routine Begin() {
    Engine::Routine turn = TakeTurn();
    co_await std::move(turn);
    Engine::Routine ready = WaitReady();
    co_await std::move(ready);
}

// Does nothing if the overlay has already gone or there is no UI component, so it can be called at
// any point. Guiding is left to the caller.
void CloseOverlay(const Engine::Ref<GuideForm>& form) {
    if (GuideForm* f = form.Get())
        if (Framework::UIComponent* ui = UI()) ui->CloseUIForm(*f);
}

// Close, Guiding cleared, analytics (none for 0).
void End(const Engine::Ref<GuideForm>& form, int analytics) {
    // The overlay goes first, so a script waiting for Guiding to clear does not bring up its own
    // overlay while this one is still shown.
    CloseOverlay(form);
    G().SetGuiding(false);
    if (analytics > 0) Track(analytics);
}

// The indices are zero-based positions among the step's rows, said in the order given, so {2, 3}
// says the third and fourth row. Reordering the table's rows changes what a script says.
Engine::Routine Lines(Engine::Ref<GuideForm> form, int step, std::vector<std::size_t> indices) {
    const auto rows = Rows(step);
    for (std::size_t i : indices) {
        Engine::Routine line = Line(form, RowAt(rows, step, i));
        co_await std::move(line);
    }
}

// Clicking a button and having its form open are separate moments, so scripts put this between a
// hand on a button and the first use of the form behind it.
Engine::Routine WaitOpened(int formId) {
    OrvelKit::CanvasForm::WaitForFormOpenCompleted opened(formId, true);
    co_await opened;
}

// A missing component gives the origin, so a script that needs the real place has to wait for its
// target first.
Engine::Vector3 PositionOf(const Engine::Component* c) { return c ? c->Owner().GetTransform().Position() : Engine::Vector3{}; }

// Lets a script hand in the result of a form lookup unchecked: no form gives no root.
Engine::Transform* FormRoot(const Framework::UIFormLogic* form) { return form ? &form->Owner().GetTransform() : nullptr; }

// A negative zoom keeps the current one, so -1 means a plain move. The call returns at once; the
// caller waits out the same number of seconds before it points at anything.
void MoveCamera(Engine::Vector3 to, float seconds, float zoom) {
    if (OrvelKit::CameraController* rig = Rig()) rig->AutoMoveTo(to, seconds, zoom < 0.0f ? rig->CurrZoom() : zoom);
}

// Null without a map, and also while the room is not built yet; the caller then falls back to the
// lock panel.
OrvelGame::Building* SecondRoom() {
    OrvelGame::BuildingMap* map = Map();
    return map ? map->ExerciseRoomSlots[1].Get() : nullptr;
}

OrvelGame::Building* FirstExam() {
    OrvelGame::BuildingMap* map = Map();
    return map ? map->TestRoomSlots[0].Get() : nullptr;
}

// ---- venue scripts ----

Engine::Routine FunCardGuideCo() {
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    // Guiding is already held here, so other tutorial scripts stay queued until the player has
    // opened the room form.
    Engine::Routine roomForm = WaitOpened(UIFormType::U_Room);
    co_await std::move(roomForm);
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::Show2, false, false);
    co_await std::move(overlay);
    // Both the card and its rectangle must exist, because the hole below is cut from that
    // rectangle without a further check.
    Engine::Routine cardReady = WaitFor("the room form's first function card", [] {
        OrvelUI::RoomForm* f = FormOf<OrvelUI::RoomForm>(UIFormType::U_Room);
        Engine::SceneObject* card = f ? f->GetCard1Object() : nullptr;
        return card != nullptr && card->GetRectTransform() != nullptr;
    });
    co_await std::move(cardReady);
    Engine::Ref<OrvelUI::RoomForm> room(FormOf<OrvelUI::RoomForm>(UIFormType::U_Room));
    // The false keeps the card from taking touches through its hole while the line is said; taps
    // are needed for the dialogue.
    if (GuideForm* f = form.Get(); f && room.Get())
        f->HitRect(*room->GetCard1Object()->GetRectTransform(), FormRoot(room.Get()), false, 0.0f, true);
    Engine::Routine line = Lines(form, 9, {0});
    co_await std::move(line);
    // The card's hole is removed before ShowClipArea cuts the next one around the larger guide
    // area.
    if (GuideForm* f = form.Get()) f->ResetTouchArea();
    Engine::SceneObject* area = room.Get() ? room->GetFunCardGuideObj() : nullptr;
    if (area != nullptr && area->GetRectTransform() != nullptr) {
        Engine::Routine clip = GuideBlocks::ShowClipArea(form, Engine::Ref<Engine::Transform>(FormRoot(room.Get())),
                                                         Engine::Ref<Engine::RectTransform>(area->GetRectTransform()));
        co_await std::move(clip);
    } else {
        // A missing area costs just this one clip; the script still ends properly, so Guiding does
        // not stay up.
        Engine::Log::Error("Guide: the room form has no function card area; the clip is skipped.");
    }
    End(form, 9);
}

Engine::Routine Exercise2GuideCo() {
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    G().CloseAllOtherForms();
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::Show, false, false);
    co_await std::move(overlay);
    Engine::Routine line = Lines(form, 10, {0});
    co_await std::move(line);
    PanelOff(form);
    // The second room's row; a room not yet built stands on the map as its lock panel.
    Engine::Routine panelReady = WaitFor("the second room's lock panel", [] {
        const OrvelKit::DRBuild* row = Map() ? Map()->ExerciseSlotRow(1) : nullptr;
        return row != nullptr && Map()->FindLockPanel(row->Id()) != nullptr;
    });
    co_await std::move(panelReady);
    const int buildId = Map()->ExerciseSlotRow(1)->Id();
    // A built room is the better target; otherwise the lock panel marks the place. The panel is
    // certain to be there at this point, since the wait above has just found it.
    const Engine::Vector3 at = SecondRoom() ? PositionOf(SecondRoom()) : PositionOf(Map()->FindLockPanel(buildId));
    MoveCamera(at, 0.8f, kVenueZoom);
    // Matches the length of the camera move. The hand's place is taken from the screen, so
    // pointing earlier would miss the spot.
    co_await Engine::WaitSeconds{0.8f};
    Engine::Ref<OrvelGame::LockPanel> panel(Map()->FindLockPanel(buildId));
    // The size was authored for 1080 x 1920 and is stretched to the real screen. The hand leaves
    // when the unlock has started; a panel that is gone counts as unlocked, so the wait cannot
    // hang on a removed object.
    Engine::Routine hand = HandOverVenue(form, at, Stretch(900.0f, 800.0f), [panel] {
        const OrvelGame::LockPanel* p = panel.Get();
        return p == nullptr || p->UnlockStarted();
    });
    co_await std::move(hand);
    // No analytics here: step 10's rows are split over three scripts, with row 0 here, row 1 in
    // the recruit script and rows 2 and 3 in the management script, which reports the status.
    End(form, 0);
}

Engine::Routine RecruitGuideCo() {
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    co_await Engine::WaitSeconds{1.0f};
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::Show, false, false);
    co_await std::move(overlay);
    G().CloseAllOtherForms();
    Engine::Routine line = Lines(form, 10, {1});
    co_await std::move(line);
    Engine::Routine placeReady = WaitFor("the recruit place", [] { return Recruit() != nullptr; });
    co_await std::move(placeReady);
    const Engine::Vector3 at = PositionOf(Recruit());
    MoveCamera(at, 1.0f, -1.0f);
    co_await Engine::WaitSeconds{1.0f};
    // The recruit form being there is taken as proof that the player tapped the place, so no click
    // listener is needed in the venue.
    Engine::Routine hand =
        HandOverVenue(form, at, Stretch(300.0f, 300.0f), [] { return FormOf<OrvelUI::RecruitForm>(UIFormType::U_Recruit) != nullptr; });
    co_await std::move(hand);
    co_await Engine::WaitSeconds{0.5f};
    // Looked up after the half second, since the player may have closed the form again; button and
    // root are then both null.
    OrvelUI::RecruitForm* recruit = FormOf<OrvelUI::RecruitForm>(UIFormType::U_Recruit);
    Engine::Routine upgrade = HandOnUpgrade(form, FormRoot(recruit), recruit ? recruit->GetUpgradeButton() : nullptr);
    co_await std::move(upgrade);
    End(form, 0);
    // Called after End has cleared Guiding, so a script started from here finds the turn free.
    G().ManagementGuide();
}

Engine::Routine ManagementCo() {
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    co_await Engine::WaitSeconds{0.5f};
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::Show, false, false);
    co_await std::move(overlay);
    G().CloseAllOtherForms();
    Engine::Routine lines = Lines(form, 10, {2, 3});
    co_await std::move(lines);
    PanelOff(form);
    // Fetched after the dialogue and not before: the lines wait for taps, and a raw form pointer
    // must not be carried across them.
    OrvelUI::GameForm* main = FormOf<OrvelUI::GameForm>(UIFormType::U_Game);
    Engine::Routine hand = HandOnButton(form, FormRoot(main), main ? main->GetStatisticsButton() : nullptr, true);
    co_await std::move(hand);
    // Reports status 10 for the whole group of scripts that share this step's rows.
    End(form, 10);
}

Engine::Routine TestGuideCo() {
    // Raised before the turn is taken, so it already holds while this script waits behind another
    // one. It comes down again after the visitor has passed the exam or is gone.
    G().BlockTest = true;
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    // Being on the map is not enough: the room must also have its data and be unlocked, or a tap
    // on it could not be relied on to open the exam form.
    Engine::Routine examReady = WaitFor("the first exam room", [] {
        OrvelGame::Building* exam = FirstExam();
        return exam != nullptr && exam->Data() != nullptr && exam->IsUnlocked();
    });
    co_await std::move(examReady);
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::Show, false, false);
    co_await std::move(overlay);
    G().CloseAllOtherForms();
    Engine::Log::Info("rows => {0}", Rows(12).size());
    Engine::Routine l0 = Lines(form, 12, {0});
    co_await std::move(l0);
    const Engine::Vector3 at = PositionOf(FirstExam());
    MoveCamera(at, 0.5f, -1.0f);
    co_await Engine::WaitSeconds{0.5f};
    // The exam form's appearance ends the hand, in the same way as the recruit form does in the
    // recruit script.
    Engine::Routine hand =
        HandOverVenue(form, at, Stretch(300.0f, 300.0f), [] { return FormOf<OrvelUI::ExamForm>(UIFormType::U_Exam) != nullptr; });
    co_await std::move(hand);
    co_await Engine::WaitSeconds{0.5f};
    Engine::Routine l1 = Lines(form, 12, {1});
    co_await std::move(l1);
    OrvelUI::ExamForm* exam = FormOf<OrvelUI::ExamForm>(UIFormType::U_Exam);
    Engine::Routine upgrade = HandOnUpgrade(form, FormRoot(exam), exam ? exam->GetUpgradeButton() : nullptr);
    co_await std::move(upgrade);
    // The form is looked up a second time because the player was free to act during the upgrade
    // hand, and the earlier pointer may be stale.
    exam = FormOf<OrvelUI::ExamForm>(UIFormType::U_Exam);
    Engine::Routine close = HandOnButton(form, FormRoot(exam), exam ? exam->GetCloseButton() : nullptr, true);
    co_await std::move(close);
    // The overlay is hidden, not closed, so the same one can be closed in the tail below once the
    // visitor is done.
    if (GuideForm* f = form.Get()) f->ShowForm(false);
    OrvelGame::GameController::Instance().ShowMonster(kExamBirthMode, false, {}, 0);
    Engine::Log::Info("Waitting for HasTestGuideMonster");
    // There is no time limit: the script stays here, with Guiding up, until the recruit place has
    // the guide's visitor.
    co_await Engine::WaitUntil([] { return Recruit() != nullptr && Recruit()->HasTestGuideMonster(); });
    // Kept as a handle because the visitor can disappear during the waits that follow; a raw
    // pointer would dangle.
    OrvelGame::MonsterHandle visitor = Recruit()->GetTestGuideMonster()->Handle();
    // The handle is used unchecked here, which holds because nothing is awaited between finding
    // the visitor and this line.
    if (OrvelKit::CameraController* rig = Rig()) rig->SetFollowTarget(&visitor.Get()->Owner().GetTransform(), false);
    Engine::Log::Info("Waitting for Seconds");
    co_await Engine::WaitSeconds{0.5f};
    if (OrvelKit::CameraController* rig = Rig()) rig->ZoomTo(rig->MinZoom(), true);
    Engine::Log::Info("Waitting for PassTest1");
    // A visitor gone before its exam (the scene left) cannot pass it: the guide ends.
    // A named wait: a capturing temporary in a co_await is destroyed twice by the compiler.
    Engine::WaitUntil passed([&visitor] { return visitor.Get() == nullptr || visitor.Get()->PassTest1(); });
    co_await passed;
    // The camera lets go of the visitor before it zooms out, as the visitor may no longer exist.
    // Minimum zoom was for watching it; maximum gives the wide view back.
    if (OrvelKit::CameraController* rig = Rig()) {
        rig->SetFollowTarget(nullptr);
        rig->ZoomTo(rig->MaxZoom(), true);
    }
    co_await Engine::WaitSeconds{0.5f};
    // This tail stands in for End because the step has to move on between clearing Guiding and
    // reporting. BlockTest must come down here, since nothing else in this script lowers it.
    G().BlockTest = false;
    G().SetGuiding(false);
    CloseOverlay(form);
    // Only the condition step moves on (to End): another step in memory (None
    // after a stored End, or a skipped tutorial) must not send the tutorial back.
    if (G().IsStep(OrvelGame::GuideStep::Condition)) G().GoToNextStep();
    else Engine::Log::Info("Guide: the exam guide ends at step {0}; the step stays.", G().StepId());
    Track(12);
}

// ---- equipment and battle ----

Engine::Routine OpenEquipBoxCor() {
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    G().CloseAllOtherForms();
    Engine::Ref<GuideForm> form;
    // Starts without a show, because a player who already has equipment skips the whole pointing
    // part; the show is played inside the branch instead.
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::None, false, true);
    co_await std::move(overlay);
    OrvelUI::GameForm* main = FormOf<OrvelUI::GameForm>(UIFormType::U_Game);
    if (main != nullptr) main->RefreshImgRoleEquip(true);
    // A player with equipment needs no lesson, yet the event and the analytics below still go out,
    // so the step counts as done for them as well.
    if (!OrvelGame::PlayerInfo::Instance().HasEquip()) {
        if (GuideForm* f = form.Get()) {
            f->PlayGuideShow();
            // The wait object is owned by this pointer and handed over to the co_await, so it
            // lives for as long as the routine is suspended on it.
            std::unique_ptr<Engine::CustomWait> shown = f->WaitForGuideShowCompletion();
            co_await std::move(shown);
        }
        Engine::Routine l01 = Lines(form, 17, {0, 1});
        co_await std::move(l01);
        PanelOff(form);
        main = FormOf<OrvelUI::GameForm>(UIFormType::U_Game);
        Engine::Routine role = HandOnButton(form, FormRoot(main), main ? main->BtnRole() : nullptr, true);
        co_await std::move(role);
        // The hand ends with the click, but the equipment form opens afterwards; the box panel
        // below can be searched for once it has.
        Engine::Routine equipOpen = WaitOpened(UIFormType::U_Equip);
        co_await std::move(equipOpen);
        Engine::Routine l2 = Lines(form, 17, {2});
        co_await std::move(l2);
        PanelOff(form);
        Framework::UIFormLogic* equip = FormOf<Framework::UIFormLogic>(UIFormType::U_Equip);
        Engine::SceneObject* boxes = equip ? equip->Owner().FindDeep("BoxPanel") : nullptr;
        // Index 3 needs four children: with three, 3 <= 3 holds and the guide gives up the
        // pointing. It still falls through to the event and End, so Guiding is not left up.
        if (boxes == nullptr || boxes->Children().size() <= kGuideBoxChild) {
            Engine::Log::Error("Guide: the equipment form's box panel has fewer than four boxes; the equipment guide ends.");
        } else {
            Engine::SceneObject& box = *boxes->Children()[kGuideBoxChild];
            // The button may sit on the box itself or on one of its children, so the box is tried
            // first.
            Framework::Button* button = box.GetComponent<Framework::Button>();
            if (button == nullptr) button = box.GetComponentInChildren<Framework::Button>();
            Engine::Routine open = HandOnButton(form, FormRoot(equip), button, true);
            co_await std::move(open);
            Engine::Routine compareOpen = WaitOpened(UIFormType::U_EquipCompare);
            co_await std::move(compareOpen);
            Framework::UIFormLogic* compare = FormOf<Framework::UIFormLogic>(UIFormType::U_EquipCompare);
            // Found by name, so renaming EquipBtn in the form's template breaks this step; the
            // null button is then left to the helper.
            Engine::SceneObject* equipButton = compare ? compare->Owner().FindDeep("EquipBtn") : nullptr;
            Engine::Routine wear = HandOnButton(form, FormRoot(compare),
                                                equipButton ? equipButton->GetComponent<Framework::Button>() : nullptr, true);
            co_await std::move(wear);
        }
    }
    // Raised on every path through the script, before End, with the event's own number 10 and not
    // the 17 used for analytics.
    OrvelGame::RaiseEvent({}, OrvelGame::GuideStepCompleteEventArgs::Fill(kEquipGuidePass));
    End(form, 17);
}

Engine::Routine FightCor() {
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    G().CloseAllOtherForms();
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::Show, false, true);
    co_await std::move(overlay);
    OrvelUI::GameForm* main = FormOf<OrvelUI::GameForm>(UIFormType::U_Game);
    // Refreshed before the line, so the main form's battle entry is up to date by the time the
    // hand points at it.
    if (main != nullptr) main->RefreshImgBattle(true);
    Engine::Routine line = Lines(form, 18, {0});
    co_await std::move(line);
    PanelOff(form);
    // The main form may have been replaced while the line waited for taps, so it is looked up
    // again and not reused from above.
    main = FormOf<OrvelUI::GameForm>(UIFormType::U_Game);
    Engine::Routine battle = HandOnButton(form, FormRoot(main), main ? main->BtnBattle() : nullptr, true);
    co_await std::move(battle);
    // The challenge button belongs to the fight form, which exists after the battle button's click
    // has opened it.
    Engine::Routine fightOpen = WaitOpened(UIFormType::U_Fight);
    co_await std::move(fightOpen);
    OrvelGame::Battle::FightForm* fight = FormOf<OrvelGame::Battle::FightForm>(UIFormType::U_Fight);
    Engine::Routine challenge = HandOnButton(form, FormRoot(fight), fight ? fight->BtnChallenge() : nullptr, true);
    co_await std::move(challenge);
    // The event carries 11, while the rows and the analytics of this script use 18.
    OrvelGame::RaiseEvent({}, OrvelGame::GuideStepCompleteEventArgs::Fill(kFightGuidePass));
    End(form, 18);
}

// ---- routes nothing starts ----

Engine::Routine OreGuideCo() {
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    co_await Engine::WaitSeconds{0.5f};
    G().CloseAllOtherForms();
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::None, false, false);
    co_await std::move(overlay);
    co_await Engine::WaitSeconds{1.0f};
    // This overlay came up without a show; the show is played here, after a second's pause, and
    // the first line waits for it to finish.
    if (GuideForm* f = form.Get()) {
        f->PlayGuideShow();
        std::unique_ptr<Engine::CustomWait> shown = f->WaitForGuideShowCompletion();
        co_await std::move(shown);
    }
    Engine::Routine l0 = Lines(form, 11, {0});
    co_await std::move(l0);
    Engine::Routine caveReady = WaitFor("the ore mine", [] { return Map() && Map()->Cave(); });
    co_await std::move(caveReady);
    // Held as a Ref for the rest of the script: it spans many waits and lines, and the mine can go
    // with its scene at any of them.
    Engine::Ref<OrvelGame::Diggings> cave(Map()->Cave());
    MoveCamera(PositionOf(cave.Get()), 1.0f, kVenueZoom);
    // A little longer than the 1 s camera move, so the unlock starts with the camera at rest.
    co_await Engine::WaitSeconds{1.2f};
    if (cave.Get() != nullptr) {
        Engine::Routine unlock = cave->UnlockCo();
        co_await std::move(unlock);
    }
    Engine::Routine l12 = Lines(form, 11, {1, 2});
    co_await std::move(l12);
    if (OrvelGame::Diggings* c = cave.Get()) c->GuideUnlock();
    co_await Engine::WaitSeconds{2.0f};
    Engine::Routine l34 = Lines(form, 11, {3, 4});
    co_await std::move(l34);
    // Comes before the bubble is looked up and before the hand, whose wait ends as soon as the ore
    // count is 0; an empty mine would end it at once.
    if (OrvelGame::Diggings* c = cave.Get()) c->GuideFull();
    Engine::SceneObject* bubble = cave.Get() ? cave->GetBubbleObject() : nullptr;
    // Without a bubble the hand points at the mine itself, and without a mine at the origin, where
    // the condition below is true at once.
    const Engine::Vector3 bubbleAt = bubble ? bubble->GetTransform().Position() : PositionOf(cave.Get());
    Engine::Routine collect = HandOverVenue(form, bubbleAt, Stretch(560.0f, 250.0f), [cave] {
        const OrvelGame::Diggings* c = cave.Get();
        return c == nullptr || c->GetOreCount() == 0;
    });
    co_await std::move(collect);
    Engine::Routine l56 = Lines(form, 11, {5, 6});
    co_await std::move(l56);
    OrvelUI::GameForm* main = FormOf<OrvelUI::GameForm>(UIFormType::U_Game);
    Engine::Routine treasureButton = HandOnButton(form, FormRoot(main), main ? main->GetTreasureButton() : nullptr, true);
    co_await std::move(treasureButton);
    // From here the path goes form by form: a click, the wait for the form it opens, then a fresh
    // lookup for the next button.
    Engine::Routine treasureOpen = WaitOpened(UIFormType::U_Treasure);
    co_await std::move(treasureOpen);
    OrvelUI::TreasureForm* treasure = FormOf<OrvelUI::TreasureForm>(UIFormType::U_Treasure);
    Engine::Routine first = HandOnButton(form, FormRoot(treasure), treasure ? treasure->GetGuideButton() : nullptr, true);
    co_await std::move(first);
    Engine::Routine upgradeOpen = WaitOpened(UIFormType::U_TreasureUpgrade);
    co_await std::move(upgradeOpen);
    OrvelUI::TreasureUpgradeForm* upgrade = FormOf<OrvelUI::TreasureUpgradeForm>(UIFormType::U_TreasureUpgrade);
    Engine::Routine up = HandOnUpgrade(form, FormRoot(upgrade), upgrade ? upgrade->GetUpgradeButton() : nullptr);
    co_await std::move(up);
    End(form, 11);
}

Engine::Routine MonsterBeastCo() {
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::Show, false, false);
    co_await std::move(overlay);
    Engine::Routine l01 = Lines(form, 16, {0, 1});
    co_await std::move(l01);
    PanelOff(form);
    OrvelUI::GameForm* main = FormOf<OrvelUI::GameForm>(UIFormType::U_Game);
    Engine::Routine monsters = HandOnButton(form, FormRoot(main), main ? main->GetMonsterButton() : nullptr, true);
    co_await std::move(monsters);
    Engine::Routine listOpen = WaitOpened(UIFormType::U_Monster);
    co_await std::move(listOpen);
    Engine::Routine l23 = Lines(form, 16, {2, 3});
    co_await std::move(l23);
    PanelOff(form);
    OrvelUI::MonsterForm* list = FormOf<OrvelUI::MonsterForm>(UIFormType::U_Monster);
    OrvelUI::ItemMonsterButton* cell = list ? list->GetGuideButton() : nullptr;
    // Calls the block directly because this hand needs its own height offset, which the usual
    // button helper is not given in these scripts.
    if (cell != nullptr && cell->Button() != nullptr) {
        Engine::Routine hand = GuideBlocks::ShowGuideHand(form, Engine::Ref<Engine::Transform>(FormRoot(list)),
                                                          Engine::Ref<Framework::Button>(cell->Button()), kMonsterCellHandOffset, 0.0f, true);
        co_await std::move(hand);
    } else {
        Engine::Log::Error("Guide: the monster form has no first cell; the hand is skipped.");
    }
    Engine::Routine upgradeOpen = WaitOpened(UIFormType::U_MonsterUpgrade);
    co_await std::move(upgradeOpen);
    Engine::Routine l45 = Lines(form, 16, {4, 5});
    co_await std::move(l45);
    PanelOff(form);
    OrvelUI::MonsterUpgradeForm* upgrade = FormOf<OrvelUI::MonsterUpgradeForm>(UIFormType::U_MonsterUpgrade);
    Engine::Routine up = HandOnUpgrade(form, FormRoot(upgrade), upgrade ? upgrade->GetUpgradeButton() : nullptr);
    co_await std::move(up);
    // Both forms are closed by type, the upgrade form first as it was opened from the list, so
    // that the main form's button is free to be pointed at next.
    if (Framework::UIComponent* ui = UI()) {
        OrvelKit::UIExtension::CloseUIFormByType(*ui, UIFormType::U_MonsterUpgrade);
        OrvelKit::UIExtension::CloseUIFormByType(*ui, UIFormType::U_Monster);
    }
    // Together with the next line this pauses for 2.3 s before the dialogue goes on.
    co_await Engine::WaitSeconds{1.8f};
    co_await Engine::WaitSeconds{0.5f};
    Engine::Routine l67 = Lines(form, 16, {6, 7});
    co_await std::move(l67);
    PanelOff(form);
    main = FormOf<OrvelUI::GameForm>(UIFormType::U_Game);
    Engine::Routine event = HandOnButton(form, FormRoot(main), main ? main->GetBattleButton() : nullptr, true);
    co_await std::move(event);
    co_await Engine::WaitSeconds{1.0f};
    Engine::Routine l8 = Lines(form, 16, {8});
    co_await std::move(l8);
    PanelOff(form);
    // Used at once for its position and not kept, so the enemy may vanish during the hand. With no
    // enemy shown the hand goes to the origin.
    Framework::EntityLogic* enemy = OrvelGame::GameController::Instance().ShownEnemy();
    const Engine::Vector3 enemyAt = enemy ? enemy->Owner().GetTransform().Position() : Engine::Vector3{};
    // Ends when the battle form exists, however the player got there.
    Engine::Routine fight = HandOverVenue(form, enemyAt, Stretch(400.0f, 300.0f),
                                          [] { return FormOf<OrvelGame::Battle::BattleForm>(UIFormType::U_Battle) != nullptr; });
    co_await std::move(fight);
    co_await Engine::WaitSeconds{0.5f};
    Engine::Routine l9 = Lines(form, 16, {9});
    co_await std::move(l9);
    PanelOff(form);
    OrvelGame::Battle::BattleForm* battle = FormOf<OrvelGame::Battle::BattleForm>(UIFormType::U_Battle);
    Engine::Routine start = HandOnButton(form, FormRoot(battle), battle ? battle->GetBattleButton() : nullptr, true);
    co_await std::move(start);
    End(form, 16);
}

Engine::Routine LotusGuideCo() {
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::None, false, false);
    co_await std::move(overlay);
    PanelOff(form);
    co_await Engine::WaitSeconds{0.5f};
    // A camera move may still be running from before; starting another on top of it is avoided.
    // Without a rig there is nothing to wait for and both of these waits pass.
    co_await Engine::WaitUntil([] { return Rig() == nullptr || !Rig()->IsMoving(); });
    OrvelGame::BuildingMap* map = Map();
    Engine::Transform* pond = map ? map->Config().LotusRolePos.Get() : nullptr;
    const Engine::Vector3 at = pond ? pond->Position() : Engine::Vector3{};
    // Held for the length of the move and given back before the hand, because ShowGuideHand takes
    // the lock itself and releases it at its end.
    GuideBlocks::SetCameraForceLock(true);
    MoveCamera(at, 0.8f, kVenueZoom);
    co_await Engine::WaitUntil([] { return Rig() == nullptr || !Rig()->IsMoving(); });
    GuideBlocks::SetCameraForceLock(false);
    // Points 2 units along z from the marker and stays 2 s after the hand's half-second move. No
    // player action is needed, so this script cannot get stuck here.
    Engine::Routine hand = GuideBlocks::ShowGuideHand(form, at + Engine::Vector3{0.0f, 0.0f, 2.0f}, 2.0f);
    co_await std::move(hand);
    End(form, 0);
}

Engine::Routine LeisureGuideCo() {
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    G().CloseAllOtherForms();
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::Show, false, false);
    co_await std::move(overlay);
    // Says every row of step 13 in table order, unlike the scripts with fixed indices, so a row
    // added to the table is spoken without a change here.
    for (const OrvelKit::DRGuide* row : Rows(13)) {
        Engine::Routine line = Line(form, row);
        co_await std::move(line);
    }
    PanelOff(form);
    // A leisure room not yet built stands on the map as its lock panel.
    Engine::Routine roomReady = WaitFor("the first leisure room", [] {
        return Map() && (Map()->LeisureRoomSlots[0].Get() || Map()->GetFirstLeisureLockPanel());
    });
    co_await std::move(roomReady);
    // The wait above guarantees one of the two; a built room is preferred over the lock panel.
    const Engine::Vector3 at = Map()->LeisureRoomSlots[0].Get() ? PositionOf(Map()->LeisureRoomSlots[0].Get())
                                                                 : PositionOf(Map()->GetFirstLeisureLockPanel());
    MoveCamera(at, 1.0f, -1.0f);
    co_await Engine::WaitSeconds{1.0f};
    // With the room already built and no panel left, the Ref is null and the condition holds from
    // the start, so the hand does not wait for an unlock that cannot come.
    Engine::Ref<OrvelGame::LockPanel> panel(Map() ? Map()->GetFirstLeisureLockPanel() : nullptr);
    Engine::Routine hand = HandOverVenue(form, at, Stretch(500.0f, 500.0f), [panel] {
        const OrvelGame::LockPanel* p = panel.Get();
        return p == nullptr || p->UnlockStarted();
    });
    co_await std::move(hand);
    End(form, 13);
}

// Null without a map, a booth or a child named Bubble; the caller has a fallback for that.
Engine::SceneObject* BoothBubble() {
    OrvelGame::BuildingMap* map = Map();
    OrvelGame::Building* booth = map ? map->Booth.Get() : nullptr;
    return booth ? booth->Owner().FindDeep("Bubble") : nullptr;
}

Engine::Routine ShopRoomGuideCo() {
    // Raised before the turn is taken, so it holds during the queueing too, and stays up until the
    // shop form's close button has been dealt with.
    G().BlockShopCoin = true;
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    G().CloseAllOtherForms();
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::Show, false, false);
    co_await std::move(overlay);
    Engine::Routine l0 = Lines(form, 14, {0});
    co_await std::move(l0);
    Engine::Routine boothReady = WaitFor("the booth", [] { return Map() && Map()->Booth.Get(); });
    co_await std::move(boothReady);
    const Engine::Vector3 at = PositionOf(Map()->Booth.Get());
    // The place is kept in a local because it serves again further down, as the stand-by spot for
    // the bubble's hand.
    Engine::Routine hand = HandOverVenue(form, at, Stretch(400.0f, 250.0f),
                                         [] { return FormOf<OrvelUI::OnlineShopForm>(UIFormType::U_OnlineShop) != nullptr; });
    co_await std::move(hand);
    co_await Engine::WaitSeconds{0.4f};
    PanelOff(form);
    OrvelUI::OnlineShopForm* shop = FormOf<OrvelUI::OnlineShopForm>(UIFormType::U_OnlineShop);
    Engine::Routine up = HandOnUpgrade(form, FormRoot(shop), shop ? shop->GetUpgradeButton() : nullptr);
    co_await std::move(up);
    // Looked up again after the upgrade hand, since the form may have closed while the player was
    // acting.
    shop = FormOf<OrvelUI::OnlineShopForm>(UIFormType::U_OnlineShop);
    Engine::Routine close = HandOnButton(form, FormRoot(shop), shop ? shop->CloseButton() : nullptr, true);
    co_await std::move(close);
    // Lowered before the second line and the bubble, so the last part of the lesson, collecting,
    // is played with the block off.
    G().BlockShopCoin = false;
    co_await Engine::WaitSeconds{0.2f};
    Engine::Routine l1 = Lines(form, 14, {1});
    co_await std::move(l1);
    Engine::SceneObject* bubble = BoothBubble();
    Engine::Ref<Engine::SceneObject> bubbleRef(bubble);
    // A hidden bubble counts as collected, whether it or a parent was switched off, and so does a
    // missing one: without a bubble the hand goes to the booth and its condition holds at once.
    Engine::Routine collect = HandOverVenue(form, bubble ? bubble->GetTransform().Position() : at, Stretch(200.0f, 200.0f), [bubbleRef] {
        const Engine::SceneObject* b = bubbleRef.Get();
        return b == nullptr || !b->ActiveInHierarchy();
    });
    co_await std::move(collect);
    End(form, 14);
}

Engine::Routine CoachGuideCo() {
    Engine::Routine begin = Begin();
    co_await std::move(begin);
    co_await Engine::WaitSeconds{1.2f};
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, OverlayShow::Show, false, false);
    co_await std::move(overlay);
    Engine::Routine l0 = Lines(form, 15, {0});
    co_await std::move(l0);
    // The first line is said before this wait, so the player can be told what to do before the
    // room form is needed.
    Engine::Routine roomForm = WaitOpened(UIFormType::U_Room);
    co_await std::move(roomForm);
    // One Ref serves the whole script, and it is checked before every use because the player can
    // close the form during any of the waits.
    Engine::Ref<OrvelUI::RoomForm> room(FormOf<OrvelUI::RoomForm>(UIFormType::U_Room));
    Engine::SceneObject* area = room.Get() ? room->GetCoachGuideObj() : nullptr;
    if (area != nullptr && area->GetRectTransform() != nullptr) {
        Engine::Routine clip = GuideBlocks::ShowClipArea(form, Engine::Ref<Engine::Transform>(FormRoot(room.Get())),
                                                         Engine::Ref<Engine::RectTransform>(area->GetRectTransform()));
        co_await std::move(clip);
    }
    Engine::Routine l12 = Lines(form, 15, {1, 2});
    co_await std::move(l12);
    Framework::Toggle* coachTab = room.Get() ? room->GetToggleCoach() : nullptr;
    Engine::Ref<Framework::Toggle> tab(coachTab);
    // A tab that is already on meets the condition at once, and so does one that is gone; neither
    // leaves the player stuck.
    Engine::Routine tabHand = HandOnObject(form, FormRoot(room.Get()), coachTab ? &coachTab->Owner() : nullptr, [tab] {
        const Framework::Toggle* t = tab.Get();
        return t == nullptr || t->IsOn();
    });
    co_await std::move(tabHand);
    // Gives the tab's page a moment to appear before the hand looks for the upgrade button on it.
    co_await Engine::WaitSeconds{0.2f};
    PanelOff(form);
    Engine::Routine up = HandOnUpgrade(form, FormRoot(room.Get()), room.Get() ? room->GetCoachUpgradeButton() : nullptr);
    co_await std::move(up);
    // Guiding comes down before the hand on the close button, so the tail closes the overlay and
    // reports by itself; End would clear the flag at a later point.
    G().SetGuiding(false);
    Engine::Routine close = HandOnButton(form, FormRoot(room.Get()), room.Get() ? room->GetCloseButton() : nullptr, true);
    co_await std::move(close);
    CloseOverlay(form);
    Track(15);
}

}  // namespace

// Coach leaves the switch and is returned below it, so the function has a result for any value. A
// new script needs its own case here, or it would silently run the coach tutorial.
Engine::Routine GuideDriver::ScriptRoutine(GuideScript script) {
    switch (script) {
    case GuideScript::FunCard: return FunCardGuideCo();
    case GuideScript::Exercise2: return Exercise2GuideCo();
    case GuideScript::Recruit: return RecruitGuideCo();
    case GuideScript::Management: return ManagementCo();
    case GuideScript::Test: return TestGuideCo();
    case GuideScript::OpenEquipBox: return OpenEquipBoxCor();
    case GuideScript::Fight: return FightCor();
    case GuideScript::Lotus: return LotusGuideCo();
    case GuideScript::Leisure: return LeisureGuideCo();
    case GuideScript::ShopRoom: return ShopRoomGuideCo();
    case GuideScript::Coach: break;
    }
    return CoachGuideCo();
}

// Built like ScriptRoutine: BigSecond is the value that falls out of the switch, so an added value
// without a case would play the whole opening.
Engine::Routine GuideDriver::UnstartedRoutine(Unstarted script) {
    switch (script) {
    case Unstarted::Ore: return OreGuideCo();
    case Unstarted::MonsterBeast: return MonsterBeastCo();
    case Unstarted::BigSecond: break;
    }
    return BigSecondCo();
}

}  // namespace OrvelGuide
