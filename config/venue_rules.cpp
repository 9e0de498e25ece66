/*
 * Checks that the venue tables fit together: ids that name rows of other tables, levels without
 * gaps, values within range and lists of the right length. CheckVenueTableSet gathers the tables
 * from a set and stops with one error if some are absent; otherwise it runs CheckVenueRules and
 * sorts the results into errors and warnings. CheckVenueRules passes one Report through the checks
 * in turn. A check that finds a problem does not stop the later ones, so one run lists the
 * problems of all of them, and several checks count on another to report a missing row. References
 * to entities are tested last, and only if the set holds that table.
 */
#include "config/venue_rules.h"

#include "config/coach_tables.h"
#include "config/room_tables.h"
#include "config/row_io.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>

namespace OrvelKit {
namespace {

// Building kinds (BuildType).
constexpr int kReception = 1, kFitting = 2, kManagement = 3, kExercise = 4, kLeisure = 5, kTest = 6, kShow = 7,
              kShop = 8;
// This is a building id, while kManagement above is a building type. Both are 3, but they are
// compared with different columns and must not be swapped.
constexpr int kRecruitBuilding = 3;
// This and the next constant are building ids as well, compared with the Id of the two exam places
// in CheckBuildings.
constexpr int kFirstExam = 20;
constexpr int kShowIslandBuilding = 21;
constexpr int kProtocolIdMax = 127;  // ids that travel in 8-bit protocol fields
constexpr int kExamPlacesMax = 3;    // an exam room shows at most three places
constexpr int kReceptionLines = 3;
// Buff kinds run from 1 to this number without gaps. CheckBuffs expects a treasure for each and
// refuses "Buff" rows outside the range.
constexpr int kBuffKinds = 12;

// These ids need a "Resources" row even when no other table mentions them.
constexpr int kCostTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 101, 102, 103, 104, 105, 106, 107, 108, 109};

// Visitor bubbles: bubble type and the building type it shows in (0 for any).
constexpr std::pair<int, int> kVisitorBubbles[] = {
    {1, kReception}, {2, kFitting}, {3, kExercise}, {4, kExercise}, {5, kTest},
    {6, kTest},      {7, kLeisure}, {8, kShow},     {9, 0},         {10, 0},
};

// The names are matched character for character with the Name column of "Param", so the spelling
// here is a key. Changing one, "Defalut_Resource" for example, needs the same change in the table.
// VenueParamNames hands out this same list.
constexpr const char* kParamNames[] = {
    "Defalut_Resource", "MoveSpeed", "CounterIncome", "FittingRoomIncome", "Stage2_ExerciseRate",
    "OnlineIncome_Limit", "DoubleIncome_Last", "CoinIncome_Para", "ComingStudent_Num", "SpeedUp_Multiple",
    "Jade_Num", "Offline_Para", "SpiritAbsorb_Last", "SleepRate", "SleepLast", "Bubble_CD", "AD_Gap",
    "Offline_TriggerTime", "Offline_LimitTime", "Wait_Time", "EvolutionLv", "BattleReward", "BattleGap",
    "Event_Unlock", "Event_IntervalTime", "Event3_IntervalTime", "Event1_PowerRatio", "Event1_RewardGoldRatio",
    "Event2_FameRatio", "Event2_RewardGoldRatio", "Event2_JoinFee", "Event3_RewardGoldRatio",
    "Event3_RewardDiamond", "Event3_RewardADDiamond", "OreGain", "OreLimit", "LotusUnlock", "LotusReward",
    "LotusCD", "DrawCD", "DrawChance", "BasicInterval", "SpecialInterval", "DefPara", "HpPara", "DamagePara",
    "PlayerLvPara", "DailyTask_RewardTarget", "DailyTask_RewardNum", "CriticalDamage", "HitTriggerRate",
    "VertigoTriggerRate", "CriticalFactorMax", "CriticalFactor", "VertigoFactor", "HitFactor", "RefiningLevel",
    "Build_LimitTime", "Build_TriggerTime", "ChapterRankSeasonTime", "PlayerBaseHit", "RecruitFriend",
    "namelong", "ReviseName", "Function1", "Function2", "Function3", "Function4", "Function5", "Function6",
    "BoxCard", "MonthCard", "SevenDaysTask_RewardTarget", "SevenDaysTask_RewardNum", "SevenDaysTask_EndTime",
    "LotusNum", "SkipNum",
};
// Rows read with the strict integer parser.
constexpr std::string_view kStrictIntParams[] = {"LotusUnlock", "LotusCD", "SkipNum"};

// Collects the findings of one run in the order they are made. Fail and Warn differ only in the
// warning flag, which CheckVenueTableSet later uses to choose the list a message goes to.
class Report {
public:
    template <typename... Args>
    void Fail(const char* rule, fmt::format_string<Args...> f, Args&&... args) {
        // The inner call formats the message and the outer one inserts it as an argument, so
        // braces that come from table text are not read as placeholders. The result looks like
        // "[coaches] CoachUpgrade: coach 4 has no levels".
        failures.push_back({rule, fmt::format("[{}] {}", rule, fmt::format(f, std::forward<Args>(args)...)), false});
    }
    template <typename... Args>
    void Warn(const char* rule, fmt::format_string<Args...> f, Args&&... args) {
        failures.push_back({rule, fmt::format("[{}] {}", rule, fmt::format(f, std::forward<Args>(args)...)), true});
    }
    std::vector<RuleFailure> failures;
};

// Returns the first building with the id, or nullptr when there is none. Callers test for nullptr
// because ids in other tables may name no building.
const DRBuild* FindBuild(RowView<DRBuild> rows, int id) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DRBuild& b) { return b.Id() == id; });
    return it == rows.end() ? nullptr : &*it;
}

