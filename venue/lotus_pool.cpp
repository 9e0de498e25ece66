/*
 * Shows the lotus cooldown on the map through a visitor with a bubble or a countdown bar, and
 * through flowers whose animation follows it. Once unlocked, the pool waits for the map, loads the
 * visitor and gives it a first status from the stored last date. While cooling, the visitor
 * recomputes its elapsed time from the server clock in its update and raises LotusFullArgs at the
 * end, which the pool answers with the ready flowers. Gain and next-time events run the other way:
 * the pool puts the visitor back to cooling.
 */
#include "venue/lotus_pool.h"

#include <algorithm>

#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/data_node_access.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/asset.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/widget_graphic.h"
#include "venue/building_map.h"

namespace OrvelGame {

namespace {

// Without a setting component the answer is the minimum date, which SecondsSinceLastLotus reads as
// no lotus yet.
Engine::DateTime LastLotusDate() {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    return setting ? SettingExtension::GetLastLotusDate(*setting) : OrvelKit::Utilities::Date::MinValue();
}

void Play(Engine::SkeletonAnimation* skeleton, const char* animation, bool loop) {
    if (skeleton == nullptr) return;
    if (Engine::AnimationState* state = skeleton->GetAnimationState()) state->SetAnimation(0, animation, loop);
}

}  // namespace

std::int64_t LotusPlayedToday() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* played = nodes ? nodes->GetData<DataNodePath::LotusTime::Var>(DataNodePath::LotusTime::Pattern_) : nullptr;
    return played ? played->Value() : 0;
}

// The date's milliseconds are cut to whole seconds to match the server clock: 1,500,900 ms becomes
// 1500, so at server second 1560 the answer is 60.
std::optional<std::int64_t> SecondsSinceLastLotus() {
    const Engine::DateTime last = LastLotusDate();
    if (last == OrvelKit::Utilities::Date::MinValue()) return std::nullopt;
    const std::int64_t lastSeconds = Engine::UnixMillisecondsFromDateTime(last) / 1000;
    return GameController::Instance().ServerTimeNow() - lastSeconds;
}

// ---- the visitor ----

void LotusRole::OnCreate() {
    const auto part = [this](const char* path) { return Engine::Ref<Engine::SceneObject>(Owner().Find(path)); };
    BubbleObject = part("Bubble");
    SliderObject = part("Slider");
    Slider2Object = part("Slider2");
    if (Engine::SceneObject* text = Owner().Find("Slider/Text")) {
        ProgressText = &text->GetOrAddComponent<Framework::Text>();
        ProgressText->SetTerm("String_LotusCD");
    }
    if (Engine::SceneObject* fill = Owner().Find("Slider/Fill")) Progress = &fill->GetOrAddComponent<Framework::Image>();
    sAnimation = GetComponent<Engine::SkeletonAnimation>();
    if (!BubbleObject || !SliderObject || !Slider2Object) Engine::Log::Error("Lotus visitor: its template lacks Bubble, Slider or Slider2.");
}

void LotusRole::OnEnable() {
    if (ParamUtility::LotusCD <= 0)
        Engine::Log::Error("Lotus visitor: the parameter LotusCD is {0} minutes; the cooldown bar shows full until the next time.", ParamUtility::LotusCD);
    // Minutes become seconds: a LotusCD of 30 gives 1800. The parameter is read again when the
    // visitor is enabled.
    CDTime = static_cast<float>(ParamUtility::LotusCD) * 60.0f;
}

// m_Fill is stored even when the template has no fill image, so Fill() still answers.
void LotusRole::SetRemaining(std::string text, float fill) {
    if (Framework::Text* label = ProgressText.Get()) label->SetParameter("String", std::move(text));
    m_Fill = fill;
    if (Framework::Image* image = Progress.Get()) image->SetFillAmount(fill);
}

