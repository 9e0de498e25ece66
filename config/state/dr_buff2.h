// DRBuff2: the six process-wide multipliers that the treasure buffs set and
// the rooms and the mine read. UpdateGlobalConst recomputes them from the
// player record's buff levels and the "Buff" rows. Main thread only.
#pragma once
#include "config/game_enums.h"

namespace OrvelGame {

class DRBuff2 {
public:
    static constexpr float InitialExerciseIncomeRate = 1.0f;
    static constexpr float InitialLeisureIncomeRate = 1.0f;
    static constexpr float InitialCounterFittingTimeRate = 1.0f;
    static constexpr float InitialExerciseSuccessRate = 0.0f;
    static constexpr float InitialBuffProduceRate = 1.0f;
    static constexpr float InitialBuffMaxCapRate = 1.0f;

    // Readers may read the fields directly.
    static inline float ExerciseIncomeRate = InitialExerciseIncomeRate;          // kind 3: Buff + 1
    static inline float LeisureIncomeRate = InitialLeisureIncomeRate;            // kind 4: Buff + 1
    static inline float CounterFittingTimeRate = InitialCounterFittingTimeRate;  // kind 5: Buff + 1, scales service time
    static inline float ExerciseSuccessRate = InitialExerciseSuccessRate;        // kind 7: Buff, added to a success rate
    static inline float BuffProduceRate = InitialBuffProduceRate;                // kind 8: Buff + 1
    static inline float BuffMaxCapRate = InitialBuffMaxCapRate;                  // kind 9: Buff + 1

    // Recomputes the multiplier of type, or all six for AllTypes (which first
    // resets every one to its initial value, so a level of 0 leaves none over
    // from an earlier account). Any other kind does nothing. A kind at level 0
    // or below keeps its value; a positive level without its "Buff" row is
    // logged as a configuration error and keeps the value too.
    static void UpdateGlobalConst(BuffType type);
    // Every multiplier back to its initial value.
    static void Reset();

    static float GetExerciseIncomeRate() { return ExerciseIncomeRate; }
    static float GetLeisureIncomeRate() { return LeisureIncomeRate; }
    static float GetCounterFittingTimeRate() { return CounterFittingTimeRate; }
    static float GetExerciseSuccessRate() { return ExerciseSuccessRate; }
    static float GetBuffProduceRate() { return BuffProduceRate; }
    static float GetBuffMaxCapRate() { return BuffMaxCapRate; }
};

}  // namespace OrvelGame
