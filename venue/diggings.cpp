/*
 * Runs a mine that fills with ore over time and is emptied by a tap. Start finds the scene parts,
 * hooks the button and reads the unlock state; from then on Update alone drives production, the
 * looped animation and the bubble, all from Ore and Unlocked. Collect pays out the stock and asks
 * the room controller for two pooled effects. Each effect is run by a routine that gives it back
 * at the end, and m_LiveEffects lists those still out so that OnDisable can return them when the
 * routines are cut short.
 */
#include "venue/diggings.h"

#include "config/data_rows.h"
#include "config/param_utility.h"
#include "config/state/dr_buff2.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/sound_extension.h"
#include "kit/sound_type.h"
#include "kit/utilities.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/particles.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/time.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_selectable.h"
#include "venue/room_services.h"

namespace OrvelGame {

// The cast drops the fraction: a product of 149.9 gives a cap of 149.
int Diggings::Cap() { return static_cast<int>(DRBuff2::BuffMaxCapRate * static_cast<float>(ParamUtility::OreLimit)); }
int Diggings::Step() { return static_cast<int>(DRBuff2::BuffProduceRate * static_cast<float>(ParamUtility::OreGain)); }

// Finds the building row by type and position, then asks the saved settings whether that row's id
// is unlocked. Without the row or the settings the answer is false.
bool Diggings::ReadUnlockSource() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* builds = tables ? tables->GetDataTable<OrvelKit::DRBuild>() : nullptr;
    const OrvelKit::DRBuild* row = builds ? builds->GetDataRow([](const OrvelKit::DRBuild& r) {
        return r.Type() == kUnlockExerciseType && r.Position() == kUnlockExercisePosition;
    })
                                          : nullptr;
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (row == nullptr || setting == nullptr) {
        Engine::Log::Warning("Ore mine: no \"Build\" row of Type {0} and Position {1}; the mine stays locked.", kUnlockExerciseType,
                             kUnlockExercisePosition);
        return false;
    }
    return SettingExtension::IsBuildingUnlocked(*setting, row->Id());
}

void Diggings::Start() {
    // Each part is looked up only while its reference is empty, so one that is already set is
    // kept.
    if (!CachedTransform) CachedTransform = &GetTransform();
    if (!sAnimation) sAnimation = GetComponent<Engine::SkeletonAnimation>();
    if (!BubbleObject) BubbleObject = Owner().Find("Bubble");
    if (Engine::SceneObject* bubble = BubbleObject.Get()) {
        if (!BubbleButton) BubbleButton = &bubble->GetOrAddComponent<Framework::Button>();
        if (!BubbleProgress)
            if (Engine::SceneObject* fill = bubble->Find("Mask/Fill")) BubbleProgress = &fill->GetOrAddComponent<Framework::Image>();
    } else {
        Engine::Log::Error("Ore mine: the mine has no \"Bubble\"; its ore cannot be collected.");
    }
    if (Framework::Button* button = BubbleButton.Get()) {
        // Listeners already on the button are removed first, so that one tap runs Collect once.
        button->OnClick().RemoveAllListeners();
        m_Click = button->OnClick().AddListener([this] { Collect(); });
    }
    if (BubbleObject) BubbleObject->SetActive(false);
    Ore = 0;
    ticker = 0.0f;
    SetAnimation("Static", true);
    // Replaces whatever Unlocked held before, so a GuideUnlock made ahead of Start does not last
    // unless the settings agree.
    Unlocked = ReadUnlockSource();
    m_Started = true;
}

void Diggings::SetAnimation(const char* name, bool loop) {
    // The name is recorded even when there is no skeleton. Update compares against it, so it asks
    // for "Light" once and not on every frame.
    m_Animation = name;
    if (Engine::SkeletonAnimation* skeleton = sAnimation.Get())
        if (Engine::AnimationState* state = skeleton->GetAnimationState()) state->SetAnimation(0, name, loop);
}

void Diggings::SetFill(float fill) {
    m_Fill = fill;
    if (Framework::Image* image = BubbleProgress.Get()) image->SetFillAmount(fill);
}