// Keeps table order, which CheckBuildings relies on when it takes the first and second exam place
// by index.
std::vector<const DRBuild*> OfKind(RowView<DRBuild> rows, int type) {
    std::vector<const DRBuild*> out;
    for (const DRBuild& b : rows) {
        if (b.Type() == type) out.push_back(&b);
    }
    return out;
}

// Levels of one thing must run 1..max, each once.
void CheckLevels(Report& r, const char* table, const std::string& thing, std::vector<int> levels) {
    // The levels arrive by value, so sorting them leaves the caller's order alone and lets rows
    // stand in the table in any order.
    std::sort(levels.begin(), levels.end());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // After sorting, index i must hold i + 1. Levels 1, 2, 4 fail at index 2, where 3 is due,
        // and 1, 2, 2 fail at the same place. The first mismatch reports the whole list and ends,
        // giving one message per thing. An empty list passes.
        if (levels[i] != static_cast<int>(i) + 1) {
            r.Fail("level-steps", "{}: {} has levels {}, not 1 to {} without gaps or repeats", table, thing,
                   fmt::join(levels, ","), levels.size());
            return;
        }
    }
}

// Groups rows by a key and checks the levels of every group.
template <typename Row, typename Key, typename Name>
void CheckLevelGroups(Report& r, const char* table, RowView<Row> rows, Key key, Name name,
                      bool (*filter)(const Row&) = [](const Row&) { return true; }) {
    // The key type follows from what the key function returns, so a plain number and a pair both
    // work. The map is ordered, so messages come out by rising key. A filter has to arrive as a
    // real function pointer, since Row is also deduced from it; that is why a caller puts + before
    // its lambda.
    std::map<std::invoke_result_t<Key, const Row&>, std::vector<int>> groups;
    for (const Row& row : rows) {
        if (filter(row)) groups[key(row)].push_back(row.Lv());
    }
    // A group exists only if some row created it, so a thing with no rows is not noticed here.
    // CheckRoomTracks and CheckCoaches look for those.
    for (auto& [k, levels] : groups) CheckLevels(r, table, name(k), std::move(levels));
}

void CheckBuildings(Report& r, const VenueTables& t) {
    // These types stand for single places, so both a missing row and a second one fail.
    for (int type : {kReception, kFitting, kManagement, kShow, kShop}) {
        if (OfKind(t.build, type).size() != 1)
            r.Fail("build-kinds", "Build: {} rows of type {}, expected exactly one", OfKind(t.build, type).size(), type);
    }
    // The recruit level is read as the level of building 3 wherever the game needs it.
    const DRBuild* recruit = FindBuild(t.build, kRecruitBuilding);
    if (recruit == nullptr || recruit->Type() != kManagement)
        r.Fail("build-kinds", "Build: building {} must be the recruiting place (type {}): the recruit level is its level",
               kRecruitBuilding, kManagement);

    // Exercise rooms are found by position and run the activity of their subtype;
    // their ids are free. The map and the visitors' route expect positions 0 to 7
    // and subtypes 1 to 8, each once.
    std::set<int> exercisePositions, exerciseSubtypes;
    // The range tests run before insert, so only valid numbers enter the sets. insert gives false
    // in second when the number is already there: a second room at position 3 is reported, while
    // the first keeps the slot.
    for (const DRBuild* b : OfKind(t.build, kExercise)) {
        if (b->Position() < 0 || b->Position() > 7 || !exercisePositions.insert(b->Position()).second)
            r.Warn("build-kinds", "Build: exercise room {} has position {}; the route expects a free slot 0 to 7",
                   b->Id(), b->Position());
        if (b->Subtype() < 1 || b->Subtype() > 8 || !exerciseSubtypes.insert(b->Subtype()).second)
            r.Warn("build-kinds", "Build: exercise room {} has subtype {}; expected one of 1 to 8 not taken", b->Id(),
                   b->Subtype());
    }

    // The route gates the first exam on building 20 and the map opens the show
    // island with building 21, whatever those rows are.
    std::vector<const DRBuild*> exams = OfKind(t.build, kTest);
    // The size is tested first because the indexing after it needs two entries. Table order counts
    // too: the place of subtype 1 must stand before that of subtype 2. The ids are compared only
    // once this much holds.
    if (exams.size() != 2 || exams[0]->Subtype() != 1 || exams[1]->Subtype() != 2)
        r.Warn("build-kinds", "Build: expected two exam places, of subtypes 1 (first exam) and 2 (second exam)");
    else if (exams[0]->Id() != kFirstExam || exams[1]->Id() != kShowIslandBuilding)
        r.Warn("build-kinds",
               "Build: the exam places are buildings {} and {}; the route waits for building {} and the show island "
               "for building {}",
               exams[0]->Id(), exams[1]->Id(), kFirstExam, kShowIslandBuilding);

    // Leisure rooms have their own position range, 10 to 17, and breaking it is an error, not a
    // warning as for exercise rooms. Their subtypes may repeat; only the range is tested.
    std::set<int> leisurePositions;
    for (const DRBuild* b : OfKind(t.build, kLeisure)) {
        if (b->Position() < 10 || b->Position() > 17 || !leisurePositions.insert(b->Position()).second)
            r.Fail("build-kinds", "Build: leisure room {} has position {}, expected a free slot 10 to 17", b->Id(),
                   b->Position());
        if (b->Subtype() < 1 || b->Subtype() > 5)
            r.Fail("build-kinds", "Build: leisure room {} has subtype {}, expected 1 to 5", b->Id(), b->Subtype());
    }
    for (const DRBuild& b : t.build) {
        // The range test works because the type constants run from kReception to kShop without
        // gaps. Add a new type at the end and move the upper bound with it.
        if (b.Type() < kReception || b.Type() > kShop)
            r.Fail("build-kinds", "Build: building {} has unknown type {}", b.Id(), b.Type());
    }

    // Requisites name other buildings and never loop.
    for (const DRBuild& b : t.build) {
        // The walk follows the requisites from b and remembers each id it has met, starting with b
        // itself. If 5 requires 6 and 6 requires 5, the walk from 5 adds 6, then meets 5 again and
        // reports a loop. It must end, since each step adds a new id from a finite table. Every
        // building whose chain runs into the loop gets its own message.
        std::set<int> seen{b.Id()};
        // A requisite of 0 means none and ends the chain.
        for (const DRBuild* at = &b; at != nullptr && at->UnlockRequisite() != 0;) {
            const DRBuild* next = FindBuild(t.build, at->UnlockRequisite());
            if (next == nullptr) {
                // The message names the row that holds the unknown id, which may lie further along
                // the chain than b. The same row is then reported once for each building whose
                // chain reaches it.
                r.Fail("build-requisite", "Build: building {} requires unknown building {}", at->Id(),
                       at->UnlockRequisite());
                break;
            }
            if (!seen.insert(next->Id()).second) {
                r.Fail("build-requisite", "Build: the requisites of building {} loop", b.Id());
                break;
            }
            at = next;
        }
    }
}

