/*
 * Keeps a World in an SQLite file and reads it back, split into numbered schema steps that pair
 * the SQL creating some tables with one function that rewrites them and one that loads them. Open
 * runs the steps a file lacks, filling them from the seed world, then loads all steps in order
 * into loaded_; Save runs every step's save again on the world it is given. The step functions
 * open no transaction and only return true or false: their callers wrap them in one, so that a
 * half-written world is not kept. Order matters, since step 6 fills slots that step 3 loads.
 */
#include "tools/loopback_server/world_store.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "platform/engine/log.h"

namespace Loopback {

namespace {

// A prepared statement; finalized with its scope.
class Statement {
public:
    // A failed prepare is not reported here: it leaves stmt_ null, after which Run and Next return
    // false and Failed returns true. Callers can therefore chain Bind calls and check the result
    // once at the end.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    // Parameters count from 1, while the columns in Get count from 0. Bind's own result is not
    // looked at: a parameter left unbound is NULL, which the NOT NULL columns refuse, so the
    // failure shows up in Run.
    Statement& Bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy at once, so the text may be a temporary
        // that is gone before Run. The length is passed explicitly, so the text does not end at an
        // embedded zero byte.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Runs a statement that returns no rows, ready to be bound again.
    bool Run() {
        if (!stmt_) return false;
        // The result of the step is kept before the reset, since the statement has to be reset in
        // either case to be usable for the next row of a loop.
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        // Reset alone keeps the old parameters. Clearing them means that a value forgotten for the
        // next row becomes NULL and does not silently repeat the previous row's value.
        sqlite3_clear_bindings(stmt_);
        return rc == SQLITE_DONE;
    }
    // The next row; false at the end or on an error (Failed then tells).
    bool Next() {
        if (!stmt_) return false;
        // The code is remembered because a false return has two meanings, the regular end and an
        // error, which Failed separates after the loop.
        last_ = sqlite3_step(stmt_);
        return last_ == SQLITE_ROW;
    }
    bool Failed() const { return !stmt_ || (last_ != SQLITE_DONE && last_ != SQLITE_ROW); }
    // Column col as a whole number within T's range.
    template <typename T>
    bool Get(int col, T& out) const {
        // SQLite does not tie a column to its declared type, so a cell may hold text or NULL where
        // a number is expected. The type is checked first because sqlite3_column_int64 would
        // convert such a cell, for instance text without digits to 0, and hide the damage.
        if (sqlite3_column_type(stmt_, col) != SQLITE_INTEGER) return false;
        const std::int64_t v = sqlite3_column_int64(stmt_, col);
        // The check comes before the cast, which would otherwise wrap. For an std::int8_t target
        // the cell value 200 is refused, where the cast would give -56. On refusal out keeps its
        // old value.
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
        out = static_cast<T>(v);
        return true;
    }
    bool Get(int col, std::string& out) const {
        if (sqlite3_column_type(stmt_, col) != SQLITE_TEXT) return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        // The length is asked for after the text, so that it belongs to the form of the value just
        // fetched, and it keeps embedded zero bytes that a C string would cut off.
        out.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
        return true;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    // Starts as a regular end, so a prepared statement that was never stepped does not count as
    // failed.
    int last_ = SQLITE_DONE;
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The rows of a list table, ordered by position, each read by read(statement, value).
template <typename T, typename Read>
bool LoadList(sqlite3* db, const char* sql, std::vector<T>& out, Read read) {
    // If the table is missing, the prepare fails, the loop below does not run and Failed gives
    // true. A missing table is thus an error and not an empty list.
    Statement s(db, sql);
    out.clear();
    while (s.Next()) {
        // A new value for each row, so nothing of the previous row remains in fields that read
        // does not set, such as the refinement lines of a slot.
        T value{};
        if (!read(s, value)) return false;
        out.push_back(value);
    }
    // The loop also ends on a read error. Without this check a list cut off halfway would pass as
    // complete.
    return !s.Failed();
}

// --- version 1: the notice board and the player of the first world files ---

constexpr const char* kDdl1 = R"(
CREATE TABLE notices(position INTEGER PRIMARY KEY, title TEXT NOT NULL, content TEXT NOT NULL, sort TEXT NOT NULL);
CREATE TABLE player(one INTEGER PRIMARY KEY CHECK (one = 1),
    uid TEXT NOT NULL, nickName TEXT NOT NULL, timeZone INTEGER NOT NULL, createTime INTEGER NOT NULL,
    guide INTEGER NOT NULL, ownerLevel INTEGER NOT NULL, ownerExp INTEGER NOT NULL,
    chapter INTEGER NOT NULL, chapterPart INTEGER NOT NULL, mainTask INTEGER NOT NULL,
    lotusNextTime INTEGER NOT NULL, lotusCount INTEGER NOT NULL, lotusDay INTEGER NOT NULL,
    lotusIndex INTEGER NOT NULL, lotusDraw INTEGER NOT NULL);
CREATE TABLE resources(position INTEGER PRIMARY KEY, id INTEGER NOT NULL, balance INTEGER NOT NULL);
CREATE TABLE buildings(position INTEGER PRIMARY KEY, id INTEGER NOT NULL, level INTEGER NOT NULL,
    holeLevel INTEGER NOT NULL, timeLevel INTEGER NOT NULL, lastOutputTime INTEGER NOT NULL);
CREATE TABLE coaches(position INTEGER PRIMARY KEY, id INTEGER NOT NULL, level INTEGER NOT NULL);
CREATE TABLE items(position INTEGER PRIMARY KEY, type INTEGER NOT NULL, id INTEGER NOT NULL, level INTEGER NOT NULL);
)";

// Replaces the whole content of its tables, and so do the other saves: rows are deleted and
// written again, with the index in the vector as position. That restores the order on load and
// leaves no rows behind from a list that has become shorter. Between the DELETE and the last
// INSERT the tables are incomplete, so this has to run inside the caller's transaction.
bool Save1(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM notices; DELETE FROM player; DELETE FROM resources; DELETE FROM buildings;"
                  "DELETE FROM coaches; DELETE FROM items;"))
        return false;
    Statement notice(db, "INSERT INTO notices VALUES (?, ?, ?, ?)");
    for (std::size_t i = 0; i < world.notices.size(); ++i) {
        const Notice& n = world.notices[i];
        // sort is a JSON value and is stored as its text, which Load1 parses again. A null value
        // becomes the text "null", so the NOT NULL column still accepts it.
        if (!notice.Bind(1, static_cast<std::int64_t>(i)).Bind(2, n.title).Bind(3, n.content).Bind(4, n.sort.dump()).Run())
            return false;
    }
    const PlayerState& p = world.player;
    // The literal 1 fills the column one, whose CHECK and primary key limit the table to a single
    // row. Parameter 1 is therefore the second column, uid. The statement names no columns, so the
    // order of the Bind calls has to follow the CREATE TABLE text.
    Statement player(db, "INSERT INTO player VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    player.Bind(1, p.account.uid).Bind(2, p.account.nickName).Bind(3, p.account.timeZone).Bind(4, p.createTime);
    player.Bind(5, p.guide).Bind(6, p.ownerLevel).Bind(7, p.ownerExp).Bind(8, p.chapter).Bind(9, p.chapterPart);
    player.Bind(10, p.mainTask).Bind(11, p.lotusNextTime).Bind(12, p.lotusCount).Bind(13, p.lotusDay);
    // The braces reject a narrowing conversion at compile time, so lotusDraw cannot become a type
    // whose values do not all fit into the signed 64-bit column without this line failing to
    // build.
    player.Bind(14, p.lotusIndex).Bind(15, std::int64_t{p.lotusDraw});
    if (!player.Run()) return false;
    Statement resource(db, "INSERT INTO resources VALUES (?, ?, ?)");
    for (std::size_t i = 0; i < p.resources.size(); ++i)
        if (!resource.Bind(1, static_cast<std::int64_t>(i)).Bind(2, p.resources[i].id).Bind(3, p.resources[i].balance).Run())
            return false;
    Statement building(db, "INSERT INTO buildings VALUES (?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < p.buildings.size(); ++i) {
        const Building& b = p.buildings[i];
        building.Bind(1, static_cast<std::int64_t>(i)).Bind(2, b.id).Bind(3, b.level).Bind(4, b.holeLevel);
        if (!building.Bind(5, b.timeLevel).Bind(6, b.lastOutputTime).Run()) return false;
    }
    Statement coach(db, "INSERT INTO coaches VALUES (?, ?, ?)");
    for (std::size_t i = 0; i < p.coaches.size(); ++i)
        if (!coach.Bind(1, static_cast<std::int64_t>(i)).Bind(2, p.coaches[i].id).Bind(3, p.coaches[i].level).Run())
            return false;
    Statement item(db, "INSERT INTO items VALUES (?, ?, ?, ?)");
    for (std::size_t i = 0; i < p.items.size(); ++i) {
        const Item& it = p.items[i];
        if (!item.Bind(1, static_cast<std::int64_t>(i)).Bind(2, it.type).Bind(3, it.id).Bind(4, it.level).Run()) return false;
    }
    return true;
}

// Reads what Save1 wrote, directly into world. On failure world is left partly filled, which does
// no harm in Open, since it then gives up the store together with loaded_.
bool Load1(sqlite3* db, World& world) {
    const bool notices = LoadList(db, "SELECT title, content, sort FROM notices ORDER BY position", world.notices,
                                  [](const Statement& s, Notice& n) {
                                      std::string sort;
                                      if (!s.Get(0, n.title) || !s.Get(1, n.content) || !s.Get(2, sort)) return false;
                                      // With exceptions turned off, bad JSON gives a discarded
                                      // value, which the next line turns into a failed load.
                                      n.sort = nlohmann::json::parse(sort, nullptr, false);
                                      return !n.sort.is_discarded();
                                  });
    if (!notices) return false;
    PlayerState& p = world.player;
    {
        Statement s(db, "SELECT uid, nickName, timeZone, createTime, guide, ownerLevel, ownerExp, chapter, chapterPart,"
                        " mainTask, lotusNextTime, lotusCount, lotusDay, lotusIndex, lotusDraw FROM player");
        // The player row must exist. A save writes it each time, so an empty table means damage
        // and not a new player.
        if (!s.Next()) return false;
        // The column numbers follow the SELECT above and not the table, so a column added in the
        // middle of the SELECT shifts all numbers after it.
        if (!s.Get(0, p.account.uid) || !s.Get(1, p.account.nickName) || !s.Get(2, p.account.timeZone) ||
            !s.Get(3, p.createTime) || !s.Get(4, p.guide) || !s.Get(5, p.ownerLevel) || !s.Get(6, p.ownerExp) ||
            !s.Get(7, p.chapter) || !s.Get(8, p.chapterPart) || !s.Get(9, p.mainTask) || !s.Get(10, p.lotusNextTime) ||
            !s.Get(11, p.lotusCount) || !s.Get(12, p.lotusDay) || !s.Get(13, p.lotusIndex) || !s.Get(14, p.lotusDraw))
            return false;
    }
    // The lists are read one after another, and the && stops at the first that fails.
    return LoadList(db, "SELECT id, balance FROM resources ORDER BY position", p.resources,
                    [](const Statement& s, Resource& r) { return s.Get(0, r.id) && s.Get(1, r.balance); }) &&
           LoadList(db, "SELECT id, level, holeLevel, timeLevel, lastOutputTime FROM buildings ORDER BY position",
                    p.buildings,
                    [](const Statement& s, Building& b) {
                        return s.Get(0, b.id) && s.Get(1, b.level) && s.Get(2, b.holeLevel) && s.Get(3, b.timeLevel) &&
                               s.Get(4, b.lastOutputTime);
                    }) &&
           LoadList(db, "SELECT id, level FROM coaches ORDER BY position", p.coaches,
                    [](const Statement& s, Coach& c) { return s.Get(0, c.id) && s.Get(1, c.level); }) &&
           LoadList(db, "SELECT type, id, level FROM items ORDER BY position", p.items,
                    [](const Statement& s, Item& i) { return s.Get(0, i.type) && s.Get(1, i.id) && s.Get(2, i.level); });
}

// --- version 2: the shop's purchase counts and what money products left on the account ---

constexpr const char* kDdl2 = R"(
CREATE TABLE shop(one INTEGER PRIMARY KEY CHECK (one = 1), noAD INTEGER NOT NULL, monthCardTime INTEGER NOT NULL,
    boxCardTime INTEGER NOT NULL, firstRecharge INTEGER NOT NULL, gamePass INTEGER NOT NULL);
CREATE TABLE shopCounts(position INTEGER PRIMARY KEY, id INTEGER NOT NULL, count INTEGER NOT NULL, period INTEGER NOT NULL);
)";

bool Save2(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM shop; DELETE FROM shopCounts;")) return false;
    const ShopState& shop = world.player.shop;
    Statement row(db, "INSERT INTO shop VALUES (1, ?, ?, ?, ?, ?)");
    // noAD is a flag and is stored as 0 or 1. Load2 accepts no other number.
    row.Bind(1, std::int64_t{shop.noAD}).Bind(2, shop.monthCardTime).Bind(3, shop.boxCardTime).Bind(4, shop.firstRecharge);
    if (!row.Bind(5, shop.gamePass).Run()) return false;
    Statement count(db, "INSERT INTO shopCounts VALUES (?, ?, ?, ?)");
    for (std::size_t i = 0; i < shop.counts.size(); ++i) {
        const ShopCountState& c = shop.counts[i];
        if (!count.Bind(1, static_cast<std::int64_t>(i)).Bind(2, c.id).Bind(3, c.count).Bind(4, c.period).Run()) return false;
    }
    return true;
}

bool Load2(sqlite3* db, World& world) {
    ShopState& shop = world.player.shop;
    {
        Statement s(db, "SELECT noAD, monthCardTime, boxCardTime, firstRecharge, gamePass FROM shop");
        if (!s.Next()) return false;
        std::int64_t noAD = 0;
        // The flag goes through a wide integer first, so that a stored 2 is refused as damage and
        // does not count as true. The other loads treat their flags the same way.
        if (!s.Get(0, noAD) || (noAD != 0 && noAD != 1) || !s.Get(1, shop.monthCardTime) || !s.Get(2, shop.boxCardTime) ||
            !s.Get(3, shop.firstRecharge) || !s.Get(4, shop.gamePass))
            return false;
        shop.noAD = noAD == 1;
    }
    return LoadList(db, "SELECT id, count, period FROM shopCounts ORDER BY position", shop.counts,
                    [](const Statement& s, ShopCountState& c) { return s.Get(0, c.id) && s.Get(1, c.count) && s.Get(2, c.period); });
}

// --- version 3: the curator's equipment: worn slots, the pending piece, the box ladder,
// the base attributes and the boxes' seeded draw ---

constexpr const char* kDdl3 = R"(
CREATE TABLE equipSlots(position INTEGER PRIMARY KEY, type INTEGER NOT NULL, strengthenLevel INTEGER NOT NULL,
    showId INTEGER NOT NULL, level INTEGER NOT NULL, quality INTEGER NOT NULL, property INTEGER NOT NULL);
CREATE TABLE tempEquip(one INTEGER PRIMARY KEY CHECK (one = 1),
    showId INTEGER NOT NULL, level INTEGER NOT NULL, quality INTEGER NOT NULL, property INTEGER NOT NULL);
CREATE TABLE box(one INTEGER PRIMARY KEY CHECK (one = 1),
    level INTEGER NOT NULL, stage INTEGER NOT NULL, reward INTEGER NOT NULL, equipDraw INTEGER NOT NULL);
CREATE TABLE properties(position INTEGER PRIMARY KEY, id INTEGER NOT NULL, value INTEGER NOT NULL);
)";

