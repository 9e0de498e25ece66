// The committed world: up to date with its generator, every id it names a row
// of the sample tables, and a malformed world refused with the field named.
#include "tools/loopback_server/loopback_world.h"

#include <gtest/gtest.h>

#include <tuple>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "config/coach_tables.h"
#include "config/room_tables.h"
#include "config/table_set.h"
#include "platform/engine/log.h"

using namespace OrvelKit;

namespace {

// Root of the source tree, supplied by the build, under which the tests find the generator script,
// the table directory and the developed world.
const std::filesystem::path kSource = ORVEL_SOURCE_DIR;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so callers find out when a search or a parse of the text fails.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Exit status of the generator with these arguments; -1 when it did not exit.
int RunGenerator(const std::string& args) {
    // The single quotes keep an interpreter or script path with spaces in one piece. args is
    // spliced in as it stands, so a caller quotes its own paths, as the --out call does. Output is
    // discarded, which leaves the status as the only result.
    const std::string command = std::string("'") + ORVEL_PYTHON3 + "' '" + (kSource / "tools/loopback_world.py").string() +
                                "' " + args + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked first. A
    // shell that cannot find the interpreter exits with 127, which matches neither the 0 nor the 1
    // the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// For questions about a row's columns rather than its id alone: the predicate form of GetDataRow
// gives a null pointer when no row matches.
template <typename Row, typename Pred>
bool Any(const DataTableRows<Row>& table, Pred pred) {
    return table.GetDataRow(pred) != nullptr;
}

}  // namespace

TEST(LoopbackWorldGenerator, CommittedWorldIsUpToDateAndAStaleCopyFailsTheCheck) {
    EXPECT_EQ(RunGenerator("--check"), 0) << "run tools/loopback_world.py and commit world.json";

    std::string stale = ReadText(ORVEL_LOOPBACK_WORLD);
    const auto at = stale.find("\"balance\": 1000");
    ASSERT_NE(at, std::string::npos);
    // 15 is the length of the searched text, quotes included. Only the first balance changes and
    // the result is still well-formed JSON, so the copy differs from the generator's output in one
    // value.
    stale.replace(at, 15, "\"balance\": 999");
    // The process id keeps test runs going on at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() / ("loopback_world_stale_" + std::to_string(getpid()) + ".json");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the generator reads it.
    std::ofstream(path, std::ios::binary) << stale;
    EXPECT_EQ(RunGenerator("--check --out '" + path.string() + "'"), 1);
    std::filesystem::remove(path);
}

TEST(LoopbackWorld, EveryIdOfTheStartingPlayerIsARowOfTheSampleTables) {
    const TableSetLoad load = LoadTableSet(kSource / "data/DataTables", DataTableForm::Text);
    ASSERT_TRUE(load.Ok());
    const TableSet& t = load.tables;
    const auto* build = t.Get<DRBuild>();
    const auto* resources = t.Get<DRResources>();
    const auto* coaches = t.Get<DRCoach>();
    const auto* coachSteps = t.Get<DRCoachUpgrade>();
    const auto* exercise = t.Get<DRExercise>();
    const auto* counter = t.Get<DRCounter>();
    const auto* fitting = t.Get<DRFittingRoom>();
    ASSERT_TRUE(build && resources && coaches && coachSteps && exercise && counter && fitting);

    const auto world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
    ASSERT_TRUE(world);
    const Loopback::PlayerState& p = world->player;
    EXPECT_FALSE(p.account.uid.empty());
    EXPECT_FALSE(p.account.nickName.empty());  // an empty name would hold the game at the nickname form
    EXPECT_FALSE(world->notices.empty());
    EXPECT_EQ(p.guide, 11);

    // One balance per resource kind, each a "Resources" row; coins and jade to start with.
    std::set<int> balanceIds;
    for (const auto& r : p.resources) {
        EXPECT_TRUE(balanceIds.insert(r.id).second) << "resource " << int(r.id) << " twice";
        EXPECT_TRUE(Any(*resources, [&](const DRResources& row) { return row.Id() == r.id; })) << int(r.id);
        EXPECT_GE(r.balance, 0) << int(r.id);
    }
    // The loop has shown that the ids are distinct and that each is a table row, so equal counts
    // mean no resource row lacks a balance.
    EXPECT_EQ(balanceIds.size(), resources->Count());
    auto balance = [&](int id) {
        for (const auto& r : p.resources)
            if (r.id == id) return r.balance;
        // A missing resource reads as -1, which fails the checks for more than zero below.
        return std::int64_t{-1};
    };
    EXPECT_GT(balance(1), 0);  // coin
    EXPECT_GT(balance(2), 0);  // jade

    // The venue's first rooms, every one a "Build" row whose level-1 steps exist.
    std::set<int> buildingIds;
    for (const auto& b : p.buildings) {
        EXPECT_TRUE(buildingIds.insert(b.id).second) << "building " << int(b.id) << " twice";
        const auto* row = build->GetDataRow(b.id);
        // An assertion, not an expectation, because the row is dereferenced from here on. The int
        // casts print the id as a number where an eight-bit one would print as a character.
        ASSERT_NE(row, nullptr) << "building " << int(b.id);
        EXPECT_EQ(row->Fame(), 0) << int(b.id);
        EXPECT_EQ(row->UnlockRequisite(), 0) << int(b.id);
        EXPECT_EQ(std::make_tuple(b.level, b.holeLevel, b.timeLevel, b.lastOutputTime),
                  std::make_tuple(std::int16_t{1}, std::int8_t{1}, std::int8_t{1}, std::int64_t{0}));
        // Only exercise rooms have steps in this table. Each of the three tracks is looked up with
        // its own level: level, holeLevel for the seats and timeLevel for the time.
        if (row->Type() == 4) {
            EXPECT_NE(FindExerciseStep(*exercise, b.id, kTrackLevel, b.level), nullptr) << int(b.id);
            EXPECT_NE(FindExerciseStep(*exercise, b.id, kTrackSeats, b.holeLevel), nullptr) << int(b.id);
            EXPECT_NE(FindExerciseStep(*exercise, b.id, kTrackTime, b.timeLevel), nullptr) << int(b.id);
        }
    }
    for (int type : {1, 2, 3, 4}) {  // reception, fitting room, recruiting, an exercise room
        EXPECT_TRUE(Any(*build, [&](const DRBuild& row) { return row.Type() == type && buildingIds.count(row.Id()); }))
            << "no starting building of type " << type;
    }

    // A coach for each starting exercise room and none for a locked one.
    ASSERT_FALSE(p.coaches.empty());
    for (const auto& c : p.coaches) {
        const auto* row = coaches->GetDataRow(c.id);
        ASSERT_NE(row, nullptr) << "coach " << int(c.id);
        // Type() of a coach row is the id of the coach's room, so it is compared with building ids
        // and not with the building types 1 to 4 used above.
        EXPECT_TRUE(buildingIds.count(row->Type())) << "coach " << int(c.id) << " of a locked room";
        EXPECT_NE(FindCoachStep(*coachSteps, c.id, c.level), nullptr) << "coach " << int(c.id);
    }
    for (int id : buildingIds) {
        // The row is dereferenced unchecked because the building loop has already asserted one for
        // each of these ids.
        if (build->GetDataRow(id)->Type() == 4) {
            EXPECT_NE(FindCoachOfRoom(*coaches, id), nullptr) << id;
        }
    }

    // Reception line n is item 1000 + n, fitting-room line n item 2000 + n: a "Counter" or
    // "FittingRoom" row of that line at that level. The first line of each is open.
    std::set<int> itemKeys;
    for (const auto& i : p.items) {
        // Line ids start again for each type, so the type goes into the key: type 2, id 1 gives
        // 2001. Keys stay distinct while line ids are below 1000.
        const int key = i.type * 1000 + i.id;
        EXPECT_TRUE(itemKeys.insert(key).second) << "item " << key << " twice";
        if (i.type == 1) {
            EXPECT_NE(FindCounterStep(*counter, i.id, i.level), nullptr) << "item " << key;
        } else if (i.type == 2) {
            EXPECT_NE(FindFittingStep(*fitting, i.id, i.level), nullptr) << "item " << key;
        } else {
            ADD_FAILURE() << "item " << key << " is no line";
        }
    }
    EXPECT_TRUE(itemKeys.count(1001));
    EXPECT_TRUE(itemKeys.count(2001));
}

TEST(LoopbackWorld, AMalformedPlayerIsRefusedNamingTheField) {
    const std::string good = ReadText(ORVEL_LOOPBACK_WORLD);
    // The unchanged text must parse first, otherwise the refusals below would not show that the
    // replaced field caused them.
    ASSERT_TRUE(Loopback::World::Parse(good));
    struct Case {
        // The first occurrence of from is replaced by to. field is a piece of the expected error,
        // starting inside the quoted path, which is why it holds a closing quote.
        std::string from, to, field;
    };
    // Each replacement leaves valid JSON, so the field check refuses it and not the syntax: the
    // old coaches list, for instance, moves under "x". The numbers lie outside the integer ranges:
    // 128 and -129 are one past the eight-bit limits, 40000 is above 32767, and
    // 18446744073709551615 is 2^64 - 1. Indices in paths count from 0, so building 3 is
    // buildings[2].
    const Case cases[] = {
        {"\"player\": {", "\"other\": {", "world.player\" is missing"},
        {"\"uid\": \"10001\", ", "", "world.player.account.uid\" is missing"},
        {"\"timeZone\": 28800", "\"timeZone\": \"8\"", "world.player.account.timeZone\" is not a whole number"},
        {"{\"id\": 2, \"balance\": 10}", "{\"id\": 2, \"balance\": 1.5}", "world.player.resources[1].balance\" is not"},
        {"{\"id\": 3, \"level\": 1, \"holeLevel\": 1", "{\"id\": 3, \"level\": 1, \"holeLevel\": 128",
         "world.player.buildings[2].holeLevel\" is out of"},
        {"{\"id\": 1, \"level\": 1, \"holeLevel\"", "{\"id\": -129, \"level\": 1, \"holeLevel\"",
         "world.player.buildings[0].id\" is out of"},
        {"\"lastOutputTime\": 0}", "\"lastOutputTime\": 18446744073709551615}", "lastOutputTime\" is out of"},
        {"\"coaches\": [", "\"coaches\": 1, \"x\": [", "world.player.coaches\" is not a list"},
        {"{\"type\": 1, \"id\": 1, \"level\": 1}", "7", "world.player.items[0]\" is not an object"},
        {"\"guide\": 11", "\"guide\": 40000", "world.player.guide\" is out of"},
        {"\"chapterPart\": 1", "\"chapterPart\": 128", "world.player.chapterPart\" is out of"},
    };
    for (const Case& c : cases) {
        // One capture for each case, so that a case is matched against its own messages.
        Engine::ScopedLogCapture capture;
        std::string text = good;
        const auto at = text.find(c.from);
        // Stops with the searched text when the world file is spelled differently, since replacing
        // at npos would throw.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        EXPECT_FALSE(Loopback::World::Parse(text)) << c.field;
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, c.field)) << c.field;
    }
}

