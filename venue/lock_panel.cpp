/*
 * Shows what a locked room still needs and carries out its unlocking. SetData stores the "Build"
 * row, then UpdateLockLevel and UpdateImage fill the text fields and Draw copies them to the
 * scene; Update repeats this on a timer. A click goes through UnlockClick to StartUnlockBuild,
 * which only sends the request. The effect starts later, when OnBuildUpdateEvent sees the room's
 * id, and LightningCo ends by raising TryUnlockBuildingArgs.
 */
#include "venue/lock_panel.h"

#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

#include "config/data_rows.h"
#include "config/constant.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/player.h"
#include "kit/asset_utility.h"
#include "kit/camera_controller.h"
#include "kit/game_instance.h"
#include "kit/sound_extension.h"
#include "kit/sound_type.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/time.h"
#include "platform/framework/sound_component.h"
#include "platform/framework/ui_component.h"
#include "venue/unlock_level_rule.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/localization_component.h"
#include "venue/room_services.h"

namespace OrvelGame {

OrvelKit::CameraController* MainCameraRig() {
    Engine::Camera* camera = Engine::Camera::Main();
    return camera ? camera->Owner().GetComponentInParent<OrvelKit::CameraController>(true) : nullptr;
}

void LockPanel::OnCreate() {
    const auto part = [this](const char* name) { return Engine::Ref<Engine::SceneObject>(Owner().Find(name)); };
    FameImage = part("FameImage");
    CoinImage = part("CoinImage");
    SignUnlock = part("SignUnlock");
    Decorate = part("Decorate");
    // A named object without a WorldText is given one, so a label is null only when the object
    // itself is absent.
    const auto label = [this](const char* name) {
        Engine::SceneObject* o = Owner().Find(name);
        return Engine::Ref<Engine::WorldText>(o ? &o->GetOrAddComponent<Engine::WorldText>() : nullptr);
    };
    CostLabel = label("CostText");
    NameLabel = label("NameText");
    UnlockLevelLabel = label("UnlockLevel");
    if (!CostLabel || !NameLabel || !UnlockLevelLabel)
        Engine::Log::Error("Lock panel: the template lacks its \"CostText\", \"NameText\" or \"UnlockLevel\" text.");
}

void LockPanel::Draw() {
    const Framework::LocalizationComponent* localization = OrvelKit::GameInstance::Localization();
    // With localization present the reference points to m_Translation, which the next call
    // overwrites, so each result must be used or copied before translating again.
    const auto translate = [&](const std::string& term) -> const std::string& {
        if (localization == nullptr) return term;
        localization->GetStringInto(m_Translation, term);
        return m_Translation;
    };
    if (CostLabel) {
        CostLabel->AssignText(CostText.value);
        const OrvelKit::Color c = CostText.enough ? Constant::Color::Enough : Constant::Color::NotEnough;
        CostLabel->SetColor({c.r, c.g, c.b, c.a});
    }
    if (NameLabel) NameLabel->AssignText(translate(NameText.value));
    if (UnlockLevelLabel) {
        UnlockLevelLabel->Owner().SetActive(UnlockLevel.shown);
        std::string text = translate(kUnlockLevelTerm);
        // Replaces the seven characters of the placeholder: "Level {[Int]}" with the value 12
        // becomes "Level 12". A translation without the placeholder is shown unchanged.
        if (const std::size_t at = text.find("{[Int]}"); at != std::string::npos) text.replace(at, 7, UnlockLevel.value);
        UnlockLevelLabel->AssignText(text);
    }
    if (CoinImage && !CoinSprite.empty())
        if (auto* sprite = CoinImage->GetComponent<Engine::SpriteRenderer>()) sprite->SetSprite("UI/UICommon", CoinSprite);
}

void LockPanel::OnEnable() { Subscribe<&LockPanel::OnBuildUpdateEvent>(this); }

void LockPanel::OnDisable() { UnsubscribeAll(); }

int LockPanel::BuildId() const { return m_Data ? m_Data->Id() : 0; }

void LockPanel::ShowSignUnlock(bool show) {
    if (SignUnlock) SignUnlock->SetActive(show);
}

bool LockPanel::SignUnlockShown() const { return SignUnlock && SignUnlock->ActiveSelf(); }

void LockPanel::SetData(const OrvelKit::DRBuild& row) {
    // Only the pointer is kept, so the row must outlive its use by the panel.
    m_Data = &row;
    checkTicker = 0.0f;
    m_UnlockStarted = false;
    NameText.value = row.Name();
    if (!UpdateLockLevel()) UpdateImage();
    Draw();
}

// Returns true while the room is locked by level, and also without a row, so callers then leave
// the cost alone. The "Level" row supplies just the number to show; IsLockedByLevel makes the
// decision.
bool LockPanel::UpdateLockLevel() {
    if (m_Data == nullptr) return true;
    const int conditions = m_Data->Conditions();
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* levels = tables ? tables->GetDataTable<OrvelKit::DRLevel>() : nullptr;
    if (conditions != 0 && levels != nullptr)
        if (const OrvelKit::DRLevel* row = levels->GetDataRow(conditions)) UnlockLevel.value = std::to_string(row->Meter());
    const bool locked = IsLockedByLevel(levels, conditions, CurrentBattleProgress());
    UnlockLevel.shown = locked;
    return locked;
}

// Shows one need at a time. With 30 fame and 50 required it shows 50 as not enough; once fame
// reaches 50 it switches to the cost and its currency sprite. Without a player, fame counts as 0
// and the cost as not affordable.
void LockPanel::UpdateImage() {
    if (m_Data == nullptr) return;
    IPlayer* player = RoomServices::Player();
    const std::int64_t fame = player ? player->GetItemNum(kFameId) : 0;
    const bool fameShort = fame < m_Data->Fame();
    if (FameImage) FameImage->SetActive(fameShort);
    if (CoinImage) CoinImage->SetActive(!fameShort);
    if (fameShort) {
        CostText.value = OrvelKit::Utilities::Format::FormatFloatValue(m_Data->Fame());
        CostText.enough = false;
        return;
    }
    CoinSprite = OrvelKit::AssetUtility::GetCostSpriteName(m_Data->Resources());
    CostText.value = std::to_string(m_Data->Cost());
    CostText.enough = player != nullptr && player->GetItemNum(m_Data->Resources()) >= m_Data->Cost();
}

void LockPanel::Update() {
    if (m_Data == nullptr) return;
    checkTicker += Engine::Time::DeltaTime();
    if (checkTicker <= kCheckSeconds) return;
    if (!UpdateLockLevel()) UpdateImage();
    Draw();
    checkTicker = 0.0f;
}

void LockPanel::OnPointerClick(const Framework::PointerEventData& e) {
    IPlayer* player = RoomServices::Player();
    if (player != nullptr && player->IgnoreSceneClick()) return;
    // A pointer that ends kClickSlop or more away from where it was pressed does not count as a
    // click.
    if (glm::length(e.position - e.pressPosition) >= kClickSlop) return;
    UnlockClick();
}

void LockPanel::UnlockClick() {
    // The sign is the gate: LightningCo hides it, and m_UnlockStarted blocks further clicks once
    // the building update has arrived.
    if (!SignUnlockShown() || m_UnlockStarted) return;
    if (Player::Instance().GotoMainTaskType() == kUnlockRoomTask) GameController::Instance().HideSceneGuideHand();
    StartUnlockBuild(false);
    if (OrvelKit::CameraController* rig = MainCameraRig()) rig->PanTo(GetTransform().Position());
}

// A pending unlock skips the cost, fame and level checks. Otherwise missing materials are reported
// before a closed level, so a player short of both sees the materials tip. Nothing is deducted
// here.
void LockPanel::StartUnlockBuild(bool pending) {
    if (m_Data == nullptr) return;
    IRoomController* controller = RoomServices::Controller();
    if (controller == nullptr) {
        Engine::Log::Warning("Lock panel {0}: no controller; the unlock is not sent.", BuildId());
        return;
    }
    if (!pending) {
        IPlayer* player = RoomServices::Player();
        if (player == nullptr || player->GetItemNum(kFameId) < m_Data->Fame() ||
            player->GetItemNum(m_Data->Resources()) < m_Data->Cost()) {
            controller->ShowNotMaterialsTip();
            return;
        }
        if (UpdateLockLevel()) {
            controller->ShowNotOpenLevelTip();
            return;
        }
    }
    controller->OperateBuilding(m_Data->Id(), 0);
}

void LockPanel::OnBuildUpdateEvent(const Framework::AnyRef&, const Event::BuildingUpdateArgs& e) {
    const std::size_t n = e.id_arr.size();
    // The room's id must come first in a list of one or two: for room 7, (7) and (7, 12) start the
    // effect, (12, 7) does not. Setting m_UnlockStarted before the routine keeps a repeated update
    // from starting it twice.
    if (m_Data != nullptr && !m_UnlockStarted && (n == 1 || n == 2) && e.id_arr[0] == BuildId()) {
        m_UnlockStarted = true;
        if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Block);
        OrvelKit::Utilities::SetBuildingConstructing(true);
        StartRoutine(LightningCo(false));
    }
    // Done for every building update the panel hears, not just this room's.
    if (IPlayer* player = RoomServices::Player()) player->UpdateMainTask();
}

