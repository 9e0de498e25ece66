// GameController: showing and hiding the venue's entities (map, visitors,
// bubbles, demon figures, the enemy, guide hands), the entity and battle
// handlers, forms and scenes, the pool of instantiated effect objects and the
// developer panel's command.
#include <charconv>
#include <cmath>

#include "config/data_rows.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/instantiated_object.h"
#include "game/request_channel.h"
#include "game/main_mode.h"
#include "game/monster_data.h"
#include "game/normal_entity_data.h"
#include "game/scene_entity_data.h"
#include "game/scene_seams.h"
#include "game/seven_day_check_task.h"
#include "kit/canvas_form.h"
#include "kit/delay_task.h"
#include "kit/entity_extension.h"
#include "kit/game_instance.h"
#include "kit/preference.h"
#include "kit/procedure_base.h"
#include "kit/task_component.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/object_pool_component.h"
#include "platform/framework/ui_component.h"
#include "protocol/messages/requests.h"

namespace OrvelGame {

namespace {

// The pool is looked up under this name, so whoever creates it must use the same text. Otherwise
// Pool() finds nothing and objects are neither kept nor spawned.
constexpr std::string_view kPoolName = "AllInstantiatedObjects";
constexpr int kLoginFormId = 67;
constexpr int kBattleChapterFormId = 49;
constexpr int kBattleChapterButton = 2;
// OpenUIForm compares this and kFameTaskType with the player's current main task type to decide
// which guide hand to take away.
constexpr int kUnlockRoomTaskType = 4;
constexpr int kFameTaskType = 10;
// Lowest saved guide step at which the seven-day check is started after the venue has loaded; step
// 9 does not start it, step 10 does.
constexpr int kSevenDayGuideStep = 10;

template <typename T>
const Framework::DataTable<T>* Table() {
    // The component is fetched on each call rather than kept, and its absence reads the same as a
    // missing table: callers need only one null test.
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

Framework::ObjectPool<InstantiatedObject>* Pool() {
    Framework::ObjectPoolComponent* pools = OrvelKit::GameInstance::ObjectPool();
    return pools ? pools->GetObjectPool<InstantiatedObject>(kPoolName) : nullptr;
}

// The show of one group; a show that could not start gives the data back to its pool.
std::optional<int> Show(const Framework::EntityLogicType& type, std::string_view group, OrvelKit::EntityData* data,
                        GameController::ShowEntityCallback cb) {
    Framework::EntityComponent* entity = OrvelKit::GameInstance::Entity();
    // Stays empty when the component is missing and when ShowEntityBase refuses, so the release
    // below covers both cases with one test.
    std::optional<int> id;
    if (entity == nullptr)
        Engine::Log::Error("GameController: there is no entity component; nothing is shown in '{0}'.", group);
    else
        id = OrvelKit::GameEntityExtension::ShowEntityBase(*entity, type, group, data, std::move(cb));
    // After a failed show the data is back in the reference pool, so a caller must not touch it
    // once the Show call has returned. On success it is left to the entity side.
    if (!id && data != nullptr) Engine::ReferencePool::Release(data);
    return id;
}

// The show methods ask for the kinds before they create any entity data. An early return therefore
// has nothing to give back to the reference pool.
const SceneEntityKinds* Kinds(std::string_view what) {
    const SceneEntityKinds* kinds = SceneServices::Kinds();
    if (kinds == nullptr) Engine::Log::Error("GameController: no entity classes are installed; no {0} is shown.", what);
    return kinds;
}

const IMapAnchors* Anchors(IBuildingMap* map, std::string_view what) {
    // A dynamic_cast of null gives null, so a missing map and a map that offers no anchors end in
    // the same message and the same null result.
    const IMapAnchors* anchors = dynamic_cast<const IMapAnchors*>(map);
    if (anchors == nullptr) Engine::Log::Error("GameController: no venue map is shown; no {0} is shown.", what);
    return anchors;
}

// Null both when no mode is running and when the current one is not a MainMode; GameForm() relies
// on that to return null outside the main mode.
MainMode* CurrentMainMode() { return dynamic_cast<MainMode*>(SceneSeams::CurrentMode()); }

}  // namespace

// ---- entities ----

std::optional<int> GameController::ShowDefaultEntity(const Framework::EntityLogicType& type, OrvelKit::EntityData* data,
                                                     ShowEntityCallback cb) {
    // The five group methods differ only in the group they name. Each hands over the data and
    // returns the entity's serial id, or nothing if the show could not start.
    return Show(type, OrvelKit::Preference::EntityGroup::Default, data, std::move(cb));
}
std::optional<int> GameController::ShowEffectEntity(const Framework::EntityLogicType& type, OrvelKit::EntityData* data,
                                                    ShowEntityCallback cb) {
    return Show(type, OrvelKit::Preference::EntityGroup::Effect, data, std::move(cb));
}
std::optional<int> GameController::ShowEnvironmentEntity(const Framework::EntityLogicType& type, OrvelKit::EntityData* data,
                                                         ShowEntityCallback cb) {
    return Show(type, OrvelKit::Preference::EntityGroup::Environment, data, std::move(cb));
}
std::optional<int> GameController::ShowItemEntity(const Framework::EntityLogicType& type, OrvelKit::EntityData* data,
                                                  ShowEntityCallback cb) {
    return Show(type, OrvelKit::Preference::EntityGroup::Item, data, std::move(cb));
}
std::optional<int> GameController::ShowRoleEntity(const Framework::EntityLogicType& type, OrvelKit::EntityData* data,
                                                  ShowEntityCallback cb) {
    return Show(type, OrvelKit::Preference::EntityGroup::Role, data, std::move(cb));
}

void GameController::HideEntity(Framework::EntityLogic& entity) { HideEntity(entity.Id()); }

// An id that is 0, stale or already hidden is ignored. Only HasEntity is asked here, while
// HideSceneGuideHand also asks IsLoadingEntity.
void GameController::HideEntity(int serialId) {
    Framework::EntityComponent* component = OrvelKit::GameInstance::Entity();
    if (component && component->HasEntity(serialId)) component->HideEntity(serialId);
}

void GameController::ShowMap(int mapId) {
    const SceneEntityKinds* kinds = Kinds("map");
    if (kinds == nullptr) return;
    // A failed show stores 0, which OnShowEntityDependencyAsset reads as "no map". The id is known
    // before the map itself is: buildingMap_ is set only in OnShowEntitySuccess.
    m_MapEntityId = ShowEnvironmentEntity(kinds->Map, NormalEntityData::Create(mapId, Engine::Vectors::Zero)).value_or(0);
}

void GameController::HideMap() {
    IBuildingMap* map = BuildingMap();
    if (map == nullptr) return;
    // Routines are stopped while the map is still shown, and the map pointer is cleared last
    // because both casts and the hide still need it.
    if (auto* behaviour = dynamic_cast<Engine::Behaviour*>(map)) behaviour->StopAllRoutines();
    if (auto* entity = dynamic_cast<Framework::EntityLogic*>(map)) HideEntity(*entity);
    ClearBuildingMap();
}

// Walks a comma-separated list of weights, taking each from the roll until nothing is left, and
// returns the zero-based index reached. With "0.5,0.3,0.2" and a roll of 0.6, the first cell
// leaves 0.1 and the second makes it negative, so the result is 1. An empty list, or a roll larger
// than the sum, gives 0.
int GameController::DrawRoleIndex(std::string_view rates, float roll) {
    double r = roll;
    int index = 0;
    while (!rates.empty()) {
        const std::size_t comma = rates.find(',');
        // In the last cell comma is npos, and substr then takes everything that remains.
        std::string_view cell = rates.substr(0, comma);
        while (!cell.empty() && cell.front() == ' ') cell.remove_prefix(1);
        double rate = 0.0;
        // from_chars does not skip leading blanks, hence the trimming above. It also accepts "inf"
        // and "nan", which the finite test turns away. An empty cell between two commas fails to
        // parse and ends the draw with 0, but only if the roll gets that far.
        const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), rate);
        if (ec != std::errc() || !std::isfinite(rate)) {
            Engine::Log::Error("StudentRate: '{0}' is no rate; the first role is drawn.", cell);
            return 0;
        }
        r -= rate;
        // The small tolerance absorbs rounding left by the subtractions. A roll of 0.5 against a
        // first rate of 0.5 leaves 0 and still picks index 0.
        if (r < 1e-9) return index;
        ++index;
        // After a trailing comma the rest is empty, so the loop ends without trying to parse a
        // blank cell.
        rates = comma == std::string_view::npos ? std::string_view() : rates.substr(comma + 1);
    }
    return 0;
}

