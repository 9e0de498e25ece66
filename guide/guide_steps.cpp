// The routines of the opening steps 1 (Preface) to 9 (Task), by step. Each
// sets Guiding first and ends with GoToNextStep and Guiding cleared; a step
// that starts again after a login skips what is already on record.
#include "guide/guide_driver.h"

#include <string>
#include <vector>

#include "config/buff_tables.h"
#include "config/state/setting_extension.h"
#include "game/events/all_events.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "guide/guide_blocks.h"
#include "guide/guide_form.h"
#include "guide/guide_script_support.h"
#include "kit/camera_controller.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "ui/frame/game_form.h"
#include "ui/venue/line_room_forms.h"
#include "ui/venue/new_lock_form.h"
#include "ui/venue/room_form.h"
#include "venue/building_map.h"
#include "venue/counter.h"
#include "venue/exercise_room.h"
#include "venue/lock_panel.h"
#include "venue/monster.h"
#include "venue/recruit_place.h"

namespace OrvelGuide {

namespace {

using namespace Scripts;
using OrvelGame::Guide;
using OrvelKit::UIFormType;
using SE = OrvelGame::SettingExtension;

// The settings know the first room by this building id, while FirstRoom() takes it from slot 0 of
// the map. Both have to go on meaning the same room, or the level checks would look at a different
// one.
constexpr int kFirstRoomBuilding = 4;
constexpr int kLevelUp = 1;  // ExerciseUpType::Level
constexpr int kSeatUp = 2;   // ExerciseUpType::SeatCount
constexpr float kStepZoom = 25.0f;
constexpr float kFollowDamper = 0.8f;  // s, the zoom's smooth time while the first visitor is met
constexpr float kDefaultDamper = 0.3f;
// The status that Task reports through Track. It is not the step's own number, which is 9 by the
// list at the head, so neither can be derived from the other.
constexpr int kTaskAnalyticsStep = 8;

// Null until the map exists and its slot 0 holds an ExerciseRoom, which is what WaitFirstRoom
// polls for.
OrvelGame::ExerciseRoom* FirstRoom() {
    OrvelGame::BuildingMap* map = Map();
    return map ? dynamic_cast<OrvelGame::ExerciseRoom*>(map->ExerciseRoomSlots[0].Get()) : nullptr;
}

OrvelGame::LockPanel* FirstLockPanel() {
    OrvelGame::BuildingMap* map = Map();
    return map && !map->LockPanelList.empty() ? map->LockPanelList.front().Get() : nullptr;
}

// Gives 0 without a setting component. BigSecond3 compares with exactly 1, so 0 skips the counter
// lesson just as a counter already upgraded does.
int CounterLevel() {
    Framework::SettingComponent* s = Setting();
    return s ? SE::GetCounterLevel(*s, 0) : 0;
}

int RoomLevel(int upType) {
    Framework::SettingComponent* s = Setting();
    return s ? SE::GetExerciseRoomLevel(*s, kFirstRoomBuilding, upType) : 0;
}

// A step of its own advances the stored step; run as a stage of the
// all-in-one opening it leaves that to the whole routine.
void Finish(bool alone) {
    // As a stage of the longer run nothing is touched: the stored step stays where it was and
    // Guiding stays on between one stage and the next.
    if (!alone) return;
    // GoToNextStep is called while Guiding is still set; the flag is cleared after it.
    G().GoToNextStep();
    G().SetGuiding(false);
}

// The guide visitor is kept by the driver and not by a routine, which is how the one chosen in
// step 2 can be picked up again by steps 3, 5 and 6.
OrvelGame::Monster* GuideVisitor() { return GuideDriver::Current() ? GuideDriver::Current()->GuideMonster() : nullptr; }

// A new guide visitor from the recruit point, taken as the list's first.
Engine::Routine NewGuideVisitor() {
    OrvelGame::GameController::Instance().ShowMonster(1, false, {}, 0);
    Engine::Routine wait = WaitFor("the first visitor", [] { return FirstVisitor() != nullptr; });
    co_await std::move(wait);
    if (OrvelGame::Monster* m = FirstVisitor()) {
        m->DoubleSpeed();
        if (GuideDriver* d = GuideDriver::Current()) d->SetGuideMonster(m);
    }
}

// A guide visitor bound for the first room, when there is none.
Engine::Routine EnsureRoomGuideVisitor(OrvelGame::ExerciseRoom* room) {
    // A visitor carried over from an earlier step is kept. Creation is for a start in the middle
    // of the tutorial, when the driver has none to give.
    if (GuideVisitor() != nullptr) co_return;
    if (room != nullptr) room->CreateGuideMonster();
    Engine::Routine wait = WaitFor("the room's guide visitor", [] { return FirstVisitor() != nullptr; });
    co_await std::move(wait);
    if (OrvelGame::Monster* m = FirstVisitor()) {
        m->DoubleSpeed();
        if (GuideDriver* d = GuideDriver::Current()) d->SetGuideMonster(m);
    }
}

Engine::Routine WaitFirstRoom() {
    Engine::Routine wait = WaitFor("the first exercise room", [] { return FirstRoom() != nullptr; });
    co_await std::move(wait);
}

// ---- the steps ----

Engine::Routine Preface() {
    G().SetGuiding(true);
    Engine::Routine ready = WaitReady();
    co_await std::move(ready);
    Engine::Ref<GuideForm> form;
    // Passing true replays the show animation even if the overlay is already up. The other steps
    // pass false and go on with an open overlay as it is.
    Engine::Routine overlay = BringUpOverlay(&form, true);
    co_await std::move(overlay);
    // Speaks each row the table has for step 1, so adding or removing rows needs no change here.
    // With no rows the loop does nothing and the step still finishes.
    for (const OrvelKit::DRGuide* row : Rows(1)) {
        Engine::Routine line = Line(form, row);
        co_await std::move(line);
    }
    PanelOff(form);
    Finish(true);
}

Engine::Routine BigSecond(bool alone) {
    G().SetGuiding(true);
    G().ShowMonster = false;
    Engine::Routine ready = WaitReady();
    co_await std::move(ready);
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, false);
    co_await std::move(overlay);
    const auto rows = Rows(2);
    Engine::Routine line = Line(form, RowAt(rows, 2, 0));
    co_await std::move(line);
    PanelOff(form);
    OrvelGame::GameController::Instance().ShowMonster(1, false, {}, 0);
    Engine::Routine wait = WaitFor("the first visitor", [] { return FirstVisitor() != nullptr; });
    co_await std::move(wait);
    // This raw pointer is used up to the next co_await and no further. After that the code asks
    // GuideVisitor() again, since the visitor may have gone while the routine was suspended.
    OrvelGame::Monster* visitor = FirstVisitor();
    if (GuideDriver* d = GuideDriver::Current()) d->SetGuideMonster(visitor);
    visitor->DoubleSpeed();
    // Holds the visitor at the counter for the lesson of step 3; BigSecond3 lifts the hold once
    // its lines are spoken.
    visitor->SetBlockServiceByGuide(true);
    if (OrvelKit::CameraController* rig = Rig()) {
        rig->SetZoomDamper(kFollowDamper);
        rig->AutoMoveTo(visitor->Owner().GetTransform().Position(), 0.8f, kStepZoom);
    }
    // Matches the 0.8 s given to AutoMoveTo, so the rig starts to follow when the move is due to
    // end. Change the two together.
    co_await Engine::WaitSeconds{0.8f};
    if (OrvelKit::CameraController* rig = Rig(); rig && GuideVisitor()) {
        rig->SetFollowTarget(&GuideVisitor()->Owner().GetTransform(), false);
        // The lock outlasts this step: steps 3 to 7 run under it and BigSecond8 releases it near
        // its end.
        rig->SetForceLock(true);
    }
    // The visitor is looked up on each check, and a null one counts as not having arrived.
    Engine::Routine counter = WaitFor("the visitor at the counter", [] {
        OrvelGame::Monster* m = GuideVisitor();
        return m != nullptr && m->ReachCounter();
    });
    co_await std::move(counter);
    // Puts back the ordinary smoothing, since the slower 0.8 s value is meant for meeting the
    // visitor alone.
    if (OrvelKit::CameraController* rig = Rig()) rig->SetZoomDamper(kDefaultDamper);
    Finish(alone);
}

Engine::Routine BigSecond3(bool alone) {
    G().SetGuiding(true);
    G().ShowMonster = false;
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, false);
    co_await std::move(overlay);
    // When step 2 ran before this, its visitor is still with the driver. After a login into step 3
    // there may be none, and the waits below need one.
    if (GuideVisitor() == nullptr) {
        Engine::Routine visitor = NewGuideVisitor();
        co_await std::move(visitor);
    }
    const auto rows = Rows(3);
    const Engine::Vector2 hole = Stretch(600.0f, 700.0f);
    // Level 1 means the first counter upgrade is still to be bought. If the step starts again with
    // the counter at level 2, rows 0 and 1 and the hands are skipped and the talk resumes at row
    // 2.
    if (CounterLevel() == 1) {
        Engine::Routine l0 = Line(form, RowAt(rows, 3, 0));
        co_await std::move(l0);
        PanelOff(form);
        Engine::Routine counterReady =
            WaitFor("the reception counter", [] { return Engine::World::Current()->FindComponent<OrvelGame::Counter>() != nullptr; });
        co_await std::move(counterReady);
        const Engine::Vector3 at = Engine::World::Current()->FindComponent<OrvelGame::Counter>()->Owner().GetTransform().Position();
        Engine::Routine hand =
            HandOverVenue(form, at, hole, [] { return FormOf<OrvelUI::ReceptionForm>(UIFormType::U_Reception) != nullptr; });
        co_await std::move(hand);
        Engine::Routine l1 = Line(form, RowAt(rows, 3, 1));
        co_await std::move(l1);
        // Looked up after the line has been spoken, because the form may have changed meanwhile.
        // If it is gone, the null button makes HandOnUpgrade log and return.
        OrvelUI::ReceptionForm* reception = FormOf<OrvelUI::ReceptionForm>(UIFormType::U_Reception);
        Engine::Routine upgrade =
            HandOnUpgrade(form, reception ? &reception->Owner().GetTransform() : nullptr, reception ? reception->GetFirstUpgradeButton() : nullptr);
        co_await std::move(upgrade);
        PanelOff(form);
        reception = FormOf<OrvelUI::ReceptionForm>(UIFormType::U_Reception);
        Engine::Routine close =
            HandOnButton(form, reception ? &reception->Owner().GetTransform() : nullptr, reception ? reception->CloseButton() : nullptr, true);
        co_await std::move(close);
    }
    Engine::Routine l2 = Line(form, RowAt(rows, 3, 2));
    co_await std::move(l2);
    Engine::Routine l3 = Line(form, RowAt(rows, 3, 3));
    co_await std::move(l3);
    PanelOff(form);
    // Lifting the hold lets the visitor leave the counter, and the wait below depends on that: the
    // visitor could not reach the fitting room while still held here.
    if (OrvelGame::Monster* m = GuideVisitor()) {
        m->SetBlockServiceByGuide(false);
        m->SetQuickFinish(true);
    }
    Engine::Routine fitting = WaitFor("the visitor in the fitting room", [] {
        OrvelGame::Monster* m = GuideVisitor();
        return m != nullptr && m->ReachFittingRoom();
    });
    co_await std::move(fitting);
    // Held again, now in the fitting room, while step 4 talks. BigSecond5 lifts this hold, or
    // BigSecond6 if step 5 was passed over.
    if (OrvelGame::Monster* m = GuideVisitor()) m->SetBlockServiceByGuide(true);
    Finish(alone);
}