// Tests the numbers the protocol carries, which are not always the row ids: "Item" and "Idle" are
// tested by item id, "Counter" and "FittingRoom" by line. 127 passes, while 0 and 128 fail. An
// item has one row per level, so a bad item id is reported once for each of its rows.
void CheckProtocolIds(Report& r, const VenueTables& t) {
    auto check = [&](const char* table, const char* what, int id) {
        if (id < 1 || id > kProtocolIdMax)
            r.Fail("protocol-ids", "{}: {} {} is outside 1 to {}", table, what, id, kProtocolIdMax);
    };
    for (const DRBuild& b : t.build) check("Build", "building id", b.Id());
    for (const DRCoach& c : t.coach) check("Coach", "coach id", c.Id());
    for (const DRItem& i : t.item) check("Item", "item id", i.ItemID());
    for (const DRIdle& i : t.idle) check("Idle", "item id", i.ItemID());
    for (const DRCounter& c : t.counter) check("Counter", "line", c.Num());
    for (const DRFittingRoom& c : t.fittingRoom) check("FittingRoom", "line", c.Num());
}

void CheckResources(Report& r, const VenueTables& t) {
    std::set<int> ids;
    // The ids go into a set first because both the fixed list and the columns below are tested
    // against it.
    for (const DRResources& res : t.resources) ids.insert(res.Id());
    for (int id : kCostTypes) {
        if (!ids.contains(id)) r.Fail("resources", "Resources: no row for resource id {}", id);
    }
    auto check = [&](const char* table, int row, const char* column, int id) {
        // A 0 gets no special treatment: it fails like any other id unless "Resources" has such a
        // row.
        if (!ids.contains(id)) r.Fail("resources", "{}: row {} {} {} is not a Resources row", table, row, column, id);
    };
    for (const DRBuild& b : t.build) {
        check("Build", b.Id(), "Resources", b.Resources());
        check("Build", b.Id(), "OutputID", b.OutputID());
    }
    // The column with the resource id differs between tables. In "Exercise" it is Type2, because
    // Type holds the track kind there, and in "Build" Type is the building type; in "Counter",
    // "FittingRoom", "Item" and "Recruit" it is Type itself.
    for (const DRExercise& e : t.exercise) check("Exercise", e.Id(), "Type2", e.Type2());
    for (const DRCounter& c : t.counter) check("Counter", c.Id(), "Type", c.Type());
    for (const DRFittingRoom& c : t.fittingRoom) check("FittingRoom", c.Id(), "Type", c.Type());
    for (const DRItem& i : t.item) check("Item", i.Id(), "Type", i.Type());
    for (const DRIdle& i : t.idle) {
        check("Idle", i.Id(), "Item1", i.Item1());
        check("Idle", i.Id(), "Item2", i.Item2());
    }
    for (const DRRecruit& rc : t.recruit) check("Recruit", rc.Id(), "Type", rc.Type());
}

void CheckRoomRefs(Report& r, const VenueTables& t) {
    auto check = [&](const char* table, int row, int room, std::initializer_list<int> types) {
        const DRBuild* b = FindBuild(t.build, room);
        // An unknown building and one of the wrong type give the same message. The null test comes
        // first, so b is read only when it exists.
        if (b == nullptr || std::find(types.begin(), types.end(), b->Type()) == types.end())
            r.Fail("room-refs", "{}: row {} names building {}, which is not a building of type {}", table, row, room,
                   fmt::join(types, " or "));
    };
    for (const DRExercise& e : t.exercise) {
        // Rows with this room number hold the booth's base income and belong to no building, so
        // they are left out here. CheckRoomTracks requires at least one of them.
        if (e.Room() != kBoothBaseIncomeRoom) check("Exercise", e.Id(), e.Room(), {kExercise, kTest, kLeisure});
    }
    for (const DRLeisure& l : t.leisure) check("Leisure", l.Id(), l.Room(), {kLeisure});
    for (const DRItem& i : t.item) check("Item", i.Id(), i.Room(), {kLeisure});
    for (const DRIdle& i : t.idle) check("Idle", i.Id(), i.Room(), {kShop});
    for (const DRShow& s : t.show) check("Show", s.Id(), s.Room(), {kShow});
    for (const DRTest& s : t.test) check("Test", s.Id(), s.Room(), {kTest});
    for (const DRDecorate& d : t.decorate) check("Decorate", d.Id(), d.Room(), {kExercise});
    for (const DRShowDecorate& d : t.showDecorate) check("ShowDecorate", d.Id(), d.Room(), {kShow});
    for (const DRFunctionCard& c : t.functionCard) check("FunctionCard", c.Id(), c.Room(), {kExercise});
    // A coach's Type holds the id of its exercise room, not a building type. CheckCoaches reads it
    // the same way.
    for (const DRCoach& c : t.coach) check("Coach", c.Id(), c.Type(), {kExercise});
}

