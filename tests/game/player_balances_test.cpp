// The player's balances and add operations over the data nodes and a fake player record.
#include <optional>
#include <string>
#include <vector>

#include "fake_building_map.h"
#include "kit/sound_type.h"
#include "player_fixture.h"

namespace {

using namespace OrvelGame;
using RT = Constant::ResourceType;
using Heard = std::vector<std::pair<RT, double>>;

// The empty class only gives these tests a suite name of their own; the set-up is PlayerFixture's.
class PlayerBalances : public GameTest::PlayerFixture {};

TEST_F(PlayerBalances, ASpendBelowZeroIsRefusedAndAnExactSpendLeavesZero) {
    // SetBalance writes the data node only. AddCoin checks against that node, so 30 - 50 = -20 is
    // refused before anything reaches the record.
    SetBalance(CostType::Coin, 30);
    EXPECT_FALSE(player.AddCoin(-50, false));
    // Resource events reach the listener during a frame, so the list of heard events proves
    // nothing until one has run.
    world.RunFrame();
    EXPECT_TRUE(listener.heard.empty());
    // A lookup with [] would insert the key, so contains is what shows that nothing was written.
    EXPECT_FALSE(info.resources.contains("coin"));

    SetBalance(CostType::Coin, 50);
    EXPECT_TRUE(player.AddCoin(-50, false));
    EXPECT_EQ(info.resources.at("coin"), 0);
    EXPECT_EQ(player.GetCoin(), 50);  // the node waits for the server's resource message
    world.RunFrame();
    EXPECT_EQ(listener.heard, (Heard{{RT::Coin, -50}}));
}

TEST_F(PlayerBalances, CoinSoundOnlyForAGainWithTheFlag) {
    SetBalance(CostType::Coin, 100);
    struct Case {
        int num;
        bool flag;
        std::vector<int> sounds;
    };
    // AddCoin leaves the node at 100, so each case starts from the same balance and the spend of
    // 10 can be paid. The loop clears the recorder first, or the sound of the first case would
    // count for the second.
    for (const Case& c : {Case{10, true, {OrvelKit::SoundType::Sound_GetCoin}}, Case{10, false, {}},
                          Case{-10, true, {}}}) {
        sounds.clear();
        EXPECT_TRUE(player.AddCoin(c.num, c.flag));
        EXPECT_EQ(sounds, c.sounds) << c.num << " " << c.flag;
    }
}

TEST_F(PlayerBalances, AddItemRoutesEveryIdWithAnAddOperation) {
    struct Route {
        int id;
        const char* key;
        RT type;
    };
    // Each route ties the id given to AddItem to the record key it must change and to the type its
    // event must carry.
    const std::vector<Route> routes{
        {1, "coin", RT::Coin},          {2, "jade", RT::Jade},           {3, "power", RT::Power},
        {4, "fame", RT::Fame},          {5, "money", RT::Money},         {6, "wood", RT::Wood},
        {7, "food", RT::Food},          {101, "weaponstone", RT::WeaponStone}, {102, "hatstone", RT::HatStone},
        {103, "coatstone", RT::CoatStone}, {104, "pantsstone", RT::PantsStone}, {105, "beltstone", RT::BeltStone},
        {106, "shoestone", RT::ShoeStone}, {107, "attackstone", RT::AttackStone},
        {108, "defendstone", RT::DefendStone}, {109, "ore", RT::Ore},
    };
    for (const Route& r : routes) {
        // The same number serves as item id and as CostType, so the balance lands on the node
        // AddItem will check. From 10, a spend of 4 must leave 6 in the record.
        SetBalance(static_cast<CostType>(r.id), 10);
        sounds.clear();
        listener.heard.clear();
        EXPECT_TRUE(player.AddItem(-4, r.id, true)) << r.id;
        EXPECT_EQ(info.resources[r.key], 6) << r.id;
        EXPECT_TRUE(sounds.empty()) << r.id;  // a spend never sounds
        world.RunFrame();
        ASSERT_EQ(listener.heard.size(), 1u) << r.id;
        // The amount is not compared, because ResourceListener records 0 for types it has no
        // amount field for.
        EXPECT_EQ(listener.heard[0].first, r.type) << r.id;
    }

    // Only coin passes the effect flag on.
    sounds.clear();
    // AddOre with the flag set does sound when called directly, so the single coin sound below
    // shows that AddItem withholds the flag from ore.
    EXPECT_TRUE(player.AddItem(5, 1, true));
    EXPECT_TRUE(player.AddItem(5, 109, true));
    EXPECT_EQ(sounds, (std::vector<int>{OrvelKit::SoundType::Sound_GetCoin}));

    // Ids without an add operation change nothing (they no longer fall to coin).
    world.RunFrame();
    // The frame just run delivered the events of the two adds above. Without it they would arrive
    // later and spoil the check that nothing was heard.
    info.resources.clear();
    listener.heard.clear();
    // The ids cover both ends of the ranges 1 to 7 and 101 to 109, the gap between them, and a
    // negative number.
    for (int id : {0, 8, 9, 10, 11, 12, 13, 100, 110, -1}) {
        // With 10 coins in the node, an id that fell through to coin would succeed and show up in
        // the record.
        SetBalance(CostType::Coin, 10);
        // Clearing the log each round makes sure the message found belongs to this id and not to
        // the one before.
        Engine::Log::Clear();
        EXPECT_FALSE(player.AddItem(3, id, true)) << id;
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "has no add operation")) << id;
    }
    world.RunFrame();
    EXPECT_TRUE(info.resources.empty());
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(PlayerBalances, OreSavesTheRecordAndPushesOnlyGains) {
    SetBalance(CostType::Ore, 10);
    EXPECT_TRUE(player.AddOre(4, true));
    EXPECT_EQ(sounds, (std::vector<int>{OrvelKit::SoundType::Sound_GetOre}));
    EXPECT_EQ(info.resources["ore"], 14);
    EXPECT_EQ(users.saves, 1);
    EXPECT_EQ(info.pushes, 1);

    sounds.clear();
    // The node still holds 10, so this spend is worked out from 10 and not from the 14 in the
    // record. It saves the record like a gain does, but does not push.
    EXPECT_TRUE(player.AddOre(-4, true));
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(users.saves, 2);
    EXPECT_EQ(info.pushes, 1);
    world.RunFrame();
    EXPECT_EQ(listener.heard, (Heard{{RT::Ore, 0}, {RT::Ore, 0}}));  // the event carries no ore amount
}