Engine::Routine BigSecond4(bool alone) {
    G().SetGuiding(true);
    G().ShowMonster = false;
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, false);
    co_await std::move(overlay);
    for (const OrvelKit::DRGuide* row : Rows(4)) {
        Engine::Routine line = Line(form, row);
        co_await std::move(line);
    }
    PanelOff(form);
    Engine::Routine panel = WaitFor("the first lock panel", [] { return FirstLockPanel() != nullptr; });
    co_await std::move(panel);
    if (OrvelKit::CameraController* rig = Rig()) {
        // BigSecond left the rig following the visitor, so that target is dropped before the rig
        // is sent to the lock panel. Passing CurrZoom() asks for the move without a change of
        // zoom.
        rig->SetFollowTarget(nullptr);
        rig->AutoMoveTo(FirstLockPanel()->Owner().GetTransform().Position(), 1.0f, rig->CurrZoom());
    }
    co_await Engine::WaitSeconds{1.0f};
    Finish(alone);
}

Engine::Routine BigSecond5(bool alone) {
    G().SetGuiding(true);
    // Covers a restart after the unlock was already recorded. It is tested before the overlay is
    // brought up, and Finish still has to run so that the stored step moves on.
    if (BuildingUnlocked(kFirstRoomBuilding)) {
        Finish(alone);
        co_return;
    }
    G().ShowMonster = false;
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, false);
    co_await std::move(overlay);
    Engine::Routine panelReady = WaitFor("the first lock panel", [] { return FirstLockPanel() != nullptr; });
    co_await std::move(panelReady);
    Engine::Ref<OrvelGame::LockPanel> panel(FirstLockPanel());
    const auto rows = Rows(5);
    Engine::Routine line = Line(form, RowAt(rows, 5, 0));
    co_await std::move(line);
    // The panel is captured as a Ref so the condition can tell when it no longer exists. A
    // vanished panel counts as an unlock under way, which keeps the hand from waiting on an object
    // that is gone.
    Engine::Routine hand = HandOverVenue(form, panel->Owner().GetTransform().Position(), Stretch(900.0f, 800.0f), [panel] {
        const OrvelGame::LockPanel* p = panel.Get();
        return p == nullptr || p->UnlockStarted();
    });
    co_await std::move(hand);
    Engine::Routine room = WaitFirstRoom();
    co_await std::move(room);
    // Having a room in the slot is not enough: WaitFirstRoom ends as soon as the room exists, and
    // this second wait holds the step until it is unlocked.
    Engine::Routine unlocked = WaitFor("the first room's unlock", [] { return FirstRoom() && FirstRoom()->IsUnlocked(); });
    co_await std::move(unlocked);
    Engine::Routine visitor = EnsureRoomGuideVisitor(FirstRoom());
    co_await std::move(visitor);
    if (OrvelKit::CameraController* rig = Rig(); rig && GuideVisitor())
        rig->AutoMoveTo(GuideVisitor()->Owner().GetTransform().Position(), 1.0f, rig->CurrZoom());
    co_await Engine::WaitSeconds{1.0f};
    // Set before the visitor is let go below, so the block is already on when the visitor joins
    // the queue. BigSecond6 lifts it after its line.
    if (OrvelGame::ExerciseRoom* r = FirstRoom()) r->SetBlockPickIdle(true);
    if (OrvelGame::Monster* m = GuideVisitor()) {
        if (OrvelKit::CameraController* rig = Rig()) rig->SetFollowTarget(&m->Owner().GetTransform(), false);
        m->SetBlockServiceByGuide(false);
        m->SetQuickFinish(true);
    }
    // The panel comes down here because nothing more is said in this step; the rest is a wait with
    // the rig following the visitor.
    PanelOff(form);
    Engine::Routine queue = WaitFor("the visitor at the room's queue", [] {
        OrvelGame::Monster* m = GuideVisitor();
        return m != nullptr && m->ReachExerciseQueue();
    });
    co_await std::move(queue);
    Finish(alone);
}