// Writes the slots without their refining lines, which step 6 keeps in its own table by the slot's
// index here.
bool Save3(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM equipSlots; DELETE FROM tempEquip; DELETE FROM box; DELETE FROM properties;")) return false;
    const PlayerState& p = world.player;
    Statement slot(db, "INSERT INTO equipSlots VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < p.equipSlots.size(); ++i) {
        const EquipSlot& e = p.equipSlots[i];
        slot.Bind(1, static_cast<std::int64_t>(i)).Bind(2, e.type).Bind(3, e.strengthenLevel).Bind(4, e.equip.showId);
        if (!slot.Bind(5, e.equip.level).Bind(6, e.equip.quality).Bind(7, e.equip.property).Run()) return false;
    }
    // No pending piece is stored as no row. This makes tempEquip the one single-row table that may
    // rightly be empty, and the DELETE above is what removes a piece that is no longer pending.
    if (p.tempEquip) {
        Statement temp(db, "INSERT INTO tempEquip VALUES (1, ?, ?, ?, ?)");
        temp.Bind(1, p.tempEquip->showId).Bind(2, p.tempEquip->level).Bind(3, p.tempEquip->quality).Bind(4, p.tempEquip->property);
        if (!temp.Run()) return false;
    }
    Statement box(db, "INSERT INTO box VALUES (1, ?, ?, ?, ?)");
    if (!box.Bind(1, p.box.level).Bind(2, p.box.stage).Bind(3, p.box.reward).Bind(4, std::int64_t{p.equipDraw}).Run()) return false;
    Statement property(db, "INSERT INTO properties VALUES (?, ?, ?)");
    for (std::size_t i = 0; i < p.properties.size(); ++i)
        if (!property.Bind(1, static_cast<std::int64_t>(i)).Bind(2, p.properties[i].id).Bind(3, p.properties[i].value).Run())
            return false;
    return true;
}

