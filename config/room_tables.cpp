/*
 * Answers questions about room upgrades by scanning the table rows passed in; nothing is cached or
 * kept between calls. A few templates do the searching, and the public functions supply the key
 * that identifies a thing, such as room and kind, or Num. The income and power sums build on these
 * look-ups and on the level-to-count rules of the header. Returned pointers refer to the caller's
 * rows and must not outlive them. File order matters: it settles duplicates and decides which
 * decorations, cards and booth items come first.
 */
#include "config/room_tables.h"

#include <algorithm>

namespace OrvelKit {
namespace {

// With duplicate keys the row that comes first in the file wins.
template <typename Row, typename Pred>
const Row* FindFirst(RowView<Row> rows, Pred pred) {
    auto it = std::find_if(rows.begin(), rows.end(), pred);
    return it == rows.end() ? nullptr : &*it;
}

// Starts from 0, so a thing without rows yields 0. Rows may be in any order of level.
template <typename Row, typename Pred>
int MaxLv(RowView<Row> rows, Pred pred) {
    int max = 0;
    for (const Row& r : rows) {
        if (pred(r)) max = std::max(max, r.Lv());
    }
    return max;
}

// One pass that remembers the closest row on each side of lv. With levels 1, 5 and 10, lv 7 gives
// 5, lv 12 gives 10 and lv 0 gives 1. The strict comparisons keep the first of several rows with
// the same level.
template <typename Row, typename Pred>
const Row* Nearest(RowView<Row> rows, int lv, Pred pred) {
    const Row* below = nullptr;
    const Row* above = nullptr;
    for (const Row& r : rows) {
        if (!pred(r)) continue;
        if (r.Lv() == lv) return &r;
        if (r.Lv() < lv && (below == nullptr || r.Lv() > below->Lv())) below = &r;
        if (r.Lv() > lv && (above == nullptr || r.Lv() < above->Lv())) above = &r;
    }
    // A lower row is preferred even when the higher one is closer: lv 9 between 5 and 10 still
    // gives 5.
    return below != nullptr ? below : above;
}

// Keeps file order, which FirstN relies on: a row's position here is its decoration or card
// number.
template <typename Row>
std::vector<const Row*> OfRoom(RowView<Row> rows, int room) {
    std::vector<const Row*> out;
    for (const Row& r : rows) {
        if (r.Room() == room) out.push_back(&r);
    }
    return out;
}

template <typename Row>
std::vector<const Row*> FirstN(std::vector<const Row*> rows, int n) {
    // The negative n is clamped before the cast, since it would otherwise become a huge size and
    // keep all rows. Taking the smaller size means resize never appends null pointers.
    rows.resize(std::min<std::size_t>(rows.size(), static_cast<std::size_t>(std::max(n, 0))));
    return rows;
}

}  // namespace

// Needs the exact level and returns nullptr in a gap; the Nearest functions are the ones that fall
// back to another level.
const DRExercise* FindExerciseStep(RowView<DRExercise> rows, int room, int kind, int lv) {
    return FindFirst(rows, [&](const DRExercise& r) { return r.Room() == room && r.Type() == kind && r.Lv() == lv; });
}
const DRLeisure* FindLeisureStep(RowView<DRLeisure> rows, int room, int kind, int lv) {
    return FindFirst(rows, [&](const DRLeisure& r) { return r.Room() == room && r.Type() == kind && r.Lv() == lv; });
}
const DRShow* FindShowStep(RowView<DRShow> rows, int room, int kind, int lv) {
    return FindFirst(rows, [&](const DRShow& r) { return r.Room() == room && r.Type() == kind && r.Lv() == lv; });
}
// Counters and fitting rooms are keyed by Num alone, with no room or track kind.
const DRCounter* FindCounterStep(RowView<DRCounter> rows, int num, int lv) {
    return FindFirst(rows, [&](const DRCounter& r) { return r.Num() == num && r.Lv() == lv; });
}
const DRFittingRoom* FindFittingStep(RowView<DRFittingRoom> rows, int num, int lv) {
    return FindFirst(rows, [&](const DRFittingRoom& r) { return r.Num() == num && r.Lv() == lv; });
}
const DRItem* FindItemStep(RowView<DRItem> rows, int itemId, int lv) {
    return FindFirst(rows, [&](const DRItem& r) { return r.ItemID() == itemId && r.Lv() == lv; });
}
const DRIdle* FindIdleStep(RowView<DRIdle> rows, int room, int itemId, int lv) {
    return FindFirst(rows, [&](const DRIdle& r) { return r.Room() == room && r.ItemID() == itemId && r.Lv() == lv; });
}

int MaxExerciseLevel(RowView<DRExercise> rows, int room, int kind) {
    return MaxLv(rows, [&](const DRExercise& r) { return r.Room() == room && r.Type() == kind; });
}
int MaxLeisureLevel(RowView<DRLeisure> rows, int room, int kind) {
    return MaxLv(rows, [&](const DRLeisure& r) { return r.Room() == room && r.Type() == kind; });
}
// The kind is part of the filter, so a gap in one track is never filled from another track of the
// same room.
const DRExercise* NearestExerciseStep(RowView<DRExercise> rows, int room, int kind, int lv) {
    return Nearest(rows, lv, [&](const DRExercise& r) { return r.Room() == room && r.Type() == kind; });
}
const DRLeisure* NearestLeisureStep(RowView<DRLeisure> rows, int room, int kind, int lv) {
    return Nearest(rows, lv, [&](const DRLeisure& r) { return r.Room() == room && r.Type() == kind; });
}
const DRShow* NearestShowStep(RowView<DRShow> rows, int room, int kind, int lv) {
    return Nearest(rows, lv, [&](const DRShow& r) { return r.Room() == room && r.Type() == kind; });
}
const DRCounter* NearestCounterStep(RowView<DRCounter> rows, int num, int lv) {
    return Nearest(rows, lv, [&](const DRCounter& r) { return r.Num() == num; });
}
const DRFittingRoom* NearestFittingStep(RowView<DRFittingRoom> rows, int num, int lv) {
    return Nearest(rows, lv, [&](const DRFittingRoom& r) { return r.Num() == num; });
}

int MaxShowLevel(RowView<DRShow> rows, int room, int kind) {
    return MaxLv(rows, [&](const DRShow& r) { return r.Room() == room && r.Type() == kind; });
}
int MaxCounterLevel(RowView<DRCounter> rows, int num) {
    return MaxLv(rows, [&](const DRCounter& r) { return r.Num() == num; });
}
int MaxFittingLevel(RowView<DRFittingRoom> rows, int num) {
    return MaxLv(rows, [&](const DRFittingRoom& r) { return r.Num() == num; });
}
int MaxItemLevel(RowView<DRItem> rows, int itemId) {
    return MaxLv(rows, [&](const DRItem& r) { return r.ItemID() == itemId; });
}
int MaxIdleLevel(RowView<DRIdle> rows, int room, int itemId) {
    return MaxLv(rows, [&](const DRIdle& r) { return r.Room() == room && r.ItemID() == itemId; });
}

std::vector<const DRDecorate*> RoomDecorations(RowView<DRDecorate> rows, int room) { return OfRoom(rows, room); }
std::vector<const DRShowDecorate*> RoomShowDecorations(RowView<DRShowDecorate> rows, int room) {
    return OfRoom(rows, room);
}
std::vector<const DRFunctionCard*> RoomFunctionCards(RowView<DRFunctionCard> rows, int room) {
    return OfRoom(rows, room);
}

// Level 25 gives 25 / 10 + 1 = 3 rows and level 0 already gives one. A room with fewer rows
// returns what it has.
std::vector<const DRDecorate*> DecorationsReached(RowView<DRDecorate> rows, int room, int level) {
    return FirstN(OfRoom(rows, room), DecorationCountAt(level));
}
std::vector<const DRShowDecorate*> ShowDecorationsReached(RowView<DRShowDecorate> rows, int room, int level) {
    return FirstN(OfRoom(rows, room), DecorationCountAt(level));
}
// Unlike decorations, nothing is reached at level 0: level 19 gives no card, level 45 gives 45 /
// 20 = 2.
std::vector<const DRFunctionCard*> FunctionCardsReached(RowView<DRFunctionCard> rows, int room, int level) {
    return FirstN(OfRoom(rows, room), FunctionCardCountAt(level));
}

// With Power 100, cards of 20, 30 and 50, room level 45 and a coach adding 10, two cards count and
// the result is 100 + 20 + 30 + 10 = 160.
int TrainingPower(const DRBuild& room, RowView<DRFunctionCard> cards, int roomLevel,
                  const DRCoachUpgrade* coachLevel) {
    int power = room.Power();
    for (const DRFunctionCard* card : FunctionCardsReached(cards, room.Id(), roomLevel)) power += card->Power();
    if (coachLevel != nullptr) power += coachLevel->PowerAdd();
    return power;
}

// Level and seat rows share one table and differ by kind; decorations follow the room level, not
// the seat level. At level 12, a level row of 50, a seat row of 20 and decorations of 5 and 8 give
// 83. The look-ups are exact, so a level in a gap adds 0 instead of the nearest row's Income.
int ExerciseIncomePerVisitor(RowView<DRExercise> steps, RowView<DRDecorate> decorations,
                             int room, int level, int seatLevel) {
    int income = 0;
    if (const DRExercise* row = FindExerciseStep(steps, room, kTrackLevel, level)) income += row->Income();
    if (const DRExercise* row = FindExerciseStep(steps, room, kTrackSeats, seatLevel)) income += row->Income();
    for (const DRDecorate* d : DecorationsReached(decorations, room, level)) income += d->Effect1();
    return income;
}

// An Efficiency of 4 gives 15 seconds. The test also keeps zero out of the division and turns NaN
// into 0.
float LineServiceSeconds(float efficiency) { return efficiency > 0.0f ? 60.0f / efficiency : 0.0f; }

// Neither kind nor level is checked, so reordering that room's rows in the file can change the
// result.
int BoothBaseIncome(RowView<DRExercise> steps) {
    const DRExercise* row = FindFirst(steps, [](const DRExercise& r) { return r.Room() == kBoothBaseIncomeRoom; });
    return row != nullptr ? row->Income() : 0;
}

// Uses the number of grown items as an index into the item list, so it fits items that are grown
// in file order. With levels 10, 4 and 0, one item is grown and the second is returned. levelOf is
// called once per level-1 row and must hold a callable when there are such rows.
const DRIdle* NextBoothItem(RowView<DRIdle> rows, int room, const std::function<int(int itemId)>& levelOf) {
    std::vector<const DRIdle*> items;
    for (const DRIdle& r : rows) {
        // Taking only level 1 gives one entry per item rather than one per upgrade step.
        if (r.Room() == room && r.Lv() == 1) items.push_back(&r);
    }
    std::size_t grown = 0;
    for (const DRIdle* item : items) {
        if (levelOf(item->ItemID()) >= 10) ++grown;
    }
    // Also covers a room without items, where 0 < 0 is false and the result is nullptr.
    return grown < items.size() ? items[grown] : nullptr;
}

}  // namespace OrvelKit
