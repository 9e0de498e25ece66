// The shop rows the game names by id.
#pragma once

namespace OrvelGame {

struct DRShop2 {
    static constexpr int FreeGemItemId = 1;
    static constexpr int TopLvItemId = 4;
    static constexpr int FreeBoxItemId = 13;
    static constexpr int FirstRechargeItemId = 28;
    static constexpr int LevelItemId = 29;
};

}  // namespace OrvelGame