// Draws a role, picks a position by birth mode and shows the visitor. Mode 1 uses the guide
// position or a birth point, 2 the coming position and 3 the test entry; with other modes
// customPosition is used and no map is needed.
void GameController::ShowMonster(int birthMode, bool ad, Engine::Vector3 customPosition, int roomIndex) {
    const SceneEntityKinds* kinds = Kinds("visitor");
    if (kinds == nullptr) return;
    const int unlocked = GetUnlockedMonsterCount();
    int result = 0;
    const auto* rates = Table<OrvelKit::DRStudentRate>();
    // The rates row is keyed by the number of unlocked visitors, so the odds change as more are
    // unlocked.
    const OrvelKit::DRStudentRate* rateRow = rates ? rates->GetDataRow(unlocked) : nullptr;
    const float roll = Engine::Random::Value();
    if (rateRow != nullptr) {
        result = DrawRoleIndex(rateRow->Rates(), roll);
    } else if (m_MissingStudentRates.insert(unlocked).second) {
        Engine::Log::Error("StudentRate has no row {0}; visitors get the first role.", unlocked);
    }
    // Role rows count from 1 while the draw counts from 0: index 1 from the draw becomes role 2.
    int roleId = result + 1;
    // Mode 3 and the very first visitor override the draw with role 1. The flag has to be read
    // here, before the next line clears it.
    if (birthMode == 3 || SceneSeams::FirstMonster()) roleId = 1;
    SceneSeams::SetFirstMonster(false);

    const auto* roles = Table<OrvelKit::DRRole>();
    const OrvelKit::DRRole* role = roles ? roles->GetDataRow(roleId) : nullptr;
    if (role == nullptr) {
        Engine::Log::Error("Role has no row {0}; no visitor is shown.", roleId);
        return;
    }

    Engine::Vector3 position = customPosition;
    if (birthMode >= 1 && birthMode <= 3) {
        const IMapAnchors* map = Anchors(BuildingMap(), "visitor");
        if (map == nullptr) return;
        if (birthMode == 2) {
            position = map->ComingPosition();
        } else if (birthMode == 3) {
            position = map->Test1Entry();
        } else {
            Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
            if (setting && SettingExtension::IsGuideMonster(*setting)) {
                // The guide flag is used up by the first mode 1 visitor that finds it set; later
                // ones go to the birth points.
                SettingExtension::SetGuideMonster(*setting, false);
                position = map->GuideMonsterBornPos();
            } else {
                const std::size_t born = map->BornPointCount();
                // The draw below indexes the birth points with no further test, so a map with
                // fewer than two is turned away first.
                if (born < 2) {
                    Engine::Log::Error("The venue map has {0} birth points, not 2; no visitor is shown.", born);
                    return;
                }
                position = map->BornPoint(static_cast<std::size_t>(Engine::Random::Range(0, 2)));
            }
        }
    }

    // Created only after the last early return, because from here on Show is what gives the data
    // back if the visitor cannot be shown.
    MonsterData* data = MonsterData::Create(role->EntityID(), position, ad, birthMode);
    data->RoleData = role;
    data->RoomIndex = roomIndex;
    ShowRoleEntity(kinds->Monster, data);
}

