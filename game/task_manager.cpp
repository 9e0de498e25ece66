// The main-task evaluator over the data nodes.
#include "game/task_manager.h"

#include <fmt/format.h>

#include <string>

#include "config/game_enums.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/player_settings.h"
#include "kit/game_instance.h"
#include "kit/text_localization_extensions.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/localization_component.h"

namespace OrvelGame {

namespace {

using TL = OrvelKit::TextLocalizationExtensions;
using T = TaskType;

// Gives nullptr without the table component, so callers treat missing tables as having no matching
// row.
template <typename Row>
const Framework::DataTable<Row>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<Row>() : nullptr;
}

template <typename Row>
const Row* RowOf(int id) {
    const auto* table = Table<Row>();
    return table ? table->GetDataRow(id) : nullptr;
}

// Path supplies both the node's pattern and its variable type, so a read cannot pair one node's
// path with another's type.
template <typename Path>
const typename Path::Var* Node() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    return nodes ? nodes->GetData<typename Path::Var>(Path::Pattern_) : nullptr;
}

// Without a localization component the raw term is returned, so the text shows the term instead of
// staying empty.
std::string Translate(const std::string& term) {
    const Framework::LocalizationComponent* localization = OrvelKit::GameInstance::Localization();
    return localization ? localization->GetString(term) : term;
}

// Names go into the task text as words, not as their terms.
std::string NameOf(const OrvelKit::DRBuild* row) { return row ? Translate(row->Name()) : std::string{}; }

// The Effect of the exercise time row of room param at level target; 0 without one.
float TimeEffect(int param, int target) {
    // The first row that matches room, type and level wins; the table is scanned from the start on
    // each call.
    if (const auto* rows = Table<OrvelKit::DRExercise>())
        for (const auto& row : rows->Rows())
            if (row->Room() == param && row->Type() == 3 && row->Lv() == target) return row->Effect();
    return 0.0f;
}

}  // namespace

// The id is read from the settings on each call and not cached, so a newly stored task takes
// effect at the next check.
const OrvelKit::DRTask* TaskManager::GetCurrentTask() const {
    const int id = PlayerSettings::GetCurrentRewardTaskId();
    if (id <= 0) return nullptr;
    return RowOf<OrvelKit::DRTask>(id);
}