void CheckLevelSteps(Report& r, const VenueTables& t) {
    using RoomKind = std::pair<int, int>;
    // Two lambdas serve each table: one picks the key that forms a level ladder, the other names
    // that key in the message.
    auto roomKind = [](RoomKind k) { return fmt::format("room {} kind {}", k.first, k.second); };
    // Each pair of room and kind is a ladder of its own, so seats and service time of one room
    // both start at level 1.
    CheckLevelGroups(r, "Exercise", t.exercise, [](const DRExercise& e) { return RoomKind{e.Room(), e.Type()}; }, roomKind);
    // Kind 1 rows of "Leisure" are items, whose levels live in "Item".
    CheckLevelGroups(r, "Leisure", t.leisure, [](const DRLeisure& l) { return RoomKind{l.Room(), l.Type()}; }, roomKind,
                     +[](const DRLeisure& l) { return l.Type() != kTrackLevel; });
    CheckLevelGroups(r, "Show", t.show, [](const DRShow& s) { return RoomKind{s.Room(), s.Type()}; }, roomKind);
    CheckLevelGroups(r, "Test", t.test, [](const DRTest& s) { return RoomKind{s.Room(), s.Type()}; }, roomKind);
    auto line = [](int n) { return fmt::format("line {}", n); };
    CheckLevelGroups(r, "Counter", t.counter, [](const DRCounter& c) { return c.Num(); }, line);
    CheckLevelGroups(r, "FittingRoom", t.fittingRoom, [](const DRFittingRoom& c) { return c.Num(); }, line);
    CheckLevelGroups(r, "Item", t.item, [](const DRItem& i) { return i.ItemID(); },
                     [](int id) { return fmt::format("item {}", id); });
    // The pair type is reused with an item id in second place, because the levels of a booth item
    // are counted per room.
    CheckLevelGroups(r, "Idle", t.idle, [](const DRIdle& i) { return RoomKind{i.Room(), i.ItemID()}; },
                     [](RoomKind k) { return fmt::format("room {} item {}", k.first, k.second); });
    CheckLevelGroups(r, "CoachUpgrade", t.coachUpgrade, [](const DRCoachUpgrade& c) { return c.CoachID(); },
                     [](int id) { return fmt::format("coach {}", id); });
    CheckLevelGroups(r, "Buff", t.buff, [](const DRBuff& b) { return b.Type(); },
                     [](int k) { return fmt::format("buff kind {}", k); });
    CheckLevelGroups(r, "Demon", t.demon, [](const DRDemon& d) { return d.RoleID(); },
                     [](int id) { return fmt::format("role {}", id); });
    // "Recruit" keeps its level in the row id, so its list is gathered by hand and goes straight
    // to CheckLevels.
    std::vector<int> recruitLevels;
    for (const DRRecruit& rc : t.recruit) recruitLevels.push_back(rc.Id());
    CheckLevels(r, "Recruit", "the recruiting place", std::move(recruitLevels));
}

// Requires the rows that the level check cannot miss on its own, since a ladder with no rows forms
// no group there. Which table must hold a room's tracks depends on the building type, and exam
// places share "Exercise" with the exercise rooms.
void CheckRoomTracks(Report& r, const VenueTables& t) {
    for (const DRBuild& b : t.build) {
        if (b.Type() == kExercise || b.Type() == kTest) {
            for (int kind : {kTrackLevel, kTrackSeats, kTrackTime}) {
                // A highest level of 0 stands for no rows, here and in the similar tests below.
                if (MaxExerciseLevel(t.exercise, b.Id(), kind) == 0)
                    r.Fail("room-tracks", "Exercise: room {} has no rows of kind {}", b.Id(), kind);
            }
        } else if (b.Type() == kLeisure) {
            for (int kind : {kTrackLevel, kTrackSeats, kTrackTime}) {
                // Only the presence of a row of this kind counts here, whatever its level.
                bool any = std::any_of(t.leisure.begin(), t.leisure.end(),
                                       [&](const DRLeisure& l) { return l.Room() == b.Id() && l.Type() == kind; });
                if (!any) r.Fail("room-tracks", "Leisure: room {} has no rows of kind {}", b.Id(), kind);
            }
        } else if (b.Type() == kShow) {
            for (int kind : {kTrackLevel, kTrackSeats, kTrackTime}) {
                if (MaxShowLevel(t.show, b.Id(), kind) == 0)
                    r.Fail("room-tracks", "Show: room {} has no rows of kind {}", b.Id(), kind);
            }
        } else if (b.Type() == kShop) {
            // A booth has no tracks of its own; it needs at least one item in "Idle".
            if (std::none_of(t.idle.begin(), t.idle.end(), [&](const DRIdle& i) { return i.Room() == b.Id(); }))
                r.Fail("room-tracks", "Idle: the booth {} has no items", b.Id());
        }
    }
    if (std::none_of(t.exercise.begin(), t.exercise.end(),
                     [](const DRExercise& e) { return e.Room() == kBoothBaseIncomeRoom; }))
        r.Fail("room-tracks", "Exercise: no row of room {} for the booth's base income", kBoothBaseIncomeRoom);
    // Reception lines are numbered from 1 and are not buildings, so they are counted here instead
    // of being taken from "Build".
    for (int num = 1; num <= kReceptionLines; ++num) {
        if (MaxCounterLevel(t.counter, num) == 0) r.Fail("room-tracks", "Counter: no rows for line {}", num);
        if (MaxFittingLevel(t.fittingRoom, num) == 0) r.Fail("room-tracks", "FittingRoom: no rows for line {}", num);
    }
}