void GameController::ShowBubble(Engine::SceneObject& follow, Constant::BubbleType bubbleType, BuildType buildType) {
    const SceneEntityKinds* kinds = Kinds("bubble");
    // The bubble data comes from an installed factory, which may be unset or may return null;
    // either way no bubble is shown.
    if (kinds == nullptr || !kinds->CreateBubbleData) return;
    if (OrvelKit::EntityData* data = kinds->CreateBubbleData(follow, bubbleType, buildType)) ShowRoleEntity(kinds->Bubble, data);
}

// Turns a level into form 1, 2 or 3 by testing the highest threshold first. With thresholds {1,
// 10, 20}, level 12 gives 2 and level 20 gives 3. The first element is not compared, since
// anything below the second is form 1.
int GameController::DemonFormType(int demonLevel) {
    const std::vector<int>& levels = ParamUtility::DefaultEvolutionLevel;
    if (levels.size() < 3) {
        Engine::Log::Error("DefaultEvolutionLevel has {0} elements, not 3; the student form is shown.", levels.size());
        return 1;
    }
    if (demonLevel >= levels[2]) return 3;
    if (demonLevel >= levels[1]) return 2;
    return 1;
}

void GameController::ShowDemon(int roleId, Engine::Vector3 position) {
    const SceneEntityKinds* kinds = Kinds("demon figure");
    if (kinds == nullptr) return;
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    // Without a setting component the level counts as 0 and is then matched against the thresholds
    // like any other level.
    const int level = setting ? SettingExtension::GetDemonLevel(*setting, roleId) : 0;
    const int type = DemonFormType(level);
    static constexpr std::string_view kAssets[] = {"Role/Student/Student{0}", "Role/Spirit/Spirit{0}", "Role/Demon/Demon{0}"};
    // DemonFormType returns 1 to 3, so type - 1 stays inside the three asset patterns. Role 5 in
    // form 2 becomes "Role/Spirit/Spirit5".
    std::string asset = fmt::format(fmt::runtime(kAssets[type - 1]), roleId);
    ShowRoleEntity(kinds->Demon, DemoData::Create(roleId, type, std::move(asset), position.x, position.y, position.z),
                   [](OrvelKit::EntityBase& demon) {
                       // The player is looked up when the callback runs, not when the show is
                       // requested, so no pointer has to stay valid in between.
                       if (IScenePlayer* player = SceneServices::Player()) player->AddShownDemonEntity(demon);
                   });
}

