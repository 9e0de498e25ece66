/*
 * Hands calls from the rooms, the scene operations and the settings' queries on to the Player,
 * Guide, GameController and TaskManager singletons. Where a method does more than forward, it
 * guards or records something: payments are tallied after the player accepts them, tips go through
 * the kit's tip component, and tutorial steps are range-checked before they are narrowed. Effects
 * follow a loop of their own: taken from the controller's pool, or loaded and registered there,
 * and later handed back through ReturnEffect. The payment totals in VenuePlayer are the one piece
 * of state these classes hold themselves.
 */
#include "venue/venue_services.h"

#include <limits>
#include <memory>
#include <string>

#include "game/game_controller.h"
#include "game/guide.h"
#include "game/player.h"
#include "game/scene_entity_data.h"
#include "game/task_manager.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/tip_component.h"
#include "kit/tip_params.h"
#include "platform/engine/log.h"
#include "platform/framework/resource_component.h"

namespace OrvelGame {

namespace {

GameController& Controller() { return GameController::Instance(); }

}  // namespace

// ---- player ----

std::int64_t VenuePlayer::GetItemNum(int costType) const { return Player::Instance().GetItemNum(costType); }
// Counts income only: zero and negative amounts return at once, so spending never lowers a total.
// If the player accepts 5 jade and then -3 jade, payments_.jade stays at 5 although the balance
// moved by 2. Cost types without a field in VenuePayments end in the default case and leave the
// totals alone.
void VenuePlayer::Tally(int costType, int num) {
    if (num <= 0) return;
    switch (static_cast<CostType>(costType)) {
    case CostType::Coin: payments_.coins += num; break;
    case CostType::Jade: payments_.jade += num; break;
    case CostType::Fame: payments_.fame += num; break;
    default: break;
    }
}
bool VenuePlayer::AddCoin(int num, bool playEffect) {
    const bool added = Player::Instance().AddCoin(num, playEffect);
    // The tally comes after the player's answer, so a refused add leaves the totals as they were.
    // AddFame and AddItem keep the same order.
    if (added) Tally(static_cast<int>(CostType::Coin), num);
    return added;
}
bool VenuePlayer::AddFame(int num, bool playEffect) {
    const bool added = Player::Instance().AddFame(num, playEffect);
    if (added) Tally(static_cast<int>(CostType::Fame), num);
    return added;
}
bool VenuePlayer::AddItem(int num, int costType, bool playEffect) {
    const bool added = Player::Instance().AddItem(num, costType, playEffect);
    // The cost type decides the total here, so coins added this way land in the same total as
    // those from AddCoin. AddCoin and AddFame call Player directly instead of going through this
    // method, which keeps one call from being tallied twice.
    if (added) Tally(costType, num);
    return added;
}
// Ore is not tallied, as VenuePayments has no field for it.
bool VenuePlayer::AddOre(int num, bool playSoundEffect) { return Player::Instance().AddOre(num, playSoundEffect); }
float VenuePlayer::CurrentAdIncomeMultiple() const { return Player::Instance().CurrentAdIncomeMultiple(); }
bool VenuePlayer::IgnoreSceneClick() const { return Player::Instance().IgnoreSceneClick(); }
void VenuePlayer::UpdateMainTask() { Player::Instance().UpdateMainTask(); }

// ---- tutorial ----

int VenueGuide::GuideStep() const { return Guide::Instance().StepId(); }
bool VenueGuide::BlockTest() const { return Guide::Instance().BlockTest; }
bool VenueGuide::IsGuideUnlockTest1() const { return Guide::Instance().IsGuideUnlockTest1; }
void VenueGuide::TestGuide() { Guide::Instance().TestGuide(); }
void VenueGuide::OreGuide() { Guide::Instance().OreGuide(); }
void VenueGuide::RecruitGuide() { Guide::Instance().RecruitGuide(); }
void VenueGuide::ManagementGuide() { Guide::Instance().ManagementGuide(); }

// ---- controller ----

bool VenueController::GetBuildingResource(std::vector<std::int8_t> buildings) {
    return Controller().GetBuildingResource(std::move(buildings));
}
// The lock itself lives in GameController, so setting it through this class changes it for whoever
// else reads it there.
bool VenueController::LockSendMSG() const { return Controller().LockSendMSG(); }
void VenueController::SetLockSendMSG(bool locked) { Controller().SetLockSendMSG(locked); }
void VenueController::ShowMonster(int birthMode, bool ad, Engine::Vector3 position, int roomIndex) {
    Controller().ShowMonster(birthMode, ad, position, roomIndex);
}
void VenueController::ShowNotEnoughFameTip() { Controller().ShowNotEnoughFameTip(); }
void VenueController::ShowNotEnoughCoinTip() { Controller().ShowNotEnoughCoinTip(); }
void VenueController::ShowNotMaterialsTip() { Controller().ShowNotMaterialsTip(); }
void VenueController::ShowNotOpenLevelTip() { Controller().ShowNotOpenLevelTip(); }

void VenueController::ShowTip(const char* term) { ShowTipWithParameters(term, {}); }

void VenueController::ShowTipWithParameter(const char* term, const char* name, const std::string& value) {
    // A null name becomes an empty text, so no null pointer goes into the parameter.
    ShowTipWithParameters(term, {{name ? name : "", value}});
}

// Both public tip methods end here. The tip component is looked up on each call, and a null term
// stops here as well, so TipParams::Create is reached only with a term and a component to show it.
void VenueController::ShowTipWithParameters(const char* term, std::vector<Framework::TermParameter> parameters) {
    OrvelKit::TipComponent* tips = OrvelKit::GameInstance::Tip();
    if (tips == nullptr || term == nullptr) {
        Engine::Log::Error("Venue: there is no tip component; tip '{0}' is not shown.", term ? term : "");
        return;
    }
    tips->Show(OrvelKit::TipParams::Create(term, std::move(parameters)), 0.0f);
}

void VenueController::OperateBuilding(int buildingId, int operateType) { Controller().OperateBuilding(buildingId, operateType); }
void VenueController::AddBuildingItem(int itemId, int buildType) { Controller().AddBuildingItem(itemId, buildType); }
void VenueController::PlayUIEffectGetResource(int costType, Engine::Vector3 start) {
    Controller().PlayUIEffectGetResource(costType, start);
}

// Tries the pool first and loads the template only when the pool has nothing free. With a pooled
// effect or no resource component, ready runs before this method returns; after a load it runs
// from the load's callback. Callers must therefore have their own state in order before calling,
// and must accept a null effect. An empty ready is allowed and is skipped.
void VenueController::TakeEffect(std::string_view assetPath, Engine::SceneObject& parent,
                                 std::function<void(Engine::SceneObject* effect)> ready) {
    if (Engine::SceneObject* effect = nullptr; TakePooledEffect(assetPath, parent, effect)) {
        if (ready) ready(effect);
        return;
    }
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource == nullptr) {
        Engine::Log::Error("Venue: no resource component; effect '{0}' is not shown.", assetPath);
        if (ready) ready(nullptr);
        return;
    }
    // The parent may be destroyed while the template loads. The callback tests this handle before
    // using it, where a captured plain reference could dangle.
    Engine::Ref<Engine::SceneObject> under(&parent);
    OrvelKit::ResourceExtension::LoadPrefab(
        *resource, assetPath,
        [under, ready = std::move(ready)](const std::string& path, std::shared_ptr<const Framework::TemplateAsset> asset,
                                          const std::string& error) {
            Engine::SceneObject* effect = nullptr;
            // Three outcomes: a failed load is logged and leaves effect null, a parent that is
            // gone leaves it null without a log entry, and otherwise the template is instantiated
            // under the parent.
            if (!asset) Engine::Log::Error("Venue: effect '{0}' did not load ({1}).", path, error);
            else if (under) effect = asset->Instantiate(under.Get());
            if (effect != nullptr) {
                effect->SetActive(true);
                // The pool files the object under the path the loader reports, while
                // TakePooledEffect asks by the caller's assetPath. The two must be the same text
                // for a returned effect to be found again.
                GameController::Instance().RegisterInstantiatedObject(path, *effect, true);
            }
            if (ready) ready(effect);
        });
}