TEST_F(PlayerBalances, FameDropsTheUnlockedMonsterCountAndNoRecordRefuses) {
    SetBalance(CostType::Fame, 0);
    // Starting at 3 makes the later 0 attributable to AddFame, not to a counter that was never
    // set.
    controller.UnlockedMonsterCount = 3;
    EXPECT_TRUE(player.AddFame(10, false));
    EXPECT_EQ(controller.UnlockedMonsterCount, 0);

    // The fixture's destructor uninstalls the services again, so Uninstall has to accept a second
    // call.
    AccountServices::Uninstall();
    EXPECT_FALSE(player.AddJade(1, false));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no player record"));
}

TEST_F(PlayerBalances, ActivityNodesReadNeutralWhenMissing) {
    EXPECT_EQ(player.GetActivity(), 0);
    EXPECT_FALSE(player.GetActivityClaimed());
    // Reading the flag while its node is missing must not write a false into the record.
    EXPECT_FALSE(info.resources.contains("activityClaimed"));

    nodes.SetData<Framework::VarInt16>("player.dailyTask.activity", 40);
    nodes.SetData<Framework::VarBoolean>("player.dailyTask.reward", true);
    EXPECT_EQ(player.GetActivity(), 40);
    EXPECT_TRUE(player.GetActivityClaimed());
    // The test set only the node, so the 1 was copied into the record along the way.
    EXPECT_EQ(info.resources["activityClaimed"], 1);

    player.AddActivity(70, true);
    player.AddActivity(70, false);
    // The fake record counts from 0 and caps the sum: 70 + 70 = 140 becomes 100. The 40 in the
    // node plays no part.
    EXPECT_EQ(info.activity, 100);
    EXPECT_EQ(sounds, (std::vector<int>{OrvelKit::SoundType::Sound_ActivityAdd}));
}

// Runs the callback before the call returns, so a test can check the outcome on the next line. The
// amounts are kept as they arrive, which shows the sign the player sends.
struct FakeCloudFuncs final : ICloudFuncs {
    bool answer = true;
    std::vector<int> added, used;
    void AddGem(int amount, bool, std::function<void(bool)> done) override {
        added.push_back(amount);
        done(answer);
    }
    void UseGem(int amount, std::function<void(bool)> done) override {
        used.push_back(amount);
        done(answer);
    }
};