// A locked mine stops at the first line, so its bubble stays hidden as Start left it and its
// ticker stands still.
void Diggings::Update() {
    if (!Unlocked) return;
    const int cap = Cap();
    // The flag keeps this error to one entry per mine instead of one per frame.
    if (cap <= 0 && !m_CapFaultLogged) {
        m_CapFaultLogged = true;
        Engine::Log::Error("Ore mine: the cap is {0} (OreLimit {1}); the mine produces nothing.", cap, ParamUtility::OreLimit);
    }
    const bool light = m_Animation == "Light";
    // The stock does not go below 0, so being under the cap also means that the cap is above 0 and
    // the division below is sound. The last step may overshoot: with a cap of 100, a stock of 90
    // and a step of 15, Ore becomes 105 and the fill 1.05, and the next Update changes to "Idle".
    if (Ore < cap) {
        if (!light) SetAnimation("Light", true);
        ticker += Engine::Time::DeltaTime();
        if (ticker > kProduceSeconds) {
            ticker = 0.0f;  // the overshoot is dropped
            Ore += Step();
            SetFill(static_cast<float>(Ore) / static_cast<float>(cap));
        }
    } else if (light) {
        SetAnimation("Idle", true);
    }
    // Compared first, so that SetActive is called on a change and not on every frame. After
    // Collect has set Ore to 0, this line is what hides the bubble.
    if (BubbleObject && BubbleObject->ActiveSelf() != (Ore > 0)) BubbleObject->SetActive(Ore > 0);
}

void Diggings::Collect() {
    // An empty stock ends here, so a tap on it plays no effect and shows no tip.
    if (Ore <= 0) return;
    const int amount = Ore;
    if (IPlayer* player = RoomServices::Player()) player->AddOre(amount, true);
    else Engine::Log::Warning("Ore mine: no player; {0} ore is not added.", amount);
    ShowOreEffect(amount);
    Engine::Vector3 screen{0.0f};
    // Without a main camera the effect starts from screen position zero.
    if (Engine::Camera* camera = Engine::Camera::Main()) screen = camera->WorldToScreenPoint(CachedTransform ? CachedTransform->Position() : GetTransform().Position());
    GameController::Instance().PlayUIEffectOre(screen);
    GameController::Instance().ShowResourceChangedTip(0, 0, 0, 0, amount);
    // The ticker is left as it is: a tap 40 s into a step still brings the next ore about 20 s
    // later.
    Ore = 0;
}

void Diggings::ShowOreEffect(int amount) {
    IRoomController* controller = RoomServices::Controller();
    Engine::SceneObject* parent = CachedTransform ? &CachedTransform->Owner() : &Owner();
    if (controller == nullptr) {
        Engine::Log::Warning("Ore mine: no controller; the ore effects do not show.");
        return;
    }
    // The callbacks hold a checked reference instead of a bare pointer, because the mine may be
    // gone by the time they run. An effect that arrives with no mine able to run its routine goes
    // straight back to the controller.
    const Engine::Ref<Diggings> self(this);
    controller->TakeEffect(OrvelKit::AssetUtility::GetEffectEntityAsset(kOreEffect), *parent, [self](Engine::SceneObject* effect) {
        if (Diggings* mine = self.Get(); mine && effect && mine->CanHostRoutines())
            mine->StartEffect(effect, mine->PlayOreCo(Engine::Ref<Engine::SceneObject>(effect)));
        else if (IRoomController* c = RoomServices::Controller(); c && effect) c->ReturnEffect(effect);
    });
    // Built here and captured by value, so the text shows the amount of this tap even if Ore has
    // changed since.
    const std::string text = "+" + OrvelKit::Utilities::Format::Formatint64Value(amount);
    controller->TakeEffect(OrvelKit::AssetUtility::GetEffectEntityAsset(kValueAddEffect), *parent, [self, text](Engine::SceneObject* effect) {
        Diggings* mine = self.Get();
        if (mine == nullptr || effect == nullptr || !mine->CanHostRoutines()) {
            if (IRoomController* c = RoomServices::Controller(); c && effect) c->ReturnEffect(effect);
            return;
        }
        for (const char* path : {"Text_Value", "Text_Value/Text_Value2"})
            if (Engine::SceneObject* o = effect->Find(path)) o->GetOrAddComponent<Framework::Text>().SetText(text);
        mine->StartEffect(effect, mine->ValueAddCo(Engine::Ref<Engine::SceneObject>(effect)));
    });
}