// The first-clear rankings are optional; given, every field is read and checked.
TEST(LoopbackWorld, TheFirstClearRankingsAreReadAndAMalformedOneIsNamed) {
    const std::string good = ReadText(ORVEL_LOOPBACK_WORLD);
    // Ends with a comma and a space so that it can stand before the player's existing members.
    const std::string field = R"("seasonRanks": [{"season": 2, "seed": 3, "lists": [{"levelId": 5, "ranks": )"
                              R"([{"rank": 1, "nickName": "Ann", "time": 1000}]}]}], "seasonRankReward": [1, -2], )";
    auto with = [&](const std::string& inserted) {
        std::string text = good;
        // 11 is the length of the searched text, so the insertion lands just after the opening
        // brace.
        text.insert(text.find("\"player\": {") + 11, inserted);
        return text;
    };
    std::optional<Loopback::World> world = Loopback::World::Parse(with(field));
    ASSERT_TRUE(world);
    const Loopback::SeasonFirstClears expected{2, 3, {{5, {{1, "Ann", 1000}}}}};
    ASSERT_EQ(world->player.seasonRanks.size(), 1u);
    EXPECT_EQ(world->player.seasonRanks[0], expected);
    EXPECT_EQ(world->player.seasonRankReward, (std::vector<std::int8_t>{1, -2}));
    // Each case damages the inserted text, not the world file. 200 and 300 are both above the
    // eight-bit maximum of 127.
    for (const auto& [from, to, named] : {std::tuple{"\"rank\": 1", "\"rank\": 200", "ranks[0].rank\" is out of"},
                                          std::tuple{"\"nickName\": \"Ann\", ", "", "ranks[0].nickName\" is missing"},
                                          std::tuple{"[1, -2]", "[1, 300]", "seasonRankReward[1]\" is not a whole number in its range"}}) {
        SCOPED_TRACE(named);
        Engine::ScopedLogCapture capture;
        std::string bad = field;
        bad.replace(bad.find(from), std::string(from).size(), to);
        EXPECT_FALSE(Loopback::World::Parse(with(bad)));
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, named));
    }
}

