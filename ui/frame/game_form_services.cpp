// The main screen's default services: the game controller, the task manager,
// the player, the player record, the data nodes and the tables.
#include <algorithm>
#include <sstream>

#include "cloud/player_info.h"
#include "config/buff_tables.h"
#include "config/offer_state.h"
#include "config/shop_extension.h"
#include "config/state/setting_extension.h"
#include "config/state/state_sources.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "game/task_manager.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "ui/frame/game_form.h"

namespace OrvelUI {
namespace {

namespace Path = OrvelGame::DataNodePath;
using OrvelGame::GameController;
using SE = OrvelGame::SettingExtension;

// The item type whose held amount TreasureHasTip compares with the cost of the next upgrade step.
constexpr int kOreCostType = 109;

template <typename T>
const Framework::DataTable<T>* Table() {
    // Either the component or the table itself may be absent. Both cases come back as null, which
    // the tip methods below read as nothing to show.
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

Framework::DataNodeComponent* Nodes() { return OrvelKit::GameInstance::DataNode(); }

// The shop and first-clear dots over the data nodes.
class NodeOfferState final : public OrvelKit::IOfferState {
public:
    // Copies the counters out of the data node. A missing component or an unset node gives an
    // empty list, the same answer as a node that holds no entries.
    std::vector<OrvelKit::ShopCountEntry> ShopCounts() const override {
        std::vector<OrvelKit::ShopCountEntry> out;
        if (Framework::DataNodeComponent* nodes = Nodes())
            if (auto* v = nodes->GetData<Path::ShopCount::Var>(Path::ShopCount::Pattern_))
                for (const auto& entry : v->Value()) out.push_back({entry.m_id, entry.m_count});
        return out;
    }
    // Season 0 stands for a node that has not been set as well as for a missing component.
    int Season() const override {
        Framework::DataNodeComponent* nodes = Nodes();
        auto* v = nodes ? nodes->GetData<Path::Season::Var>(Path::Season::Pattern_) : nullptr;
        return v ? v->Value() : 0;
    }
    std::vector<int> SeasonRankLevelIds(int season) const override {
        std::vector<int> out;
        Framework::DataNodeComponent* nodes = Nodes();
        // The path is built from the season number and may come back empty. It is tested before
        // the lookup below, so such a season yields an empty list.
        const std::optional<std::string> path = Path::SeasonRank::Path(season);
        auto* v = nodes && path ? nodes->GetData<Path::SeasonRank::Var>(*path) : nullptr;
        // Two null checks are needed, because the node can exist while the object it wraps does
        // not.
        if (v && v->Unwrap())
            for (const auto& ranks : v->Unwrap()->m_rank) out.push_back(ranks.m_levelId);
        return out;
    }
    std::vector<std::int8_t> SeasonRewardBits() const override {
        Framework::DataNodeComponent* nodes = Nodes();
        auto* v = nodes ? nodes->GetData<Path::SeasonRankReward::Var>(Path::SeasonRankReward::Pattern_) : nullptr;
        // Builds a new vector from the node's range, so the caller's copy does not change when the
        // node is written later.
        return v ? std::vector<std::int8_t>(v->Value().begin(), v->Value().end()) : std::vector<std::int8_t>{};
    }
};

// Scans the rows in order and returns the first with this type and position, or null. The row
// stays owned by the table, so the pointer must not outlive it.
const OrvelKit::DRBuild* FindBuild(int type, int position) {
    if (const auto* builds = Table<OrvelKit::DRBuild>())
        for (const auto& row : builds->Rows())
            if (row->Type() == type && row->Position() == position) return row.get();
    return nullptr;
}

// Most methods pass straight on to a singleton. The HasTip methods work out their answer from the
// tables and the player's state on each call and keep nothing, so a red dot is only as fresh as
// the last query.
class DefaultGameFormServices final : public IGameFormServices {
public:
    std::optional<int> OpenUIForm(int formId, Framework::AnyRef userData) override {
        return GameController::Instance().OpenUIForm(formId, std::move(userData));
    }
    void ShowTip(std::string term, std::vector<Framework::TermParameter> params) override {
        GameController::Instance().ShowTip(std::move(term), std::move(params));
    }
    void ShowFunctionNotOpenTip() override { GameController::Instance().ShowFunctionNotOpenTip(); }
    void ShowNotSelectAreaTip() override { GameController::Instance().ShowNotSelectAreaTip(); }
    void ShowTaskCompleteTip(int taskId) override { GameController::Instance().ShowTaskCompleteTip(taskId); }
    void CityRank(std::int8_t type, std::int16_t seed) override { GameController::Instance().CityRank(type, seed); }
    void BackToLoginForm(bool switched, const std::string& userId, const std::string& token,
                         const std::string& channelId) override {
        GameController::Instance().BackToLoginForm(switched, userId, token, channelId);
    }
    OrvelGame::TaskStatus CheckCurrentTask(Framework::Text* description) override {
        return OrvelGame::TaskManager::Instance().CheckCurrentTask(description);
    }
    bool IsPassConditionTask(int taskId) const override { return OrvelGame::TaskManager::Instance().IsPassConditionTask(taskId); }
    // A null task is how the pending jump to the main task is cleared.
    void ClearGotoMainTask() override { OrvelGame::Player::Instance().SetGotoMainTask(nullptr); }
    bool HasCanClaimReward7DaysTask() const override { return OrvelGame::Player::Instance().HasCanClaimReward7DaysTask(); }
    std::int64_t ServerNowSeconds() const override { return GameController::Instance().ServerTimeNow(); }
    // Unlocks are stored by row id, so type and position are first translated through the build
    // table. A pair without a row, or a missing settings component, counts as locked.
    bool IsBuildingUnlocked(int type, int position) const override {
        const OrvelKit::DRBuild* row = FindBuild(type, position);
        Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
        return row && setting && SE::IsBuildingUnlocked(*setting, row->Id());
    }
    int SevenDayClaims() const override { return OrvelGame::PlayerInfo::Instance().SevenDayClaim(); }
    bool ShopHasTip() const override {
        const auto* shop = Table<OrvelKit::DRShop>();
        // NodeOfferState has no members and reads the nodes at the time of the call, so a
        // temporary is enough here and in FightRewardHasTip.
        return shop && OrvelKit::DRShopExtension::CheckTipForShop(*shop, NodeOfferState());
    }
    bool FightRewardHasTip() const override {
        const auto* levels = Table<OrvelKit::DRLevelFirst>();
        return levels && OrvelKit::DRShopExtension::CheckTipForFightReward(*levels, NodeOfferState());
    }
    // True when a level already reached has not been claimed. At level 5 with levels 1, 2 and 3
    // claimed, the row for level 4 is the first to light the dot.
    bool GamePassHasTip() const override {
        const OrvelGame::PlayerInfo& info = OrvelGame::PlayerInfo::Instance();
        const auto* pass = Table<OrvelKit::DRGamePass>();
        // Without the pass nothing can be claimed, whatever level the player has reached.
        if (!info.HasGamePass() || !pass) return false;
        const auto& claimed = info.GamePassClaimLevels();
        for (const auto& row : pass->Rows())
            if (row->Lv() <= info.CurrLv() && std::find(claimed.begin(), claimed.end(), row->Lv()) == claimed.end())
                return true;
        return false;
    }
    bool HasUnreadMail() const override { return OrvelGame::PlayerInfo::Instance().HasUnreadMail(); }
    // True as soon as one idle treasure has a next step that the held ore can pay for.
    bool TreasureHasTip() const override {
        // A locked building shows no dot, even if an upgrade would be affordable. HandbookHasTip
        // follows the same rule for position 3.
        if (!IsBuildingUnlocked(4, 2)) return false;
        const auto* treasures = Table<OrvelKit::DRTreasure>();
        const auto* buffs = Table<OrvelKit::DRBuff>();
        if (!treasures || !buffs) return false;
        const OrvelGame::IPlayerRecord* record = OrvelGame::StateSources::PlayerRecord();
        if (!record) return false;
        // Read once before the loop, so each treasure is measured against the whole amount. Two
        // treasures costing 80 each both count as affordable with 100 ore.
        const std::int64_t ore = OrvelGame::Player::Instance().GetItemNum(kOreCostType);
        for (const auto& treasure : treasures->Rows()) {
            const int type = treasure->Type();
            // A running upgrade has a start time; an idle treasure the minimum.
            if (record->GetBuffUpgradeStartTime(type) != OrvelGame::IPlayerRecord::Clock::time_point::min()) continue;
            // Looks one level above the current one: level 0 asks for the row of level 1. Without
            // a row for that level there is nothing to buy and the treasure is passed over.
            const OrvelKit::DRBuff* next = OrvelKit::FindBuffStep(buffs->Rows(), type, record->GetBuffLevel(type) + 1);
            if (next && next->Cost() <= ore) return true;
        }
        return false;
    }
    // Two things light this dot: a role still marked as newly unlocked, or a collection phase
    // whose threshold is reached and whose reward is unclaimed. The first hit ends the search.
    bool HandbookHasTip() const override {
        if (!IsBuildingUnlocked(4, 3)) return false;
        const auto* roles = Table<OrvelKit::DRRole>();
        const auto* demons = Table<OrvelKit::DRDemon>();
        Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
        if (!roles || !demons || !setting) return false;
        const std::int64_t fame = OrvelGame::Player::Instance().GetFame();
        for (const auto& role : roles->Rows()) {
            // The role's level 1 demon row carries the fame the role requires. A role without such
            // a row is not held back by fame and goes on to the checks below.
            const OrvelKit::DRDemon* first = nullptr;
            for (const auto& demon : demons->Rows())
                if (demon->RoleID() == role->Id() && demon->Lv() == 1) {
                    first = demon.get();
                    break;
                }
            if (first && first->Fame() > fame) continue;
            if (SE::GetRoleIsNewUnlock(*setting, role->Id())) return true;
            const int power = SE::GetMonsterMaxPower(*setting, role->Id());
            // The target is a comma-separated list of power thresholds. With "100,500,2000" and a
            // best power of 600, phases 1 and 2 are tested for a claim and phase 3 ends the loop.
            std::stringstream targets(role->Target());
            std::string item;
            // Phases count from 1 and follow the position in the list. A threshold of 0 is never
            // claimable but still uses up its number, so the later phases keep theirs.
            for (int phase = 1; std::getline(targets, item, ','); ++phase) {
                int threshold = 0;
                // std::stoi throws for text without leading digits and for values beyond int. The
                // break gives up the rest of this role's list only; the remaining roles are still
                // examined.
                try {
                    threshold = std::stoi(item);
                } catch (const std::exception&) {
                    Engine::Log::Error("Role {0} has a collection threshold '{1}' that is not a number.", role->Id(), item);
                    break;
                }
                // Breaking instead of skipping relies on the list being in ascending order, since
                // no later entry is looked at.
                if (threshold > power) break;  // thresholds above the best power are not reached
                if (threshold != 0 && !SE::GetCollectionItemRewardClaimed(*setting, role->Id(), phase)) return true;
            }
        }
        return false;
    }
};

DefaultGameFormServices g_Default;
// Borrowed and never deleted here, so an installed object must stay alive until it is replaced or
// cleared.
IGameFormServices* g_Installed = nullptr;

}  // namespace

IGameFormServices& GameFormServices() { return g_Installed ? *g_Installed : g_Default; }
// Passing null brings the default services back.
void SetGameFormServices(IGameFormServices* services) { g_Installed = services; }

}  // namespace OrvelUI