void GameController::ShowEnemy(std::string_view assetName, const std::string& icon, int ability) {
    const SceneEntityKinds* kinds = Kinds("enemy");
    if (kinds == nullptr) return;
    const IMapAnchors* map = Anchors(BuildingMap(), "enemy");
    if (map == nullptr) return;
    const Engine::Vector3 at = map->EnemyPosition();
    // The callback captures this, so the controller must still exist when it runs. m_ShownEnemy
    // then points at the entity without owning it.
    ShowRoleEntity(kinds->Enemy, EnemyData::Create(fmt::format("Role/Enemy/{0}", assetName), icon, ability, at.x, at.y, at.z),
                   [this](OrvelKit::EntityBase& enemy) { m_ShownEnemy = &enemy; });
}

void GameController::ShowSceneGuideHand(Engine::Vector3 target) {
    // The old hand goes first: its id is about to be overwritten, and without the id it could no
    // longer be hidden. If the new show fails, the id stays 0.
    HideSceneGuideHand();
    const SceneEntityKinds* kinds = Kinds("guide hand");
    if (kinds == nullptr) return;
    if (std::optional<int> id = ShowEffectEntity(kinds->GuideHand, NormalEntityData::Create(GuideHandEntityRow, target)))
        m_GuideHandEntityId = *id;
}

void GameController::HideSceneGuideHand() {
    if (m_GuideHandEntityId == 0) return;
    Framework::EntityComponent* entity = OrvelKit::GameInstance::Entity();
    // A hand still loading is dropped too.
    if (entity && (entity->HasEntity(m_GuideHandEntityId) || entity->IsLoadingEntity(m_GuideHandEntityId)))
        entity->HideEntity(m_GuideHandEntityId);
    // Cleared even if the entity was already gone, so a second call returns at once and a stale id
    // is not used again.
    m_GuideHandEntityId = 0;
}

void GameController::ShowUIGuideHand(Engine::SceneObject& parent) {
    if (IGameForm* form = GameForm()) form->ShowUIGuideHand(parent);
}

void GameController::HideUIGuideHand() {
    if (IGameForm* form = GameForm()) form->HideUIGuideHand();
}