// Sets the description term first, then lets the task's type choose which value is compared and
// which parameters fill the text. The meaning of Param and Target changes with the type, so each
// case must read them its own way. Without a task the default status of -1 is returned and the
// text is left untouched.
TaskStatus TaskManager::CheckCurrentTask(Framework::Text* text) const {
    const OrvelKit::DRTask* task = GetCurrentTask();
    const auto* progressNode = Node<DataNodePath::MainTaskProgress>();
    const int progress = progressNode ? progressNode->Value() : 0;
    if (task == nullptr) return {};
    if (text) TL::SetTerm(*text, task->Des());

    const GameController& gc = GameController::Instance();
    const int param = task->Param();
    const int target = task->Target();
    // Param is looked up as a building for every type, although some types use it for a counter,
    // an item, a quality or a chapter. Only the cases where it is a building may use b and bType.
    const OrvelKit::DRBuild* b = RowOf<OrvelKit::DRBuild>(param);
    const int bType = b ? b->Type() : 0;
    TaskStatus status{0, task, 0, 0.0f};
    bool done = false;
    // Most types compare a level or the progress with the target and show the target.
    auto reach = [&](int cur) {
        status.CurValue = cur;
        done = cur >= target;
    };
    auto showInt = [&] {
        if (text) TL::SetParameterValueInt(*text, target);
    };
    auto showNameInt = [&] {
        if (text) TL::SetParameterValueStringAndInt(*text, NameOf(b), target);
    };

    switch (static_cast<T>(task->Type())) {
        case T::UpgradeRecruit:
            reach(gc.GetBuildingLevel(3));
            showInt();
            break;
        // Param selects the counter and also completes its name term: 2 reads the level of counter
        // 2 and translates String_Reception_People2.
        case T::UpgradeCounter:
            reach(gc.GetReceptionLevel(param));
            if (text) TL::SetParameterValueStringAndInt(*text, Translate(fmt::format("String_Reception_People{}", param)), target);
            break;
        case T::UpgradeFitting:
            reach(gc.GetFittingLevel(param));
            if (text)
                TL::SetParameterValueStringAndInt(*text, Translate(fmt::format("String_FittingRoom_People{}", param)), target);
            break;
        // Here Target is the building's id, not a level. CurValue stays 0 even when the task is
        // done, so completion must be read from Status.
        case T::UnlockRoom:
            done = PlayerSettings::IsBuildingUnlocked(target);
            if (text) TL::SetParameterValueString(*text, NameOf(RowOf<OrvelKit::DRBuild>(target)));
            break;
        case T::UpgradeRoom: {
            // A building of another type, or a missing row, counts as level 0, so any target of 1
            // or more stays unfinished.
            const bool levelled = bType == static_cast<int>(BuildType::ShowRoom) ||
                                  bType == static_cast<int>(BuildType::TestPlace) ||
                                  bType == static_cast<int>(BuildType::ExerciseRoom);
            reach(levelled ? gc.GetBuildingLevel(param) : 0);
            showNameInt();
            break;
        }
        // Completion compares the time level with Target, but the text shows the Effect of the
        // target level. For target 4 the player sees the value that level 4 gives, not the number
        // 4.
        case T::UpgradeTime:
        case T::UpgradeTestTime:
            reach(gc.GetExerciseBuildingTimeLevel(param));
            status.Time = TimeEffect(param, target);
            if (text) TL::SetParameterValueStringAndFloat(*text, NameOf(b), status.Time);
            break;
        // The building's type decides which level counts as the seat level: the building level for
        // a shop, the hole level for leisure and exercise rooms, and 0 for the rest.
        case T::UpgradeSeat: {
            int cur = 0;
            if (bType == static_cast<int>(BuildType::ShopRoom)) cur = gc.GetBuildingLevel(param);
            else if (bType == static_cast<int>(BuildType::LeisureRoom)) cur = gc.GetLeisureBuildingHoleLevel(param);
            else if (bType == static_cast<int>(BuildType::ExerciseRoom)) cur = gc.GetExerciseBuildingHoleLevel(param);
            reach(cur);
            showNameInt();
            break;
        }
        case T::UpgradeTest:
            reach(gc.GetBuildingLevel(param));
            showNameInt();
            break;
        case T::UpgradeTestSeat:
            reach(gc.GetExerciseBuildingHoleLevel(param));
            showNameInt();
            break;
        // The balance passes through SaturateToInt32 because reach compares ints.
        case T::Fame:
            reach(GameController::SaturateToInt32(ReadResourceBalance(static_cast<int>(CostType::Fame))));
            showInt();
            break;
        // Param is an item, so its room has to be found first: the first Type 1 row whose Effect
        // equals the item's id. Effect is a float, hence the cast. Without such a row the level
        // counts as 0.
        case T::UpgradeLeisureItem: {
            const OrvelKit::DRLeisure* leisure = nullptr;
            if (const auto* rows = Table<OrvelKit::DRLeisure>())
                for (const auto& row : rows->Rows())
                    if (row->Type() == 1 && row->Effect() == static_cast<float>(param)) {
                        leisure = &*row;
                        break;
                    }
            // Nothing remembers that this was reported, so it is logged on each check of such a
            // task.
            if (leisure == nullptr) Engine::Log::Error("Main task {0}: no Leisure row holds item {1}.", task->Id(), param);
            const int room = leisure ? leisure->Room() : 0;
            reach(leisure ? gc.GetLeisureBuildingItemLevel(room, param) : 0);
            if (text) {
                // The name is taken from the item's level 1 row, whatever level the task asks for.
                std::string item;
                if (const auto* rows = Table<OrvelKit::DRItem>())
                    for (const auto& row : rows->Rows())
                        if (row->ItemID() == param && row->Lv() == 1) {
                            item = Translate(row->Name());
                            break;
                        }
                TL::SetParameterValueString1String2AndInt(*text, NameOf(RowOf<OrvelKit::DRBuild>(room)), item, target);
            }
            break;
        }
        // Param names only the item, so the shop's name comes from the first ShopRoom row of the
        // building table.
        case T::UpgradeShopItem:
            reach(gc.GetShopBuildingItemLevel(param));
            if (text) {
                std::string booth, item;
                if (const auto* rows = Table<OrvelKit::DRBuild>())
                    for (const auto& row : rows->Rows())
                        if (row->Type() == static_cast<int>(BuildType::ShopRoom)) {
                            booth = Translate(row->Name());
                            break;
                        }
                if (const auto* rows = Table<OrvelKit::DRIdle>())
                    for (const auto& row : rows->Rows())
                        if (row->ItemID() == param && row->Lv() == 1) {
                            item = Translate(row->Name());
                            break;
                        }
                TL::SetParameterValueString1String2AndInt(*text, booth, item, target);
            }
            break;
        case T::UpgradeCoach:
            reach(gc.GetExerciseBuildingCoachLevel(param));
            showNameInt();
            break;
        // Param is the quality, used only for the text; progress alone decides completion. Outside
        // 1 to 5 the quality name is empty.
        case T::GainEquipmentCount:
            reach(progress);
            if (text) {
                const std::string quality =
                    param >= 1 && param <= 5 ? Translate(fmt::format("Equip_Quality{}", param)) : std::string{};
                TL::SetParameterValueIntAndString(*text, target, quality);
            }
            break;
        // Param is the chapter and Target the level, and the stored position must lie strictly
        // beyond them. For chapter 2, level 5, a position of 2-5 is not done, while 2-6 and 3-1
        // are. A missing node counts as 0.
        case T::PassBattle: {
            const auto* chapter = Node<DataNodePath::ChapterChapter>();
            const auto* level = Node<DataNodePath::ChapterLevel>();
            const int c = chapter ? chapter->Value() : 0;
            const int l = level ? level->Value() : 0;
            done = c > param || (c == param && l > target);
            status.CurValue = done ? 1 : 0;
            if (text) TL::SetParameterValue(*text, param, target);
            break;
        }
        // Any positive progress completes this type. Target is only shown: with target 12, a
        // progress of 1 is enough.
        case T::PassLv:
            status.CurValue = progress;
            done = progress > 0;
            showInt();
            break;
        // These types have no level to read back, so they rely on the stored progress counter
        // alone.
        case T::OpenEquipmentBoxCount:
        case T::PassBattleCount:
        case T::UpExerciseLv:
        case T::UpExerciseTime:
        case T::WatchAD:
        case T::UpRecruitOrCounterOrFitting:
        case T::UpTime:
            reach(progress);
            showInt();
            break;
        // An unlisted type stays not done with a CurValue of 0, and its text gets the term without
        // parameters.
        default:
            break;
    }
    status.Status = done ? 1 : 0;
    return status;
}

// This can be const because the id goes to the player settings and not into this object. It is
// passed on without a check for a matching row.
void TaskManager::FinishCurrentTask(int taskId) const { PlayerSettings::SetCurrentRewardTaskId(taskId); }

// The test compares ids alone, so it relies on tasks being numbered in the order they are played.
// With current task 5, id 4 passes and 5 does not. An id without a row also counts as no current
// task, and then every taskId passes.
bool TaskManager::IsPassConditionTask(int taskId) const {
    const OrvelKit::DRTask* task = GetCurrentTask();
    return task == nullptr || taskId < task->Id();
}

}  // namespace OrvelGame