// The developed venue: every room of the sample tables, each at a level its
// tables have; every exercise room coached; every line open.
TEST(LoopbackWorld, TheDevelopedVenueOpensEveryRoomAtLevelsItsTablesHave) {
    const TableSetLoad load = LoadTableSet(kSource / "data/DataTables", DataTableForm::Text);
    ASSERT_TRUE(load.Ok());
    const TableSet& t = load.tables;
    const auto* build = t.Get<DRBuild>();
    const auto* coaches = t.Get<DRCoach>();
    const auto* coachSteps = t.Get<DRCoachUpgrade>();
    const auto* exercise = t.Get<DRExercise>();
    const auto* counter = t.Get<DRCounter>();
    const auto* fitting = t.Get<DRFittingRoom>();
    ASSERT_TRUE(build && coaches && coachSteps && exercise && counter && fitting);

    const auto world = Loopback::World::Load((kSource / "tools/loopback_server/developed_world.json").string());
    ASSERT_TRUE(world);
    const Loopback::PlayerState& p = world->player;
    std::set<int> ids;
    for (const auto& b : p.buildings) {
        ids.insert(b.id);
        const auto* row = build->GetDataRow(b.id);
        ASSERT_NE(row, nullptr) << int(b.id);
        if (row->Type() == 4) {
            // Middling: above the first level, below the last (60 levels, 6 seat steps, 10 time steps).
            EXPECT_NE(FindExerciseStep(*exercise, b.id, kTrackLevel, b.level), nullptr) << int(b.id);
            EXPECT_NE(FindExerciseStep(*exercise, b.id, kTrackSeats, b.holeLevel), nullptr) << int(b.id);
            EXPECT_NE(FindExerciseStep(*exercise, b.id, kTrackTime, b.timeLevel), nullptr) << int(b.id);
            // The lookups alone would also accept level 1, so the exact levels are pinned; a
            // change to the developed world's levels has to be made here too.
            EXPECT_EQ(std::make_tuple(b.level, b.holeLevel, b.timeLevel), std::make_tuple(std::int16_t{30}, std::int8_t{3}, std::int8_t{5}))
                << int(b.id);
            EXPECT_NE(FindCoachOfRoom(*coaches, b.id), nullptr) << int(b.id);
        }
    }
    // Each id was asserted to be a table row and the set drops repeats, so equal counts mean that
    // every room is open.
    EXPECT_EQ(ids.size(), build->Count());
    for (const auto& c : p.coaches) EXPECT_NE(FindCoachStep(*coachSteps, c.id, c.level), nullptr) << "coach " << int(c.id);
    std::set<int> lines;
    for (const auto& i : p.items) {
        if (i.type == 1) {
            EXPECT_NE(FindCounterStep(*counter, i.id, i.level), nullptr) << "reception line " << int(i.id);
        } else if (i.type == 2) {
            EXPECT_NE(FindFittingStep(*fitting, i.id, i.level), nullptr) << "fitting line " << int(i.id);
        }
        lines.insert(i.type * 1000 + i.id);
    }
    // These six lines must be present; further ones are allowed.
    for (int key : {1001, 1002, 1003, 2001, 2002, 2003}) EXPECT_TRUE(lines.count(key)) << key;
    EXPECT_GT(p.chapter, 1);
}