bool Load3(sqlite3* db, World& world) {
    PlayerState& p = world.player;
    // LoadList builds equipSlots anew in the saved order. Load6 relies on that, because it finds a
    // slot by its index.
    const bool lists =
        LoadList(db, "SELECT type, strengthenLevel, showId, level, quality, property FROM equipSlots ORDER BY position",
                 p.equipSlots,
                 [](const Statement& s, EquipSlot& e) {
                     return s.Get(0, e.type) && s.Get(1, e.strengthenLevel) && s.Get(2, e.equip.showId) &&
                            s.Get(3, e.equip.level) && s.Get(4, e.equip.quality) && s.Get(5, e.equip.property);
                 }) &&
        LoadList(db, "SELECT id, value FROM properties ORDER BY position", p.properties,
                 [](const Statement& s, Property& r) { return s.Get(0, r.id) && s.Get(1, r.value); });
    if (!lists) return false;
    // Read as a list although there is at most one row, because LoadList tells an empty table,
    // which is valid here, from a failed read. A plain Next would return false for both.
    std::vector<Equip> temp;
    if (!LoadList(db, "SELECT showId, level, quality, property FROM tempEquip", temp, [](const Statement& s, Equip& e) {
            return s.Get(0, e.showId) && s.Get(1, e.level) && s.Get(2, e.quality) && s.Get(3, e.property);
        }))
        return false;
    // Cleared first, so that an empty table leaves no piece behind in a world that already had
    // one.
    p.tempEquip.reset();
    if (!temp.empty()) p.tempEquip = temp.front();
    Statement box(db, "SELECT level, stage, reward, equipDraw FROM box");
    return box.Next() && box.Get(0, p.box.level) && box.Get(1, p.box.stage) && box.Get(2, p.box.reward) &&
           box.Get(3, p.equipDraw);
}

// --- version 4: the first-recharge days claimed ---

constexpr const char* kDdl4 =
    "CREATE TABLE firstRechargeReward(one INTEGER PRIMARY KEY CHECK (one = 1), bits INTEGER NOT NULL);";

// The value belongs to ShopState but is not in step 2's shop table. Released steps stay as they
// are, so a field added later gets a table and a step of its own.
bool Save4(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM firstRechargeReward;")) return false;
    Statement s(db, "INSERT INTO firstRechargeReward VALUES (1, ?)");
    return s.Bind(1, world.player.shop.firstRechargeReward).Run();
}

bool Load4(sqlite3* db, World& world) {
    Statement s(db, "SELECT bits FROM firstRechargeReward");
    // Fails on an empty table as well, since Save4 always leaves exactly one row when it succeeds.
    return s.Next() && s.Get(0, world.player.shop.firstRechargeReward);
}

