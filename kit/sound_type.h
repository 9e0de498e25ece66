// The music- and sound-table ids the game plays.
#pragma once

namespace OrvelKit {

// Plain integer ids for the tables that music and sounds are played from, so callers pass a named
// constant to calls such as SoundExtension::PlayMusic and PlaySound instead of a bare number. Both
// structs hold only compile-time constants and no state. The two id ranges overlap: 1 is Main here
// and Sound_UIOpen below, and since both are int, the compiler accepts an id of one kind where the
// other is expected.
struct MusicType {
    static constexpr int Undefined = 0;
    static constexpr int Main = 1;  // the main game's music
};

// The ids run from 1 to 31 without gaps, and 0 is not used here. A value has to agree with its
// table row, so renumbering one means changing the table too.
struct SoundType {
    static constexpr int Sound_UIOpen = 1;
    static constexpr int Sound_UIButton = 2;
    static constexpr int Sound_GetCoin = 3;
    static constexpr int Sound_GetGem = 4;
    static constexpr int Sound_Lightning = 5;
    static constexpr int Sound_Firework = 6;
    static constexpr int Sound_DecorateUnlock = 7;
    static constexpr int Sound_FunctionUnlock = 8;
    static constexpr int Sound_MonsterUnlock = 9;
    static constexpr int Sound_MonsterEvolution = 10;
    static constexpr int Sound_CollectionSuccess = 11;
    static constexpr int Sound_MissionComplete = 12;
    static constexpr int Sound_UIButtonSwitch = 13;
    static constexpr int Sound_AreaUnlock = 14;
    static constexpr int Sound_ResourceNotEnough = 15;
    static constexpr int Sound_NewUnlock = 16;
    static constexpr int Sound_Upgrade = 17;
    static constexpr int Sound_MasterUnlock = 18;
    static constexpr int Sound_DrawRight = 19;
    static constexpr int Sound_DrawWrong = 20;
    static constexpr int Sound_GetOre = 21;
    static constexpr int Sound_DrawReward = 22;
    static constexpr int Sound_ActivityAdd = 23;
    static constexpr int Sound_DailyTaskBox = 24;
    static constexpr int Sound_MineExplode = 25;
    static constexpr int Sound_TreasureUpgrade = 26;
    static constexpr int Sound_BoxOpen = 27;
    static constexpr int Sound_EquipSale = 28;
    static constexpr int Sound_Equip = 29;
    static constexpr int Sound_FightWin = 30;
    static constexpr int Sound_FightLose = 31;
};

}  // namespace OrvelKit
