/*
 * Replays a battle the server has already decided. OnEnter finds the level and opens the fighting
 * form; OnUpdate then shows the stage and both roles, waits for the report and a short delay, and
 * starts a coroutine that plays the report's attacks one by one. The loser's death, or Skip, leads
 * to HeroDead or EnemyDead, which open the result form. Entities are held by serial id, 0 meaning
 * none, and looked up afresh at each use because they can be hidden while the coroutine is
 * suspended. OnLeave undoes everything; ResetLevel prepares another fight on the same stage.
 */
#include "battle/battle_mode.h"

#include <charconv>
#include <string>

#include "battle/battle_constant.h"
#include "battle/battle_model.h"
#include "battle/fighting_form.h"
#include "cloud/player_info.h"
#include "config/battle_rules.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/normal_entity_data.h"
#include "kit/camera_controller.h"
#include "kit/delay_task.h"
#include "kit/game_instance.h"
#include "kit/input_controller.h"
#include "kit/task_component.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/real_time.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/ui_component.h"

namespace OrvelGame::Battle {

namespace {

using OrvelKit::UIFormType;

// Null when there is no data table component or the table is not loaded, so callers test the
// result.
template <typename T>
const Framework::DataTable<T>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

const std::string* ParamValue(const char* name) {
    const auto* table = Table<OrvelKit::DRParam>();
    const OrvelKit::DRParam* row =
        table ? table->GetDataRow([name](const OrvelKit::DRParam& r) { return r.Name() == name; }) : nullptr;
    if (row == nullptr) {
        Engine::Log::Error("BattleMode: the \"Param\" table has no row \"{0}\"; it reads 0.", name);
        return nullptr;
    }
    return &row->Value();
}

// The whole text must be a number: "12" reads 12, while "12a", " 12" and, for an int, "1.5" log an
// error and read 0. from_chars stops at the first character that does not fit, hence the test on
// end.
template <typename T>
T ParseParam(const char* name) {
    const std::string* text = ParamValue(name);
    T value{};
    if (text == nullptr) return value;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc{} || end != text->data() + text->size()) {
        Engine::Log::Error("BattleMode: the \"Param\" row \"{0}\" holds '{1}', no number; it reads 0.", name, *text);
        return T{};
    }
    return value;
}

// Whether the opened form is the one the form table names for id.
bool IsForm(const Framework::OpenUIFormSuccessEventArgs& e, int id) {
    const OrvelKit::DRUIForm* row = OrvelKit::UIExtension::GetUIFormRow(id);
    return row != nullptr && e.UIFormAssetName == OrvelKit::UIExtension::UIFormAssetPath(*row);
}

// Without a UI component it logs and answers nullopt. userData is passed on to the form, so what
// it refers to must stay alive for as long as the form uses it.
std::optional<int> OpenForm(int id, Framework::AnyRef userData = {}) {
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (ui == nullptr) {
        Engine::Log::Error("BattleMode: there is no UI component; form {0} does not open.", id);
        return std::nullopt;
    }
    return OrvelKit::UIExtension::OpenUIForm(*ui, id, std::move(userData));
}

// The controller is looked for from the main camera's object upwards. Null when there is no main
// camera or no controller above it.
OrvelKit::CameraController* MainCameraRig() {
    Engine::Camera* camera = Engine::Camera::Main();
    return camera ? camera->Owner().GetComponentInParent<OrvelKit::CameraController>(true) : nullptr;
}

const Engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

// Runs on the first entry; the values then serve later battles too, as OnLeave keeps
// m_Initialized. A missing or unreadable row counts as 0 and is not read again.
void BattleMode::ReadParams() {
    m_ParamHp = ParseParam<float>(BattleConstant::ParamHp);
    m_ParamDef = ParseParam<float>(BattleConstant::ParamDef);
    m_ParamDamageConst = ParseParam<int>(BattleConstant::ParamDamageConst);
    m_ParamSkipBtnShowNum = ParseParam<int>(BattleConstant::SkipBtnShowNum);
    BattleModel::Instance().SetFormula(BattleFormula::FromParams());
    m_Initialized = true;
}

void BattleMode::OnEnter() {
    if (!m_Initialized) ReadParams();
    // Cleared first, so that entering twice without a leave between does not leave handlers
    // subscribed twice.
    m_Subscriptions.Clear();
    m_Subscriptions.Subscribe<&BattleMode::OnBattleRoleDead>(this);
    m_Subscriptions.Subscribe<&BattleMode::OnShowEntitySuccess>(this);
    m_Subscriptions.Subscribe<&BattleMode::OnOpenUIFormSuccess>(this);
    m_Subscriptions.Subscribe<&BattleMode::OnChallengeChapterSuccess>(this);
    m_Running = true;
    PrepareLevelData();
    if (m_LevelData == nullptr) {
        // Nothing to fight: the mode is left as the lose form's close leaves it.
        RaiseEvent(Framework::AnyRef(), BattleExitEventArgs::Create());
        return;
    }
    OpenForm(UIFormType::U_Fighting);
}

// Finds the level row for the chapter and level held in the data nodes. m_LevelData becomes null
// when a node, the table or the row is missing, and OnUpdate then does nothing. The row is
// borrowed and is not freed here.
void BattleMode::PrepareLevelData() {
    m_Level = PlayerInfo::Instance().BattleLevel();
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* chapter = nodes ? nodes->GetData<Framework::VarSByte>(DataNodePath::ChapterChapter::Pattern_) : nullptr;
    const auto* level = nodes ? nodes->GetData<Framework::VarSByte>(DataNodePath::ChapterLevel::Pattern_) : nullptr;
    const auto* levels = Table<OrvelKit::DRLevel>();
    m_LevelData = levels && chapter && level ? OrvelKit::FindLevel(*levels, chapter->Value(), level->Value()) : nullptr;
    if (m_LevelData == nullptr)
        Engine::Log::Error("BattleMode: no \"Level\" row for chapter {0}, level {1}; there is nothing to fight.",
                           chapter ? std::to_string(chapter->Value()) : "(none)", level ? std::to_string(level->Value()) : "(none)");
    RecomputePrepared();
}

namespace {
template <typename T>
T* ShownEntity(int serialId) {
    Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity();
    return serialId != 0 && entities ? entities->GetEntity<T>(serialId) : nullptr;
}
}  // namespace

BattleScene* BattleMode::Scene() const { return ShownEntity<BattleScene>(m_BattleSceneId); }
Hero* BattleMode::GetHero() const { return ShownEntity<Hero>(m_HeroEntityId); }
Enemy* BattleMode::GetEnemy() const { return ShownEntity<Enemy>(m_EnemyEntityId); }

// Ready means level, stage, form and both roles at once. They arrive in no fixed order, so this is
// called again whenever one of them comes or goes.
void BattleMode::RecomputePrepared() {
    m_Prepared = m_LevelData && Scene() && m_FightingForm && GetHero() && GetEnemy();
}

// One stage per frame: show the scene, then the roles, then wait for the report, then the start
// delay, then the fight. Each stage returns, so a later one can rely on the earlier ones being
// done.
void BattleMode::OnUpdate(float elapseSeconds) {
    // Nothing more to show once the result form opened: the roles are hidden, the stage stays.
    if (!m_Running || m_LevelData == nullptr || m_ResultShown) return;
    if (!m_Prepared) {
        if (m_BattleSceneId == 0)
            ShowBattleScene();
        else
            PrepareBattleRoles();
        return;
    }
    if (!m_Fighting) {
        // The wait for the report starts when all is ready, not on entry, so loading time does not
        // count against it. It runs on real time, while the start delay below adds up the frame
        // time passed in.
        if (!m_ReadyAt) m_ReadyAt = Engine::RealTime::Now();
        if (!m_BattleReport) {
            if (!m_NoReportExit && Engine::RealTime::Now() - *m_ReadyAt >= kReportWait) LeaveWithoutReport();
            return;
        }
        // The timer is tested before it grows: with a delay of 1 and frames of 0.4 it passes 0.4,
        // 0.8 and 1.2, and the fight begins on the fourth frame.
        if (m_Timer < kStartDelay) {
            m_Timer += elapseSeconds;
            return;
        }
        FightBegin();
        return;
    }
    // While the fight runs, a pending precalculation is advanced by one call per frame.
    BattleModel& model = BattleModel::Instance();
    if (model.IsPrecalculating()) model.Precalculating();
}

// The flag is set first and OnUpdate tests it, so the tip and the exit event come once even if the
// mode stays active for more frames.
void BattleMode::LeaveWithoutReport() {
    m_NoReportExit = true;
    Engine::Log::Warning("BattleMode: the server sent no battle report within {0:.0f} s; the battle is left.", kReportWait);
    GameController::Instance().ShowTip(kNoReportTip);
    RaiseEvent(Framework::AnyRef(), BattleExitEventArgs::Create());
}

void BattleMode::ShowBattleScene() {
    NormalEntityData* data = NormalEntityData::Create(BattleConstant::SceneEntity, Engine::Vector3(0.0f));
    data->UseNativePosition = data->UseNativeRotation = data->UseNativeScale = true;
    // The id is stored before the show call, so OnShowEntitySuccess can match it even if the event
    // is raised within that call. A nonzero id also keeps OnUpdate from showing a second scene.
    m_BattleSceneId = data->EntityId;
    if (!GameController::Instance().ShowEnvironmentEntity<BattleScene>(data))
        Engine::Log::Error("BattleMode: the battle scene cannot be shown; the battle waits for nothing.");
}

// Called each frame until all is ready. A nonzero id means the role has been requested, so each is
// asked for once while it loads.
void BattleMode::PrepareBattleRoles() {
    BattleScene* scene = Scene();
    // The stage is requested but not there yet, and its anchors are needed to place the roles.
    if (scene == nullptr) return;
    GameController& controller = GameController::Instance();
    if (m_HeroEntityId == 0) {
        const Engine::Vector3 at = scene->RolePosition() ? scene->RolePosition()->Position() : Engine::Vector3(0.0f);
        BattleRoleData* data = BattleRoleData::Create(BattleConstant::HeroEntity, at, m_Level, m_LevelData);
        m_HeroEntityId = data->EntityId;
        controller.ShowRoleEntity<Hero>(data);
    }
    if (m_EnemyEntityId == 0 && !m_NoEnemyRow) {
        const auto* enemies = Table<OrvelKit::DRLevelEnemy>();
        const OrvelKit::DRLevelEnemy* enemy = enemies ? enemies->GetDataRow(m_LevelData->Enemy()) : nullptr;
        if (enemy == nullptr) {
            Engine::Log::Error("BattleMode: level {0} names enemy {1}, which has no \"LevelEnemy\" row.", m_LevelData->Id(),
                               m_LevelData->Enemy());
            m_NoEnemyRow = true;  // logged once
            return;
        }
        const Engine::Vector3 at = scene->EnemyPosition() ? scene->EnemyPosition()->Position() : Engine::Vector3(0.0f);
        BattleRoleData* data = BattleRoleData::Create(enemy->EntityID(), at, m_Level, m_LevelData);
        m_EnemyEntityId = data->EntityId;
        controller.ShowRoleEntity<Enemy>(data);
    }
    // Such roles raise no new show event, so without this call m_Prepared would stay false after
    // ResetLevel.
    RecomputePrepared();  // roles kept through a reset
}

// Entities of other owners pass through here too and are ignored. The camera moves once the stage
// is there, since its target is the stage's anchor.
void BattleMode::OnShowEntitySuccess(const Framework::AnyRef&, const Framework::ShowEntitySuccessEventArgs& e) {
    if (e.EntityId == 0) return;
    if (e.EntityId == m_BattleSceneId) MoveCameraToBattleScene();
    else if (e.EntityId != m_HeroEntityId && e.EntityId != m_EnemyEntityId) return;
    RecomputePrepared();
}

// Notes the fighting form, or clears the stage behind a result form. EnemyDead and HeroDead have
// already hidden the loser, so it is the winner that goes here: the hero after a win, the enemy
// after a loss.
void BattleMode::OnOpenUIFormSuccess(const Framework::AnyRef&, const Framework::OpenUIFormSuccessEventArgs& e) {
    if (auto* form = dynamic_cast<FightingForm*>(e.UIForm.Get())) {
        m_FightingForm = Engine::Ref<FightingForm>(form);
        RecomputePrepared();
        return;
    }
    const bool won = IsForm(e, UIFormType::U_FightingWin);
    if (!won && !IsForm(e, UIFormType::U_FightingLose)) return;
    OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task();
    // Without a task component there is nothing to time the delay, so the winner is hidden at
    // once.
    if (tasks == nullptr) {
        if (won) HideHero();
        else HideEnemy();
        return;
    }
    tasks->AddParallelTask<OrvelKit::DelayTask>()
        .SetDelay(kHideRoleDelay)
        .SetAction([this, won](OrvelKit::DelayTask& task) {
            // The action acts on completion alone; in any other state the role is left as it is.
            if (task.State() != OrvelKit::TaskState::Completed) return;
            if (won) HideHero();
            else HideEnemy();
        })
        .Start();
}

// Just stores the outcome, as the report may come before the stage is ready. OnUpdate picks it up
// when it gets that far; m_win is what Skip and Loser go by.
void BattleMode::OnChallengeChapterSuccess(const Framework::AnyRef&, const Event::ChallengeChapterEventArgs& e) {
    m_win = e.BattleReport.m_win;
    m_BattleReport = e.BattleReport;
}

void BattleMode::MoveCameraToBattleScene() {
    BattleScene* scene = Scene();
    OrvelKit::CameraController* rig = MainCameraRig();
    if (scene == nullptr || rig == nullptr || rig->CachedTransform() == nullptr) {
        Engine::Log::Warning("BattleMode: there is no main camera rig; the camera stays where it is.");
        return;
    }
    // The anchor gives x and z, and the height is fixed: an anchor at (3, 1, -5) puts the camera
    // at (3, kCameraHeight, -5). Without an anchor the stage's own position serves.
    const Engine::Vector3 at = scene->CameraPosition() ? scene->CameraPosition()->Position() : scene->GetTransform().Position();
    m_CameraController = Engine::Ref<OrvelKit::CameraController>(rig);
    rig->SetForceLock(true);
    // Must be read before the move below, or leaving would put the camera back onto the battle
    // stage.
    m_OriginalCameraPos = rig->CachedTransform()->Position();
    rig->CachedTransform()->SetPosition(Engine::Vector3(at.x, kCameraHeight, at.z));
}

// Does nothing when no rig was moved or it is gone. Resetting the reference keeps a second call
// from moving the camera again.
void BattleMode::MoveCameraToBusinessScene() {
    if (OrvelKit::CameraController* rig = m_CameraController.Get()) {
        if (rig->CachedTransform()) rig->CachedTransform()->SetPosition(m_OriginalCameraPos);
        rig->SetForceLock(false);
    }
    m_CameraController.Reset();
}

void BattleMode::ShowRound(int round) {
    if (FightingForm* form = m_FightingForm.Get()) form->ShowRound(round);
}

void BattleMode::ActiveSkip(bool active) {
    if (FightingForm* form = m_FightingForm.Get()) form->ActiveSkip(active);
}

// Needs both roles shown, as they are used without a null test; OnUpdate comes here only while
// m_Prepared holds. m_Fighting is set before the checks for the replay, so an error there is
// logged once and not each frame.
void BattleMode::FightBegin() {
    ShowRound(m_Round);
    ActiveSkip(false);
    Hero* hero = GetHero();
    Enemy* enemy = GetEnemy();
    hero->SetTarget(enemy);
    enemy->SetTarget(hero);
    m_Fighting = true;
    // One replay per battle: the flag stays set until OnLeave or ResetLevel clears it.
    if (m_ReplayStarted) return;
    OrvelKit::InputController* host = OrvelKit::InputController::Instance();
    if (host == nullptr) {
        Engine::Log::Error("BattleMode: there is no input controller to host the replay; the battle shows no attack.");
        return;
    }
    m_ReplayStarted = true;
    m_Ienumerator = host->StartRoutine(StartBattle());
}

// Plays the attacks in report order, then the loser's death, and ends by raising the event that
// OnBattleRoleDead handles. A report without attacks goes straight to the death. After each attack
// and after the death pause it checks that the battle is still on, as the mode may have changed
// while it was suspended.
Engine::Routine BattleMode::StartBattle() {
    if (m_BattleReport) {
        while (m_PrecalculateRound < m_BattleReport->m_results.size()) {
            // A copy, because the report can be reset or replaced while the attack below plays.
            const Network::Messages::AttackResult result = m_BattleReport->m_results[m_PrecalculateRound];
            if (GetHero() == nullptr || GetEnemy() == nullptr) co_return;
            // An empty attacker uid marks the enemy's attack; otherwise the hero attacks. The
            // state is a set of bits, so one attack can be both a hit and a critical one.
            const bool byEnemy = result.m_assailantUid.empty();
            const std::int8_t s = result.m_state;
            co_await ChangeState(byEnemy ? m_EnemyEntityId : m_HeroEntityId, byEnemy ? m_HeroEntityId : m_EnemyEntityId,
                                 result.m_damage, result.m_attackedHpPer, (s & hitMask) != 0, (s & critMask) != 0,
                                 (s & dodgeMask) != 0, (s & stunMask) != 0);
            if (!m_Running || !m_BattleReport) co_return;
            ++m_PrecalculateRound;
            ShowRound(result.m_round);
            // With a threshold of 3, skipping stays off after the attacks of rounds 1 and 2 and is
            // on from round 3. A threshold that read 0 turns it on after the first attack.
            ActiveSkip(result.m_round >= m_ParamSkipBtnShowNum);
            co_await Engine::WaitSeconds{kAttackPause};
        }
    }
    BattleRole* loser = Loser();
    if (loser == nullptr) co_return;
    loser->PlayAnimationDead();
    co_await Engine::WaitSeconds{kAttackPause};
    // Looked up again, since the role may have been hidden during the pause.
    if (!m_Running || (loser = Loser()) == nullptr) co_return;
    // Sent as ITargetable, the type the handler asks the reference for.
    RaiseEvent(Framework::AnyRef(static_cast<ITargetable*>(loser)), BattleRoleDeadEventArgs::Create());
}

BattleRole* BattleMode::Loser() const {
    return m_win ? static_cast<BattleRole*>(GetEnemy()) : static_cast<BattleRole*>(GetHero());
}

// The roles are named by their serial ids: either may be hidden while the attack plays.
Engine::Routine BattleMode::ChangeState(int attackerId, int targetId, int damage, int percent, bool hit, bool critical,
                                        bool dodge, bool stun) {
    BattleRole* attacker = ShownEntity<BattleRole>(attackerId);
    if (attacker == nullptr || ShownEntity<BattleRole>(targetId) == nullptr) co_return;
    // The impact lands at the attack's first event when it is "Dizzy", else when the attack completes.
    auto landed = std::make_shared<bool>(false);
    const auto land = [targetId, landed] {
        if (*landed) return;
        *landed = true;
        if (BattleRole* t = ShownEntity<BattleRole>(targetId)) t->SetHit(true);
    };
    std::shared_ptr<Engine::TrackEntry> entry = attacker->PlayAnimationAttack([attackerId, land] {
        land();
        if (BattleRole* a = ShownEntity<BattleRole>(attackerId)) a->PlayAnimationIdle();
    });
    if (entry) {
        // The listener has to remove itself, but its id is known only once it has been added,
        // hence the shared slot filled afterwards.
        auto id = std::make_shared<int>(0);
        *id = entry->AddEventListener([land, id](Engine::TrackEntry& e, const Engine::SkeletonEventData& event) {
            // Taken out before the removal, which may destroy this lambda together with its
            // captures.
            const int self = *id;
            if (event.name == BattleConstant::ImpactEvent) land();
            e.RemoveEventListener(self);
        });
    }
    // land signals through the target's hit flag. A target that has gone ends the wait too, as the
    // flag could no longer be set.
    co_await Engine::WaitUntil([targetId] {
        const BattleRole* t = ShownEntity<BattleRole>(targetId);
        return t == nullptr || t->Hit();
    });
    BattleRole* t = ShownEntity<BattleRole>(targetId);
    if (t == nullptr) co_return;
    // Cleared at once, or the next attack on this role would seem to land before it was played.
    t->SetHit(false);
    // Back to white and idle once the reaction completes (a dead role stays down).
    const auto recover = [targetId](bool unlessDead) {
        return [targetId, unlessDead] {
            BattleRole* role = ShownEntity<BattleRole>(targetId);
            if (role == nullptr) return;
            role->ChangeColor(kWhite);
            if (!unlessDead || role->Hp() > 0.0f) role->PlayAnimationIdle();
        };
    };
    // A hit of 0 damage shows no reaction and no number. Dodge and stun are tested separately, so
    // a stun can follow a hit in the same attack.
    if (hit && damage > 0) {
        t->ApplyDamage(damage, percent);
        t->ChangeColor(kRed);
        t->PlayAnimationHit(recover(true));
        t->ShowTextDamage(damage, critical);
    }
    if (dodge) t->PlayAnimationMiss(recover(false));
    if (stun) {
        t->PlayAnimationDizzy(recover(false));
        co_await Engine::WaitSeconds{kStunWait};
    }
}

// Compares ITargetable pointers on both sides, as a base's address can differ from that of the
// whole object. A sender that is neither of the two current roles changes nothing but the skip
// button.
void BattleMode::OnBattleRoleDead(const Framework::AnyRef& sender, const BattleRoleDeadEventArgs&) {
    ActiveSkip(false);
    const ITargetable* dead = sender.As<ITargetable>();
    if (dead == nullptr) return;
    if (dead == static_cast<const ITargetable*>(GetHero()))
        HeroDead();
    else if (dead == static_cast<const ITargetable*>(GetEnemy()))
        EnemyDead();
}

// Jumps to the outcome the report gave. The replay is stopped first, so it cannot go on to play
// attacks or raise the death after the result is shown.
void BattleMode::Skip() {
    if (!m_Running || !m_Fighting || m_ResultShown) return;
    StopReplay();
    if (m_win)
        EnemyDead();
    else
        HeroDead();
}

// m_ResultShown lets one result through per battle, whichever of a skip and a death comes first.
// The enemy's target is cleared before the hero it points to is hidden.
void BattleMode::HeroDead() {
    if (m_ResultShown) return;
    m_ResultShown = true;
    ActiveSkip(false);
    if (Enemy* enemy = GetEnemy()) enemy->SetTarget(nullptr);
    HideHero();
    OpenForm(UIFormType::U_FightingLose);
}

void BattleMode::EnemyDead() {
    if (m_ResultShown) return;
    m_ResultShown = true;
    ActiveSkip(false);
    if (Hero* hero = GetHero()) hero->SetTarget(nullptr);
    HideEnemy();
    // Kept in a member because the form receives a pointer to it. It is filled before the level
    // goes up: after a win at level 7 the form gets 7 and the player's battle level becomes 8.
    m_WinFormData = FightWinFormData{m_Level, m_LevelData};
    OpenForm(UIFormType::U_FightingWin, Framework::AnyRef(&m_WinFormData));
    ++m_Level;
    PlayerInfo::Instance().ChangeBattleLevel(m_Level);
}

// Takes the id by reference and leaves it 0 in every case. An entity still loading is hidden too,
// so it does not turn up after the battle has moved on.
void BattleMode::HideEntity(int& serialId) {
    Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity();
    if (serialId != 0 && entities && (entities->HasEntity(serialId) || entities->IsLoadingEntity(serialId)))
        entities->HideEntity(serialId);
    serialId = 0;
}

void BattleMode::HideHero() {
    HideEntity(m_HeroEntityId);
    RecomputePrepared();
}

void BattleMode::HideEnemy() {
    HideEntity(m_EnemyEntityId);
    RecomputePrepared();
}

void BattleMode::StopReplay() {
    m_Ienumerator.Stop();
    m_Ienumerator = Engine::RoutineHandle();
}

// Brings the mode back to its state before OnEnter, apart from the parameters. The subscriptions
// go before the entities and the form, so closing those does not call back into handlers here.
void BattleMode::OnLeave() {
    MoveCameraToBusinessScene();
    m_Subscriptions.Clear();
    m_Running = m_Prepared = m_win = m_Fighting = false;
    m_Timer = 0.0f;
    m_Level = 0;
    m_Round = 1;
    m_PrecalculateRound = 0;
    m_BattleReport.reset();
    m_ReadyAt.reset();
    m_NoReportExit = m_ResultShown = m_NoEnemyRow = false;
    HideEntity(m_BattleSceneId);
    // A return to login may leave mid-replay: the routine goes with the mode.
    StopReplay();
    m_ReplayStarted = false;
    HideHero();
    HideEnemy();
    if (FightingForm* form = m_FightingForm.Get()) {
        // The reference may still point to a form the UI component no longer holds as valid, so
        // that is asked before closing.
        if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI(); ui && ui->IsValidUIForm(form)) ui->CloseUIForm(*form);
    }
    m_FightingForm.Reset();
    m_LevelData = nullptr;
    BattleModel::Instance().CancelPrecalculate();
}