// ---- forms and scenes ----

IGameForm* GameController::GameForm() const {
    MainMode* mode = CurrentMainMode();
    return mode ? mode->GameForm() : nullptr;
}

// Takes down the guide hand that belongs to the current main task before opening the form. The
// hand goes even if the form then fails to open, and the battle exit handler passes through here
// too.
std::optional<int> GameController::OpenUIForm(int uiFormId, Framework::AnyRef userData) {
    if (IScenePlayer* player = SceneServices::Player()) {
        const int type = player->GotoMainTaskType();
        if (type == kUnlockRoomTaskType) HideSceneGuideHand();
        else if (type == kFameTaskType) HideUIGuideHand();
    }
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (ui == nullptr) {
        Engine::Log::Error("GameController: there is no UI component; form {0} is not opened.", uiFormId);
        return std::nullopt;
    }
    return OrvelKit::UIExtension::OpenUIForm(*ui, uiFormId, std::move(userData));
}

void GameController::CloseUIForm(Framework::UIFormLogic& form) {
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) {
        // Canvas forms are closed through the extension, other forms directly by the component.
        if (auto* canvas = dynamic_cast<OrvelKit::CanvasForm*>(&form))
            OrvelKit::UIExtension::CloseUIForm(*ui, *canvas);
        else
            ui->CloseUIForm(form);
    }
}

void GameController::ChangeScene(int sceneId) { ChangeScene(OrvelKit::ProcedureType::Game, sceneId); }

void GameController::ChangeScene(int procedureType, int sceneId) {
    // Nothing is switched here; the change is left to whoever handles this event. The overload
    // above fills in the Game procedure.
    RaiseEvent(this, Event::ChangeSceneEventArgs::Create(procedureType, sceneId));
}

// ---- the pool of instantiated objects ----

void GameController::RegisterInstantiatedObject(std::string name, Engine::SceneObject& object, bool spawned) {
    Framework::ObjectPool<InstantiatedObject>* pool = Pool();
    if (pool == nullptr) {
        // Without a pool the object is neither destroyed nor hidden, so it remains the caller's to
        // deal with.
        Engine::Log::Warning("There is no pool '{0}'; '{1}' is not kept.", kPoolName, name);
        return;
    }
    pool->Register(std::make_unique<InstantiatedObject>(std::move(name), object), spawned);
}

void GameController::RegisterInstantiatedObject(std::string name, Engine::SceneObject& object, Engine::SceneObject* parent,
                                                Engine::Vector3 localPosition, bool spawned) {
    // The object is placed before it is registered, so the pool's wrapper is built around an
    // object already at its parent and position.
    object.SetParent(parent, false);
    object.GetTransform().SetLocalPosition(localPosition);
    RegisterInstantiatedObject(std::move(name), object, spawned);
}

bool GameController::CanSpawnInstantiatedObject(std::string_view name) const {
    Framework::ObjectPool<InstantiatedObject>* pool = Pool();
    return pool && pool->CanSpawn(name);
}

Engine::SceneObject* GameController::SpawnInstantiatedObject(std::string_view name) {
    Framework::ObjectPool<InstantiatedObject>* pool = Pool();
    InstantiatedObject* pooled = pool ? pool->Spawn(name) : nullptr;
    Engine::SceneObject* object = pooled ? pooled->Object() : nullptr;
    // Undoes the SetActive(false) of UnspawnInstantiatedObject. This overload leaves parent and
    // transform as they were.
    if (object) object->SetActive(true);
    return object;
}

Engine::SceneObject* GameController::SpawnInstantiatedObject(std::string_view name, Engine::SceneObject* parent) {
    Framework::ObjectPool<InstantiatedObject>* pool = Pool();
    InstantiatedObject* pooled = pool ? pool->Spawn(name) : nullptr;
    Engine::SceneObject* object = pooled ? pooled->Object() : nullptr;
    if (object == nullptr) return nullptr;
    object->SetParent(parent, false);
    Engine::Transform& t = object->GetTransform();
    // Position, scale and rotation are put back from the wrapper because the last user may have
    // changed them. Activation comes last, so the object does not become active in its old pose.
    t.SetLocalPosition(pooled->SavedLocalPosition());
    t.SetLocalScale(pooled->SavedLocalScale());
    t.SetLocalRotation(pooled->SavedLocalRotation());
    object->SetActive(true);
    return object;
}