// --- version 5: chapter battles: the fights' seeded draw and each level's wins ---

constexpr const char* kDdl5 = R"(
CREATE TABLE battle(one INTEGER PRIMARY KEY CHECK (one = 1), battleDraw INTEGER NOT NULL);
CREATE TABLE chapterPasses(position INTEGER PRIMARY KEY, levelId INTEGER NOT NULL, num INTEGER NOT NULL);
)";

bool Save5(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM battle; DELETE FROM chapterPasses;")) return false;
    const PlayerState& p = world.player;
    Statement battle(db, "INSERT INTO battle VALUES (1, ?)");
    // The single row comes first and the list after it, but the two tables do not refer to each
    // other, so Load5 can read them the other way round.
    if (!battle.Bind(1, std::int64_t{p.battleDraw}).Run()) return false;
    Statement pass(db, "INSERT INTO chapterPasses VALUES (?, ?, ?)");
    for (std::size_t i = 0; i < p.chapterPasses.size(); ++i)
        if (!pass.Bind(1, static_cast<std::int64_t>(i)).Bind(2, p.chapterPasses[i].levelId).Bind(3, p.chapterPasses[i].num).Run())
            return false;
    return true;
}

bool Load5(sqlite3* db, World& world) {
    PlayerState& p = world.player;
    if (!LoadList(db, "SELECT levelId, num FROM chapterPasses ORDER BY position", p.chapterPasses,
                  [](const Statement& s, ChapterPassCount& c) { return s.Get(0, c.levelId) && s.Get(1, c.num); }))
        return false;
    Statement battle(db, "SELECT battleDraw FROM battle");
    // The passes are already in world when this row is read; a missing row still fails the whole
    // step.
    return battle.Next() && battle.Get(0, p.battleDraw);
}

// --- version 6: the worn slots' refining lines, by the slot's position in step 3's list ---

constexpr const char* kDdl6 = R"(
CREATE TABLE refining(slot INTEGER NOT NULL, position INTEGER NOT NULL, idx INTEGER NOT NULL, lock INTEGER NOT NULL,
    id INTEGER NOT NULL, tempId INTEGER NOT NULL, PRIMARY KEY (slot, position));
)";

// Flattens the lines of all slots into one table with the key (slot, position). If the slot at
// index 2 has two lines, they become the rows (2, 0) and (2, 1). Slots without lines write
// nothing.
bool Save6(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM refining;")) return false;
    const std::vector<EquipSlot>& slots = world.player.equipSlots;
    Statement line(db, "INSERT INTO refining VALUES (?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < slots.size(); ++i)
        for (std::size_t k = 0; k < slots[i].refinement.size(); ++k) {
            const RefiningLine& r = slots[i].refinement[k];
            // The field index goes into the column idx. It is a value of the line itself and
            // separate from position, which only records the order within the slot.
            line.Bind(1, static_cast<std::int64_t>(i)).Bind(2, static_cast<std::int64_t>(k)).Bind(3, r.index);
            if (!line.Bind(4, std::int64_t{r.lock}).Bind(5, r.id).Bind(6, r.tempId).Run()) return false;
        }
    return true;
}

// After step 3's load: each line goes to the slot it was saved with.
bool Load6(sqlite3* db, World& world) {
    std::vector<EquipSlot>& slots = world.player.equipSlots;
    // The lines are appended below, so old ones must go first, or loading into a filled world
    // would double them.
    for (EquipSlot& slot : slots) slot.refinement.clear();
    Statement s(db, "SELECT slot, idx, lock, id, tempId FROM refining ORDER BY slot, position");
    while (s.Next()) {
        std::int64_t slot = 0, lock = 0;
        RefiningLine r;
        // slot is used as an index, so it is checked against the loaded list before that. With
        // three slots the values 0 to 2 pass, while 3 or -1 makes the load fail.
        if (!s.Get(0, slot) || slot < 0 || static_cast<std::size_t>(slot) >= slots.size() || !s.Get(1, r.index) ||
            !s.Get(2, lock) || (lock != 0 && lock != 1) || !s.Get(3, r.id) || !s.Get(4, r.tempId))
            return false;
        r.lock = lock == 1;
        // Rows arrive ordered by slot and position, so appending alone restores the order of the
        // lines within each slot.
        slots[static_cast<std::size_t>(slot)].refinement.push_back(r);
    }
    return !s.Failed();
}

// --- version 7: the daily tasks, the seven-day tasks and the main task's advert count ---

constexpr const char* kDdl7 = R"(
CREATE TABLE taskState(one INTEGER PRIMARY KEY CHECK (one = 1), dailyDay INTEGER NOT NULL,
    dailyActivity INTEGER NOT NULL, dailyChest INTEGER NOT NULL, dailyDraw INTEGER NOT NULL,
    sevenDaysActivity INTEGER NOT NULL, sevenDaysChest INTEGER NOT NULL, mainTaskAds INTEGER NOT NULL);
CREATE TABLE taskList(kind INTEGER NOT NULL, position INTEGER NOT NULL, id INTEGER NOT NULL,
    curValue INTEGER NOT NULL, finish INTEGER NOT NULL, PRIMARY KEY (kind, position));
)";

// Load7 has these numbers written into its SQL as 1 and 2, and they are stored in the saved files,
// so changing them here alone would make both lists load empty.
constexpr std::int64_t kDailyList = 1, kSevenDaysList = 2;  // taskList.kind

bool Save7(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM taskState; DELETE FROM taskList;")) return false;
    const PlayerState& p = world.player;
    Statement state(db, "INSERT INTO taskState VALUES (1, ?, ?, ?, ?, ?, ?, ?)");
    // chest of the daily tasks is a flag and becomes 0 or 1. The chest of the seven-day tasks,
    // bound on the next line, is a number and is stored unchanged.
    state.Bind(1, p.dailyTasks.day).Bind(2, p.dailyTasks.activity).Bind(3, p.dailyTasks.chest ? 1 : 0);
    state.Bind(4, std::int64_t{p.dailyTasks.draw}).Bind(5, p.sevenDaysTasks.activity).Bind(6, p.sevenDaysTasks.chest);
    if (!state.Bind(7, p.mainTaskAds).Run()) return false;
    Statement row(db, "INSERT INTO taskList VALUES (?, ?, ?, ?, ?)");
    // Both lists go through one loop as pairs of kind and pointer, which avoids copying the
    // vectors. The position restarts at 0 for each list, and only kind keeps the keys apart: the
    // first rows are (1, 0) and (2, 0).
    for (auto [kind, list] : {std::pair{kDailyList, &p.dailyTasks.tasks}, std::pair{kSevenDaysList, &p.sevenDaysTasks.tasks}})
        for (std::size_t i = 0; i < list->size(); ++i) {
            const TaskProgress& t = (*list)[i];
            if (!row.Bind(1, kind).Bind(2, static_cast<std::int64_t>(i)).Bind(3, t.id).Bind(4, t.curValue).Bind(5, t.finish ? 1 : 0).Run())
                return false;
        }
    return true;
}

