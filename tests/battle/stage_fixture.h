// A world on a manual clock of 1/30 s a frame with what the battle's entities
// reach: the entity, UI and task components, the entity groups, the battle's templates from
// data/Battle/BattleLayout.json registered by its installer, the sample entity
// table, and level tables of the sample's level 1 and a level 101 whose enemy
// (row 7, entity 30) has HpPara 1.5 over an EnemyLevel Hp of 101.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "battle/battle_hp_bar.h"
#include "battle/battle_install.h"
#include "battle/battle_role.h"
#include "battle/enemy_role.h"
#include "config/data_rows.h"
#include "config/param_utility.h"
#include "game/game_controller.h"
#include "kit/game_entity_extension.h"
#include "kit/game_instance.h"
#include "kit/task_component.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"

namespace BattleTest {

using namespace OrvelGame::Battle;

class StageFixture : public ::testing::Test {
protected:
    StageFixture() {
        Engine::Application::Reset();
        shell.AddComponent<OrvelKit::GameInstance>();
        OrvelKit::GameEntityExtension::ClearAllCallbacks();
        for (const char* group : {"Default", "Effect", "Environment", "Item", "Role"}) entities.AddEntityGroup(group);
        resource.SetPackageFolders({std::filesystem::path(ORVEL_SOURCE_DIR) / "data"});
        Load<OrvelKit::DREntity>(ReadSample("Entity.txt"));
        // The sample's level 1, and a level whose enemy has HpPara 1.5 over Hp 101.
        Load<OrvelKit::DRLevel>("\t1\t1\t1\t1\t1\t1\t1\t100\t2\t5\t0\t0\t0\t0\n\t101\t1\t1\t1\t7\t103\t1\t100\t2\t5\t0\t0\t0\t0\n");
        Load<OrvelKit::DRLevelEnemy>(ReadSample("LevelEnemy.txt") + "\t7\t30\tMonster_2\t1\t1\t1\t1.5\t1\t1\t1\n");
        Load<OrvelKit::DREnemyLevel>(ReadSample("EnemyLevel.txt") + "\t103\t3\t10\t5\t8\t101\t5\t5\n");
        OrvelGame::ParamUtility::CriticalDamage = 1.5f;
        EXPECT_TRUE(BattleInstallation::RegisterTemplates(resource));
        controller.SubscribeSceneHandlers();
        world.RunFrame();
    }
    ~StageFixture() override {
        controller.UnsubscribeSceneHandlers();
        Engine::Application::Reset();
    }

    static std::string ReadSample(const char* file) {
        std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/data/DataTables/" + file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    template <typename T>
    void Load(const std::string& text) {
        auto& table = tables.CreateDataTable<T>();
        std::string error;
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        ASSERT_TRUE(table.Load(bytes, Framework::DataTableForm::Text, nullptr, error)) << error;
    }
    const OrvelKit::DRLevel* Level(int id) const { return tables.GetDataTable<OrvelKit::DRLevel>()->GetDataRow(id); }

    // Shows an entity through the controller and waits until it is shown; nullptr when it is not.
    template <typename T>
    T* ShowAndWait(const std::function<std::optional<int>(OrvelKit::EntityData*)>& show, OrvelKit::EntityData* data) {
        const int id = data->EntityId;
        EXPECT_TRUE(show(data));
        for (int i = 0; i < 30 && entities.GetEntity<T>(id) == nullptr; ++i) world.RunFrame();
        return entities.GetEntity<T>(id);
    }
    // Shows the enemy of the level row at position and waits until it is shown.
    Enemy& ShowEnemy(int levelId, int entityRow, Engine::Vector3 position = Engine::Vector3(0.0f)) {
        Enemy* enemy = ShowAndWait<Enemy>([this](OrvelKit::EntityData* d) { return controller.ShowRoleEntity<Enemy>(d); },
                                          BattleRoleData::Create(entityRow, position, 1, Level(levelId)));
        EXPECT_NE(enemy, nullptr);
        return *enemy;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame();
    }
    template <typename T>
    std::vector<T*> Shown() const {
        std::vector<T*> found;
        for (Framework::EntityLogic* e : entities.GetAllLoadedEntities())
            if (auto* t = dynamic_cast<T*>(e); t && t->Available()) found.push_back(t);
        return found;
    }
    BattleHpBar* Bar(const BattleRole& role) const { return entities.GetEntity<BattleHpBar>(role.HpBarEntityId()); }

    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(1.0 / 30.0);
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::DataNodeComponent& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::DataTableComponent& tables = shell.AddComponent<Framework::DataTableComponent>();
    Framework::SettingComponent& settings = shell.AddComponent<Framework::SettingComponent>();
    Framework::ResourceComponent& resource = shell.AddComponent<Framework::ResourceComponent>();
    Framework::EntityComponent& entities = shell.AddComponent<Framework::EntityComponent>();
    // The battle mode's forms and delayed hides.
    Framework::UIComponent& ui = shell.AddComponent<Framework::UIComponent>();
    OrvelKit::TaskComponent& tasks = shell.AddComponent<OrvelKit::TaskComponent>();
    OrvelGame::GameController& controller = OrvelGame::GameController::Instance();
};

}  // namespace BattleTest
