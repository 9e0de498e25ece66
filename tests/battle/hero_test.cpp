// The hero's look after a show: with every shown id -1 it wears its worn
// pieces one slot a frame, a coat bringing its whole set, and an empty slot
// costs no frame; pictures come from the shipped "Battle/Equip" collection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>

#include "battle/battle_constant.h"
#include "battle/battle_install.h"
#include "battle/hero.h"
#include "cloud/cloud_player_equip.h"
#include "cloud/cloud_record.h"
#include "cloud/player_info.h"
#include "cloud/user_manager.h"
#include "config/data_rows.h"
#include "game/data_node_paths.h"
#include "game/data_node_vars.h"
#include "game/game_controller.h"
#include "kit/game_entity_extension.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/system_info.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/setting_component.h"
#include "tests/battle/stage_fixture.h"
#include "venue/equip_visual_component.h"

namespace {

using namespace OrvelGame::Battle;

class HeroTest : public BattleTest::StageFixture {
protected:
    HeroTest() {
        // Equip: Id, Icon, Name, Type, Set, Scale, Position. Set 5: coat, pants, both sleeves; a helmet of set 6.
        Load<OrvelKit::DREquip>("\t61\tEquip_1\tn\t1\t6\t1,1\t0,0\n\t53\tEquip_3\tn\t3\t5\t1,1\t0,0\n\t54\tEquip_4\tn\t4\t5\t1,1\t0,0\n"
                                "\t57\tEquip_7\tn\t7\t5\t1,1\t0,0\n\t58\tEquip_8\tn\t8\t5\t1,1\t0,0\n");

        // The curator wears the helmet in slot 1 and the coat in slot 3, slot 2 empty, and shows no other look.
        Engine::SystemInfo::SetDeviceUniqueIdentifier("device-1");
        info.Init();
        nodes.SetData<Framework::VarString>("player.accountID", "acct-1");
        for (auto [type, id] : {std::pair{1, 61}, std::pair{3, 53}}) {
            Network::Messages::EquipType slot;
            slot.m_type = static_cast<std::int8_t>(type);
            slot.m_equip.m_showId = static_cast<std::int16_t>(id);
            slot.m_equip.m_level = 1;
            nodes.SetData(*OrvelGame::DataNodePath::EquipPos::Path(type), OrvelGame::VarEquipTypeInfo::Wrap(slot));
        }
        EXPECT_NE(users.LoadPlayer(), nullptr);
        auto equip = info.Equip()->CloneRecord();
        equip->Set("showEquips", OrvelGame::ToCloudList({-1, -1, -1, -1, -1, -1}));
        info.UpdateEquip(equip);
        // The collection loaded once before, as it is after the first picture in a run.
        bool loaded = false;
        OrvelKit::ResourceExtension::LoadSprite(resource, Hero::kEquipSprites, "Equip_1",
                                                [&loaded](const std::string&, const Framework::Sprite*, const std::string&) { loaded = true; });
        for (int i = 0; i < 30 && !loaded; ++i) world.RunFrame();
        EXPECT_TRUE(loaded);
    }
    ~HeroTest() override {
        if (auto saved = users.LastSave(); saved.valid()) saved.wait();
        Engine::SystemInfo::SetDeviceUniqueIdentifier("");
    }

    OrvelGame::PlayerInfo& info = OrvelGame::PlayerInfo::Instance();
    OrvelGame::UserManager& users = OrvelGame::UserManager::Instance();
};

TEST_F(HeroTest, WornPiecesOneSlotAFrameACoatBringsItsSetAndAnEmptySlotCostsNoFrame) {
    Hero* hero = ShowAndWait<Hero>([this](OrvelKit::EntityData* d) { return controller.ShowRoleEntity<Hero>(d); },
                                   BattleRoleData::Create(BattleConstant::HeroEntity, Engine::Vector3(0.0f), 1, nullptr));
    ASSERT_NE(hero, nullptr);
    const auto* visual = hero->Owner().GetComponent<OrvelGame::EquipVisualComponent>();
    ASSERT_NE(visual, nullptr);
    const Engine::SkeletonData& skeleton = hero->Skeleton()->GetSkeleton()->Data();
    // The frame each slot first wears a piece's picture (a clone re-mapped onto the piece's sprite).
    std::map<std::string, int> wornAt;
    const char* slots[] = {"Helmet", "Weapon", "Coat", "Pants", "Shoes", "Belt", "LeftSleeve", "RightSleeve"};
    for (int frame = 0; frame < 20; ++frame) {
        for (const char* slot : slots) {
            std::string attachment(slot);
            for (char& c : attachment) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const auto worn = visual->EquipSkin() ? visual->EquipSkin()->GetAttachment(skeleton.FindSlotIndex(slot), attachment) : nullptr;
            if (!wornAt.contains(slot) && worn && worn->region != attachment) wornAt[slot] = frame;
        }
        world.RunFrame();
    }
    const std::map<std::string, std::string> pictures = {
        {"Helmet", "Equip_1"}, {"Coat", "Equip_3"}, {"Pants", "Equip_4"}, {"LeftSleeve", "Equip_7"}, {"RightSleeve", "Equip_8"}};
    ASSERT_TRUE(wornAt.contains("Helmet"));
    EXPECT_EQ(wornAt.size(), pictures.size());  // nothing for the weapon, shoes and belt
    for (const auto& [slot, picture] : pictures) {
        ASSERT_TRUE(wornAt.contains(slot)) << slot;
        if (slot != "Helmet") {
            EXPECT_EQ(wornAt[slot], wornAt["Helmet"] + 1) << slot;
        }
        std::string attachment(slot);
        for (char& c : attachment) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(visual->EquipSkin()->GetAttachment(skeleton.FindSlotIndex(slot), attachment)->region, picture);
    }
    // Hidden, the figure wears its own skin again.
    entities.HideEntity(*hero);
    world.RunFrame();
    EXPECT_NE(hero->Skeleton()->GetSkeleton()->SkinName(), visual->EquipSkinName());
}

}  // namespace