TEST_F(PlayerBalances, GemOperationsActOnlyOnTheCloudsSuccess) {
    FakeCloudFuncs funcs;
    // Replaces the fixture's null cloud object but passes the same record and user manager, so
    // info still sees the syncs.
    AccountServices::Install(&users, &info, &funcs, nullptr);
    // The cloud is sent 5, so AddGem passes on the size of the number and drops its sign.
    player.AddGem(-5, false, false);
    player.CostGem(3);
    // The optional starts empty, which tells a callback that never ran from one that ran with
    // false.
    std::optional<bool> result;
    player.CostGemSync(2, false, [&](bool ok) { result = ok; });
    EXPECT_EQ(funcs.added, (std::vector<int>{5}));
    EXPECT_EQ(funcs.used, (std::vector<int>{3, 2}));
    // Three operations succeed, but only two of them sync the record.
    EXPECT_EQ(info.syncs, 2);
    EXPECT_EQ(result, true);
    world.RunFrame();
    // CostGem reports its amount as negative and CostGemSync as positive, so a listener cannot
    // tell gain from spend by the sign alone.
    EXPECT_EQ(listener.heard, (Heard{{RT::Gem, 5}, {RT::Gem, -3}, {RT::Gem, 2}}));

    // On failure the caller still gets its answer, but the sync count stays at 2 and no event is
    // raised.
    funcs.answer = false;
    listener.heard.clear();
    player.AddGem(1, false, false);
    player.CostGemSync(1, false, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(info.syncs, 2);
    world.RunFrame();
    EXPECT_TRUE(listener.heard.empty());
}

// Sets up everything the second room's guide needs except the coins, so a test can take away one
// condition at a time.
class CoinGuide : public GameTest::PlayerFixture {
protected:
    CoinGuide() {
        // Room 12 is the second room: it costs 100 and has position 1.
        LoadTable<OrvelKit::DRBuild>(BuildRow(11, 4, 0, 0, 0) + BuildRow(12, 4, 100, 0, 1));
        map.exercise = {&first, &second};
        controller.SetBuildingMap(&map);
        guide.SetStepId(static_cast<int>(Guide::GuideStep::Condition));
    }
    GameTest::FakeRoom first, second;
    GameTest::FakeMap map;
};

TEST_F(CoinGuide, AGainPastTheSecondRoomsCostStartsItsGuideOnlyWhenEveryConditionHolds) {
    // The sum must be strictly above the cost: 85 + 10 = 95 and 95 + 5 = 100 both leave the guide
    // unstarted.
    SetBalance(CostType::Coin, 85);
    player.AddCoin(10, false);  // 95 is not above 100
    EXPECT_FALSE(guide.StartedScript());
    SetBalance(CostType::Coin, 95);
    player.AddCoin(5, false);  // 100 is not above 100 either
    EXPECT_FALSE(guide.StartedScript());

    // Each of these holds the guide back.
    struct Case {
        const char* what;
        std::function<void()> set, undo;
    };
    // Each set breaks one condition and its undo restores it, so a refusal has a single cause. The
    // step case writes back 10, and the last add of the test relies on the guide being able to
    // start from that step.
    const std::vector<Case> cases{
        {"guiding", [&] { guide.SetGuiding(true); }, [&] { guide.SetGuiding(false); }},
        {"step", [&] { guide.SetStepId(9); }, [&] { guide.SetStepId(10); }},
        {"passed", [&] { info.conditionGuides[2] = true; }, [&] { info.conditionGuides[2] = false; }},
        {"unlocked", [&] { UnlockBuilding(12); }, [&] { nodes.RemoveNode("player.building.12"); }},
        {"no second room", [&] { map.exercise = {&first, nullptr}; }, [&] { map.exercise = {&first, &second}; }},
    };
    // AddCoin does not move the node, so each round is again 95 + 10 = 105, past the cost. The
    // coins are therefore never the reason for a refusal here.
    SetBalance(CostType::Coin, 95);
    for (const Case& c : cases) {
        c.set();
        player.AddCoin(10, false);
        EXPECT_FALSE(guide.StartedScript()) << c.what;
        c.undo();
    }
    // The same add now starts the guide, which also proves that the undo steps restored what they
    // changed.
    player.AddCoin(10, false);  // 105
    EXPECT_EQ(guide.StartedScript(), Guide::Script::Exercise2);
}

}  // namespace