bool Load7(sqlite3* db, World& world) {
    PlayerState& p = world.player;
    // Shared by both lists. The SELECTs leave out kind, because the WHERE has already chosen it,
    // so column 0 is the id.
    auto read = [](const Statement& s, TaskProgress& t) {
        std::int64_t finish = 0;
        if (!s.Get(0, t.id) || !s.Get(1, t.curValue) || !s.Get(2, finish) || (finish != 0 && finish != 1)) return false;
        t.finish = finish == 1;
        return true;
    };
    if (!LoadList(db, "SELECT id, curValue, finish FROM taskList WHERE kind = 1 ORDER BY position", p.dailyTasks.tasks, read) ||
        !LoadList(db, "SELECT id, curValue, finish FROM taskList WHERE kind = 2 ORDER BY position", p.sevenDaysTasks.tasks, read))
        return false;
    Statement s(db, "SELECT dailyDay, dailyActivity, dailyChest, dailyDraw, sevenDaysActivity, sevenDaysChest, mainTaskAds FROM taskState");
    std::int64_t chest = 0;
    // Next comes first in the chain, because the columns can be read only once a row is there; the
    // || then stops at the first value that does not fit.
    if (!s.Next() || !s.Get(0, p.dailyTasks.day) || !s.Get(1, p.dailyTasks.activity) || !s.Get(2, chest) ||
        (chest != 0 && chest != 1) || !s.Get(3, p.dailyTasks.draw) || !s.Get(4, p.sevenDaysTasks.activity) ||
        !s.Get(5, p.sevenDaysTasks.chest) || !s.Get(6, p.mainTaskAds))
        return false;
    p.dailyTasks.chest = chest == 1;
    return true;
}

// --- version 8: invitations, gift codes redeemed, the chosen city and the others' rankings ---

constexpr const char* kDdl8 = R"(
CREATE TABLE social(one INTEGER PRIMARY KEY CHECK (one = 1), code TEXT NOT NULL, invited INTEGER NOT NULL,
    reward INTEGER NOT NULL, rankCity INTEGER NOT NULL);
CREATE TABLE socialFriends(position INTEGER PRIMARY KEY, level INTEGER NOT NULL, nickname TEXT NOT NULL,
    online INTEGER NOT NULL, offlineTime INTEGER NOT NULL);
CREATE TABLE socialCodes(position INTEGER PRIMARY KEY, code TEXT NOT NULL);
CREATE TABLE giftCodes(position INTEGER PRIMARY KEY, id INTEGER NOT NULL);
CREATE TABLE rankEntries(position INTEGER PRIMARY KEY, type INTEGER NOT NULL, key TEXT NOT NULL, value INTEGER NOT NULL);
)";

// Spreads SocialState over five tables: one row for the single values and one table for each of
// the four lists, which may be empty.
bool Save8(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM social; DELETE FROM socialFriends; DELETE FROM socialCodes; DELETE FROM giftCodes; DELETE FROM rankEntries;"))
        return false;
    const SocialState& s = world.player.social;
    Statement row(db, "INSERT INTO social VALUES (1, ?, ?, ?, ?)");
    if (!row.Bind(1, s.code).Bind(2, std::int64_t{s.invited}).Bind(3, s.reward).Bind(4, s.rankCity).Run()) return false;
    Statement f(db, "INSERT INTO socialFriends VALUES (?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < s.friends.size(); ++i) {
        const FriendState& e = s.friends[i];
        // online is a flag stored as 0 or 1. The row is bound in two statements, which works
        // because bindings stay in place until Run clears them.
        f.Bind(1, static_cast<std::int64_t>(i)).Bind(2, e.level).Bind(3, e.nickname).Bind(4, std::int64_t{e.online});
        if (!f.Bind(5, e.offlineTime).Run()) return false;
    }
    Statement c(db, "INSERT INTO socialCodes VALUES (?, ?)");
    for (std::size_t i = 0; i < s.codes.size(); ++i)
        if (!c.Bind(1, static_cast<std::int64_t>(i)).Bind(2, s.codes[i]).Run()) return false;
    Statement g(db, "INSERT INTO giftCodes VALUES (?, ?)");
    for (std::size_t i = 0; i < s.giftCodes.size(); ++i)
        if (!g.Bind(1, static_cast<std::int64_t>(i)).Bind(2, s.giftCodes[i]).Run()) return false;
    Statement r(db, "INSERT INTO rankEntries VALUES (?, ?, ?, ?)");
    for (std::size_t i = 0; i < s.ranks.size(); ++i)
        if (!r.Bind(1, static_cast<std::int64_t>(i)).Bind(2, s.ranks[i].type).Bind(3, s.ranks[i].key).Bind(4, s.ranks[i].value).Run())
            return false;
    return true;
}

bool Load8(sqlite3* db, World& world) {
    SocialState& s = world.player.social;
    {
        Statement row(db, "SELECT code, invited, reward, rankCity FROM social");
        std::int64_t invited = 0;
        // invited is read into a number first and only becomes the flag after the check for 0 and
        // 1.
        if (!row.Next() || !row.Get(0, s.code) || !row.Get(1, invited) || (invited != 0 && invited != 1) || !row.Get(2, s.reward) ||
            !row.Get(3, s.rankCity))
            return false;
        s.invited = invited == 1;
    }
    // Four independent lists follow. Each reader gets a fresh element and returns false for a cell
    // of the wrong type or range, which ends the whole chain and with it the load.
    return LoadList(db, "SELECT level, nickname, online, offlineTime FROM socialFriends ORDER BY position", s.friends,
                    [](const Statement& q, FriendState& f) {
                        std::int64_t online = 0;
                        if (!q.Get(0, f.level) || !q.Get(1, f.nickname) || !q.Get(2, online) || (online != 0 && online != 1) ||
                            !q.Get(3, f.offlineTime))
                            return false;
                        f.online = online == 1;
                        return true;
                    }) &&
           LoadList(db, "SELECT code FROM socialCodes ORDER BY position", s.codes,
                    [](const Statement& q, std::string& c) { return q.Get(0, c); }) &&
           LoadList(db, "SELECT id FROM giftCodes ORDER BY position", s.giftCodes,
                    [](const Statement& q, std::int32_t& id) { return q.Get(0, id); }) &&
           LoadList(db, "SELECT type, key, value FROM rankEntries ORDER BY position", s.ranks,
                    [](const Statement& q, RankEntryState& r) { return q.Get(0, r.type) && q.Get(1, r.key) && q.Get(2, r.value); });
}

// --- version 9: the chapter battles won since the current main task became current ---