Engine::SceneObject* GameController::SpawnInstantiatedObject(std::string_view name, Engine::SceneObject* parent,
                                                             Engine::Vector3 localPosition) {
    Engine::SceneObject* object = SpawnInstantiatedObject(name, parent);
    // Only the saved position is replaced; saved scale and rotation stay. The object is already
    // active when it is moved.
    if (object) object->GetTransform().SetLocalPosition(localPosition);
    return object;
}

void GameController::UnspawnInstantiatedObject(Engine::SceneObject* object) {
    Framework::ObjectPool<InstantiatedObject>* pool = Pool();
    if (object == nullptr || pool == nullptr) return;
    object->SetActive(false);
    // The pool holds wrappers, so the object is identified by its address rather than by its name,
    // which several objects could share.
    pool->Unspawn(static_cast<const void*>(object));
}

// ---- developer panel ----

void GameController::GM(const std::string& command) {
    // The request is a shared instance, so each call overwrites the command of the previous one.
    auto& request = Network::Messages::U2GS_GM::sharedInstance();
    request.m_command = command;
    SendRequest(request);
}

// ---- handlers ----

void GameController::SubscribeSceneHandlers() {
    m_MissingStudentRates.clear();  // each entry logs a missing rate row once again
    // Clearing first makes a repeated call harmless: without it each handler would be subscribed
    // twice and run twice per event.
    m_SceneSubscriptions.Clear();
    m_SceneSubscriptions.Subscribe<&GameController::OnShowEntitySuccess>(this);
    m_SceneSubscriptions.Subscribe<&GameController::OnShowEntityFailure>(this);
    m_SceneSubscriptions.Subscribe<&GameController::OnShowEntityDependencyAsset>(this);
    m_SceneSubscriptions.Subscribe<&GameController::OnBattleEnter>(this);
    m_SceneSubscriptions.Subscribe<&GameController::OnBattleExit>(this);
}

void GameController::UnsubscribeSceneHandlers() { m_SceneSubscriptions.Clear(); }

// Runs for every shown entity. If the entity is the venue map, the map is recorded, loading is
// reported complete and the closing of the login form is scheduled.
void GameController::OnShowEntitySuccess(const Framework::AnyRef&, const Framework::ShowEntitySuccessEventArgs& e) {
    Engine::Behaviour* shown = e.Entity.Get();
    if (IBuildingMap* map = dynamic_cast<IBuildingMap*>(shown)) {
        // The interface pointer alone cannot tell whether the map still exists, so a reference to
        // the engine object is kept beside it.
        buildingMapLife_ = Engine::Ref<Engine::Object>(shown);
        buildingMap_ = map;
        RaiseEvent(this, UpdateLoadingProgressEventArgs::Fill(1.0f));
        if (OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task()) {
            tasks->AddParallelTask<OrvelKit::DelayTask>()
                .SetDelay(LoginCloseDelay)
                .SetAction([](OrvelKit::DelayTask& task) {
                    // The action may also be called with other task states; only a completed delay
                    // closes the login form. The components are fetched again inside because the
                    // delay has passed since the handler ran.
                    if (task.State() != OrvelKit::TaskState::Completed) return;
                    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
                        OrvelKit::UIExtension::CloseUIFormByType(*ui, kLoginFormId);
                    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
                    OrvelKit::TaskComponent* later = OrvelKit::GameInstance::Task();
                    if (setting && later && SettingExtension::GetGuideStepId(*setting) >= kSevenDayGuideStep)
                        later->AddParallelTask<SevenDayCheckTask>().Start();
                })
                .Start();
        } else {
            Engine::Log::Error("GameController: there is no task component; the login form stays open.");
        }
    }
    // Every entity reaches the extension, the map included. The map fields are set by then, so
    // whatever this call triggers can already find the map.
    OrvelKit::GameEntityExtension::OnShowEntitySuccess(e);
}

