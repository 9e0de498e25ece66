// Draws for the attack formula in a given order, then forever `after`.
#pragma once
#include <cstddef>
#include <vector>

#include "battle/attack_info.h"

namespace BattleTest {

class ScriptedDraws final : public OrvelGame::Battle::IAttackDraws {
public:
    explicit ScriptedDraws(std::vector<int> draws = {}, int after = 9999) : draws_(std::move(draws)), after_(after) {}
    int Next() override {
        ++taken;
        return next_ < draws_.size() ? draws_[next_++] : after_;
    }
    int taken = 0;

private:
    std::vector<int> draws_;
    std::size_t next_ = 0;
    int after_;
};

}  // namespace BattleTest