constexpr const char* kDdl9 = "CREATE TABLE mainTaskWins(one INTEGER PRIMARY KEY CHECK (one = 1), wins INTEGER NOT NULL);";

// The count has a table of its own, although it belongs with step 7's mainTaskAds, since files
// that already have step 7 would not get a new column there.
bool Save9(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM mainTaskWins;")) return false;
    Statement s(db, "INSERT INTO mainTaskWins VALUES (1, ?)");
    return s.Bind(1, world.player.mainTaskWins).Run();
}

bool Load9(sqlite3* db, World& world) {
    Statement s(db, "SELECT wins FROM mainTaskWins");
    return s.Next() && s.Get(0, world.player.mainTaskWins);
}

// --- version 10: the login days and the login gifts claimed ---

constexpr const char* kDdl10 = R"(
CREATE TABLE loginGift(one INTEGER PRIMARY KEY CHECK (one = 1), loginDay INTEGER NOT NULL,
    lastLoginDay INTEGER NOT NULL, claimed INTEGER NOT NULL);
)";

bool Save10(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM loginGift;")) return false;
    const PlayerState& p = world.player;
    Statement s(db, "INSERT INTO loginGift VALUES (1, ?, ?, ?)");
    // The column claimed holds the field sevenDayReward. Load10 reads the three values back in
    // this same order.
    return s.Bind(1, p.loginDay).Bind(2, p.lastLoginDay).Bind(3, p.sevenDayReward).Run();
}

bool Load10(sqlite3* db, World& world) {
    PlayerState& p = world.player;
    Statement s(db, "SELECT loginDay, lastLoginDay, claimed FROM loginGift");
    return s.Next() && s.Get(0, p.loginDay) && s.Get(1, p.lastLoginDay) && s.Get(2, p.sevenDayReward);
}

// --- version 11: the mails ---

constexpr const char* kDdl11 = R"(
CREATE TABLE mails(position INTEGER PRIMARY KEY, uid INTEGER NOT NULL, sendTime INTEGER NOT NULL, title TEXT NOT NULL,
    content TEXT NOT NULL, resources TEXT NOT NULL, status INTEGER NOT NULL);
)";

// Mails are stored with their position in the vector as key and not by uid, so the order survives
// and the table itself does not demand that uids differ.
bool Save11(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM mails;")) return false;
    const std::vector<MailState>& mails = world.player.mails;
    Statement s(db, "INSERT INTO mails VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < mails.size(); ++i) {
        const MailState& m = mails[i];
        s.Bind(1, static_cast<std::int64_t>(i)).Bind(2, m.uid).Bind(3, m.sendTime).Bind(4, m.title).Bind(5, m.content);
        // resources is bound as text and comes back unparsed in Load11, so its content is not
        // checked at this point.
        if (!s.Bind(6, m.resources).Bind(7, m.status).Run()) return false;
    }
    return true;
}

bool Load11(sqlite3* db, World& world) {
    return LoadList(db, "SELECT uid, sendTime, title, content, resources, status FROM mails ORDER BY position", world.player.mails,
                    [](const Statement& q, MailState& m) {
                        // status is accepted from 0 to 2 only, so a mail with status 3 makes the
                        // whole load fail. The range test comes last, after Get has set the value.
                        return q.Get(0, m.uid) && q.Get(1, m.sendTime) && q.Get(2, m.title) && q.Get(3, m.content) &&
                               q.Get(4, m.resources) && q.Get(5, m.status) && m.status >= 0 && m.status <= 2;
                    });
}

// --- version 12: the season groups' first-clear rankings and the first-clear rewards claimed ---

constexpr const char* kDdl12 = R"(
CREATE TABLE seasonRanks(position INTEGER PRIMARY KEY, season INTEGER NOT NULL, seed INTEGER NOT NULL);
CREATE TABLE firstClearLists(seasonPos INTEGER NOT NULL, position INTEGER NOT NULL, levelId INTEGER NOT NULL,
    PRIMARY KEY (seasonPos, position));
CREATE TABLE firstClearRanks(seasonPos INTEGER NOT NULL, listPos INTEGER NOT NULL, position INTEGER NOT NULL,
    rank INTEGER NOT NULL, nickName TEXT NOT NULL, time INTEGER NOT NULL, PRIMARY KEY (seasonPos, listPos, position));
CREATE TABLE seasonRankReward(position INTEGER PRIMARY KEY, bits INTEGER NOT NULL);
)";

// Stores a structure three levels deep in three tables, each row carrying the indexes of its
// parents. The second list of the first season with two entries gives the list row (0, 1) and the
// entry rows (0, 1, 0) and (0, 1, 1). A list without entries still has its own row and so survives
// the round trip.
bool Save12(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM seasonRanks; DELETE FROM firstClearLists; DELETE FROM firstClearRanks; DELETE FROM seasonRankReward;"))
        return false;
    const PlayerState& p = world.player;
    // The three statements are prepared once outside the loops. They can take turns because Run
    // resets each of them after its row.
    Statement season(db, "INSERT INTO seasonRanks VALUES (?, ?, ?)");
    Statement list(db, "INSERT INTO firstClearLists VALUES (?, ?, ?)");
    Statement rank(db, "INSERT INTO firstClearRanks VALUES (?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < p.seasonRanks.size(); ++i) {
        const SeasonFirstClears& s = p.seasonRanks[i];
        const auto si = static_cast<std::int64_t>(i);
        if (!season.Bind(1, si).Bind(2, s.season).Bind(3, s.seed).Run()) return false;
        for (std::size_t k = 0; k < s.lists.size(); ++k) {
            const auto lk = static_cast<std::int64_t>(k);
            if (!list.Bind(1, si).Bind(2, lk).Bind(3, s.lists[k].levelId).Run()) return false;
            for (std::size_t r = 0; r < s.lists[k].ranks.size(); ++r) {
                const FirstClearEntry& e = s.lists[k].ranks[r];
                rank.Bind(1, si).Bind(2, lk).Bind(3, static_cast<std::int64_t>(r)).Bind(4, e.rank).Bind(5, e.nickName);
                if (!rank.Bind(6, e.time).Run()) return false;
            }
        }
    }
    Statement bits(db, "INSERT INTO seasonRankReward VALUES (?, ?)");
    for (std::size_t i = 0; i < p.seasonRankReward.size(); ++i)
        if (!bits.Bind(1, static_cast<std::int64_t>(i)).Bind(2, p.seasonRankReward[i]).Run()) return false;
    return true;
}