void CheckTrackValues(Report& r, const VenueTables& t) {
    for (const DRExercise& e : t.exercise) {
        // The room may be unknown, in which case b is nullptr. CheckRoomRefs reports that, so here
        // it only switches off the exam test.
        const DRBuild* b = FindBuild(t.build, e.Room());
        // What Effect means depends on the row's kind: a number of seats, which must be at least
        // 1, or a service time, which must be above 0. Level rows have no limit here.
        if (e.Type() == kTrackSeats && e.Effect() < 1.0f)
            r.Fail("track-values", "Exercise: row {} opens {} seats", e.Id(), e.Effect());
        // Only exam places have an upper limit: an Effect of 3 passes and 4 fails.
        if (e.Type() == kTrackSeats && b != nullptr && b->Type() == kTest && e.Effect() > kExamPlacesMax)
            r.Fail("track-values", "Exercise: row {} opens {} exam places, at most {}", e.Id(), e.Effect(),
                   kExamPlacesMax);
        if (e.Type() == kTrackTime && e.Effect() <= 0.0f)
            r.Fail("track-values", "Exercise: row {} has service time {}", e.Id(), e.Effect());
    }
    for (const DRLeisure& l : t.leisure) {
        // The lower limits are those of "Exercise", joined into one test since the message prints
        // the kind anyway.
        if ((l.Type() == kTrackSeats && l.Effect() < 1.0f) || (l.Type() == kTrackTime && l.Effect() <= 0.0f))
            r.Fail("track-values", "Leisure: row {} of kind {} has Effect {}", l.Id(), l.Type(), l.Effect());
    }
    for (const DRShow& s : t.show) {
        if ((s.Type() == kTrackSeats && s.Effect() < 1.0f) || (s.Type() == kTrackTime && s.Effect() <= 0.0f))
            r.Fail("track-values", "Show: row {} of kind {} has Effect {}", s.Id(), s.Type(), s.Effect());
    }
    for (const DRCounter& c : t.counter) {
        if (c.Efficiency() <= 0.0f) r.Fail("track-values", "Counter: row {} has Efficiency {}", c.Id(), c.Efficiency());
    }
    for (const DRFittingRoom& c : t.fittingRoom) {
        if (c.Efficiency() <= 0.0f)
            r.Fail("track-values", "FittingRoom: row {} has Efficiency {}", c.Id(), c.Efficiency());
    }
    for (const DRRecruit& rc : t.recruit) {
        // The row id is printed as the level because the two are the same in "Recruit".
        if (rc.Duration() <= 0.0f) r.Fail("track-values", "Recruit: level {} has Duration {}", rc.Id(), rc.Duration());
    }
}

// The leisure form shows seats and time from "Exercise", the room runs on "Leisure".
void CheckLeisureTracksAgree(Report& r, const VenueTables& t) {
    for (const DRBuild* b : OfKind(t.build, kLeisure)) {
        for (int kind : {kTrackSeats, kTrackTime}) {
            // Taking the larger of the two maxima catches a ladder that is longer on one side. If
            // "Exercise" reaches level 5 and "Leisure" only 4, level 5 finds no Leisure row and is
            // reported.
            int max = std::max(MaxExerciseLevel(t.exercise, b->Id(), kind), MaxLeisureLevel(t.leisure, b->Id(), kind));
            for (int lv = 1; lv <= max; ++lv) {
                const DRExercise* e = FindExerciseStep(t.exercise, b->Id(), kind, lv);
                const DRLeisure* l = FindLeisureStep(t.leisure, b->Id(), kind, lv);
                // The null tests must stay in front of the comparisons, which read both rows.
                // Values are compared exactly, with no tolerance, so both tables need the same
                // number in each column.
                if (e == nullptr || l == nullptr || e->Effect() != l->Effect() || e->Cost() != l->Cost() ||
                    e->Fame() != l->Fame()) {
                    r.Fail("leisure-tracks-agree",
                           "Exercise and Leisure: room {} kind {} level {} differs between the two tables", b->Id(),
                           kind, lv);
                    // One message per room and kind is enough; later levels of the same track are
                    // not compared after the first difference.
                    break;
                }
            }
        }
    }
}

// Follows the level rows of "Leisure" to the items they name, then requires each leisure room to
// have an item that can serve as its seat.
void CheckLeisureItems(Report& r, const VenueTables& t) {
    std::map<int, std::vector<int>> itemsOfRoom;
    for (const DRLeisure& l : t.leisure) {
        if (l.Type() != kTrackLevel) continue;
        // Effect is a float that holds an item id here. Converting to int and back exposes a
        // fraction: 12.5 becomes 12, then 12.0, which differs and fails.
        int item = static_cast<int>(l.Effect());
        if (static_cast<float>(item) != l.Effect() || MaxItemLevel(t.item, item) == 0)
            r.Fail("leisure-items", "Leisure: row {} names item {}, which has no Item rows", l.Id(), l.Effect());
        // The item is listed even when the test above failed. One with no Item rows cannot pass as
        // a seat below, so it does not hide a missing seat.
        itemsOfRoom[l.Room()].push_back(item);
    }
    for (const DRBuild* b : OfKind(t.build, kLeisure)) {
        // For a room with no level rows, operator[] creates an empty list; no seat is then found
        // and the room is reported.
        const std::vector<int>& items = itemsOfRoom[b->Id()];
        bool seat = std::any_of(items.begin(), items.end(), [&](int item) {
            // An item is a seat only if its rows are all of type 5 and all name a prefab, so one
            // bad level rules it out. all starts as true, so any is needed to turn down an item
            // with no rows. One such item is enough for the room.
            bool any = false, all = true;
            for (const DRItem& i : t.item) {
                if (i.ItemID() != item) continue;
                any = true;
                all = all && i.Type() == 5 && !i.Prefab().empty();
            }
            return any && all;
        });
        if (!seat)
            r.Fail("leisure-items", "Item: leisure room {} has no item of type 5 naming its seat model at every level",
                   b->Id());
    }
}