void Diggings::StartEffect(Engine::SceneObject* effect, Engine::Routine routine) {
    // Listed before the routine starts, so OnDisable can find the effect at whatever point the
    // routine is stopped.
    m_LiveEffects.emplace_back(effect);
    StartRoutine(std::move(routine));
}

// Each routine gives back its own effect: a later collection may have put a
// newer one in the slot, and releasing that one instead would leave this one
// spawned for good.
void Diggings::ReleaseOwn(Engine::Ref<Engine::SceneObject>& slot, Engine::Ref<Engine::SceneObject>& own) {
    if (slot.Get() == own.Get()) slot.Reset();
    // Read before the reset, since the pointer is still needed for the list and for the return.
    Engine::SceneObject* effect = own.Get();
    own.Reset();
    // References whose object has been destroyed are cleared out as well, so they do not pile up.
    std::erase_if(m_LiveEffects, [effect](const Engine::Ref<Engine::SceneObject>& e) { return !e || e.Get() == effect; });
    if (effect == nullptr) return;
    if (IRoomController* controller = RoomServices::Controller()) controller->ReturnEffect(effect);
}

Engine::Routine Diggings::PlayOreCo(Engine::Ref<Engine::SceneObject> effect) {
    POrePrefab = effect;
    if (auto* p = effect ? effect->GetComponentInChildren<Engine::ParticleSystem>(true) : nullptr) p->Play();
    co_await Engine::NextFrame{};
    // The particle system is looked up again at each check, so an effect destroyed meanwhile, or
    // one without particles, ends the wait. Capturing effect by reference is valid because the
    // parameter lives in the routine's own frame.
    co_await Engine::WaitUntil([&effect] {
        const Engine::ParticleSystem* p = effect ? effect->GetComponentInChildren<Engine::ParticleSystem>(true) : nullptr;
        return p == nullptr || p->IsStopped();
    });
    ReleaseOwn(POrePrefab, effect);
}

Engine::Routine Diggings::ValueAddCo(Engine::Ref<Engine::SceneObject> effect) {
    ValueAddPrefab = effect;
    float left = kValueAddSeconds;  // seconds, scaled
    // Counts in whole frames: with frames of 0.3 s, left goes 0.8, 0.5, 0.2, -0.1 and the effect
    // is released on the third. While scaled time stands still, the text stays.
    while (left > 0.0f) {
        co_await Engine::NextFrame{};
        left -= Engine::Time::DeltaTime();
    }
    ReleaseOwn(ValueAddPrefab, effect);
}

// Does not set Unlocked. Setting it during the one second wait would let Update replace "Collapse"
// with "Light" while the stock is under the cap.
Engine::Routine Diggings::UnlockCo() {
    if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound())
        OrvelKit::SoundExtension::PlaySound(*sound, OrvelKit::SoundType::Sound_MineExplode);
    SetAnimation("Collapse", false);
    co_await Engine::WaitSeconds{1.0f};
}

// The bubble itself appears at the next Update, and only if the mine is unlocked.
void Diggings::GuideFull() {
    SetFill(1.0f);
    Ore = ParamUtility::OreLimit;
}

void Diggings::OnDisable() {
    // Stopped routines do not reach their ReleaseOwn call, so the effects they held are returned
    // below.
    StopAllRoutines();
    // Every effect still out, also one a later collection took out of its slot.
    POrePrefab.Reset();
    ValueAddPrefab.Reset();
    std::vector<Engine::Ref<Engine::SceneObject>> live;
    // The member list is emptied before the first return, so nothing that happens during
    // ReturnEffect can change the list being walked.
    live.swap(m_LiveEffects);
    IRoomController* controller = RoomServices::Controller();
    for (const auto& effect : live)
        if (effect && controller) controller->ReturnEffect(effect.Get());
}

}  // namespace OrvelGame
