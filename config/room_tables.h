// Look-ups over the room tables: upgrade steps and maximum levels, the
// decorations and function cards a room level reaches, training power, income
// per visitor and the service time of a reception or fitting-room line.
// Rows are passed in file order, as the table holds them.
#pragma once
#include "config/data_rows.h"
#include "config/row_view.h"

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace OrvelKit {

// Kinds of room upgrade tracks ("Exercise", "Leisure", "Show", "Test").
inline constexpr int kTrackLevel = 1;
inline constexpr int kTrackSeats = 2;
inline constexpr int kTrackTime = 3;

inline constexpr int kLevelsPerDecoration = 10;
inline constexpr int kLevelsPerFunctionCard = 20;

// The booth adds the Income of the first "Exercise" row of this room to its own.
inline constexpr int kBoothBaseIncomeRoom = 23;

// First row of (room, kind) at level lv; nullptr when there is none.
const DRExercise* FindExerciseStep(RowView<DRExercise> rows, int room, int kind, int lv);
const DRLeisure* FindLeisureStep(RowView<DRLeisure> rows, int room, int kind, int lv);
const DRShow* FindShowStep(RowView<DRShow> rows, int room, int kind, int lv);
const DRCounter* FindCounterStep(RowView<DRCounter> rows, int num, int lv);
const DRFittingRoom* FindFittingStep(RowView<DRFittingRoom> rows, int num, int lv);
const DRItem* FindItemStep(RowView<DRItem> rows, int itemId, int lv);
const DRIdle* FindIdleStep(RowView<DRIdle> rows, int room, int itemId, int lv);

// The row in effect at level lv: the row of that level, else the nearest one
// (the top row above the table, the first row below it, the next lower row
// in a gap), so that a level the table lacks never leaves a room without a
// service time. nullptr only when the thing has no row at all.
const DRExercise* NearestExerciseStep(RowView<DRExercise> rows, int room, int kind, int lv);
const DRLeisure* NearestLeisureStep(RowView<DRLeisure> rows, int room, int kind, int lv);
const DRShow* NearestShowStep(RowView<DRShow> rows, int room, int kind, int lv);
const DRCounter* NearestCounterStep(RowView<DRCounter> rows, int num, int lv);
const DRFittingRoom* NearestFittingStep(RowView<DRFittingRoom> rows, int num, int lv);

// Highest Lv among the rows of one thing; 0 when it has none. A thing whose
// next level has no row is at its maximum.
int MaxExerciseLevel(RowView<DRExercise> rows, int room, int kind);
int MaxLeisureLevel(RowView<DRLeisure> rows, int room, int kind);
int MaxShowLevel(RowView<DRShow> rows, int room, int kind);
int MaxCounterLevel(RowView<DRCounter> rows, int num);
int MaxFittingLevel(RowView<DRFittingRoom> rows, int num);
int MaxItemLevel(RowView<DRItem> rows, int itemId);
int MaxIdleLevel(RowView<DRIdle> rows, int room, int itemId);

// Decoration k (from 0) belongs to room level 10 k: a room at level L has
// decorations 0 to L / 10, so this many (before the table's own limit).
constexpr int DecorationCountAt(int level) { return level < 0 ? 0 : level / kLevelsPerDecoration + 1; }
// Reaching a level that is a multiple of 10 gains decoration L / 10; -1 otherwise.
constexpr int DecorationGainedAt(int level) {
    return level > 0 && level % kLevelsPerDecoration == 0 ? level / kLevelsPerDecoration : -1;
}
// Card k (from 1) belongs to room level 20 k: a room at level L has L / 20 cards.
constexpr int FunctionCardCountAt(int level) { return level < 0 ? 0 : level / kLevelsPerFunctionCard; }

// Colour of a room's success-rate change (the summed Effect3 of its decorations):
// red when it lowers the rate, green otherwise.
inline constexpr std::string_view kSuccessRateLowerColor = "#ED5A5A";
inline constexpr std::string_view kSuccessRateRaiseColor = "#7EF146";
constexpr std::string_view SuccessRateColor(float effect3) {
    return effect3 < 0.0f ? kSuccessRateLowerColor : kSuccessRateRaiseColor;
}

// A room's rows, in file order.
std::vector<const DRDecorate*> RoomDecorations(RowView<DRDecorate> rows, int room);
std::vector<const DRShowDecorate*> RoomShowDecorations(RowView<DRShowDecorate> rows, int room);
std::vector<const DRFunctionCard*> RoomFunctionCards(RowView<DRFunctionCard> rows, int room);

// The rows a room at this level has.
std::vector<const DRDecorate*> DecorationsReached(RowView<DRDecorate> rows, int room, int level);
std::vector<const DRShowDecorate*> ShowDecorationsReached(RowView<DRShowDecorate> rows, int room, int level);
std::vector<const DRFunctionCard*> FunctionCardsReached(RowView<DRFunctionCard> rows, int room, int level);

// Training power of an exercise room: its Power, plus its cards' Power, plus
// the PowerAdd of its coach's level (coachLevel may be nullptr: no coach yet).
int TrainingPower(const DRBuild& room, RowView<DRFunctionCard> cards, int roomLevel,
                  const DRCoachUpgrade* coachLevel);

// Income per visitor of an exercise room: the Income of its level row, of its
// seat row, and the Effect1 of every decoration it has. Missing rows count 0.
int ExerciseIncomePerVisitor(RowView<DRExercise> steps, RowView<DRDecorate> decorations,
                             int room, int level, int seatLevel);

// Seconds to serve one visitor at a line of this Efficiency (visitors per
// minute), before the global counter and fitting multiplier; 0 for a
// non-positive Efficiency, which the table tool reports.
float LineServiceSeconds(float efficiency);

// The booth's base income per minute: Income of the first "Exercise" row of room 23.
int BoothBaseIncome(RowView<DRExercise> steps);

// The booth's level-1 rows in file order are its items; the number of them at
// level 10 or more picks the one offered next. nullptr when all are offered.
const DRIdle* NextBoothItem(RowView<DRIdle> rows, int room, const std::function<int(int itemId)>& levelOf);

}  // namespace OrvelKit