Engine::Routine BigSecond6(bool alone) {
    G().SetGuiding(true);
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, false);
    co_await std::move(overlay);
    Engine::Routine room = WaitFirstRoom();
    co_await std::move(room);
    Engine::Routine visitor = EnsureRoomGuideVisitor(FirstRoom());
    co_await std::move(visitor);
    const auto rows = Rows(6);
    Engine::Routine line = Line(form, RowAt(rows, 6, 0));
    co_await std::move(line);
    PanelOff(form);
    if (OrvelGame::ExerciseRoom* r = FirstRoom()) r->SetBlockPickIdle(false);
    // The hold only once the visitor stands in the room's queue: a visitor still
    // in the fitting room (step 5 skipped) would otherwise be held there for ever.
    Engine::Routine queue = WaitFor("the visitor at the room's queue", [] {
        OrvelGame::Monster* m = GuideVisitor();
        // This condition also acts: on each check it lifts the hold from a visitor who is not yet
        // in the queue. Once the queue is reached it leaves the flag alone, so the hold set after
        // the wait stays in force.
        if (m != nullptr && !m->ReachExerciseQueue()) m->SetBlockServiceByGuide(false);
        return m != nullptr && m->ReachExerciseQueue();
    });
    co_await std::move(queue);
    // Stays on through step 7 and is lifted in BigSecond8. The visitor still goes on from the
    // queue to an exercise place, which the next wait looks for.
    if (OrvelGame::Monster* m = GuideVisitor()) m->SetBlockServiceByGuide(true);
    Engine::Routine place = WaitFor("the visitor at an exercise place", [] {
        OrvelGame::Monster* m = GuideVisitor();
        return m != nullptr && m->ReachExercisePlace();
    });
    co_await std::move(place);
    if (OrvelKit::CameraController* rig = Rig()) rig->ZoomTo(rig->MinZoom(), true);
    co_await Engine::WaitSeconds{1.0f};
    Finish(alone);
}

