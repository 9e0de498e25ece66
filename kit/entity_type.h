// The entity-table ids of the entities the game shows.
#pragma once

namespace OrvelKit {

// Compile-time row ids, running from 1 to 46 without a gap, in the form EntityData::DataId takes.
// Each number has to match its row in the entity table, because a show that looks up an id with no
// row only warns and starts nothing.
struct EntityType {
    static constexpr int Scene_1 = 1;
    static constexpr int Student1 = 2;
    static constexpr int Student2 = 3;
    static constexpr int Student3 = 4;
    static constexpr int Student4 = 5;
    static constexpr int Student5 = 6;
    static constexpr int Student6 = 7;
    // Spirit n is 7 + n, so Spirit6 is 13.
    static constexpr int Spirit1 = 8;
    static constexpr int Spirit2 = 9;
    static constexpr int Spirit3 = 10;
    static constexpr int Spirit4 = 11;
    static constexpr int Spirit5 = 12;
    static constexpr int Spirit6 = 13;
    static constexpr int Demon1 = 14;
    static constexpr int Demon2 = 15;
    static constexpr int Demon3 = 16;
    static constexpr int Demon4 = 17;
    static constexpr int Demon5 = 18;
    static constexpr int Demon6 = 19;
    static constexpr int GuideHand = 20;
    static constexpr int WhiteCloud = 21;
    static constexpr int GreenCloud = 22;
    static constexpr int Hill1 = 23;
    // The ids follow on from each other, not from the digits in the names: Hill1 + 2 is 25, which
    // is Bubble.
    static constexpr int Hill3 = 24;
    static constexpr int Bubble = 25;
    static constexpr int Bubble_Emoji = 26;
    static constexpr int Scene_Battle = 27;
    static constexpr int BattleRole = 28;
    // Monster n is 28 + n, so Monster12 is 40.
    static constexpr int Monster1 = 29;
    static constexpr int Monster2 = 30;
    static constexpr int Monster3 = 31;
    static constexpr int Monster4 = 32;
    static constexpr int Monster5 = 33;
    static constexpr int Monster6 = 34;
    static constexpr int Monster7 = 35;
    static constexpr int Monster8 = 36;
    static constexpr int Monster9 = 37;
    static constexpr int Monster10 = 38;
    static constexpr int Monster11 = 39;
    static constexpr int Monster12 = 40;
    static constexpr int U_HPBar = 41;
    static constexpr int DamageValue = 42;
    static constexpr int P_BattleBlood = 43;
    static constexpr int P_Stun = 44;
    static constexpr int P_Critcal = 45;
    static constexpr int P_Miss = 46;
};

}  // namespace OrvelKit