Engine::Routine LockPanel::LightningCo(bool pending) {
    ShowSignUnlock(false);
    if (OrvelKit::CameraController* rig = MainCameraRig()) rig->ZoomTo(rig->MaxZoom());
    std::vector<Engine::SkeletonAnimation*> figures;
    Owner().GetComponentsInChildren(figures, false);
    for (Engine::SkeletonAnimation* figure : figures)
        if (figure->GetAnimationState()) figure->GetAnimationState()->SetAnimation(0, kSpecialAnimation, false);
    if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound())
        OrvelKit::SoundExtension::PlaySound(*sound, OrvelKit::SoundType::Sound_Lightning);
    co_await Engine::WaitSeconds{kLightningSeconds};
    std::vector<Engine::SpriteRenderer*> sprites;
    if (Decorate) Decorate->GetComponentsInChildren(sprites, true);
    if (!sprites.empty()) {
        // All the sprites take the first one's colour during the fade; only alpha changes from
        // frame to frame.
        const Engine::Color colour = sprites.front()->GetColor();
        float f = 1.0f, t = 0.0f;
        while (t < kFadeSeconds) {
            co_await Engine::NextFrame{};
            t += Engine::Time::DeltaTime();
            // Multiplies f by 1 - t, where t is the total time so far, so the steps compound: at t
            // 0.1 and then 0.2, f goes to 0.9 and then 0.72. Once t reaches 1, f is exactly 0.
            f = f + (0.0f - f) * std::min(t, 1.0f);
            for (Engine::SpriteRenderer* s : sprites) s->SetColor({colour.r, colour.g, colour.b, f});
        }
    }
    // Raised last, so listeners hear of the unlock only after the lightning and the fade. The row
    // is read at this point, not when the routine began.
    auto* e = TryUnlockBuildingArgs::Acquire();
    e->Data = m_Data;
    e->Pending = pending;
    RaiseEvent(Framework::AnyRef(this), e);
}

}  // namespace OrvelGame
