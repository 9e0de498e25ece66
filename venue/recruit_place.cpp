/*
 * Brings visitors into the venue on a timer and keeps the list of those being shown. Enabling the
 * place reads the stored recruit level and starts a routine that asks the controller for a
 * visitor, works out the wait from the level's row and any running acceleration, and repeats.
 * Visitors join the list only when the entity event reports them shown, and leave it when they
 * reach their target on the way out. Upgrades and accelerations change the row and stored start
 * times that the routine reads each round. A click opens the recruit form.
 */
#include "venue/recruit_place.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "config/coach_tables.h"
#include "config/data_rows.h"
#include "config/state/setting_extension.h"
#include "game/game_events.h"
#include "game/game_controller.h"
#include "game/guide.h"
#include "game/monster_data.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/entity_events.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "venue/room_services.h"

namespace OrvelGame {

namespace {

// The game's own objects, when no other answer is installed.
class GameRecruitGame final : public IRecruitGame {
public:
    bool ControllerReady() const override { return GameController::Instance().Ready(); }
    bool GuideLetsVisitorsCome() const override { return Guide::Instance().GenMonster(); }
    bool AdTrainingSpeedUpActive() const override { return Player::Instance().AdTranningSpeedUpActived(); }
    double TotalIncomeRatePerSecond() const override { return Player::Instance().CalculateTotalIncomeRatePerSecond(); }
};

// Gives nullptr when the table component or the table itself is missing; callers check for it
// before use.
template <typename T>
const Framework::DataTable<T>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

// GetQueueMonsterCount relies on this list, so a new queue step has to be added here to be
// counted.
bool IsQueueStep(MonsterStep step) {
    switch (step) {
        case MonsterStep::RecruitQueue:
        case MonsterStep::ChagingQueue:
        case MonsterStep::ExerciseQueue:
        case MonsterStep::Test1Queue:
        case MonsterStep::Test2Queue:
        case MonsterStep::LeisureQueue:
        case MonsterStep::ShowQueue: return true;
        default: return false;
    }
}

constexpr int kExamGuideFlag = 3;

}  // namespace

// An installed answer takes precedence on each call; the game's own is built on first use and
// stays for the whole run.
IRecruitGame& IRecruitGame::Current() {
    static GameRecruitGame game;
    return installed_ ? *installed_ : game;
}

// ---- accelerations ----

const OrvelKit::DRRecruitAccelerate* RecruitPlace::AccData() const {
    const auto* rows = Table<OrvelKit::DRRecruitAccelerate>();
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (rows == nullptr || setting == nullptr) return nullptr;
    const Engine::DateTime unset = OrvelKit::Utilities::Date::MinValue();
    const std::int64_t now = Engine::WallClock::Current().UnixMilliseconds();  // ms, UTC
    // An acceleration runs while less than its duration has passed since its stored start. With
    // Duration 300 the limit is 300 * 1000 = 300000 ms: 299999 still counts, 300000 does not. The
    // product is made in 64 bits so a long duration can't overflow. Ended accelerations need no
    // clearing, and the first running row in table order wins.
    for (const auto& row : rows->Rows()) {
        const Engine::DateTime start = SettingExtension::GetRecruitAccelerateStartTime(*setting, row->CostType());
        if (start == unset) continue;
        const std::int64_t elapsed = now - Engine::UnixMillisecondsFromDateTime(start);  // ms
        if (elapsed < std::int64_t{row->Duration()} * 1000) return row.get();
    }
    return nullptr;
}

// Only one acceleration runs at a time, whatever its cost type. Each check that can refuse comes
// before the payment, so a false result means nothing was taken.
bool RecruitPlace::StartAccelerate(_CostType type) {
    if (AccData() != nullptr) return false;
    const int costType = static_cast<int>(type);
    const auto* rows = Table<OrvelKit::DRRecruitAccelerate>();
    const OrvelKit::DRRecruitAccelerate* row = rows ? OrvelKit::FindAcceleration(*rows, costType) : nullptr;
    if (row == nullptr) {
        Engine::Log::Error("RecruitAccelerate has no row of cost type {0}; no acceleration starts.", costType);
        return false;
    }
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (setting == nullptr) {
        Engine::Log::Error("Recruit place: no settings to keep the acceleration in; it does not start.");
        return false;
    }
    // Only diamonds and coins are paid here; any other cost type goes straight to storing the
    // start.
    if (type == _CostType::Diamond || type == _CostType::Coin) {
        IPlayer* player = RoomServices::Player();
        IRoomController* controller = RoomServices::Controller();
        if (player == nullptr) {
            Engine::Log::Warning("Recruit place: no player to pay the acceleration; it does not start.");
            return false;
        }
        const int price = OrvelKit::AccelerationPrice(*row, IRecruitGame::Current().TotalIncomeRatePerSecond());
        const int item = type == _CostType::Diamond ? kJadeId : kCoinId;
        if (player->GetItemNum(item) < price) {
            if (controller != nullptr) {
                if (type == _CostType::Diamond) controller->ShowNotMaterialsTip();
                else controller->ShowNotEnoughCoinTip();
            }
            return false;
        }
        if (type == _CostType::Diamond) player->AddItem(-price, kJadeId, false);
        else player->AddCoin(-price, false);
    }
    // The start time is all that is kept. AccData works out from it whether the acceleration still
    // runs, so it continues across a restart of the place.
    SettingExtension::SetRecruitAccelerateStartTime(*setting, costType, Engine::WallClock::Current().UtcNow());
    return true;
}

// ---- the level ----

BuildingUpgradeResult RecruitPlace::Upgrade() {
    const auto* rows = Table<OrvelKit::DRRecruit>();
    if (rows == nullptr || m_RecruitData == nullptr) {
        Engine::Log::Error("Recruit place: no recruit level to raise.");
        return BuildingUpgradeResult::Failure(BuildingUpgradeResult::AtTop);
    }
    const int top = OrvelKit::MaxRecruitLevel(*rows);
    // Row ids are the levels, so the next level is the current id plus one: with top 10, a place
    // at 9 moves to 10 and reports that it is now at the top.
    if (m_RecruitData->Id() >= top) return BuildingUpgradeResult::Failure(BuildingUpgradeResult::AtTop);
    const OrvelKit::DRRecruit* next = rows->GetDataRow(m_RecruitData->Id() + 1);
    if (next == nullptr) {
        Engine::Log::Error("Recruit has no row {0}; the recruit level is not raised.", m_RecruitData->Id() + 1);
        return BuildingUpgradeResult::Failure(BuildingUpgradeResult::AtTop);
    }
    IPlayer* player = RoomServices::Player();
    // A missing player is reported as a short cost, and nothing is taken.
    if (player == nullptr || player->GetItemNum(next->Type()) < next->Cost())
        return BuildingUpgradeResult::Failure(BuildingUpgradeResult::CostShort);
    player->AddItem(-next->Cost(), next->Type(), false);
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
        SettingExtension::SetRecruitLevel(*setting, next->Id());
    // The running MonsterGenCo reads this member each round, so the new level counts from the next
    // wait it works out; the current wait is not shortened.
    m_RecruitData = next;
    return BuildingUpgradeResult::Success(next->Id(), next->Id() == top);
}

// ---- counts ----

int RecruitPlace::GetSceneMonsterCount() const {
    // Leaving visitors stay in the list until they reach their target, so they are left out by
    // step here. Handles whose visitor is gone give nullptr and aren't counted.
    return static_cast<int>(std::count_if(m_MonsterList.begin(), m_MonsterList.end(), [](const MonsterHandle& h) {
        const Monster* m = h.Get();
        return m != nullptr && m->Step() != MonsterStep::Out;
    }));
}

int RecruitPlace::GetQueueMonsterCount() const {
    return static_cast<int>(std::count_if(m_MonsterList.begin(), m_MonsterList.end(), [](const MonsterHandle& h) {
        const Monster* m = h.Get();
        return m != nullptr && IsQueueStep(m->Step());
    }));
}

// Can be nullptr for a list with entries too, when the first handle no longer leads to a visitor.
Monster* RecruitPlace::GetFirstMonster() const { return m_MonsterList.empty() ? nullptr : m_MonsterList.front().Get(); }

Monster* RecruitPlace::GetTestGuideMonster() const {
    for (const MonsterHandle& h : m_MonsterList) {
        Monster* m = h.Get();
        const auto* data = m ? dynamic_cast<const MonsterData*>(m->Data()) : nullptr;
        if (data != nullptr && data->Flag == kExamGuideFlag) return m;
    }
    return nullptr;
}

// ---- life cycle ----

void RecruitPlace::OnEnable() {
    // The events are taken before the level is looked up, so visitors are still tracked when no
    // row is found and the generator doesn't start.
    Subscribe<&RecruitPlace::OnShowEntitySuccess>(this);
    Subscribe<&RecruitPlace::OnMonsterReachTarget>(this);
    m_MonsterList.clear();
    m_MonsterList.reserve(kInitialListCapacity);
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    const int level = setting ? SettingExtension::GetRecruitLevel(*setting) : 0;
    const auto* rows = Table<OrvelKit::DRRecruit>();
    m_RecruitData = rows ? rows->GetDataRow(level) : nullptr;
    if (m_RecruitData == nullptr) {
        Engine::Log::Error("Recruit has no row for recruit level {0}; no visitor is recruited.", level);
        return;
    }
    StartRoutine(MonsterGenCo());
}

// Stopping the generator here means that enabling the place again leaves one running, not two.
void RecruitPlace::OnDisable() {
    StopAllRoutines();
    UnsubscribeAll();
}

// ---- spawning ----

bool RecruitPlace::SpawnAllowed() {
    // Without a guide the preface check is skipped, but the controller must still be ready and the
    // game must still let visitors come.
    const IGuide* guide = RoomServices::Guide();
    if (guide != nullptr && guide->GuideStep() == kPrefaceStep) return false;
    const IRecruitGame& game = IRecruitGame::Current();
    return game.ControllerReady() && game.GuideLetsVisitorsCome();
}

// No value means that the row can't give a wait, and the caller stops recruiting for good.
std::optional<float> RecruitPlace::SpawnWait(const OrvelKit::DRRecruit& row, const OrvelKit::DRRecruitAccelerate* acceleration,
                                             bool adSpeedUp) {
    if (!(row.Duration() > 0.0f)) {
        Engine::Log::Error("Recruit: level {0} has Duration {1}; no visitor is recruited.", row.Id(), row.Duration());
        return std::nullopt;
    }
    float speed = acceleration ? acceleration->Speed() : 0.0f;
    // A speed of -1 or less fails here. With no acceleration the speed is 0 and the test passes,
    // so acceleration is never null inside the branch.
    if (!(1.0f + speed > 0.0f)) {
        // A broken row would make the wait endless or negative: it speeds nothing up.
        Engine::Log::Error("RecruitAccelerate: row {0} has Speed {1}; the acceleration is ignored.", acceleration->Id(), speed);
        speed = 0.0f;
    }
    float wait = OrvelKit::RecruitIntervalSeconds(row.Duration(), speed);  // seconds, scaled
    if (adSpeedUp) wait *= 2.0f;
    return wait;
}

Engine::Routine RecruitPlace::MonsterGenCo() {
    // The first spawn also checks the row, so a broken one is logged once and spawns nothing.
    if (!SpawnWait(*m_RecruitData, nullptr, false)) co_return;
    for (;;) {
        // While visitors are held back this asks again each frame, so the next one comes as soon
        // as it is allowed, with no wait added.
        if (!SpawnAllowed()) {
            co_await Engine::EndOfFrame{};
            continue;
        }
        if (IRoomController* controller = RoomServices::Controller())
            controller->ShowMonster(kSpawnBirthMode, false, Engine::Vector3(0.0f), 0);
        else
            Engine::Log::Warning("Recruit place: no controller; no visitor is shown.");
        // The wait follows the visitor, so the first one comes at once. It is worked out anew each
        // round, and an acceleration bought during a wait takes effect from the next.
        const std::optional<float> wait =
            SpawnWait(*m_RecruitData, AccData(), IRecruitGame::Current().AdTrainingSpeedUpActive());
        if (!wait) co_return;
        co_await Engine::WaitSeconds{*wait};
    }
}

// ---- the visitor list ----

void RecruitPlace::OnShowEntitySuccess(const Framework::AnyRef&, const Framework::ShowEntitySuccessEventArgs& e) {
    // The event covers other entities as well; the cast lets only visitors into the list.
    auto* visitor = dynamic_cast<Monster*>(e.Entity.Get());
    if (visitor != nullptr) m_MonsterList.push_back(visitor->Handle());
}

// Visitors reach many targets on their way, and only an arrival in step Out ends the stay. The
// handle is removed before the entity is hidden.
void RecruitPlace::OnMonsterReachTarget(const Framework::AnyRef& sender, const MonsterReachTargetArgs&) {
    Monster* visitor = sender.As<Monster>();
    if (visitor == nullptr || visitor->Step() != MonsterStep::Out) return;
    // By the showing's serial, kept in each handle: following every handle to
    // its visitor would touch each visitor in the venue on every departure.
    if (const int serial = visitor->SerialId(); serial != 0)
        std::erase_if(m_MonsterList, [serial](const MonsterHandle& h) { return h.SerialId() == serial; });
    if (Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity(); entities && entities->IsValidEntity(visitor))
        entities->HideEntity(*visitor);
}

// ---- the click ----

void RecruitPlace::OnPointerClick(const Framework::PointerEventData& e) {
    const IPlayer* player = RoomServices::Player();
    if (player != nullptr && player->IgnoreSceneClick()) return;
    // A release at kClickSlop or farther from the press is a drag and opens nothing.
    if (glm::length(e.position - e.pressPosition) >= kClickSlop) return;
    OnClick(e);
}

// The first build row of the management type goes to the form as its data, so without such a row
// the form stays closed.
void RecruitPlace::OnClick(const Framework::PointerEventData&) {
    const auto* rows = Table<OrvelKit::DRBuild>();
    const OrvelKit::DRBuild* row = nullptr;
    if (rows != nullptr)
        for (const auto& r : rows->Rows())
            if (r->Type() == kManagementType) {
                row = r.get();
                break;
            }
    if (row == nullptr) {
        Engine::Log::Error("Build has no row of type {0}; the recruit form is not opened.", kManagementType);
        return;
    }
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, kRecruitFormId, Framework::AnyRef(row));
}

}  // namespace OrvelGame