bool Load12(sqlite3* db, World& world) {
    PlayerState& p = world.player;
    // The seasons have to be there before the lists, and the lists before their entries, because
    // each lower level is placed by index into the one above it.
    if (!LoadList(db, "SELECT season, seed FROM seasonRanks ORDER BY position", p.seasonRanks,
                  [](const Statement& s, SeasonFirstClears& v) { return s.Get(0, v.season) && s.Get(1, v.seed); }) ||
        !LoadList(db, "SELECT bits FROM seasonRankReward ORDER BY position", p.seasonRankReward,
                  [](const Statement& s, std::int8_t& v) { return s.Get(0, v); }))
        return false;
    // Positions are written densely from 0: one out of order is a damaged save.
    Statement lists(db, "SELECT seasonPos, position, levelId FROM firstClearLists ORDER BY seasonPos, position");
    while (lists.Next()) {
        std::uint32_t si = 0, k = 0;
        FirstClearList list;
        // Because || stops early, si is checked before it indexes seasonRanks. The number of lists
        // loaded so far is the position expected next: after the rows 0 and 1 the size is 2, so a
        // row with 3 means a gap and is refused.
        if (!lists.Get(0, si) || !lists.Get(1, k) || !lists.Get(2, list.levelId) || si >= p.seasonRanks.size() ||
            k != p.seasonRanks[si].lists.size())
            return false;
        p.seasonRanks[si].lists.push_back(std::move(list));
    }
    if (lists.Failed()) return false;
    // This order makes the entries of one list arrive together and ascending, which the comparison
    // of r with the current size depends on.
    Statement ranks(db, "SELECT seasonPos, listPos, position, rank, nickName, time FROM firstClearRanks ORDER BY seasonPos, listPos, position");
    while (ranks.Next()) {
        std::uint32_t si = 0, k = 0, r = 0;
        FirstClearEntry e;
        // The same test one level deeper. An entry whose list does not exist fails on k before
        // that list is touched, and an r other than the current size fails as a gap.
        if (!ranks.Get(0, si) || !ranks.Get(1, k) || !ranks.Get(2, r) || !ranks.Get(3, e.rank) || !ranks.Get(4, e.nickName) ||
            !ranks.Get(5, e.time) || si >= p.seasonRanks.size() || k >= p.seasonRanks[si].lists.size() ||
            r != p.seasonRanks[si].lists[k].ranks.size())
            return false;
        p.seasonRanks[si].lists[k].ranks.push_back(std::move(e));
    }
    return !ranks.Failed();
}

// --- version 13: the lamp draw's day, runs, next start, open run and seeded draw ---

constexpr const char* kDdl13 = R"(
CREATE TABLE lampDraw(one INTEGER PRIMARY KEY CHECK (one = 1), count INTEGER NOT NULL, day INTEGER NOT NULL,
    nextTime INTEGER NOT NULL, draw INTEGER NOT NULL);
CREATE TABLE lampDrawRun(position INTEGER PRIMARY KEY, rewardIndex INTEGER NOT NULL, boom INTEGER NOT NULL);
)";

// Keeps the counters in a single row and the open run as a list. A run with no levels leaves
// lampDrawRun empty, which Load13 accepts.
bool Save13(sqlite3* db, const World& world) {
    if (!Exec(db, "DELETE FROM lampDraw; DELETE FROM lampDrawRun;")) return false;
    const PlayerState& p = world.player;
    Statement s(db, "INSERT INTO lampDraw VALUES (1, ?, ?, ?, ?)");
    if (!s.Bind(1, p.drawCount).Bind(2, p.drawDay).Bind(3, p.drawNextTime).Bind(4, std::int64_t{p.drawDraw}).Run()) return false;
    Statement r(db, "INSERT INTO lampDrawRun VALUES (?, ?, ?)");
    // The field index is stored as rewardIndex and is separate from the position i, which only
    // keeps the order of the run.
    for (std::size_t i = 0; i < p.drawRun.size(); ++i)
        if (!r.Bind(1, static_cast<std::int64_t>(i)).Bind(2, p.drawRun[i].index).Bind(3, std::int64_t{p.drawRun[i].boom}).Run())
            return false;
    return true;
}

bool Load13(sqlite3* db, World& world) {
    PlayerState& p = world.player;
    {
        Statement s(db, "SELECT count, day, nextTime, draw FROM lampDraw");
        // The columns count, day, nextTime and draw go to the fields drawCount, drawDay,
        // drawNextTime and drawDraw, in the order of this SELECT.
        if (!s.Next() || !s.Get(0, p.drawCount) || !s.Get(1, p.drawDay) || !s.Get(2, p.drawNextTime) || !s.Get(3, p.drawDraw))
            return false;
    }
    return LoadList(db, "SELECT rewardIndex, boom FROM lampDrawRun ORDER BY position", p.drawRun,
                    [](const Statement& q, DrawLevelState& level) {
                        std::int64_t boom = 0;
                        if (!q.Get(0, level.index) || !q.Get(1, boom) || (boom != 0 && boom != 1)) return false;
                        level.boom = boom == 1;
                        return true;
                    });
}

// Append new steps here, never edit a released one (see world_store.h).
constexpr std::array kSteps{
    SchemaStep{1, kDdl1, &Save1, &Load1},
    SchemaStep{2, kDdl2, &Save2, &Load2},
    SchemaStep{3, kDdl3, &Save3, &Load3},
    SchemaStep{4, kDdl4, &Save4, &Load4},
    SchemaStep{5, kDdl5, &Save5, &Load5},
    SchemaStep{6, kDdl6, &Save6, &Load6},
    SchemaStep{7, kDdl7, &Save7, &Load7},
    SchemaStep{8, kDdl8, &Save8, &Load8},
    SchemaStep{9, kDdl9, &Save9, &Load9},
    SchemaStep{10, kDdl10, &Save10, &Load10},
    SchemaStep{11, kDdl11, &Save11, &Load11},
    SchemaStep{12, kDdl12, &Save12, &Load12},
    SchemaStep{13, kDdl13, &Save13, &Load13},
};

// SQLite keeps this number in the file's header, and it is 0 in a new database. nullopt means that
// it could not be read at all, for instance because the file is no database.
std::optional<int> UserVersion(sqlite3* db) {
    Statement s(db, "PRAGMA user_version");
    int version = 0;
    if (!s.Next() || !s.Get(0, version)) return std::nullopt;
    return version;
}

bool SetUserVersion(sqlite3* db, int version) {
    return Exec(db, ("PRAGMA user_version = " + std::to_string(version)).c_str());
}

// Runs every step above from and up to to, each ddl then its save of world, in the caller's transaction.
bool Migrate(sqlite3* db, std::span<const SchemaStep> steps, int from, int to, const World& world) {
    for (const SchemaStep& step : steps) {
        // Skips the steps the file already has. From 4 to 13, the steps 5 to 13 run and fill their
        // new tables from world, while the tables of steps 1 to 4 keep what was saved. From 0 all
        // steps up to to run.
        if (step.version <= from || step.version > to) continue;
        // The version is raised only after the step's tables exist and are filled, so within the
        // transaction it does not run ahead of the content.
        if (!Exec(db, step.ddl) || !step.save(db, world) || !SetUserVersion(db, step.version)) return false;
    }
    return true;
}

