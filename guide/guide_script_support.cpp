// The tutorial routines' shared look-ups, waits, overlay and hands.
#include "guide/guide_script_support.h"

#include "cloud/mobile_sdk_driver.h"
#include "config/buff_tables.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "guide/guide_blocks.h"
#include "kit/camera_controller.h"
#include "kit/canvas_form.h"
#include "kit/ui_form_type.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/widget_selectable.h"
#include "ui/frame/upgrade_button.h"
#include "venue/building_map.h"
#include "venue/monster.h"
#include "venue/recruit_place.h"

namespace OrvelGuide::Scripts {

using OrvelKit::UIFormType;
using SE = OrvelGame::SettingExtension;

// Looked up afresh at each call. The result is null without a main camera or where its owner
// carries no CameraController, so callers test it every time.
OrvelKit::CameraController* Rig() {
    Engine::Camera* camera = Engine::Camera::Main();
    return camera ? camera->Owner().GetComponent<OrvelKit::CameraController>() : nullptr;
}

// The cast gives null both when the controller has no map yet and when its map is of another type;
// the steps' look-ups of rooms and lock panels rest on that null.
OrvelGame::BuildingMap* Map() { return dynamic_cast<OrvelGame::BuildingMap*>(OrvelGame::GameController::Instance().BuildingMap()); }

OrvelGame::RecruitPlace* Recruit() {
    Engine::World* world = Engine::World::Current();
    return world ? world->FindComponent<OrvelGame::RecruitPlace>() : nullptr;
}

// Goes through the recruit point's list in order and takes the first handle that still resolves,
// passing over those that no longer do. Null stands for no recruit point as well as for no live
// visitor, so a wait can poll this from the start.
OrvelGame::Monster* FirstVisitor() {
    OrvelGame::RecruitPlace* recruit = Recruit();
    if (recruit == nullptr) return nullptr;
    for (const auto& handle : recruit->MonsterList())
        if (OrvelGame::Monster* m = handle.Get()) return m;
    return nullptr;
}

Framework::SettingComponent* Setting() { return OrvelKit::GameInstance::Setting(); }

// Without a setting component the building counts as locked.
bool BuildingUnlocked(int buildId) {
    Framework::SettingComponent* s = Setting();
    return s && SE::IsBuildingUnlocked(*s, buildId);
}

// The rows of a step, in table order.
std::vector<const OrvelKit::DRGuide*> Rows(int step) {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* table = tables ? tables->GetDataTable<OrvelKit::DRGuide>() : nullptr;
    if (table == nullptr) return {};
    return OrvelKit::GuideLines(*table, step);
}

// Row index of a step's rows, or nullptr (logged) where the table has none.
const OrvelKit::DRGuide* RowAt(const std::vector<const OrvelKit::DRGuide*>& rows, int step, std::size_t index) {
    if (index < rows.size()) return rows[index];
    Engine::Log::Error("Guide: the Guide table has no row {0} of step {1}; the line is skipped.", index, step);
    return nullptr;
}

// Waits for a condition each frame, logging once what it waits for when it does not hold at once.
Engine::Routine WaitFor(const char* what, std::function<bool()> holds) {
    // A condition that already holds ends the routine with no log line and no wait, so a step
    // resumed late passes straight through its waits.
    if (holds()) co_return;
    Engine::Log::Info("Guide: waiting for {0}.", what);
    // Capturing holds by reference works because it is a parameter of this coroutine: it lives in
    // the coroutine's frame, which stays in being while the wait is suspended. what is a bare
    // pointer, and the callers pass string literals.
    co_await Engine::WaitUntil([&holds] { return holds(); });
}

// Reports nothing when the platform driver is absent or is not a MobileSDKDriver.
void Track(int status) {
    if (auto* sdk = dynamic_cast<OrvelGame::MobileSDKDriver*>(OrvelKit::GameInstance::MobileSDK())) sdk->TrackGuide(status);
}

Engine::Routine WaitReady() {
    Engine::Routine wait = WaitFor("the game to be ready", [] { return OrvelGame::GameController::Instance().Ready(); });
    co_await std::move(wait);
}

Engine::Routine BringUpOverlay(Engine::Ref<GuideForm>* out, OverlayShow show, bool alwaysShow, bool waitOpened) {
    GuideForm* form = FormOf<GuideForm>(UIFormType::U_Guide);
    // An overlay that is already open skips this whole block, including waitOpened. Otherwise the
    // form is requested and polled until the look-up finds it, and with waitOpened the routine
    // also waits for its opening to complete.
    if (form == nullptr) {
        Framework::UIComponent* ui = UI();
        if (ui != nullptr) OrvelKit::UIExtension::OpenUIForm(*ui, UIFormType::U_Guide);
        Engine::Routine wait = WaitFor("the guide overlay", [] { return FormOf<GuideForm>(UIFormType::U_Guide) != nullptr; });
        co_await std::move(wait);
        if (waitOpened) {
            OrvelKit::CanvasForm::WaitForFormOpenCompleted opened(UIFormType::U_Guide, true);
            co_await opened;
        }
        form = FormOf<GuideForm>(UIFormType::U_Guide);
        // A newly opened overlay has to be shown even if the caller passed false, so the flag is
        // forced here. With false, an open overlay is left as it stands and a new one still plays
        // its animation.
        alwaysShow = true;
    }
    *out = Engine::Ref<GuideForm>(form);
    // out is set before this exit, so the caller gets its reference whether or not an animation
    // plays. OverlayShow::None leaves here even for a newly opened form.
    if (!alwaysShow || form == nullptr || show == OverlayShow::None) co_return;
    if (show == OverlayShow::Show2) {
        form->PlayGuideShow2();
        std::unique_ptr<Engine::CustomWait> shown = form->WaitForGuideShow2Completion();
        co_await std::move(shown);
    } else {
        form->PlayGuideShow();
        std::unique_ptr<Engine::CustomWait> shown = form->WaitForGuideShowCompletion();
        co_await std::move(shown);
    }
}

// Shorthand with the Show animation and waitOpened off: the animation starts once the form can be
// looked up, without waiting for the opening to complete.
Engine::Routine BringUpOverlay(Engine::Ref<GuideForm>* out, bool alwaysShow) {
    Engine::Routine overlay = BringUpOverlay(out, OverlayShow::Show, alwaysShow, false);
    co_await std::move(overlay);
}

// Takes the null that RowAt returns for a missing row and ends at once, so a short table costs the
// tutorial one line and does not halt the step.
Engine::Routine Line(Engine::Ref<GuideForm> form, const OrvelKit::DRGuide* row) {
    if (row == nullptr) co_return;
    Engine::Routine line = GuideBlocks::ChangeGuideDescCo(form, row);
    co_await std::move(line);
}

void PanelOff(const Engine::Ref<GuideForm>& form) {
    if (GuideForm* f = form.Get()) f->ActiveGuidePanel(false);
}

Engine::Vector2 Stretch(float w, float h) { return GuideBlocks::StretchRect({w, h}); }

// The hand's end is tied to until, a state of the game such as a form being open, and not to the
// tap itself. The main camera is taken at the moment of the call and kept as a Ref.
Engine::Routine HandOverVenue(Engine::Ref<GuideForm> form, Engine::Vector3 at, Engine::Vector2 size, std::function<bool()> until) {
    Engine::Routine hand =
        GuideBlocks::ShowGuideHand(form, at, size, Engine::Ref<Engine::Camera>(Engine::Camera::Main()), {std::move(until)});
    co_await std::move(hand);
}

// A missing button is logged and the routine ends normally, so the calling step carries on as if
// the hand had finished. Callers can therefore pass the result of a failed look-up straight in.
Engine::Routine HandOnButton(Engine::Ref<GuideForm> form, Engine::Transform* reference, Framework::Button* button, bool blackMask) {
    if (button == nullptr) {
        Engine::Log::Error("Guide: the button to point at is missing; the hand is skipped.");
        co_return;
    }
    Engine::Routine hand = GuideBlocks::ShowGuideHand(form, Engine::Ref<Engine::Transform>(reference),
                                                      Engine::Ref<Framework::Button>(button), 0.0f, 0.0f, blackMask);
    co_await std::move(hand);
}

Engine::Routine HandOnUpgrade(Engine::Ref<GuideForm> form, Engine::Transform* reference, OrvelUI::UpgradeButton* button) {
    if (button == nullptr) {
        Engine::Log::Error("Guide: the upgrade button to point at is missing; the hand is skipped.");
        co_return;
    }
    Engine::Routine hand = GuideBlocks::ShowGuideHand(form, Engine::Ref<Engine::Transform>(reference),
                                                      Engine::Ref<OrvelUI::UpgradeButton>(button), 0.0f, 0.0f, true);
    co_await std::move(hand);
}

// Takes a condition where HandOnButton takes none, which suits a button that needs more than one
// press, such as the room upgrade that is pointed at until the level passes 9. A target without a
// RectTransform is treated like a missing one.
Engine::Routine HandOnObject(Engine::Ref<GuideForm> form, Engine::Transform* reference, Engine::SceneObject* target,
                             std::function<bool()> until) {
    Engine::RectTransform* rect = target ? target->GetRectTransform() : nullptr;
    if (rect == nullptr) {
        Engine::Log::Error("Guide: the object to point at is missing; the hand is skipped.");
        co_return;
    }
    Engine::Routine hand = GuideBlocks::ShowGuideHand(form, Engine::Ref<Engine::Transform>(reference),
                                                      Engine::Ref<Engine::RectTransform>(rect), {std::move(until)});
    co_await std::move(hand);
}

}  // namespace OrvelGuide::Scripts
