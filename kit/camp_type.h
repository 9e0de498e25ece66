// Which side a battle role fights on; integers, as the tables store them.
#pragma once

namespace OrvelKit {

struct CampType {
    static constexpr int Undefined = 0;
    static constexpr int Ally = 1;
    static constexpr int Enemy = 2;
    static constexpr int Neutral = 3;
};

}  // namespace OrvelKit
