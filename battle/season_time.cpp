/*
 * Turns the login's data into a season record and Unix seconds into UTC text. InstallSeasonRecord
 * subscribes a hook stored in the world; each login success then runs SeasonFromLogin and hands
 * the result, null included, to PlayerInfo. SeasonFromLogin takes the season number and opening
 * time from the data nodes and the length from the reward table, calculates in whole seconds and
 * returns to milliseconds only for the record. FormatUtc stands apart and shares no state with
 * that path.
 */
#include "battle/season_time.h"

#include <algorithm>

#include "cloud/player_info.h"
#include "config/battle_rules.h"
#include "config/param_utility.h"
#include "game/data_node_paths.h"
#include "game/game_events.h"
#include "kit/game_instance.h"
#include "kit/subscriptions.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"

namespace OrvelGame::Battle {

namespace {

namespace Path = DataNodePath;
constexpr std::int64_t kDay = 86400;

// Appends the last two decimal digits of v with a leading zero: 7 gives "07" and 123 gives "23". v
// must not be negative, or the characters fall outside '0' to '9'.
void Two(std::string& out, int v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}

// Fills the season record after every login; the subscription ends with the world.
struct SeasonRecordHook {
    OrvelKit::Subscriptions subscriptions;
    void OnLogin(const Framework::AnyRef&, const Event::LoginSuccessEventEventArgs&) {
        PlayerInfo::Instance().SetSeason(SeasonFromLogin());
    }
};

}  // namespace

std::string FormatUtc(std::int64_t seconds, std::string_view pattern) {
    const Engine::DateTime d = Engine::DateTimeFromUnixMilliseconds(Engine::SaturatingMul(seconds, 1000));
    std::string out;
    // Tokens are matched at the current position and by case, so "MM" is the month and "mm" the
    // minute. A lone 'M' or a "yy" matches no token and is copied as written.
    for (std::size_t i = 0; i < pattern.size();) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("yyyy")) {
            Two(out, d.year / 100);
            Two(out, d.year % 100);
            i += 4;
        } else if (rest.starts_with("MM")) {
            Two(out, d.month), i += 2;
        } else if (rest.starts_with("dd")) {
            Two(out, d.day), i += 2;
        } else if (rest.starts_with("HH")) {
            Two(out, d.hour), i += 2;
        } else if (rest.starts_with("mm")) {
            Two(out, d.minute), i += 2;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

std::shared_ptr<CloudSeason> SeasonFromLogin() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* season = nodes ? nodes->GetData<Path::Season::Var>(Path::Season::Pattern_) : nullptr;
    const auto* openTime = nodes ? nodes->GetData<Path::OpenTime::Var>(Path::OpenTime::Pattern_) : nullptr;
    if (season == nullptr || openTime == nullptr) {
        Engine::Log::Warning("No season record: the login gave no season or opening time.");
        return nullptr;
    }
    const int no = season->Value();
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* rewards = tables ? tables->GetDataTable<OrvelKit::DRSeasonReward>() : nullptr;
    int days = 0;
    // Keeps the longest Period among the rows of this season's type. A missing table or no
    // matching row leaves days at 0, which the next check turns into nullptr.
    if (rewards)
        for (const auto& row : rewards->Rows())
            if (row->Type() == OrvelKit::SeasonRewardType(no)) days = std::max(days, row->Period());
    if (days <= 0) {
        Engine::Log::Error("No season record: \"SeasonReward\" gives no Period for season {0}.", no);
        return nullptr;
    }
    // Season 1 starts at the opening time itself. With a ChapterRankSeasonTime of 10, season 3
    // would start 2 x 10 x 86400 = 1728000 seconds after it.
    const std::int64_t start = Engine::SaturatingAdd(
        openTime->Value() / 1000,
        Engine::SaturatingMul(Engine::SaturatingMul(std::int64_t{no} - 1, ParamUtility::ChapterRankSeasonTime), kDay));
    const std::int64_t end = Engine::SaturatingAdd(start, Engine::SaturatingMul(days, kDay));
    auto record = std::make_shared<CloudSeason>();
    record->SetNo(no);
    record->SetStart(Sdk::BackendTimeFromMilliseconds(Engine::SaturatingMul(start, 1000)));
    record->SetEnd(Sdk::BackendTimeFromMilliseconds(Engine::SaturatingMul(end, 1000)));
    return record;
}

void InstallSeasonRecord(Engine::World& world) {
    SeasonRecordHook& hook = world.Local<SeasonRecordHook>();
    // Clearing first keeps a second call for the same world from leaving two login handlers on one
    // hook.
    hook.subscriptions.Clear();
    hook.subscriptions.Subscribe<&SeasonRecordHook::OnLogin>(&hook);
}

}  // namespace OrvelGame::Battle