Engine::Routine BigSecond7(bool alone) {
    G().SetGuiding(true);
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, false);
    co_await std::move(overlay);
    if (OrvelKit::CameraController* rig = Rig()) rig->SetFollowTarget(nullptr);
    Engine::Routine roomReady = WaitFirstRoom();
    co_await std::move(roomReady);
    // Copied once and used for the camera move and for both places that point at the room, so the
    // later code does not need the room object for its position.
    const Engine::Vector3 roomAt = FirstRoom()->Owner().GetTransform().Position();
    if (OrvelKit::CameraController* rig = Rig()) rig->AutoMoveTo(roomAt, 0.5f, rig->CurrZoom());
    const auto rows = Rows(7);
    Engine::Ref<OrvelUI::RoomForm> roomForm;
    const Engine::Vector2 hole = Stretch(1100.0f, 1000.0f);
    auto roomFormOpen = [] { return FormOf<OrvelUI::RoomForm>(UIFormType::U_Room) != nullptr; };
    // The entry test and the hand's end condition are complements. At level 9 the lesson runs and
    // the hand stays until level 10; at level 10 the whole block is skipped. Changing one 9
    // without the other would break that fit.
    if (RoomLevel(kLevelUp) <= 9) {
        Engine::Routine l0 = Line(form, RowAt(rows, 7, 0));
        co_await std::move(l0);
        if (OrvelKit::CameraController* rig = Rig()) rig->ZoomTo(kStepZoom, true);
        co_await Engine::WaitSeconds{1.0f};
        Engine::Routine hand = HandOverVenue(form, roomAt, hole, roomFormOpen);
        co_await std::move(hand);
        Engine::Routine l1 = Line(form, RowAt(rows, 7, 1));
        co_await std::move(l1);
        roomForm = Engine::Ref<OrvelUI::RoomForm>(FormOf<OrvelUI::RoomForm>(UIFormType::U_Room));
        OrvelUI::RoomForm* rf = roomForm.Get();
        OrvelUI::UpgradeButton* up = rf ? rf->GetRoomUpgradeButton() : nullptr;
        Engine::Routine upgrade =
            HandOnObject(form, rf ? &rf->Owner().GetTransform() : nullptr, up ? &up->Owner() : nullptr, [] { return RoomLevel(kLevelUp) > 9; });
        co_await std::move(upgrade);
        if (OrvelKit::CameraController* rig = Rig()) rig->ZoomTo(rig->MaxZoom(), true);
        PanelOff(form);
        // This form is not opened from here, so the step waits for its opening to complete before
        // it looks up the close button.
        OrvelKit::CanvasForm::WaitForFormOpenCompleted newLockOpen(UIFormType::U_NewLock, true);
        co_await newLockOpen;
        OrvelUI::NewLockForm* newLock = FormOf<OrvelUI::NewLockForm>(UIFormType::U_NewLock);
        Engine::Routine close =
            HandOnButton(form, newLock ? &newLock->Owner().GetTransform() : nullptr, newLock ? newLock->CloseButton() : nullptr, false);
        co_await std::move(close);
        PanelOff(form);
    }
    // More than one on record means the seat lesson was already done. This early exit calls Finish
    // as the normal end does; without it the stored step would not advance.
    if (RoomLevel(kSeatUp) > 1) {
        Finish(alone);
        co_return;
    }
    Engine::Routine l2 = Line(form, RowAt(rows, 7, 2));
    co_await std::move(l2);
    // The reference is empty when the level block was skipped, for example after a login with the
    // room at level 10, and also when the form has closed since. In both cases the hand points at
    // the room again to have the form opened.
    if (roomForm.Get() == nullptr) {
        Engine::Routine hand = HandOverVenue(form, roomAt, hole, roomFormOpen);
        co_await std::move(hand);
        roomForm = Engine::Ref<OrvelUI::RoomForm>(FormOf<OrvelUI::RoomForm>(UIFormType::U_Room));
    }
    OrvelUI::RoomForm* rf = roomForm.Get();
    OrvelUI::UpgradeButton* seat = rf ? rf->GetSeatUpgradeButton() : nullptr;
    Engine::Routine seats =
        HandOnObject(form, rf ? &rf->Owner().GetTransform() : nullptr, seat ? &seat->Owner() : nullptr, [] { return RoomLevel(kSeatUp) > 1; });
    co_await std::move(seats);
    // The seat hand may last many frames, so the form is read from its reference again before its
    // close button is used.
    rf = roomForm.Get();
    Engine::Routine close = HandOnButton(form, rf ? &rf->Owner().GetTransform() : nullptr, rf ? rf->GetCloseButton() : nullptr, true);
    co_await std::move(close);
    Finish(alone);
}