// The result tells whether the pool had a free object. effect is cleared before the test, so after
// false the caller holds null and not an older pointer.
bool VenueController::TakePooledEffect(std::string_view assetPath, Engine::SceneObject& parent, Engine::SceneObject*& effect) {
    GameController& controller = Controller();
    effect = nullptr;
    if (!controller.CanSpawnInstantiatedObject(assetPath)) return false;
    effect = controller.SpawnInstantiatedObject(assetPath, &parent);
    return true;
}

// The counterpart of TakeEffect and TakePooledEffect: an effect that is not handed back here stays
// marked as taken, and the next request has to load another.
void VenueController::ReturnEffect(Engine::SceneObject* effect) { Controller().UnspawnInstantiatedObject(effect); }
void VenueController::UpCoach(std::int8_t coachId) { Controller().UpCoach(coachId); }

// ---- scene player and demon figures ----

int VenueScenePlayer::GotoMainTaskType() const { return Player::Instance().GotoMainTaskType(); }
bool VenueScenePlayer::NoNeedShowDemon() const { return Player::Instance().NoNeedShowDemon(); }
void VenueScenePlayer::LoadUnlockedDemon(IBuildingMap& map) { Player::Instance().LoadUnlockedDemon(map); }

void VenueScenePlayer::AddShownDemonEntity(OrvelKit::EntityBase& demon) {
    // The cast gives null both for an entity without data and for one with another record type, so
    // the one test below covers both.
    const auto* data = dynamic_cast<const DemoData*>(demon.Data());
    if (data == nullptr) {
        Engine::Log::Error("Venue: entity {0} is shown as a demon figure without its demon record; it is not kept.", demon.Id());
        return;
    }
    // The player is given the role and the entity's id, not the entity itself; HideEntity also
    // works by id.
    Player::Instance().AddShownDemonEntity(data->RoleId, demon.Id());
}