// Takes the pointer by reference and clears it, so a second call does nothing, since sqlite3_close
// accepts null. Statements must be finalized before, or SQLite refuses to close the connection.
void Close(sqlite3*& db) {
    sqlite3_close(db);
    db = nullptr;
}

}  // namespace

std::span<const SchemaStep> WorldStore::Steps() { return kSteps; }

// Takes the last entry as the newest, so kSteps has to stay in ascending order. Migrate and the
// loads run in that order as well.
int WorldStore::LatestVersion() { return kSteps.back().version; }

std::unique_ptr<WorldStore> WorldStore::Open(const std::string& path, const World& seed,
                                             std::span<const SchemaStep> steps) {
    // Created before any Statement in this function and therefore destroyed after them. On each
    // early return the statements are finalized first, and then the destructor closes the
    // connection.
    std::unique_ptr<WorldStore> store(new WorldStore());
    store->path_ = path;
    // Only a view of the steps is kept, so the array behind it must live as long as the store.
    // kSteps does, being a constant at namespace scope.
    store->steps_ = steps;
    // A reference to the member, so sqlite3_open_v2 writes the handle straight into the store,
    // which then owns it even if opening fails.
    sqlite3*& db = store->db_;
    const auto fail = [&](const std::string& why) {
        Engine::Log::Error("Saved world '{0}' {1}{2}{3}.", path, why, db ? ": " : "", db ? sqlite3_errmsg(db) : "");
        return nullptr;
    };
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    // Creation is allowed only when the file was not there before. An existing path that cannot be
    // opened is reported and not replaced by a new database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE), nullptr) !=
        SQLITE_OK)
        return fail("cannot be opened");
    // Waits up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    {
        Statement wal(db, "PRAGMA journal_mode = WAL");
        std::string mode;
        if (!wal.Next() || !wal.Get(0, mode) || mode != "wal") return fail("cannot be read as a saved world");
    }
    // Every answered request is on disk before its answer leaves.
    if (!Exec(db, "PRAGMA synchronous = FULL")) return fail("cannot be read as a saved world");
    if (exists) {
        // Only the first row is read: it is "ok" for an intact file and otherwise the first
        // problem found, which goes into the error message.
        Statement check(db, "PRAGMA quick_check");
        std::string result;
        if (!check.Next() || !check.Get(0, result) || result != "ok")
            return fail("is damaged (" + (result.empty() ? std::string("unreadable") : result) + ")");
    }
    const std::optional<int> version = UserVersion(db);
    if (!version) return fail("has no schema version");
    const int latest = steps.back().version;
    // No step here knows the tables of a later schema, so such a file is refused before anything
    // is migrated or saved into it.
    if (*version > latest)
        return fail("was written by a newer build (schema " + std::to_string(*version) + ", this build reads up to " +
                    std::to_string(latest) + ")");
    // Version 0 fits a file just created, but also any other SQLite database that never set the
    // number. Only one without a single schema object counts as new, so foreign tables are not
    // mixed with these.
    if (*version == 0) {
        Statement tables(db, "SELECT count(*) FROM sqlite_master");
        int count = 0;
        if (!tables.Next() || !tables.Get(0, count) || count != 0) return fail("is no saved world");
    }
    if (*version < latest) {
        // One transaction: a save is migrated wholly or not at all.
        if (!Exec(db, "BEGIN IMMEDIATE")) return fail("cannot be migrated");
        // For a new file this runs every step and writes the whole seed. For an older one the seed
        // supplies only what the added steps store.
        if (!Migrate(db, steps, *version, latest, seed)) {
            Exec(db, "ROLLBACK");
            return fail("cannot be migrated to schema " + std::to_string(latest));
        }
        if (!Exec(db, "COMMIT")) return fail("cannot be migrated");
        // A file coming from version 0 was just made and not migrated, so it gets no message.
        if (*version > 0)
            Engine::Log::Info("Saved world '{0}' migrated from schema {1} to {2}.", path, *version, latest);
    }
    // The world is read back from the file even when the seed was written a moment ago. loaded_
    // thus holds what the steps really store, and a seed field that no step saves does not come
    // through.
    for (const SchemaStep& step : steps)
        if (!step.load(db, store->loaded_)) return fail("is damaged (schema step " + std::to_string(step.version) + ")");
    return store;
}

WorldStore::~WorldStore() { Close(db_); }

// Writes the entire world and not just a difference, with all steps in one transaction. After a
// failure the file still has the last committed world, and false tells the caller that this one
// was not stored.
bool WorldStore::Save(const World& world) {
    const auto fail = [this](const char* what) {
        Engine::Log::Error("Saved world '{0}': {1}: {2}.", path_, what, sqlite3_errmsg(db_));
        return false;
    };
    // IMMEDIATE takes the write lock at the start, so a conflict with another writer shows up
    // here, before any table has been emptied.
    if (!Exec(db_, "BEGIN IMMEDIATE")) return fail("the change cannot begin");
    for (const SchemaStep& step : steps_)
        if (!step.save(db_, world)) {
            // Ends the transaction, which does more than undo the rows: with it still open, the
            // BEGIN of the next Save would fail.
            Exec(db_, "ROLLBACK");
            return fail("the change cannot be written");
        }
    if (!Exec(db_, "COMMIT")) {
        // A COMMIT that fails, for example as busy, can leave the transaction open, so it is
        // rolled back explicitly.
        Exec(db_, "ROLLBACK");
        return fail("the change cannot be committed");
    }
    return true;
}

// Opens the file read-only and without the create flag, so asking for the version neither makes a
// missing file nor migrates an old one. A missing file gives nullopt, while an empty database
// gives 0.
std::optional<int> WorldStore::VersionOf(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, and that one has to be closed
        // too.
        Close(db);
        return std::nullopt;
    }
    const std::optional<int> version = UserVersion(db);
    // UserVersion has finalized its statement on return, so nothing holds the connection open at
    // this point.
    Close(db);
    return version;
}

// Makes a file as it looks at an older schema: version 4 runs the steps 1 to 4 only, and a later
// Open adds the rest. Migration starts from 0 without a look at the file, so if step 1's tables
// already exist, its CREATE TABLE fails and the result is false.
bool WorldStore::CreateAtVersion(const std::string& path, const World& world, int version) {
    sqlite3* db = nullptr;
    // Each part runs only if the one before it succeeded. WAL has to come before BEGIN, since the
    // journal mode cannot be switched to it inside a transaction.
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
              Exec(db, "PRAGMA journal_mode = WAL") && Exec(db, "BEGIN") && Migrate(db, kSteps, 0, version, world) &&
              Exec(db, "COMMIT");
    // Closing also rolls back a transaction left open when the chain above broke off, so no
    // separate ROLLBACK is needed.
    Close(db);
    return ok;
}

}  // namespace Loopback
