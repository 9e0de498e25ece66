// The saved world: a new save holds its world file, a change survives a
// reopening, an older save is migrated with its new field taken from the
// world file, and a damaged or foreign file is refused by name.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/engine/log.h"
#include <nlohmann/json.hpp>

#include "tools/loopback_server/world_store.h"

namespace {

using Loopback::World;
using Loopback::WorldStore;

// Exercises the saved world through real SQLite files. Each fixture gets its own directory and a
// freshly loaded sample world in seed, which the tests alter to act as the world file passed to
// Open. The migration tests share one path: write a save at an older schema version, then change
// seed, open the save so that the added fields come from seed, save a change and reopen. The order
// matters, because a field changed in seed before CreateAtVersion could already be in the save.
class WorldStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs and neighbouring tests from
        // sharing a save.
        dir = std::filesystem::temp_directory_path() /
              ("world_store_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by a killed run under a reused process id would otherwise hand this
        // test an old save.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "world.sqlite").string();
        auto loaded = World::Load(ORVEL_LOOPBACK_WORLD);
        // A failed assertion here makes gtest skip the test body, so the tests can use seed
        // without checking it.
        ASSERT_TRUE(loaded);
        seed = std::move(*loaded);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs SQL on a file behind the store's back, to build foreign or damaged files. Opening
    // creates the file if it is missing, and the result is false when either the open or the
    // statement fails.
    static bool Sql(const std::string& file, const char* sql) {
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        // SQLite hands out a handle even when opening fails, so the close runs on both outcomes;
        // closing a null handle does nothing.
        sqlite3_close(db);
        return ok;
    }

    std::filesystem::path dir;
    std::string path;
    World seed;
    Engine::ScopedLogCapture log;
};

// The inner block destroys the first store before the second opens, so the final comparison reads
// what reached the file rather than what the first store held in memory.
TEST_F(WorldStoreTest, ANewSaveHoldsItsWorldAndAChangeSurvivesReopening) {
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Loaded(), seed);
        EXPECT_EQ(WorldStore::VersionOf(path), WorldStore::LatestVersion());
        // The widths' extremes, a text sort key, a renamed player and a room unlocked.
        World changed = seed;
        // The quotes inside the text would break a statement built by pasting strings together,
        // and the sort key is JSON text where a number could also stand.
        changed.notices.push_back({"Festival", "Lanterns \"tonight\"", nlohmann::json("a-text-key")});
        changed.player.account.nickName = "Keeper";
        // The largest 64-bit balance comes back exact only if it stays an integer all the way; a
        // double would round it.
        changed.player.resources[0].balance = std::numeric_limits<std::int64_t>::max();
        changed.player.resources[1].balance = std::numeric_limits<std::int64_t>::min();
        changed.player.buildings.push_back({5, 1, 1, 1, 1'700'000'000});
        changed.player.lotusIndex = -1;
        // 4'294'967'295 does not fit a signed 32-bit column read, which would bring it back as -1.
        changed.player.lotusDraw = std::numeric_limits<std::uint32_t>::max();
        ASSERT_TRUE(store->Save(changed));
        // Keeps the saved world for the comparison after the block, where changed no longer
        // exists.
        seed = changed;
    }
    // The seed given now is not used: the save continues.
    auto again = WorldStore::Open(path, *World::Load(ORVEL_LOOPBACK_WORLD));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Loaded(), seed);
}