// Starts over with the stage, the form and the camera kept. OnUpdate then passes through
// PrepareBattleRoles again, which shows anew any role hidden by the last result, and waits for a
// new report.
void BattleMode::ResetLevel() {
    PrepareLevelData();
    ShowRound(m_Round);
    ActiveSkip(false);
    // Must follow PrepareLevelData, which recomputes the flag and may have set it to true.
    m_Prepared = false;
    if (Hero* hero = GetHero()) hero->Reset();
    if (Enemy* enemy = GetEnemy()) enemy->Reset();
    m_Fighting = false;
    m_Timer = 0.0f;
    // A new challenge replays its own report.
    StopReplay();
    m_ReplayStarted = false;
    m_PrecalculateRound = 0;
    m_BattleReport.reset();
    m_win = false;
    // The wait for the next report is timed anew; the old start time could have it run out at
    // once.
    m_ReadyAt.reset();
    m_NoReportExit = m_ResultShown = false;
}

void BattleMode::NextRound() {
    ++m_Round;
    ShowRound(m_Round);
    // Tested after the increment: moving to round 4 gives 3 > 3 and no skip, moving to round 5
    // gives 4 > 3 and the button shows.
    ActiveSkip(m_Round - 1 > 3);
}

}  // namespace OrvelGame::Battle