Engine::Routine BigSecond8(bool alone) {
    G().SetGuiding(true);
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, false);
    co_await std::move(overlay);
    // After a login into this step the recruit point may not have made a visitor yet.
    Engine::Routine first = WaitFor("a visitor at the recruit point", [] { return FirstVisitor() != nullptr; });
    co_await std::move(first);
    // Kept as a handle because several waits follow before the visitor is used. It comes from the
    // recruit list and not from the driver, so the step also works when the driver has no guide
    // visitor.
    OrvelGame::MonsterHandle visitor = FirstVisitor()->Handle();
    Engine::Routine room = WaitFirstRoom();
    co_await std::move(room);
    const auto rows = Rows(8);
    co_await Engine::WaitSeconds{3.0f};
    Engine::Routine l0 = Line(form, RowAt(rows, 8, 0));
    co_await std::move(l0);
    if (OrvelKit::CameraController* rig = Rig()) {
        rig->ZoomTo(kStepZoom, true);
        rig->SetFollowTarget(nullptr);
    }
    co_await Engine::WaitSeconds{0.7f};
    Engine::Vector3 at{0.0f, 0.0f, 0.0f};
    if (OrvelGame::Monster* m = visitor.Get()) {
        // Ends the hold placed in BigSecond6, so the visitor can complete the exercise while the
        // remaining lines are spoken.
        m->SetBlockServiceByGuide(false);
        m->SetQuickFinish(true);
        at = m->Owner().GetTransform().Position();
    }
    // The hole is centred 1 unit further along z than the visitor: one standing at z 4 gives z 5.
    // If the visitor is gone by now, at is still the origin and the centre becomes (0, 0, 1).
    at.z += 1.0f;
    Engine::Routine clip = GuideBlocks::ShowClipArea(form, at, {250.0f, 300.0f}, Engine::Ref<Engine::Camera>(Engine::Camera::Main()), 1.5f);
    co_await std::move(clip);
    // Rows 1 to 3 are spoken here and rows 4 and 5 of the same step by Task. A row inserted among
    // the first four shifts what both routines say.
    for (std::size_t i = 1; i <= 3; ++i) {
        Engine::Routine line = Line(form, RowAt(rows, 8, i));
        co_await std::move(line);
    }
    co_await Engine::WaitSeconds{1.0f};
    PanelOff(form);
    co_await Engine::WaitSeconds{2.0f};
    if (OrvelKit::CameraController* rig = Rig()) {
        // Releases the lock that BigSecond put on the rig, before the zoom goes back out to its
        // maximum.
        rig->SetForceLock(false);
        rig->ZoomTo(rig->MaxZoom(), false);
    }
    Finish(alone);
}

