#include "battle/battle_install.h"

#include "battle/battle_event_templates.h"
#include "battle/battle_layout.h"
#include "battle/battle_mode.h"
#include "battle/fight_forms.h"
#include "battle/fight_rank_form.h"
#include "battle/fighting_form.h"
#include "battle/level_first_forms.h"
#include "battle/season_forms.h"
#include "battle/season_time.h"
#include "game/scene_services.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
#include "platform/framework/resource_component.h"
#include "ui/frame/form_template.h"

namespace OrvelGame::Battle {

namespace {

// The tweens of the battle's texts, one engine per world, run every frame.
struct BattleTweens {
    Engine::TweenEngine tweens;
    bool running = false;
};

}  // namespace

bool BattleInstallation::RegisterTemplates(Framework::ResourceComponent& resource) {
    BattleTweens& local = resource.Owner().GetWorld().Local<BattleTweens>();
    if (!local.running) {
        resource.Owner().GetWorld().AddModule(local.tweens, 0);
        local.running = true;
    }
    // The chapter battle's mode, for the controller, and its fighting form's logic.
    SceneServices::Install(SceneServices::Kinds(), SceneServices::Player(), &BattleMode::Instance());
    OrvelUI::FormTemplateLoader::RegisterPlain<FightingForm>("FightingForm");
    OrvelUI::FormTemplateLoader::RegisterPlain<FightForm>("FightForm");
    OrvelUI::FormTemplateLoader::RegisterPlain<FightWinForm>("FightWinForm");
    OrvelUI::FormTemplateLoader::RegisterPlain<FightLoseForm>("FightLoseForm");
    // The season screens: the first-clear ranking, its list, and the reward calendar.
    OrvelUI::FormTemplateLoader::RegisterPlain<LevelFirstForm>("LevelFirstForm");
    OrvelUI::FormTemplateLoader::RegisterPlain<ItemLevelFirst>("ItemLevelFirst");
    OrvelUI::FormTemplateLoader::RegisterPlain<LevelFirstInfoForm>("LevelFirstInfoForm");
    OrvelUI::FormTemplateLoader::RegisterPlain<FightSeasonForm>("FightSeasonForm");
    OrvelUI::FormTemplateLoader::RegisterPlain<ItemSeasonSection>("ItemSeasonSection");
    OrvelUI::FormTemplateLoader::RegisterPlain<ItemSeasonReward>("ItemSeasonReward");
    OrvelUI::FormTemplateLoader::RegisterPlain<FightRankForm>("FightRankForm");
    OrvelUI::FormTemplateLoader::RegisterPlain<ItemRank>("ItemRank");
    InstallSeasonRecord(resource.Owner().GetWorld());
    // The venue battle event's form, button and figures.
    BattleEventTemplates::RegisterComponents();
    const bool figures = BattleEventTemplates::RegisterFigures(resource);
    return BattleLayout::LoadAndRegister(resource, local.tweens) && figures;
}

}  // namespace OrvelGame::Battle