// Adds a made-up schema step after the current ones, so the migration path is tested without
// depending on what the newest real step stores. The same experience value exists in three
// versions: 5 in the old save, 77 in the world file and 78 after a save, which tells where a
// loaded value came from.
TEST_F(WorldStoreTest, AnOlderSaveIsMigratedAndTakesTheNewFieldFromTheWorldFile) {
    // A save of the current schema, and a later step that keeps the owner's
    // experience in a table of its own (standing in for a new field).
    World old = seed;
    old.player.ownerExp = 5;
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, old, WorldStore::LatestVersion()));
    // A step carries its version, the SQL that makes its tables, a writer from the world to the
    // database and a reader back into the world. Both functions report failure by returning false.
    const Loopback::SchemaStep kLater{
        WorldStore::LatestVersion() + 1, "CREATE TABLE later(exp INTEGER NOT NULL);",
        [](sqlite3* db, const World& w) {
            // Deleting first keeps the table at one row however often the writer runs; without it
            // the reader, which takes the first row, could return an outdated value.
            const std::string sql = "DELETE FROM later; INSERT INTO later VALUES (" + std::to_string(w.player.ownerExp) + ");";
            return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        },
        [](sqlite3* db, World& w) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT exp FROM later", -1, &s, nullptr);
            // A missing row makes the reader fail, so an empty table is not taken for an
            // experience of 0.
            const bool row = sqlite3_step(s) == SQLITE_ROW;
            if (row) w.player.ownerExp = sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
            return row;
        }};
    // The steps are copied so that the extra one exists in this test alone; the calls to Open
    // without a steps argument still use the build's own list.
    std::vector<Loopback::SchemaStep> steps(WorldStore::Steps().begin(), WorldStore::Steps().end());
    steps.push_back(kLater);
    // Both fields now differ from the save, but only the experience belongs to the new step. The
    // nickname must therefore be ignored and the experience taken.
    seed.player.ownerExp = 77;
    seed.player.account.nickName = "Not used";
    {
        auto store = WorldStore::Open(path, seed, steps);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Loaded().player.ownerExp, 77);                // the new field from the world file
        EXPECT_EQ(store->Loaded().player.account.nickName, "Curator");  // the rest from the save
        EXPECT_EQ(WorldStore::VersionOf(path), kLater.version);
        World next = store->Loaded();
        next.player.ownerExp = 78;
        ASSERT_TRUE(store->Save(next));
    }
    auto reopened = WorldStore::Open(path, seed, steps);
    ASSERT_TRUE(reopened);
    // The world file still says 77, so 78 shows that a save already at the later version no longer
    // takes the field from it.
    EXPECT_EQ(reopened->Loaded().player.ownerExp, 78);
    // This build's steps refuse the later save.
    EXPECT_FALSE(WorldStore::Open(path, seed));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "newer build"));
}

// The save is written at version 1 before the shop fields are set, so the values seen after
// opening can only have come from seed.
TEST_F(WorldStoreTest, AVersionOneSaveTakesTheShopStateFromTheWorldFileAndKeepsItsChanges) {
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, seed, 1));
    seed.player.shop.noAD = true;
    seed.player.shop.monthCardTime = 1'800'000'000'000;
    seed.player.shop.counts.push_back({12, 3, 20'800});
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Loaded().player.shop, seed.player.shop);
        World next = store->Loaded();
        // The row pushed into seed above guarantees that there is a first count to change.
        next.player.shop.counts[0].count = 1;
        next.player.shop.boxCardTime = 5;
        next.player.shop.gamePass = 1;
        ASSERT_TRUE(store->Save(next));
        seed = next;
    }
    auto reopened = WorldStore::Open(path, seed);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Loaded().player.shop, seed.player.shop);
}

// Runs one refusal check over several kinds of bad file. For each, Open must give no store and the
// log must hold both the file's path and a phrase telling the reason, so that a user can find the
// file and know what is wrong with it.
TEST_F(WorldStoreTest, ADamagedOrForeignFileIsRefusedByName) {
    struct Case {
        const char* name;
        // Creates the bad file at the given path and returns whether that worked; a failure stops
        // the test, as the refusal would then prove nothing.
        std::function<bool(const std::string&)> make;
        const char* why;
    };
    // The cases fail at successive depths: bytes without SQLite's header, a valid database with a
    // foreign table, then genuine version 1 saves with a bad value or a missing row. The garbage
    // must have content, since SQLite accepts an empty file as an empty database.
    const Case cases[] = {
        {"garbage", [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(5000, 'x'); return true; },
         "not a database"},
        {"another database", [](const std::string& p) { return Sql(p, "CREATE TABLE t(x);"); }, "is no saved world"},
        {"a value out of its record's range",
         [this](const std::string& p) {
             // SQLite stores the 300 without complaint, so it is the reading into the record that
             // has to notice that the id does not fit.
             return WorldStore::CreateAtVersion(p, seed, 1) && Sql(p, "UPDATE resources SET id = 300 WHERE position = 0;");
         },
         "is damaged"},
        {"a missing row", [this](const std::string& p) {
             return WorldStore::CreateAtVersion(p, seed, 1) && Sql(p, "DELETE FROM player;");
         },
         "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir / (std::string(c.name) + ".sqlite")).string();
        ASSERT_TRUE(c.make(file));
        // Drops the messages of the case before, two of which expect the same phrase, so that an
        // earlier refusal cannot satisfy this one.
        Engine::Log::Clear();
        EXPECT_FALSE(WorldStore::Open(file, seed));
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, file));
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, c.why));
    }
}

}  // namespace