// Shared by the "Decorate" and "ShowDecorate" checks, whose row types differ but both offer Id and
// Type. The tests do not depend on each other, so a room with too few decorations still has its
// types tested.
template <typename Deco>
void CheckDecorationsOf(Report& r, const char* table, int room, int maxLevel, const std::vector<const Deco*>& rows) {
    // The number needed is the one for the highest level the room can reach, so a table with more
    // rows than that also passes.
    std::size_t need = static_cast<std::size_t>(DecorationCountAt(maxLevel));
    if (rows.size() < need)
        r.Fail("decorations", "{}: room {} reaches level {} and needs {} decorations, has {}", table, room, maxLevel,
               need, rows.size());
    // The list may be empty, so that is tested before front is read. First means first in the
    // order in which the caller's list arrives.
    if (!rows.empty() && rows.front()->Type() != 1)
        r.Fail("decorations", "{}: the first decoration of room {} must be of type 1 (its service objects)", table,
               room);
    for (const Deco* d : rows) {
        if (d->Type() != 1 && d->Type() != 2)
            r.Fail("decorations", "{}: decoration {} has type {}, expected 1 or 2", table, d->Id(), d->Type());
    }
}

void CheckDecorationsAndCards(Report& r, const VenueTables& t) {
    for (const DRBuild* b : OfKind(t.build, kExercise)) {
        // The highest level of the level track sets both the decorations and the function cards
        // the room must have, so adding levels in "Exercise" can call for new rows in two other
        // tables.
        int max = MaxExerciseLevel(t.exercise, b->Id(), kTrackLevel);
        CheckDecorationsOf(r, "Decorate", b->Id(), max, RoomDecorations(t.decorate, b->Id()));
        std::size_t cards = RoomFunctionCards(t.functionCard, b->Id()).size();
        if (cards < static_cast<std::size_t>(FunctionCardCountAt(max)))
            r.Fail("function-cards", "FunctionCard: room {} reaches level {} and needs {} cards, has {}", b->Id(), max,
                   FunctionCardCountAt(max), cards);
    }
    // Show places take their highest level from "Show", and no function cards are asked of them.
    for (const DRBuild* b : OfKind(t.build, kShow)) {
        CheckDecorationsOf(r, "ShowDecorate", b->Id(), MaxShowLevel(t.show, b->Id(), kTrackLevel),
                           RoomShowDecorations(t.showDecorate, b->Id()));
    }
}

void CheckCoaches(Report& r, const VenueTables& t) {
    for (const DRBuild* b : OfKind(t.build, kExercise)) {
        // Type is the room a coach works in. Both a room with no coach and one with two are
        // errors.
        auto n = std::count_if(t.coach.begin(), t.coach.end(), [&](const DRCoach& c) { return c.Type() == b->Id(); });
        if (n != 1) r.Fail("coaches", "Coach: exercise room {} has {} coaches, expected one", b->Id(), n);
    }
    for (const DRCoach& c : t.coach) {
        // The two loops test both directions: a coach must have upgrade rows, and an upgrade row
        // must name a coach. Whether those levels have gaps is left to CheckLevelSteps.
        if (MaxCoachLevel(t.coachUpgrade, c.Id()) == 0)
            r.Fail("coaches", "CoachUpgrade: coach {} has no levels", c.Id());
    }
    for (const DRCoachUpgrade& u : t.coachUpgrade) {
        if (std::none_of(t.coach.begin(), t.coach.end(), [&](const DRCoach& c) { return c.Id() == u.CoachID(); }))
            r.Fail("coaches", "CoachUpgrade: row {} names unknown coach {}", u.Id(), u.CoachID());
    }
}

// The recruiting form offers one card per cost type (1 coins, 2 jade, 3 a rewarded
// ad); a card whose type has no row is not offered.
void CheckRecruitAccelerations(Report& r, const VenueTables& t) {
    for (int costType : {1, 2, 3}) {
        // A missing row is only a warning, since the form can go on without that card.
        if (FindAcceleration(t.recruitAccelerate, costType) == nullptr)
            r.Warn("recruit-accelerate", "RecruitAccelerate: no row of cost type {}; its card is not offered", costType);
    }
    // Speed 0.5 turns an interval of 60 into 60 / 1.5 = 40. Speed -1 makes the divisor 0 and is an
    // error. Speed -0.5 leaves it at 0.5, which can still be divided by but lengthens the
    // interval, so it only gives the warning.
    for (const DRRecruitAccelerate& a : t.recruitAccelerate) {
        // The recruit interval is divided by 1 + Speed.
        if (1.0f + a.Speed() <= 0.0f)
            r.Fail("recruit-accelerate", "RecruitAccelerate: row {} has Speed {}; 1 + Speed must be above 0", a.Id(),
                   a.Speed());
        else if (a.Duration() <= 0 || a.Speed() <= 0.0f)
            r.Warn("recruit-accelerate", "RecruitAccelerate: row {} has Duration {} and Speed {} and speeds nothing up",
                   a.Id(), a.Duration(), a.Speed());
        // This test stands outside the chain above, so one row can be reported for its speed and
        // for its cost type.
        if (a.CostType() < 1 || a.CostType() > 3)
            r.Warn("recruit-accelerate", "RecruitAccelerate: row {} has cost type {}, which no card reads", a.Id(),
                   a.CostType());
    }
}