void GameController::OnShowEntityFailure(const Framework::AnyRef&, const Framework::ShowEntityFailureEventArgs& e) {
    OrvelKit::GameEntityExtension::OnShowEntityFailure(e);
}

void GameController::OnShowEntityDependencyAsset(const Framework::AnyRef&, const Framework::ShowEntityDependencyAssetEventArgs& e) {
    // Other entities' assets must not move the loading bar, and a total of 0 would divide by zero.
    // With 3 of 12 assets loaded the bar is set to 0.25.
    if (m_MapEntityId == 0 || e.EntityId != m_MapEntityId || e.TotalCount <= 0) return;
    RaiseEvent(this, UpdateLoadingProgressEventArgs::Fill(static_cast<float>(e.LoadedCount) / static_cast<float>(e.TotalCount)));
}

void GameController::OnBattleEnter(const Framework::AnyRef&, const BattleEnterEventArgs&) {
    IBattleMode* battle = SceneServices::Battle();
    if (battle == nullptr) {
        Engine::Log::Error("GameController: there is no battle mode; the battle is not entered.");
        return;
    }
    // A second enter during a battle only resets the level; the forms were already sorted out the
    // first time.
    if (battle->Running()) {
        battle->ResetLevel();
        return;
    }
    battle->OnEnter();
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (ui == nullptr) return;
    using OrvelKit::UIFormType;
    // These five stay open; one that is not open is simply left out. U_Game and U_ResourceBar are
    // kept but made invisible below, and OnBattleExit makes them visible again.
    std::vector<const Framework::UIFormLogic*> kept;
    for (int id : {static_cast<int>(UIFormType::U_Fighting), static_cast<int>(UIFormType::U_Game),
                   static_cast<int>(UIFormType::U_ResourceBar), static_cast<int>(UIFormType::U_Effect),
                   static_cast<int>(UIFormType::U_Guide)})
        if (const OrvelKit::CanvasForm* form = OrvelKit::UIExtension::GetUIForm(*ui, id)) kept.push_back(form);
    for (int id : {static_cast<int>(UIFormType::U_Game), static_cast<int>(UIFormType::U_ResourceBar)})
        if (OrvelKit::CanvasForm* form = OrvelKit::UIExtension::GetUIForm(*ui, id)) form->SetVisibleWhileActive(false);
    for (Framework::UIFormLogic* form : ui->GetAllLoadedUIForms()) {
        // Validity is asked at each step because the loop closes forms while walking the list, and
        // closing one may affect another.
        if (!ui->IsValidUIForm(form) || std::find(kept.begin(), kept.end(), form) != kept.end()) continue;
        ui->CloseUIForm(*form);
    }
}

void GameController::OnBattleExit(const Framework::AnyRef&, const BattleExitEventArgs&) {
    IBattleMode* battle = SceneServices::Battle();
    // An exit without a running battle is ignored, so the venue's forms are not opened again by a
    // stray event.
    if (battle == nullptr || !battle->Running()) return;
    battle->OnLeave();
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (ui == nullptr) return;
    using OrvelKit::UIFormType;
    // Opened before visibility is restored, so the loop below can find both forms even if one was
    // closed during the battle.
    OpenUIForm(static_cast<int>(UIFormType::U_Game));
    OpenUIForm(static_cast<int>(UIFormType::U_ResourceBar));
    for (int id : {static_cast<int>(UIFormType::U_Game), static_cast<int>(UIFormType::U_ResourceBar)})
        if (OrvelKit::CanvasForm* form = OrvelKit::UIExtension::GetUIForm(*ui, id)) form->SetVisibleWhileActive(true);
    const std::optional<int> chapter = OpenUIForm(kBattleChapterFormId);
    if (!chapter) {
        // The venue is back as after any exit; only the chapter screen is missing.
        Engine::Log::Warning("The battle chapter form did not open; the bottom bar keeps its button.");
        return;
    }
    // The button is tied to the form id just returned, which is why the chapter form has to be
    // open first.
    if (IGameForm* form = GameForm()) form->ChangeBottomBarBtnStatus(kBattleChapterButton, *chapter);
}

}  // namespace OrvelGame
