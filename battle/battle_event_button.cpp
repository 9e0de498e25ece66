/*
 * Leads the player to the current battle in two clicks. The first click moves the camera to the
 * enemy's place on the map and remembers where it came to rest; a later click with the camera
 * still near that point asks for the battle form. m_Finding blocks clicks during the move, and an
 * infinite m_FindedCameraPos means that no place is remembered. Showing the button and finishing a
 * battle both clear that memory, so the search starts over.
 */
#include "battle/battle_event_button.h"

#include <cmath>
#include <limits>

#include <glm/glm.hpp>

#include "config/data_rows.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/scene_services.h"
#include "kit/camera_controller.h"
#include "kit/game_instance.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "ui/frame/frame_services.h"

namespace OrvelGame::Battle {

namespace {

constexpr int kMonsterGuide = 8;  // the condition flag of the monster unlocks

// Without settings this gives 0, which the button treats as having no chapter to show or perform.
int CurrentChapter() {
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    return setting ? SettingExtension::GetCurrentBattleChapter(*setting) : 0;
}

const OrvelKit::DRBattleChapter* ChapterRow(int chapter) {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* table = tables ? tables->GetDataTable<OrvelKit::DRBattleChapter>() : nullptr;
    const OrvelKit::DRBattleChapter* row = table ? table->GetDataRow(chapter) : nullptr;
    if (row == nullptr) Engine::Log::Error("Battle event: chapter {0} has no \"BattleChapter\" row.", chapter);
    return row;
}

OrvelKit::CameraController* MainCameraRig() {
    Engine::Camera* main = Engine::Camera::Main();
    return main ? main->Owner().GetComponent<OrvelKit::CameraController>() : nullptr;
}

}  // namespace

void BattleEventButton::OnInit() {
    ItemEventButton::OnInit();
    m_Interval = ParamUtility::DefaultBattleEventInterval * 60.0f;
    ForgetCameraPos();
}

void BattleEventButton::OnShow(OrvelUI::IMarqueeHost& host) {
    ItemEventButton::OnShow(host);
    // Paired with UnsubscribeAll in OnHide, so the button hears of finished battles only while it
    // is shown.
    Subscribe<&BattleEventButton::OnBattleFinished>(this);
    ForgetCameraPos();
    const int chapter = CurrentChapter();
    if (chapter > 0)
        if (const OrvelKit::DRBattleChapter* row = ChapterRow(chapter)) LoadIconFromAtlas(kIconCollection, row->Icon());
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    // The marquee switches it on as it slides in; until the monsters are
    // unlocked and while a chapter remains it stays off.
    if (!(setting && SettingExtension::IsPassConditionGuide(*setting, kMonsterGuide) && chapter > 0)) Owner().SetActive(false);
}

void BattleEventButton::OnHide() {
    UnsubscribeAll();
    // A button hidden during a camera move would otherwise still ignore clicks when shown again
    // before the move ends.
    m_Finding = false;
}

void BattleEventButton::OnPerform() {
    const int chapter = CurrentChapter();
    if (chapter <= 0) return;
    if (const OrvelKit::DRBattleChapter* row = ChapterRow(chapter))
        GameController::Instance().ShowEnemy(row->Entity(), row->Icon(), row->Target());
}

bool BattleEventButton::IsDisabled() { return CurrentChapter() < 0; }

// One component is enough, since ForgetCameraPos sets all three to infinity.
bool BattleEventButton::HasFoundCameraPos() const { return std::isfinite(m_FindedCameraPos.x); }

void BattleEventButton::OnClick() {
    OrvelUI::FrameServices().PlaySound(OrvelUI::Sounds::UIButton);
    if (m_Finding) return;
    Engine::Camera* main = Engine::Camera::Main();
    // Compared with the camera's own resting position, not with the enemy's anchor, as the two
    // need not be equal. Once the player has moved the camera further than kFoundDistance, a click
    // searches again.
    if (HasFoundCameraPos() && main != nullptr &&
        glm::distance(main->GetTransform().Position(), m_FindedCameraPos) <= kFoundDistance) {
        RaiseEvent(this, OpenBattleFormArgs::Acquire());
        return;
    }
    OrvelKit::CameraController* rig = MainCameraRig();
    // The cast gives null both for no map and for a map without anchors, so one test covers the
    // two.
    const auto* anchors = dynamic_cast<const IMapAnchors*>(GameController::Instance().BuildingMap());
    if (rig == nullptr || anchors == nullptr) {
        Engine::Log::Error("Battle event: there is no {0}; the camera stays.", rig ? "venue map" : "camera rig");
        return;
    }
    // Set before the move starts, so that a callback run at once would still leave it false.
    m_Finding = true;
    // The move can outlive the button, so the callback holds a Ref and gives up if the button is
    // gone.
    const Engine::Ref<BattleEventButton> self(this);
    rig->AutoMoveTo(anchors->EnemyPosition(), kFindSeconds, kFindZoom, [self] {
        BattleEventButton* button = self.Get();
        if (button == nullptr) return;
        if (Engine::Camera* camera = Engine::Camera::Main()) button->m_FindedCameraPos = camera->GetTransform().Position();
        // Cleared even when there is no main camera to read a position from, or the button would
        // stay deaf to clicks.
        button->m_Finding = false;
    });
}

void BattleEventButton::OnBattleFinished(const Framework::AnyRef&, const BattleFinishedArgs&) {
    RaiseEvent(this, Event::HideMarqueeEventButtonArgs::Create(m_Type, 0));
    ForgetCameraPos();
}

void BattleEventButton::ForgetCameraPos() { m_FindedCameraPos = Engine::Vector3(std::numeric_limits<float>::infinity()); }

}  // namespace OrvelGame::Battle