void CheckRoles(Report& r, const VenueTables& t) {
    std::vector<int> ids;
    for (const DRRole& role : t.role) ids.push_back(role.Id());
    // The sorted ids serve twice: for the 1 to n test here and for the binary search over "Demon"
    // at the end, which needs rising order.
    std::sort(ids.begin(), ids.end());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] != static_cast<int>(i) + 1) {
            r.Fail("roles", "Role: ids {} do not run 1 to {}", fmt::join(ids, ","), ids.size());
            // The message already prints the whole list, so the first mismatch ends the loop.
            break;
        }
    }
    for (const DRRole& role : t.role) {
        auto targets = ParseRoleIntList(role.Target());
        auto coins = ParseRoleFloatList(role.RewardCoin());
        auto gems = ParseRoleIntList(role.RewardGem());
        // The target list is tested first because its length is the measure for the two reward
        // lists. Each parse result is tested before its size is read. Only the first problem of a
        // row's lists is reported; a Target of "10,20,30" with two coin rewards gives the second
        // message.
        if (!targets || targets->size() != 3 || !std::is_sorted(targets->begin(), targets->end()))
            r.Fail("roles", "Role: row {} Target '{}' is not three rising integers", role.Id(), role.Target());
        else if (!coins || !gems || coins->size() != targets->size() || gems->size() != targets->size())
            r.Fail("roles", "Role: row {} RewardCoin '{}' and RewardGem '{}' need one number per phase", role.Id(),
                   role.RewardCoin(), role.RewardGem());
        // The unlock fame of a role is read from its level-1 row in "Demon", so a role with no
        // such row is an error.
        if (FindDemonStep(t.demon, role.Id(), 1) == nullptr)
            r.Fail("roles", "Demon: role {} has no level-1 row (its unlock fame)", role.Id());
    }
    for (const DRDemon& d : t.demon) {
        // The search works even if the ids have gaps, since it relies only on their order.
        if (!std::binary_search(ids.begin(), ids.end(), d.RoleID()))
            r.Fail("roles", "Demon: row {} names unknown role {}", d.Id(), d.RoleID());
    }
}

void CheckStudentRates(Report& r, const VenueTables& t) {
    // Counts the roles by their level-1 rows in "Demon". "StudentRate" needs one row for each
    // number of unlocked roles from 1 up to this count, with that number as its id.
    int roles = static_cast<int>(
        std::count_if(t.demon.begin(), t.demon.end(), [](const DRDemon& d) { return d.Lv() == 1; }));
    for (int n = 1; n <= roles; ++n) {
        auto it = std::find_if(t.studentRate.begin(), t.studentRate.end(),
                               [&](const DRStudentRate& s) { return s.Id() == n; });
        if (it == t.studentRate.end()) {
            r.Fail("student-rate", "StudentRate: no row for {} unlocked roles", n);
            // Without a row, or without a list that parses, there is nothing to add up, so the
            // check moves on to the next number of roles.
            continue;
        }
        auto rates = ParseStudentRates(it->Rates());
        if (!rates) {
            r.Fail("student-rate", "StudentRate: row {} Rates '{}' is not a list of numbers", n, it->Rates());
            continue;
        }
        double sum = 0.0;
        bool negative = false;
        for (std::size_t i = 0; i < rates->size(); ++i) {
            // Entry i is the rate of role i + 1. In the row for 2 unlocked roles, index 2 is role
            // 3, so a rate above 0 there is an error, while zeros may follow freely.
            sum += (*rates)[i];
            negative = negative || (*rates)[i] < 0.0f;
            // The draw would give a visitor a role that is not unlocked yet.
            if (static_cast<int>(i) >= n && (*rates)[i] > 0.0f)
                r.Fail("student-rate", "StudentRate: row {} gives role {} a rate while only {} roles are unlocked", n,
                       i + 1, n);
        }
        // Draws past the sum give role 1; a negative rate only shifts the others.
        if (negative || std::abs(sum - 1.0) > 1e-3)
            r.Warn("student-rate",
                   "StudentRate: row {} Rates '{}' add up to {:g}, not 1, or hold a negative rate; draws past the sum "
                   "give role 1",
                   n, it->Rates(), sum);
    }
}

void CheckBubbles(Report& r, const VenueTables& t) {
    // Each entry of the table is looked up as a type and an area: {3, kExercise} asks for bubble
    // type 3 in area 4. The 0 for any building is passed on as it is.
    for (auto [type, area] : kVisitorBubbles) {
        if (BubbleCandidates(t.bubble, type, area).empty())
            r.Fail("bubbles", "Bubble: no row for bubble type {} in area {}", type, area);
    }
}

// Links "Treasure" and "Buff" both ways: each kind from 1 to 12 needs a treasure, and each
// treasure needs rows for its kind.
void CheckBuffs(Report& r, const VenueTables& t) {
    for (int kind = 1; kind <= kBuffKinds; ++kind) {
        if (std::none_of(t.treasure.begin(), t.treasure.end(), [&](const DRTreasure& tr) { return tr.Type() == kind; }))
            r.Fail("buffs", "Treasure: no treasure of buff kind {}", kind);
    }
    for (const DRTreasure& tr : t.treasure) {
        if (std::none_of(t.buff.begin(), t.buff.end(), [&](const DRBuff& b) { return b.Type() == tr.Type(); }))
            r.Fail("buffs", "Buff: no rows for kind {} of treasure {}", tr.Type(), tr.Id());
    }
    for (const DRBuff& b : t.buff) {
        // This also covers a treasure of kind 13 that has matching rows of kind 13: the loop above
        // accepts the pair, and the rows are refused here.
        if (b.Type() < 1 || b.Type() > kBuffKinds)
            r.Fail("buffs", "Buff: row {} has unknown kind {}", b.Id(), b.Type());
        // Zero is allowed for both columns; only negative numbers fail.
        if (b.Cost() < 0 || b.CD() < 0)
            r.Fail("buffs", "Buff: row {} has Cost {} and CD {}", b.Id(), b.Cost(), b.CD());
    }
}

