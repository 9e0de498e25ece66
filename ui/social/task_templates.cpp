// The task screens' registrations: their forms, cells and template values.
#include <nlohmann/json.hpp>

#include "cloud/player_info.h"
#include "game/seven_day_check_task.h"
#include "ui/frame/form_template.h"
#include "ui/social/daily_task_form.h"
#include "ui/social/seven_days_reward_form.h"
#include "ui/social/seven_days_task_form.h"
#include "ui/social/task_form.h"

namespace OrvelUI {

namespace {

// "gotoSprite", "claimSprite": the button backgrounds of "UI/UICommon".
template <typename Cell>
void RegisterTaskCell(const char* type) {
    // These cells need a callback because both sprite names come from the template's JSON. at()
    // throws on a missing key and get() on a value that is not a string, so an incomplete template
    // stops here instead of giving a cell without its backgrounds.
    FormTemplateLoader::RegisterComponent(type, [](Engine::SceneObject& o, const nlohmann::json& v) {
        auto& cell = o.AddComponent<Cell>();
        cell.m_SpriteGoto = v.at("gotoSprite").get<std::string>();
        cell.m_SpriteClaim = v.at("claimSprite").get<std::string>();
    });
}

}  // namespace

void RegisterTaskComponents() {
    FormTemplateLoader::RegisterPlain<TaskForm>("TaskForm");
    FormTemplateLoader::RegisterPlain<DailyTaskForm>("DailyTaskForm");
    RegisterTaskCell<ItemDailyTask>("ItemDailyTask");
    FormTemplateLoader::RegisterPlain<SevenDaysTaskForm>("SevenDaysTaskForm");
    RegisterTaskCell<ItemSevenDaysTask>("ItemSevenDaysTask");
    FormTemplateLoader::RegisterPlain<SevenDaysRewardForm>("SevenDaysRewardForm");
    FormTemplateLoader::RegisterPlain<SevenDayItem>("SevenDayItem");
    // The lambda looks PlayerInfo up when it is called, not when it is registered, so the count
    // follows the player's claims instead of staying at its start-up value.
    OrvelGame::SevenDayCheckTask::SetClaimedCount([] { return OrvelGame::PlayerInfo::Instance().SevenDayClaim(); });
}

}  // namespace OrvelUI
