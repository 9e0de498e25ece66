// Every template the game asks for by asset path is registered once the game
// has started as the app starts it: the effects the rooms and visitors play,
// the resource flights and every form of the "UIForm" table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/data_rows.h"
#include "config/game_enums.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "platform/engine/log.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/resource_component.h"
#include "tools/venue_rig/venue_rig.h"
#include "ui/frame/effect_form.h"
#include "venue/building.h"
#include "venue/diggings.h"
#include "venue/exercise_room.h"
#include "venue/monster.h"
#include "venue/test_room.h"

namespace {

TEST(TemplateRegistration, EveryTemplateTheGameNamesIsRegistered) {
    Engine::ScopedLogCapture log;
    std::optional<Loopback::World> world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
    ASSERT_TRUE(world);
    VenueRig::GameRig rig(std::move(*world));
    ASSERT_TRUE(rig.Ok());
    Framework::ResourceComponent& resource = *OrvelKit::GameInstance::Resource();

    std::vector<std::string> paths;
    using OrvelGame::Monster;
    for (const char* effect :
         {OrvelGame::Building::kFireworkEffect, OrvelGame::Diggings::kOreEffect, OrvelGame::Diggings::kValueAddEffect,
          OrvelGame::ExerciseRoom::kUnlockEffect, OrvelGame::ExerciseRoom::kUnlockCoachEffect, Monster::kProgressEffect,
          Monster::kSpeedUpEffect, Monster::kSpiritEffect, Monster::kLaughEffect, Monster::kHeartEffect, Monster::kFlowerEffect,
          OrvelGame::TestRoom::kTestEffect, OrvelGame::TestRoom::kPassEffect, OrvelGame::TestRoom::kPlaceUnlockEffect})
        paths.push_back(OrvelKit::AssetUtility::GetEffectEntityAsset(effect));
    using OrvelGame::UIEffectType;
    for (UIEffectType flight : {UIEffectType::Fame, UIEffectType::Coin, UIEffectType::Jade, UIEffectType::Ore,
                                UIEffectType::Money, UIEffectType::Gem, UIEffectType::Activity})
        paths.push_back(OrvelUI::EffectForm::GetUIEffectPath(flight));
    const auto* forms = OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRUIForm>();
    ASSERT_TRUE(forms);
    for (const auto& row : forms->Rows()) paths.push_back(OrvelKit::UIExtension::UIFormAssetPath(*row));

    for (const std::string& path : paths) EXPECT_TRUE(resource.HasRegisteredTemplate(path)) << path;
}

}  // namespace
