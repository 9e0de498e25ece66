// Player: life cycle, rewarded-ad boosts and the time scale, the cloud sync,
// the venue-wide formulas and the offline check.
#include <chrono>

#include "config/param_utility.h"
#include "game/account_interfaces.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/guide.h"
#include "game/player.h"
#include "game/player_settings.h"
#include "kit/builtin_data_component.h"
#include "kit/coroutiner.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/data_table_component.h"

namespace OrvelGame {

namespace {

// Null when there is no table component; the callers below treat that like a table without rows.
template <typename T>
const Framework::DataTable<T>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

// WaitForVenue polls this while the venue may still be incomplete, so an empty list, an empty
// first slot or a room without build data means "not yet" and is not logged.
bool FirstExerciseRoomUnlocked() {
    const IBuildingMap* map = GameController::Instance().BuildingMap();
    if (map == nullptr) return false;
    const std::vector<const IOutputRoom*> rooms = map->ExerciseRooms();
    if (rooms.empty() || rooms[0] == nullptr || rooms[0]->BuildData() == nullptr) return false;
    return PlayerSettings::IsBuildingUnlocked(rooms[0]->BuildData()->Id());
}

}  // namespace

void Player::Init() {
    m_FirstRun = PlayerSettings::IsFirstRun();
    // The countdown starts full, so the first sync comes one whole interval after Init.
    mResSyncTimer = ResSyncDelta;
    // Update refuses only scales of 0 or less, so 1 can never equal a refused value and the first
    // bad one is sure to be logged.
    m_RefusedSpeedUpScale = 1.0f;
    PlayerSettings::SetLoggedOut(false);
    PlayerSettings::SetSwitchedAccount(false);
}

void Player::Enter() {
    Engine::Log::Info("Player -> Enter");
    m_Version = PlayerSettings::GetGameVersion();
    // -1 stands for no stored version, and only then is the build's version written; a version
    // already stored is left as it is.
    if (m_Version == -1) {
        const OrvelKit::BuiltinDataComponent* builtin = OrvelKit::GameInstance::BuiltinData();
        const OrvelKit::BuildInfo* info = builtin ? builtin->BuildInfo() : nullptr;
        if (info != nullptr)
            PlayerSettings::SetGameVersion(info->InternalGameVersion);
        else
            Engine::Log::Warning("Player: there is no build information; the game version is not stored.");
    }
    m_GameState = GameState::Start;
    OrvelKit::Coroutiner::Start(WaitForVenue());
}

Engine::Routine Player::WaitForVenue() {
    // Each condition is tested once per frame, one after the other.
    co_await Engine::WaitUntil([] { return GameController::Instance().BuildingMap() != nullptr; });
    co_await Engine::WaitUntil([] { return FirstExerciseRoomUnlocked(); });
    co_await Engine::WaitUntil([] { return PlayerSettings::IsPassConditionGuide(10); });
}

// The engine's time scale itself serves as the memory of whether the boost is on, so the event is
// raised on the change and not on each frame. With a boost of 2, the scale goes from 1 to 2 with
// Start true; the next frame finds 2 and does nothing; when the boost ends, it goes back to 1 with
// Start false.
void Player::Update() {
    const float boosted = static_cast<float>(ParamUtility::AdRewardValue3);
    const bool speedUp = AdTranningSpeedUpActived();
    if (speedUp && boosted <= 0.0f) {
        // A scale of 0 would stop every scaled clock. Logged once per bad value.
        if (m_RefusedSpeedUpScale != boosted)
            Engine::Log::Error("Player: the speed-up time scale {0} is not positive; the speed-up is not applied.",
                               boosted);
        m_RefusedSpeedUpScale = boosted;
    } else if (speedUp && Engine::Time::TimeScale() == 1.0f && boosted != 1.0f) {
        // A boosted scale of 1 changes nothing, so nothing is raised.
        Engine::Time::SetTimeScale(boosted);
        auto* e = SpeedUpArgs::Acquire();
        e->Start = true;
        RaiseEvent(this, e);
    } else if (!speedUp && Engine::Time::TimeScale() == boosted && boosted != 1.0f) {
        Engine::Time::SetTimeScale(1.0f);
        auto* e = SpeedUpArgs::Acquire();
        e->Start = false;
        RaiseEvent(this, e);
    }

    // Because the delta is scaled, a time scale of 2 makes the sync come twice as often in real
    // time.
    mResSyncTimer -= Engine::Time::DeltaTime();  // seconds, scaled
    if (mResSyncTimer <= 0.0f) {
        // Refilled before the record is looked up, so a missing record warns once per interval and
        // not on every frame.
        mResSyncTimer = ResSyncDelta;
        if (IPlayerInfo* info = AccountServices::PlayerInfo())
            info->SyncRes();
        else
            Engine::Log::Warning("Player: there is no player record to sync.");
    }
}

void Player::Leave() {
    Engine::Log::Info("Player -> Leave");
    // The running routines are stopped before the mode is released, since ShowOfflineFormCor polls
    // this player's mode state.
    OrvelKit::Coroutiner::StopAll();
    m_ModeBase.reset();
}

// The tutorial suspends the boost without clearing the flag, so a boost still active afterwards
// takes effect again. Update and the multiple below both ask here and so agree.
bool Player::AdTranningSpeedUpActived() const {
    return m_AdTranningSpeedUpActived && !Guide::Instance().Guiding();
}

// Unlike the speed-up, the income boost is not suspended by the tutorial.
float Player::CurrentAdIncomeMultiple() const {
    return m_AdDoubleIncomeActived ? static_cast<float>(ParamUtility::AdRewardValue1) : 1.0f;
}

float Player::CurrentAdTranningSpeedUpMultiple() const {
    return AdTranningSpeedUpActived() ? static_cast<float>(ParamUtility::AdRewardValue3) : 1.0f;
}

// Adds the exercise and leisure rooms first, skipping empty slots, then the show room, which the
// map holds separately and which counts only when unlocked. Without a map the rate is 0.
double Player::CalculateTotalIncomeRatePerSecond() const {
    const IBuildingMap* map = GameController::Instance().BuildingMap();
    if (map == nullptr) return 0.0;
    double total = 0.0;
    for (const auto& rooms : {map->ExerciseRooms(), map->LeisureRooms()})
        for (const IOutputRoom* room : rooms)
            if (room != nullptr) total += room->CalculateTotalIncomePerSecond();
    if (const auto* builds = Table<OrvelKit::DRBuild>()) {
        for (const auto& row : builds->Rows()) {
            if (row->Type() != static_cast<int>(BuildType::ShowRoom)) continue;
            if (PlayerSettings::IsBuildingUnlocked(row->Id())) {
                if (const IOutputRoom* show = map->ShowRoom())
                    total += show->CalculateTotalIncomePerSecond();
                else
                    Engine::Log::Warning("Player: the show room {0} is unlocked but not on the map.", row->Id());
            }
            // The first ShowRoom row decides, locked or not; later ones are not looked at.
            break;
        }
    }
    return total;
}

// Sums three parts: the base power of the Build row, the function cards earned by level, and the
// coach's bonus. A part whose data is absent adds nothing, so the result may be partial but is
// always returned.
int Player::CalculateExerciseRoomAdditionPower(int roomId, int roomLevel) const {
    int power = 0;
    if (const auto* builds = Table<OrvelKit::DRBuild>()) {
        if (const OrvelKit::DRBuild* row = builds->GetDataRow(roomId))
            power = row->Power();
        else
            Engine::Log::Error("Player: building {0} has no Build row; its power starts at 0.", roomId);
    }
    if (roomLevel >= 20) {
        // One card for each full 20 levels: level 19 has none, level 45 has 2. The cards are the
        // room's first ones in table order, so the order of the rows matters.
        int cards = roomLevel / 20;
        if (const auto* table = Table<OrvelKit::DRFunctionCard>()) {
            for (const auto& card : table->Rows()) {
                if (cards == 0) break;
                if (card->Room() != roomId) continue;
                power += card->Power();
                --cards;
            }
        }
        // What is left over is the number of absent rows: level 60 wants 3 cards, and with 2 rows
        // in the table 1 remains and is logged.
        if (cards > 0)
            Engine::Log::Error("Player: room {0} at level {1} lacks {2} function card rows; they add nothing.", roomId,
                               roomLevel, cards);
    }
    if (const IBuildingMap* map = GameController::Instance().BuildingMap()) {
        const int index = map->FindExerciseRoomIndex(roomId);
        // A negative index means the room is not on the map. A room without a coach bonus counts
        // as 0.
        if (const IOutputRoom* room = index >= 0 ? map->GetUnlockedExerciseRoomAt(index, 0) : nullptr)
            power += room->GetCoachPowerAdd().value_or(0);
    }
    return power;
}

// The level 1 rows serve as the list of roles, one per role, and the inner loop finds the row for
// the role's current level. A role at level 3 adds the Ability of its level 3 row alone, not the
// sum of levels 1 to 3. Level 0 adds nothing.
int Player::CalculateUnlockedDemonAbility() const {
    const auto* demons = Table<OrvelKit::DRDemon>();
    if (demons == nullptr) return 0;
    int sum = 0;
    for (const auto& first : demons->Rows()) {
        if (first->Lv() != 1) continue;
        const int level = PlayerSettings::GetDemonLevel(first->RoleID());
        if (level == 0) continue;
        for (const auto& row : demons->Rows()) {
            if (row->RoleID() == first->RoleID() && row->Lv() == level) {
                sum += row->Ability();
                break;
            }
        }
    }
    return sum;
}

// One running acceleration, of whichever cost type, is enough. The earliest date marks a type that
// was never started and must be skipped before the subtraction.
bool Player::InRecruitAcceleration() const {
    const auto* rows = Table<OrvelKit::DRRecruitAccelerate>();
    if (rows == nullptr) return false;
    const Engine::DateTime never = OrvelKit::Utilities::Date::MinValue();
    const std::int64_t nowMs = Engine::WallClock::Current().UnixMilliseconds();  // UTC
    for (const auto& row : rows->Rows()) {
        const Engine::DateTime start = PlayerSettings::GetRecruitAccelerateStartTime(row->CostType());
        if (start == never) continue;
        // Whole seconds, rounded down: with a duration of 60, 59,999 ms gives 59 and still counts,
        // while 60,000 ms gives 60 and has ended.
        const std::int64_t elapsed = (nowMs - Engine::UnixMillisecondsFromDateTime(start)) / 1000;  // s
        if (elapsed < row->Duration()) return true;
    }
    return false;
}

// Measures the time away against the server's clock, not the device's. The logout time is read
// before the request and captured by value, so a change to the record while waiting does not alter
// the result.
void Player::CheckOfflineInterval() {
    IPlayerInfo* info = AccountServices::PlayerInfo();
    if (info == nullptr) return;
    const std::int64_t logout = info->LastLogoutTime();  // s since 1970
    info->GetServerTime([this, logout](IPlayerInfo::Clock::time_point now) {
        const std::int64_t online = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
        const std::int64_t seconds = online - logout;
        Engine::Log::Info("[CheckOfflineInterval][offlineTime:{0}][onlineTime:{1}][seconds:{2}]", logout, online,
                          seconds);
        // Tested when the reply arrives, not when it is requested, as the tutorial may have moved
        // on in between.
        if (PlayerSettings::GetGuideStepId() > 9 && !Guide::Instance().Guiding())
            OrvelKit::Coroutiner::Start(ShowOfflineFormCor(GameController::SaturateToInt32(seconds)));
    });
}

Engine::Routine Player::ShowOfflineFormCor(int seconds) {
    co_await Engine::WaitUntil([this] { return CurrentModeReady(); });
    // Compares whole minutes: with a trigger of 5, 299 seconds gives 4 and opens nothing, while
    // 300 gives 5 and opens the form.
    if (seconds / 60 < ParamUtility::DefaultOfflineTriggerTime) co_return;
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) {
        // The form is handed a pointer, so the value is kept in a member; the parameter would
        // vanish with the routine's frame.
        m_OfflineSeconds = seconds;
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Offline, Framework::AnyRef(&m_OfflineSeconds));
    }
}

}  // namespace OrvelGame