namespace {

// Goes from version 1 to the latest in one Open, so the steps between them have to run in turn for
// the equipment to arrive.
TEST_F(WorldStoreTest, ASaveBeforeTheEquipmentTakesItFromTheWorldFileAndKeepsAChange) {
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, seed, 1));
    // The slot is of type 2 at strengthening level 3, and its piece has show id 10, level 4,
    // quality 5 and property 150.
    seed.player.equipSlots.push_back({2, 3, {10, 4, 5, 150}, {}});
    seed.player.tempEquip = Loopback::Equip{9, 4, 1, 35};
    seed.player.box = {2, 1, 1};
    seed.player.equipDraw = 77;
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        EXPECT_EQ(WorldStore::VersionOf(path), WorldStore::LatestVersion());
        const Loopback::PlayerState& p = store->Loaded().player;
        EXPECT_EQ(p.equipSlots, seed.player.equipSlots);
        EXPECT_EQ(p.tempEquip, seed.player.tempEquip);
        EXPECT_EQ(p.box, seed.player.box);
        EXPECT_EQ(p.properties, seed.player.properties);
        EXPECT_EQ(p.equipDraw, 77u);
        World next = store->Loaded();
        // An empty optional has to be saved as an absence; a row left over from the migration
        // would bring the piece back on reopening.
        next.player.tempEquip.reset();  // the piece worn
        next.player.equipSlots[0].equip = {9, 4, 1, 35};
        ASSERT_TRUE(store->Save(next));
    }
    // The plain sample world is passed here, without the edits made to seed, so the values checked
    // below must come from the save.
    auto reopened = WorldStore::Open(path, *World::Load(ORVEL_LOOPBACK_WORLD));
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->Loaded().player.tempEquip);
    EXPECT_EQ(reopened->Loaded().player.equipSlots[0].equip.showId, 9);
    // Only the piece in the slot was exchanged, so its strengthening level stays at 3.
    EXPECT_EQ(reopened->Loaded().player.equipSlots[0].strengthenLevel, 3);
}

// Two shop fields of different age take different ways: the purchase time is already part of a
// version 3 save and stays as saved, while the claims are new to it and come from the world file.
TEST_F(WorldStoreTest, ASaveBeforeTheFirstRechargeClaimsTakesThemFromTheWorldFileAndKeepsAChange) {
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, seed, 3));
    seed.player.shop.firstRecharge = 1'800'000'000'000;
    seed.player.shop.firstRechargeReward = 1;
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        // The version-3 save kept its own purchase time (none) and took the claims from the world file.
        EXPECT_EQ(store->Loaded().player.shop.firstRecharge, 0);
        EXPECT_EQ(store->Loaded().player.shop.firstRechargeReward, 1);
        World next = store->Loaded();
        next.player.shop.firstRechargeReward = 3;
        ASSERT_TRUE(store->Save(next));
    }
    auto reopened = WorldStore::Open(path, *World::Load(ORVEL_LOOPBACK_WORLD));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Loaded().player.shop.firstRechargeReward, 3);
}