Engine::Routine Task() {
    G().SetGuiding(true);
    Engine::Routine ready = WaitReady();
    co_await std::move(ready);
    Engine::Ref<GuideForm> form;
    Engine::Routine overlay = BringUpOverlay(&form, false);
    co_await std::move(overlay);
    // Reads the rows of step 8, not 9: the two lines of this step follow on from those of
    // BigSecond8.
    const auto rows = Rows(8);
    for (std::size_t i = 4; i <= 5; ++i) {
        Engine::Routine line = Line(form, RowAt(rows, 8, i));
        co_await std::move(line);
    }
    PanelOff(form);
    OrvelUI::GameForm* main = FormOf<OrvelUI::GameForm>(UIFormType::U_Game);
    // The button is made visible first and given half a second before the hand points at it. The
    // form is then looked up again, as it may have changed during that time.
    if (main != nullptr) main->ShowTaskButton(true);
    co_await Engine::WaitSeconds{0.5f};
    main = FormOf<OrvelUI::GameForm>(UIFormType::U_Game);
    // Found by object name, so the string has to match the name in the form's hierarchy. If it
    // does not, HandOnButton logs and skips the hand, and the step then waits for the task form
    // all the same.
    Engine::SceneObject* taskButton = main ? main->Owner().FindDeep("m_BtnTask") : nullptr;
    Engine::Routine task = HandOnButton(form, main ? &main->Owner().GetTransform() : nullptr,
                                        taskButton ? taskButton->GetComponent<Framework::Button>() : nullptr, true);
    co_await std::move(task);
    OrvelKit::CanvasForm::WaitForFormOpenCompleted taskOpen(UIFormType::U_Task, true);
    co_await taskOpen;
    OrvelKit::CanvasForm* taskForm = FormOf<OrvelKit::CanvasForm>(UIFormType::U_Task);
    // A form that has finished opening may not have this button yet, so the wait polls for the
    // object together with its Button component before pointing at it.
    Engine::Routine goToReady = WaitFor("the task form's go-to button", [] {
        OrvelKit::CanvasForm* f = FormOf<OrvelKit::CanvasForm>(UIFormType::U_Task);
        Engine::SceneObject* b = f ? f->Owner().FindDeep("m_BtnGoTo") : nullptr;
        return b != nullptr && b->GetComponent<Framework::Button>() != nullptr;
    });
    co_await std::move(goToReady);
    taskForm = FormOf<OrvelKit::CanvasForm>(UIFormType::U_Task);
    Engine::SceneObject* goTo = taskForm ? taskForm->Owner().FindDeep("m_BtnGoTo") : nullptr;
    Engine::Routine go = HandOnButton(form, taskForm ? &taskForm->Owner().GetTransform() : nullptr,
                                      goTo ? goTo->GetComponent<Framework::Button>() : nullptr, true);
    co_await std::move(go);
    Engine::Routine roomForm =
        WaitFor("the exercise-room form", [] { return FormOf<OrvelUI::RoomForm>(UIFormType::U_Room) != nullptr; });
    co_await std::move(roomForm);
    // The last hand is done, so the overlay is closed here. The reference is checked first because
    // the form may already be gone after the waits.
    if (GuideForm* f = form.Get())
        if (Framework::UIComponent* ui = UI()) ui->CloseUIForm(*f);
    if (OrvelUI::GameForm* m = FormOf<OrvelUI::GameForm>(UIFormType::U_Game)) m->ShowOtherButtons();
    // Raised while Guiding is still set and before Finish advances the stored step.
    OrvelGame::RaiseEvent({}, OrvelGame::GuideStepCompleteEventArgs::Fill(OrvelGame::GuideStep::Task));
    Track(kTaskAnalyticsStep);
    Finish(true);
    // The time is recorded in UTC after the step has been advanced, and is left out when there is
    // no setting component.
    if (Framework::SettingComponent* s = Setting()) SE::SetPassTaskGuideTime(*s, Engine::WallClock::Current().UtcNow());
}

}  // namespace