// Switches the template parts so that one of them shows: the bubble when ready, the slider while
// cooling, the second slider for any other status. Counter gets a real value here when cooling, so
// the next Update can draw the bar; -1 marks that nothing is being counted.
void LotusRole::ChangeStatus(int status) {
    Status = status;
    const bool cooling = status == kCooling;
    if (cooling) {
        const std::optional<std::int64_t> since = SecondsSinceLastLotus();
        Counter = since ? static_cast<float>(*since) : 0.0f;
    } else {
        Counter = -1.0f;
    }
    if (BubbleObject) BubbleObject->SetActive(status == kReady);
    if (SliderObject) SliderObject->SetActive(cooling);
    if (Slider2Object) Slider2Object->SetActive(status != kCooling && status != kReady);
    m_Animation = cooling ? "Idle" : "Idle_UI";
    Play(sAnimation.Get(), m_Animation.c_str(), true);
}

void LotusRole::Update() {
    if (LotusPlayedToday() < ParamUtility::LotusTime) {
        // Only a cooldown counts down; a ready visitor stays ready without
        // raising LotusFullArgs (and restarting the flowers) every frame.
        if (Status != kCooling) return;
        // Draws from the Counter of the previous pass, before it is refreshed below. With CDTime
        // 1800 and Counter 450 the label gets 1350 seconds and the fill is 0.25; max keeps an
        // overrun from showing as negative time.
        if (Counter > -1e-6f) {
            const int remain = std::max(0, static_cast<int>(CDTime - Counter));
            SetRemaining(OrvelKit::Utilities::Format::FormatSeconds(remain), CDTime > 0.0f ? Counter / CDTime : 1.0f);
        }
        const std::optional<std::int64_t> since = SecondsSinceLastLotus();
        // No last date counts as a finished cooldown, so the visitor turns ready in this same
        // pass.
        Counter = since ? static_cast<float>(*since) : CDTime;
        if (CDTime <= Counter) {
            SetRemaining("00:00", 1.0f);
            // The status changes before the event is raised, so a handler that asks the visitor
            // finds it ready. Leaving kCooling also ends this branch, so one cooldown raises the
            // event once.
            ChangeStatus(kReady);
            RaiseEvent(Framework::AnyRef(this), LotusFullArgs::Acquire());
        }
    } else if (Status != kUsedUp) {
        ChangeStatus(kUsedUp);
    }
}

void LotusRole::OnPointerClick(const Framework::PointerEventData& e) {
    // A move of 6 by 8 pixels has length 10 and already counts as a drag. Cooling and used-up
    // visitors ignore clicks.
    if (glm::length(e.position - e.pressPosition) >= kClickSlop || Status != kReady) return;
    GameController::Instance().StartLotus();
    GameController::Instance().OpenUIForm(kLotusFormId);
}

// ---- the pool ----

void LotusManager::OnCreate() {
    // A flower list filled beforehand is kept; otherwise the skeletons under the pool are taken.
    if (!LotusAnimations.empty()) return;
    std::vector<Engine::SkeletonAnimation*> flowers;
    Owner().GetComponentsInChildren(flowers, true);
    for (Engine::SkeletonAnimation* f : flowers) LotusAnimations.emplace_back(f);
}

void LotusManager::SetFlowers(const char* animation) {
    m_FlowerAnimation = animation;
    for (const auto& flower : LotusAnimations) Play(flower.Get(), animation, true);
}

void LotusManager::OnEnable() {
    // The number changes on both enabling and disabling. Enable, disable, enable gives 1, 2, 3, so
    // a load begun under 1 no longer matches when it finishes under 3.
    ++m_EnableSerial;
    GameController::Instance().GetLotusNextTime();
    Subscribe<&LotusManager::OnLotusGain>(this);
    Subscribe<&LotusManager::OnLotusFull>(this);
    Subscribe<&LotusManager::OnLotusUpdateNextTime>(this);
    Subscribe<&LotusManager::OnLotusOpen>(this);
    LastTime = LastLotusDate();
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (setting != nullptr && SettingExtension::IsPassConditionTask(*setting, ParamUtility::taskOpen6)) {
        Unlocked = true;
        ShowLotusRole();
    } else {
        Unlocked = false;
        SetFlowers("Lock");
    }
}