TEST_F(WorldStoreTest, ASaveBeforeTheBattlesTakesThemFromTheWorldFileAndKeepsAChange) {
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, seed, 4));
    seed.player.battleDraw = 99;
    seed.player.chapterPasses = {{1, 2}};
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        EXPECT_EQ(WorldStore::VersionOf(path), WorldStore::LatestVersion());
        EXPECT_EQ(store->Loaded().player.battleDraw, 99u);
        EXPECT_EQ(store->Loaded().player.chapterPasses, seed.player.chapterPasses);
        World next = store->Loaded();
        next.player.battleDraw = 7;
        // Appended behind the migrated {1, 2}, so the reopened list also shows that the order of
        // the passes is kept.
        next.player.chapterPasses.push_back({2, 1});
        ASSERT_TRUE(store->Save(next));
    }
    auto reopened = WorldStore::Open(path, *World::Load(ORVEL_LOOPBACK_WORLD));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Loaded().player.battleDraw, 7u);
    ASSERT_EQ(reopened->Loaded().player.chapterPasses.size(), 2u);
    EXPECT_EQ(reopened->Loaded().player.chapterPasses[1], (Loopback::ChapterPassCount{2, 1}));
}

// The save already has the slot but not its refining lines, so the migration has to attach lines
// from the world file to a slot read from the save. Afterwards a slot is inserted in front, to
// show that the lines follow their slot and not its old position.
TEST_F(WorldStoreTest, RefiningLinesComeFromTheWorldFileIntoAnEquipmentSaveAndStayWithTheirSlots) {
    seed.player.equipSlots.push_back({1, 5, {1, 10, 1, 40}, {}});
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, seed, 3));
    std::ifstream in(ORVEL_LOOPBACK_WORLD);
    nlohmann::json json = nlohmann::json::parse(in);
    // The first line leaves out tempId and the second leaves out lock; parsing must fill in 0 and
    // false, as the expected lines {0, true, 2, 0} and {1, false, 3, 8} show.
    json["player"]["equipSlots"] = nlohmann::json::parse(R"([
        {"type": 1, "strengthenLevel": 5, "equip": {"showId": 1, "level": 10, "quality": 1, "property": 40},
         "refinement": [{"index": 0, "lock": true, "id": 2}, {"index": 1, "id": 3, "tempId": 8}]}])");
    const std::string text = json.dump();
    const std::optional<World> file = World::Parse(text);
    ASSERT_TRUE(file);
    seed.player.equipSlots = file->player.equipSlots;
    const std::vector<Loopback::RefiningLine> lines{{0, true, 2, 0}, {1, false, 3, 8}};
    ASSERT_EQ(seed.player.equipSlots.at(0).refinement, lines);
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Loaded().player.equipSlots.at(0).refinement, lines);
        World next = store->Loaded();
        // Moves the refined slot from position 0 to 1. Lines still filed under position 0 would
        // turn up on the new slot, which must have none.
        next.player.equipSlots.insert(next.player.equipSlots.begin(), Loopback::EquipSlot{2, 0, {2, 1, 1, 20}, {}});
        next.player.equipSlots[1].refinement[1] = {1, false, 8, 0};
        ASSERT_TRUE(store->Save(next));
    }
    auto reopened = WorldStore::Open(path, seed);
    ASSERT_TRUE(reopened);
    const auto& slots = reopened->Loaded().player.equipSlots;
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_TRUE(slots[0].refinement.empty());
    EXPECT_EQ(slots[1].refinement, (std::vector<Loopback::RefiningLine>{{0, true, 2, 0}, {1, false, 8, 0}}));
}

}  // namespace