// A step started by its number alone advances the stored step itself when it ends.
std::optional<Engine::Routine> GuideDriver::StepRoutine(int step) { return StepRoutine(step, true); }

// Preface and Task take no alone flag and finish on their own account, so passing false has no
// effect on them. A number outside the opening steps gives nullopt, which the caller can tell
// apart from a routine.
std::optional<Engine::Routine> GuideDriver::StepRoutine(int step, bool alone) {
    switch (static_cast<OrvelGame::GuideStep>(step)) {
    case OrvelGame::GuideStep::Preface: return Preface();
    case OrvelGame::GuideStep::BigSecond: return BigSecond(alone);
    case OrvelGame::GuideStep::BigSecond3: return BigSecond3(alone);
    case OrvelGame::GuideStep::BigSecond4: return BigSecond4(alone);
    case OrvelGame::GuideStep::BigSecond5: return BigSecond5(alone);
    case OrvelGame::GuideStep::BigSecond6: return BigSecond6(alone);
    case OrvelGame::GuideStep::BigSecond7: return BigSecond7(alone);
    case OrvelGame::GuideStep::BigSecond8: return BigSecond8(alone);
    case OrvelGame::GuideStep::Task: return Task();
    default: return std::nullopt;
    }
}

}  // namespace OrvelGuide
