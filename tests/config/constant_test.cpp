/*
 * Pins down constants that other code and data depend on: the numbers of the resource enums, the
 * names that parse to them, colours, layer ids and the form of the server addresses. The enum
 * values are compared as plain integers, so renumbering a member fails here. Layer ids come from a
 * lookup function passed in, which lets the test run without the engine's layers.
 */
#include "config/constant.h"
#include "config/game_enums.h"

#include <gtest/gtest.h>

#include <map>

namespace OrvelGame {
namespace {

// The same name has different numbers in the two enums, such as 22 and 109 for Ore, so a value
// must not be cast from one to the other.
TEST(Constants, TheTwoResourceNumberingsDiffer) {
    EXPECT_EQ(static_cast<int>(Constant::ResourceType::Ore), 22);
    EXPECT_EQ(static_cast<int>(CostType::Ore), 109);
    EXPECT_EQ(static_cast<int>(Constant::ResourceType::Coin), 3);
    EXPECT_EQ(static_cast<int>(CostType::Coin), 1);
    EXPECT_EQ(static_cast<int>(CostType::Bead), 13);
    EXPECT_EQ(static_cast<int>(Constant::ResourceType::WeaponStone), 14);
}

TEST(Constants, CostType2ParsesEveryNameAndNothingElse) {
    const std::map<std::string_view, int> expected = {
        {"None", 0}, {"金币", 1}, {"灵石", 2}, {"妖力", 3}, {"声望", 4}, {"银两", 5}, {"木材", 6}, {"食物", 7},
        {"宝箱升级币", 8}, {"抽卡币", 9}, {"合卡币", 10}, {"宝箱", 11}, {"宗门银币", 12}, {"云珠", 13},
        {"武器强化石", 101}, {"帽子强化石", 102}, {"衣服强化石", 103}, {"裤子强化石", 104}, {"腰带强化石", 105},
        {"鞋子强化石", 106}, {"进攻洗炼币", 107}, {"防守洗炼币", 108}, {"装备洗炼币", 109},
    };
    // With equal sizes and each expected name found below, no extra name can slip in unnoticed.
    EXPECT_EQ(CostType2Values().size(), expected.size());
    for (const auto& [name, value] : expected) {
        auto parsed = ParseCostType2(name);
        ASSERT_TRUE(parsed) << name;
        EXPECT_EQ(static_cast<int>(*parsed), value);
        EXPECT_EQ(CostType2Name(*parsed), name);
        // The panel's numbers are the server's.
        if (value != 0) {
            EXPECT_NE(CostType2Name(static_cast<CostType2>(value)), "");
        }
    }
    // Only a whole, exact name parses: a first character alone, a trailing space, a number, an
    // English name or another case is refused.
    for (const char* text : {"", "金", "金币 ", "1", "Coin", "none"}) EXPECT_FALSE(ParseCostType2(text)) << text;
    EXPECT_EQ(CostType2Name(static_cast<CostType2>(14)), "");
}

TEST(Constants, ColoursFromTheirTexts) {
    // Each channel is a byte divided by 255, so 0xED, or 237, becomes about 0.929.
    EXPECT_FLOAT_EQ(Constant::Color::NotEnough.r, 0xED / 255.0f);
    EXPECT_FLOAT_EQ(Constant::Color::NotEnough.g, 0x5A / 255.0f);
    EXPECT_FLOAT_EQ(Constant::Color::NotEnough.b, 0x5A / 255.0f);
    EXPECT_EQ(Constant::Color::NotEnough.a, 1.0f);
    EXPECT_FLOAT_EQ(Constant::Color::UnlockWhite.a, 150.0f / 255.0f);
    EXPECT_FLOAT_EQ(Constant::Color::TreasureNameBackgroundLockColor.r, 0x5F / 255.0f);
}

TEST(Constants, LayerIdsAreLookedUpByName) {
    // Stands in for the engine's name lookup and gives -1 for a name it does not know, so asking
    // for a misspelt layer would show up in the ids.
    const auto ids = Constant::Layer::Lookup([](std::string_view name) {
        return name == "Default" ? 0 : name == "UI" ? 5 : name == "ShowModel" ? 8 : name == "Obstacle" ? 9 : -1;
    });
    EXPECT_EQ(ids.DefaultLayerId, 0);
    EXPECT_EQ(ids.UILayerId, 5);
    EXPECT_EQ(ids.ShowModelLayerId, 8);
    EXPECT_EQ(ids.bstacleLayerId, 9);
}

TEST(Constants, ServerAddressesHaveTheirPaths) {
    EXPECT_TRUE(Constant::Config::UrlServerInfo.starts_with("http://"));
    EXPECT_TRUE(Constant::Config::UrlServerInfo.ends_with("/server"));
    EXPECT_TRUE(Constant::Config::UrlBBSInfo.ends_with("/notice"));
}

}  // namespace
}  // namespace OrvelGame