namespace {

// Covers lists nested in records: both task groups have to return with their tasks in order and
// with the plain values beside them.
TEST_F(WorldStoreTest, ASaveBeforeTheTasksTakesThemFromTheWorldFileAndKeepsAChange) {
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, seed, 6));
    seed.player.dailyTasks = {20'800, {{1, 2, false}, {3, 6, true}}, 40, false, 9};
    seed.player.sevenDaysTasks = {{{1, 1, true}, {2, 900, false}}, 30, 1};
    seed.player.mainTaskAds = 1;
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        const Loopback::PlayerState& p = store->Loaded().player;
        EXPECT_EQ(p.dailyTasks, seed.player.dailyTasks);
        EXPECT_EQ(p.sevenDaysTasks, seed.player.sevenDaysTasks);
        EXPECT_EQ(p.mainTaskAds, 1);
        World next = store->Loaded();
        next.player.dailyTasks.tasks[0] = {1, 4, true};
        next.player.dailyTasks.chest = true;
        next.player.sevenDaysTasks.chest = 3;
        ASSERT_TRUE(store->Save(next));
        seed = next;
    }
    auto reopened = WorldStore::Open(path, *World::Load(ORVEL_LOOPBACK_WORLD));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Loaded().player.dailyTasks, seed.player.dailyTasks);
    EXPECT_EQ(reopened->Loaded().player.sevenDaysTasks, seed.player.sevenDaysTasks);
}

TEST_F(WorldStoreTest, ASaveBeforeTheSocialStateTakesItFromTheWorldFileAndKeepsAChange) {
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, seed, 7));
    // A reference into seed, so the edits below reach the world given to Open. Assigning seed
    // later changes the object it refers to but leaves the reference valid.
    Loopback::SocialState& s = seed.player.social;
    s.code = "ME";
    s.codes = {"B2"};
    s.friends = {{12, "Ann", true, 7}};
    s.ranks = {{1, "2", 5000}};
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Loaded().player.social, s);
        World next = store->Loaded();
        // These fields were not set above, so this save also covers social values that the
        // migration did not bring in.
        next.player.social.invited = true;
        next.player.social.reward = 9;
        next.player.social.giftCodes = {1};
        next.player.social.rankCity = 2;
        ASSERT_TRUE(store->Save(next));
        seed = next;
    }
    auto reopened = WorldStore::Open(path, *World::Load(ORVEL_LOOPBACK_WORLD));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Loaded().player.social, seed.player.social);
}

// The smallest migration here, a single number: 3 from the world file at version 8, then 4 from
// the save.
TEST_F(WorldStoreTest, ASaveBeforeTheMainTaskWinsTakesThemFromTheWorldFileAndKeepsAChange) {
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, seed, 8));
    seed.player.mainTaskWins = 3;
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        EXPECT_EQ(WorldStore::VersionOf(path), WorldStore::LatestVersion());
        EXPECT_EQ(store->Loaded().player.mainTaskWins, 3);
        World next = store->Loaded();
        next.player.mainTaskWins = 4;
        ASSERT_TRUE(store->Save(next));
    }
    auto reopened = WorldStore::Open(path, *World::Load(ORVEL_LOOPBACK_WORLD));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Loaded().player.mainTaskWins, 4);
}

}  // namespace

namespace {

TEST_F(WorldStoreTest, ASaveBeforeTheLoginGiftTakesItFromTheWorldFileAndKeepsAChange) {
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, seed, 9));
    seed.player.loginDay = 3;
    seed.player.lastLoginDay = 20'800;
    seed.player.sevenDayReward = 3;
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Loaded().player.loginDay, 3);
        EXPECT_EQ(store->Loaded().player.lastLoginDay, 20'800);
        EXPECT_EQ(store->Loaded().player.sevenDayReward, 3);
        World next = store->Loaded();
        next.player.sevenDayReward = 7;
        ASSERT_TRUE(store->Save(next));
    }
    auto reopened = WorldStore::Open(path, *World::Load(ORVEL_LOOPBACK_WORLD));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Loaded().player.sevenDayReward, 7);
    // The login day was not touched by the change, so it shows that migrated values are written to
    // the save for good and not just held in the loaded world.
    EXPECT_EQ(reopened->Loaded().player.loginDay, 3);
}

}  // namespace