void LotusManager::OnDisable() {
    ++m_EnableSerial;
    UnsubscribeAll();
    StopAllRoutines();
    // The visitor is instantiated under the map's anchor, not under the pool, so it is destroyed
    // here explicitly. The cleared reference lets the next enabling place a new one.
    if (OrvelGame::LotusRole* role = LotusRole.Get()) role->Owner().Destroy();
    LotusRole.Reset();
}

void LotusManager::ShowLotusRole() {
    if (CanHostRoutines()) StartRoutine(ShowLotusRoleCo(m_EnableSerial));
}

Engine::Routine LotusManager::ShowLotusRoleCo(int serial) {
    // The pool can be enabled before the game controller has a map, so the anchor is looked up
    // after this wait.
    co_await Engine::WaitUntil([] { return GameController::Instance().BuildingMap() != nullptr; });
    auto* map = dynamic_cast<BuildingMap*>(GameController::Instance().BuildingMap());
    Engine::Transform* anchor = map ? map->Config().LotusRolePos.Get() : nullptr;
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (anchor == nullptr || resource == nullptr) {
        Engine::Log::Error("Lotus pool: no LotusRolePos anchor or resource component; the lotus visitor is not placed.");
        co_return;
    }
    const Engine::Ref<LotusManager> self(this);
    const Engine::Ref<Engine::Transform> at(anchor);
    OrvelKit::ResourceExtension::LoadPrefab(
        *resource, OrvelKit::AssetUtility::GetEntityAsset(RolePrefab),
        [self, at, serial](const std::string& path, std::shared_ptr<const Framework::TemplateAsset> asset, const std::string& error) {
            LotusManager* pool = self.Get();
            // The load can finish after the pool or the anchor is gone, in a later enabling, or
            // when a visitor already stands there; in these cases nothing is instantiated.
            if (pool == nullptr || pool->m_EnableSerial != serial || !at || pool->LotusRole) return;
            Engine::SceneObject* object = asset ? asset->Instantiate(&at->Owner()) : nullptr;
            if (object == nullptr) {
                Engine::Log::Error("Lotus pool: the visitor template {0} did not load ({1}).", path, error);
                return;
            }
            OrvelGame::LotusRole& role = object->GetOrAddComponent<OrvelGame::LotusRole>();
            object->SetActive(true);
            pool->LotusRole = &role;
            pool->LastTime = LastLotusDate();
            const std::optional<std::int64_t> since = SecondsSinceLastLotus();
            // With LotusCD 30, 1799 elapsed seconds give cooling and 1800 give ready, as does a
            // missing date. The daily limit is not looked at here: the visitor's own Update moves
            // it to used up.
            if (!since || *since >= std::int64_t{ParamUtility::LotusCD} * 60) {
                role.ChangeStatus(LotusRole::kReady);
                pool->SetFlowers("Idle");
            } else {
                role.ChangeStatus(LotusRole::kCooling);
                pool->SetFlowers("Idle2");
            }
        });
}

void LotusManager::OnLotusUpdateNextTime(const Framework::AnyRef&, const Event::LotusUpdateNextTimeEventArgs&) {
    LastTime = LastLotusDate();
    Gain();
}

void LotusManager::OnLotusGain(const Framework::AnyRef&, const LotusGainArgs&) { Gain(); }

void LotusManager::Gain() {
    OrvelGame::LotusRole* role = LotusRole.Get();
    // Before the visitor has loaded there is nothing to change: the load callback reads the last
    // date itself and picks the status and the flowers.
    if (role == nullptr) return;
    role->ChangeStatus(LotusRole::kCooling);
    SetFlowers("Idle2");
}

void LotusManager::OnLotusFull(const Framework::AnyRef&, const LotusFullArgs&) { SetFlowers("Idle"); }

void LotusManager::OnLotusOpen(const Framework::AnyRef&, const LotusOpenArgs&) {
    // The flag stops a repeated event from starting a second load.
    if (Unlocked) return;
    Unlocked = true;
    ShowLotusRole();
}

}  // namespace OrvelGame