void CheckParams(Report& r, const VenueTables& t) {
    // Finds a parameter by its exact name, or gives nullptr. The tests below share it.
    auto find = [&](std::string_view name) {
        auto it = std::find_if(t.param.begin(), t.param.end(), [&](const DRParam& p) { return p.Name() == name; });
        return it == t.param.end() ? nullptr : &*it;
    };
    for (const char* name : kParamNames) {
        if (find(name) == nullptr) r.Fail("params", "Param: no row named \"{}\"", name);
    }
    for (std::string_view name : kStrictIntParams) {
        const DRParam* p = find(name);
        // A missing row is skipped because the loop above has already reported it; the strict
        // names are also in kParamNames. Keep it so when adding one.
        if (p != nullptr && !ParseIntCell(p->Value()))
            r.Fail("params", "Param: \"{}\" value '{}' is not an integer", name, p->Value());
    }
    if (const DRParam* p = find("LotusReward")) {
        // Only the part before the first ';' is tested: "1,2;3,4" gives "1,2". With no ';', find
        // returns npos and substr takes the whole text.
        std::string_view first = std::string_view(p->Value()).substr(0, p->Value().find(';'));
        if (!ParseRoleFloatList(first))
            r.Fail("params", "Param: \"LotusReward\" value '{}' does not start with a list of numbers", p->Value());
    }
}

}  // namespace

// The span points at a constant array that lives as long as the program, so callers may keep it.
std::span<const char* const> VenueParamNames() { return kParamNames; }

void CheckVenueTableSet(const TableSet& set, RuleFindings findings) {
    std::vector<std::string>& errors = findings.errors;
    // A set with no "Build" table is taken as having no venue tables at all, so it passes without
    // a finding.
    if (set.Get<DRBuild>() == nullptr) return;
    VenueTables t;
    std::vector<std::string_view> missing;
    // T is deduced from the member passed in, so the table fetched matches the view it fills. A
    // table that is not in the set adds its name to the list, and the remaining ones are still
    // tried, so a single message can name them all.
    auto take = [&]<typename T>(RowView<T>& out) {
        if (const DataTableRows<T>* rows = set.Get<T>()) {
            out = *rows;
        } else {
            missing.push_back(T::kTableName);
        }
    };
    take(t.build);
    take(t.exercise);
    take(t.counter);
    take(t.fittingRoom);
    take(t.leisure);
    take(t.item);
    take(t.idle);
    take(t.show);
    take(t.test);
    take(t.decorate);
    take(t.showDecorate);
    take(t.coach);
    take(t.coachUpgrade);
    take(t.recruit);
    take(t.recruitAccelerate);
    take(t.studentRate);
    take(t.role);
    take(t.demon);
    take(t.bubble);
    take(t.buff);
    take(t.treasure);
    take(t.resources);
    take(t.functionCard);
    take(t.sceneConfig);
    take(t.guide);
    take(t.param);
    // The rules run only on a complete set. An absent table would look like an empty one to them
    // and bury this message under many others.
    if (!missing.empty()) {
        errors.push_back(fmt::format("[venue-tables] the set has \"Build\" but not {}", fmt::join(missing, ", ")));
        return;
    }
    // The flag chooses the list, and the message is moved into it. The rule name is not lost, as
    // it is already the prefix of the text.
    for (RuleFailure& f : CheckVenueRules(t)) (f.warning ? findings.warnings : errors).push_back(std::move(f.message));

    const DataTableRows<DREntity>* entities = set.Get<DREntity>();
    // "Entity" is optional: without it the references to entities are not tested, and no error is
    // given.
    if (entities == nullptr) return;
    auto check = [&](const char* table, int row, const char* column, int entity) {
        if (!entities->HasDataRow(entity))
            errors.push_back(
                fmt::format("[entity-refs] {}: row {} {} {} is not a row of \"Entity\"", table, row, column, entity));
    };
    for (const DRRole& role : t.role) {
        check("Role", role.Id(), "EntityID", role.EntityID());
        // In these two columns 0 means no further entity and is skipped. The main EntityID has no
        // such exception, so a 0 there must be a row like any other id.
        if (role.EntityID2() != 0) check("Role", role.Id(), "EntityID2", role.EntityID2());
        if (role.EntityID3() != 0) check("Role", role.Id(), "EntityID3", role.EntityID3());
    }
    for (const DRSceneConfig& s : t.sceneConfig) check("SceneConfig", s.Id(), "EntityID", s.EntityID());
}

// The order of the calls decides only the order of the messages, since each check reads the tables
// and adds to the report without using earlier findings.
std::vector<RuleFailure> CheckVenueRules(const VenueTables& tables) {
    Report r;
    CheckBuildings(r, tables);
    CheckProtocolIds(r, tables);
    CheckResources(r, tables);
    CheckRoomRefs(r, tables);
    CheckLevelSteps(r, tables);
    CheckRoomTracks(r, tables);
    CheckTrackValues(r, tables);
    CheckLeisureTracksAgree(r, tables);
    CheckLeisureItems(r, tables);
    CheckDecorationsAndCards(r, tables);
    CheckCoaches(r, tables);
    CheckRecruitAccelerations(r, tables);
    CheckRoles(r, tables);
    CheckStudentRates(r, tables);
    CheckBubbles(r, tables);
    CheckBuffs(r, tables);
    CheckParams(r, tables);
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // list would be copied.
    return std::move(r.failures);
}

}  // namespace OrvelKit
