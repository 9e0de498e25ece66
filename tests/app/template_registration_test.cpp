// Every template the game asks for by asset path is registered once the game
// has started as the app starts it: the effects the rooms and visitors play,
// the resource flights and every form of the "UIForm" table; and every list of
// those templates clips its cells to its viewport.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_scroll_view.h"
#include "kit/recycle_scroll_list.h"
#include "ui/frame/form_template.h"
#include <nlohmann/json.hpp>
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

// A list is an object that scrolls (a scroll view or a recycled list) or is
// named as one ("...ScrollRect", "...ScollRect", "...ScrollView"): the cells it
// holds past its rect are clipped, not drawn over the form around it.
TEST(TemplateRegistration, EveryListOfEveryTemplateClipsToItsMask) {
    Engine::ScopedLogCapture log;
    std::optional<Loopback::World> world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
    ASSERT_TRUE(world);
    VenueRig::GameRig rig(std::move(*world));  // registers every template component as the app does
    ASSERT_TRUE(rig.Ok());
    const auto isList = [](const Engine::SceneObject& o) {
        const std::string& n = o.Name();
        return o.GetComponent<Framework::ScrollView>() != nullptr || o.GetComponent<OrvelKit::RecycleScrollList>() != nullptr ||
               n.ends_with("ScrollRect") || n.ends_with("ScollRect") || n.ends_with("ScrollView");
    };
    int lists = 0;
    for (const char* folder : {"/data/UI/Forms", "/data/UI/Items"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(ORVEL_SOURCE_DIR) + folder)) {
            if (entry.path().extension() != ".json") continue;
            SCOPED_TRACE(entry.path().filename().string());
            std::ifstream in(entry.path());
            const nlohmann::json tree = nlohmann::json::parse(in, nullptr, false);
            ASSERT_FALSE(tree.is_discarded());
            Engine::SceneObject& root = rig.world.CreateObject("Template");
            OrvelUI::FormTemplateLoader::Build(root, tree);
            std::vector<Engine::SceneObject*> open{&root};
            while (!open.empty()) {
                Engine::SceneObject* o = open.back();
                open.pop_back();
                for (const auto& child : o->Children()) open.push_back(child.get());
                if (!isList(*o)) continue;
                ++lists;
                const auto* mask = o->GetComponent<Framework::RectMask>();
                EXPECT_TRUE(mask != nullptr && mask->Enabled()) << o->Name() << " has no mask";
            }
            root.Destroy();
        }
    }
    EXPECT_GE(lists, 8);  // the building, city, rank, friend, decoration, training, pack and appearance lists
}

}  // namespace