namespace {

TEST_F(WorldStoreTest, ASaveBeforeTheMailsTakesThemFromTheWorldFileAndKeepsAChange) {
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, seed, 10));
    // The second mail has empty text fields, which must come back as empty strings and compare
    // equal to the originals.
    seed.player.mails = {{7, 1'800'000'000, "Title", "Text", "1,100;2,5", 1}, {8, 5, "Plain", "", "", 0}};
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Loaded().player.mails, seed.player.mails);
        World next = store->Loaded();
        // Saving has to remove the erased mail's row as well; writing just the remaining mails
        // over the old ones would leave two.
        next.player.mails.erase(next.player.mails.begin());
        ASSERT_TRUE(store->Save(next));
    }
    auto reopened = WorldStore::Open(path, *World::Load(ORVEL_LOOPBACK_WORLD));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Loaded().player.mails, (std::vector<Loopback::MailState>{{8, 5, "Plain", "", "", 0}}));
}

// Tests three levels of nesting, seasons holding lists holding ranks, where a row has to find its
// way back to the right parent at each level.
TEST_F(WorldStoreTest, ASaveBeforeTheFirstClearRankingsTakesThemFromTheWorldFileAndKeepsAChange) {
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, seed, 11));
    // Two seasons, an empty list between two filled ones, so that positions must hold.
    seed.player.seasonRanks = {{1, 2, {{5, {{1, "Ann", 1'000}, {2, "Bo", 2'000}}}, {10, {}}, {15, {{1, "Cy", 3'000}}}}},
                               {3, 7, {{20, {{1, "Di", 4'000}}}}}};
    // -128 is the lowest value of the signed 8-bit element and must keep its sign.
    seed.player.seasonRankReward = {1, -128};
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Loaded().player.seasonRanks, seed.player.seasonRanks);
        EXPECT_EQ(store->Loaded().player.seasonRankReward, seed.player.seasonRankReward);
        World next = store->Loaded();
        // Fills the list that was empty. It must have kept its place between its neighbours for
        // the new rank to be found at index 1 again.
        next.player.seasonRanks[0].lists[1].ranks.push_back({1, "Ed", 5'000});
        next.player.seasonRanks[0].seed = 3;
        next.player.seasonRankReward = {3};
        ASSERT_TRUE(store->Save(next));
    }
    auto reopened = WorldStore::Open(path, *World::Load(ORVEL_LOOPBACK_WORLD));
    ASSERT_TRUE(reopened);
    const auto& p = reopened->Loaded().player;
    ASSERT_EQ(p.seasonRanks.size(), 2u);
    EXPECT_EQ(p.seasonRanks[0].seed, 3);
    ASSERT_EQ(p.seasonRanks[0].lists[1].ranks.size(), 1u);
    EXPECT_EQ(p.seasonRanks[0].lists[1].ranks[0].nickName, "Ed");
    // The second season was not changed, so its rank must survive the rewriting of the first.
    EXPECT_EQ(p.seasonRanks[1].lists[0].ranks[0].time, 4'000);
    EXPECT_EQ(p.seasonRankReward, std::vector<std::int8_t>{3});
}

}  // namespace

namespace {

TEST_F(WorldStoreTest, ASaveBeforeTheLampDrawTakesItFromTheWorldFileAndKeepsAnOpenRun) {
    ASSERT_TRUE(WorldStore::CreateAtVersion(path, seed, 12));
    seed.player.drawCount = 2;
    seed.player.drawDay = 20'800;
    seed.player.drawNextTime = 1'797'000'000'000;
    seed.player.drawDraw = 77;
    {
        auto store = WorldStore::Open(path, seed);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Loaded().player.drawCount, 2);
        EXPECT_EQ(store->Loaded().player.drawNextTime, 1'797'000'000'000);
        EXPECT_EQ(store->Loaded().player.drawDraw, 77u);
        World next = store->Loaded();
        // The run is empty at migration and is filled afterwards; the pair's order and its flags
        // must both return.
        next.player.drawRun = {{3, false}, {1, true}};
        ASSERT_TRUE(store->Save(next));
    }
    auto reopened = WorldStore::Open(path, *World::Load(ORVEL_LOOPBACK_WORLD));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Loaded().player.drawDay, 20'800);
    const std::vector<Loopback::DrawLevelState> run{{3, false}, {1, true}};
    EXPECT_EQ(reopened->Loaded().player.drawRun, run);
}

}  // namespace