void VenueDemonPresenter::ShowDemon(int roleId, const Engine::Vector3& position) { Controller().ShowDemon(roleId, position); }
void VenueDemonPresenter::HideEntity(int entityId) { Controller().HideEntity(entityId); }

// ---- game-state queries ----

int VenueGameState::GetBuildingLevel(int id) const { return Controller().GetBuildingLevel(id); }
int VenueGameState::GetExerciseBuildingHoleLevel(int id) const { return Controller().GetExerciseBuildingHoleLevel(id); }
int VenueGameState::GetExerciseBuildingTimeLevel(int id) const { return Controller().GetExerciseBuildingTimeLevel(id); }
int VenueGameState::GetLeisureBuildingHoleLevel(int id) const { return Controller().GetLeisureBuildingHoleLevel(id); }
int VenueGameState::GetLeisureBuildingTimeLevel(int id) const { return Controller().GetLeisureBuildingTimeLevel(id); }
std::int64_t VenueGameState::GetBuildingLastOutputTime(int id) const { return Controller().GetBuildingLastOutputTime(id); }
int VenueGameState::GetExerciseBuildingCoachLevel(int id) const { return Controller().GetExerciseBuildingCoachLevel(id); }
int VenueGameState::GetLeisureBuildingItemLevel(int id, int item) const {
    return Controller().GetLeisureBuildingItemLevel(id, item);
}
int VenueGameState::GetReceptionLevel(int index) const { return Controller().GetReceptionLevel(index); }
int VenueGameState::GetFittingLevel(int index) const { return Controller().GetFittingLevel(index); }
int VenueGameState::GetShopBuildingItemLevel(int item) const { return Controller().GetShopBuildingItemLevel(item); }
bool VenueGameState::IsLandUnlocked(int island) const { return Controller().IsLandUnlocked(island); }

void VenueGameState::AddGuideStep(int newStep) {
    // The check must come before the cast below, which would otherwise wrap silently: step 40000
    // would become -25536 in 16 bits and be sent as a different step.
    if (newStep < std::numeric_limits<std::int16_t>::min() || newStep > std::numeric_limits<std::int16_t>::max()) {
        Engine::Log::Error("Venue: tutorial step {0} does not fit the request; it is not sent.", newStep);
        return;
    }
    Controller().AddGuideStep(static_cast<std::int16_t>(newStep));
}

// Answered by TaskManager, unlike the other queries of this class, which go to the controller.
bool VenueGameState::IsPassConditionTask(int taskId) const { return TaskManager::Instance().IsPassConditionTask(taskId); }

}  // namespace OrvelGame
