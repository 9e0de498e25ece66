#include "tools/loopback_server/loopback_battle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/log.h"
#include "tools/loopback_server/loopback_equipment.h"
#include "tools/loopback_server/loopback_season.h"
#include "tools/loopback_server/loopback_server.h"

namespace Loopback {

namespace M = Network::Messages;

namespace {

constexpr int kStepCap = 100;  // steps after which an undecided fight is lost
constexpr int kDrawRange = 10000;

struct Stats {
    std::int64_t attack = 0, agile = 0, defence = 0;
    float hp = 0, speed = 0, dizzy = 0, dizzyResist = 0, hitTarget = 0, miss = 0, critical = 0, violence = 0,
          criticalDamage = 0;
};

struct Side {
    Stats stats;
    float hp = 0;
    int priority = 0;
    int dizzy = 0;
    bool hero = false;
};

struct Formula {
    float hitFactor = 0, hitRate = 0, critFactor = 0, critRate = 0, stunFactor = 0, stunRate = 0;
};

std::int64_t Get(const TextTable::Row& row, const char* column) {
    const auto it = row.find(column);
    return it == row.end() ? 0 : it->second;
}

float ParamFloat(const SampleTables& t, const char* name) {
    const std::string text = t.Param(name);
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    return end != text.c_str() ? v : 0.0f;
}

Stats HeroStats(const PlayerState& player) {
    Stats s;
    for (const M::Property& p : CuratorProperties(player)) {
        const auto f = static_cast<float>(p.m_value);
        switch (p.m_id) {
            case 1: s.attack = p.m_value; break;
            case 2: s.hp = f; break;
            case 3: s.defence = p.m_value; break;
            case 4: s.agile = p.m_value; break;
            case 5: s.critical = f; break;
            case 6: s.violence = f; break;
            case 105: s.speed = f; break;
            case 106: s.criticalDamage = f; break;
            case 107: s.dizzy = f; break;
            case 108: s.dizzyResist = f; break;
            case 109: s.hitTarget = f; break;
            case 110: s.miss = f; break;
            default: break;
        }
    }
    return s;
}

std::int64_t Scaled(const TextTable& multipliers, const TextTable::Row& enemy, const char* column, std::int64_t base) {
    return static_cast<std::int64_t>(static_cast<float>(multipliers.Real(enemy, column)) * static_cast<float>(base));
}

std::optional<Stats> EnemyStats(const SampleTables& t, const TextTable::Row& level) {
    const TextTable::Row* enemy = t.levelEnemy.Find({{"Id", Get(level, "Enemy")}});
    const TextTable::Row* base = t.enemyLevel.Find({{"Id", Get(level, "Enemylevel")}});
    if (enemy == nullptr || base == nullptr) {
        Engine::Log::Error("Loopback server: level {0} names enemy {1} or enemy level {2}, which has no row.", Get(level, "Id"),
                           Get(level, "Enemy"), Get(level, "Enemylevel"));
        return std::nullopt;
    }
    Stats s;
    s.attack = Scaled(t.levelEnemy, *enemy, "AtkChapPara", Get(*base, "Atk"));
    s.agile = Scaled(t.levelEnemy, *enemy, "AgilePara", Get(*base, "Agi"));
    s.defence = Scaled(t.levelEnemy, *enemy, "DefPara", Get(*base, "Def"));
    s.hp = static_cast<float>(Scaled(t.levelEnemy, *enemy, "HpPara", Get(*base, "Hp")));
    s.criticalDamage = ParamFloat(t, "CriticalDamage");
    return s;
}

// min(ratio x factor, rate) in IEEE float: a positive value over 0 is capped, 0 over 0 never triggers.
bool Triggers(int draw, float numerator, float denominator, float factor, float rate) {
    const float chance = std::min(numerator / denominator * factor, rate);
    return static_cast<float>(draw) / static_cast<float>(kDrawRange) <= chance;
}

std::int32_t Saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

struct Roll {
    bool miss = false, critical = false, stun = false;
    std::int32_t damage = 0;
};

Roll RollAttack(const Stats& a, const Stats& t, bool ignoreStun, const Formula& f, const BattleDraw& draw) {
    Roll r;
    if (Triggers(draw(), a.hitTarget, t.miss, f.hitFactor, f.hitRate)) {
        r.miss = true;
        return r;
    }
    r.critical = Triggers(draw(), a.critical, t.violence, f.critFactor, f.critRate);
    const std::int64_t base = t.defence == 0 ? 0 : a.attack * a.agile / t.defence;
    std::int64_t damage = base > 1 ? base : 1;
    if (r.critical) {
        const float scaled = a.criticalDamage * static_cast<float>(damage);
        damage = std::isfinite(scaled) ? static_cast<std::int64_t>(std::clamp(scaled, -2.0e9f, 2.0e9f)) : 0;
    }
    r.damage = Saturate(damage);
    const bool stun = Triggers(draw(), a.dizzy, t.dizzyResist, f.stunFactor, f.stunRate);
    r.stun = !ignoreStun && stun;
    return r;
}

std::int8_t Percent(float hp, float full) {
    if (!(full > 0.0f) || !(hp > 0.0f)) return 0;
    return static_cast<std::int8_t>(std::clamp(std::trunc(hp / full * 100.0f), 0.0f, 100.0f));
}

const TextTable::Row* CurrentLevel(const PlayerState& player, const SampleTables& t) {
    return t.level.Find({{"Chapter", player.chapter}, {"Level", player.chapterPart}});
}

Resource& Balance(PlayerState& p, std::int64_t id) {
    for (Resource& r : p.resources)
        if (r.id == id) return r;
    p.resources.push_back({static_cast<std::int8_t>(id), 0});
    return p.resources.back();
}

}  // namespace

int NextBattleDraw(PlayerState& player) {
    player.battleDraw = player.battleDraw * 1103515245u + 12345u;
    return static_cast<int>((player.battleDraw >> 16) % kDrawRange);
}

std::optional<Fight> FightCurrentLevel(const PlayerState& player, const SampleTables& t, const BattleDraw& draw) {
    const TextTable::Row* level = CurrentLevel(player, t);
    if (level == nullptr) {
        Engine::Log::Error("Loopback server: no \"Level\" row for chapter {0}, part {1}; the challenge is not answered.",
                           player.chapter, player.chapterPart);
        return std::nullopt;
    }
    std::optional<Stats> enemyStats = EnemyStats(t, *level);
    if (!enemyStats) return std::nullopt;
    const Formula f{ParamFloat(t, "HitFactor"), ParamFloat(t, "HitTriggerRate"), ParamFloat(t, "CriticalFactor"),
                    ParamFloat(t, "CriticalFactorMax"), ParamFloat(t, "VertigoFactor"), ParamFloat(t, "VertigoTriggerRate")};
    Side hero{HeroStats(player), 0, 0, 0, true};
    Side enemy{*enemyStats, 0, 0, 0, false};
    hero.hp = hero.stats.hp;
    enemy.hp = enemy.stats.hp;
    hero.priority = hero.stats.speed >= enemy.stats.speed ? 1 : 0;
    enemy.priority = 1 - hero.priority;

    Fight fight;
    fight.levelId = static_cast<std::int16_t>(Get(*level, "Id"));
    fight.chapter = player.chapter;
    fight.part = player.chapterPart;
    for (int step = 0; step <= kStepCap && hero.hp > 0.0f && enemy.hp > 0.0f; ++step) {
        Side* attacker = nullptr;
        if (hero.dizzy > 0) attacker = &enemy;
        else if (enemy.dizzy > 0 || hero.priority > enemy.priority) attacker = &hero;
        else if (enemy.priority > hero.priority) attacker = &enemy;
        if (attacker == nullptr) continue;  // equal turns: nobody strikes in this step
        Side& target = attacker == &hero ? enemy : hero;
        const Roll roll = RollAttack(attacker->stats, target.stats, target.dizzy > 0, f, draw);
        if (target.dizzy > 0) {
            target.dizzy = 0;
            target.priority = attacker->priority + 1;
        }
        attacker->priority -= 1;
        target.priority += 1;
        M::AttackResult result;
        result.m_round = static_cast<std::int8_t>(std::min<std::size_t>(fight.report.m_results.size() / 2 + 1, 127));
        result.m_assailantUid = attacker->hero ? player.account.uid : std::string();
        result.m_attackedUid = target.hero ? player.account.uid : std::string();
        if (roll.miss) {
            result.m_state = 4;
        } else {
            result.m_state = static_cast<std::int8_t>(1 | (roll.critical ? 2 : 0) | (roll.stun ? 8 : 0));
            result.m_damage = roll.damage;
            if (roll.stun) {
                target.priority = 0;
                target.dizzy += 1;
            }
            if (roll.damage > 0) target.hp -= static_cast<float>(roll.damage);
        }
        result.m_attackedHpPer = Percent(target.hp, target.stats.hp);
        fight.report.m_results.push_back(std::move(result));
    }
    fight.report.m_win = enemy.hp <= 0.0f && hero.hp > 0.0f;
    return fight;
}

std::optional<std::vector<Bytes>> ApplyBattleRequest(PlayerState& player, const SampleTables* tables,
                                                     const M::BaseMessage& request, std::int64_t now) {
    if (request.GetId() != M::MSG_U2GS_ChallengeChapter) return std::nullopt;
    if (tables == nullptr) {
        Engine::Log::Error("Loopback server: without the sample tables a challenge is not answered.");
        return std::vector<Bytes>{};
    }
    std::optional<Fight> fight = FightCurrentLevel(player, *tables, [&player] { return NextBattleDraw(player); });
    if (!fight) return std::vector<Bytes>{};
    M::GS2U_ChallengeChapter answer;
    answer.m_chapter = fight->chapter;
    answer.m_part = fight->part;
    answer.m_report = fight->report;
    std::vector<Bytes> frames{LoopbackServer::Frame(answer)};
    if (!fight->report.m_win) return frames;

    const TextTable::Row& level = *CurrentLevel(player, *tables);
    std::vector<std::pair<std::int64_t, std::int64_t>> pay{{Get(level, "LevelReward"), Get(level, "LevelRewardNum")},
                                                           {Get(level, "Type"), Get(level, "GoldNum")}};
    if (Get(level, "Level") % 10 == 0) {
        pay.emplace_back(Get(level, "ChapReward"), Get(level, "ChapRewardNum"));
        pay.emplace_back(Get(level, "ChapReward2"), Get(level, "GemRewardNum"));
    }
    M::GS2U_Resources paid;
    for (const auto& [id, amount] : pay) {
        if (id <= 0 || id > 127 || amount <= 0) continue;
        Resource& r = Balance(player, id);
        std::int64_t sum = 0;
        r.balance = __builtin_add_overflow(r.balance, amount, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
        const auto same = std::find_if(paid.m_resources.begin(), paid.m_resources.end(),
                                       [&](const M::Resource& e) { return e.m_id == r.id; });
        if (same != paid.m_resources.end()) *same = ToRecord(r);
        else paid.m_resources.push_back(ToRecord(r));
    }
    frames.push_back(LoopbackServer::Frame(paid));

    const auto pass = std::find_if(player.chapterPasses.begin(), player.chapterPasses.end(),
                                   [&](const ChapterPassCount& c) { return c.levelId == fight->levelId; });
    if (pass != player.chapterPasses.end()) {
        ++pass->num;
    } else {
        player.chapterPasses.push_back({fight->levelId, 1});
        RecordFirstClear(player, *tables, fight->levelId, now);
    }
    if (player.mainTaskWins < std::numeric_limits<std::int32_t>::max()) ++player.mainTaskWins;

    // The next row in table order; the last row stays.
    const auto at = static_cast<std::size_t>(&level - tables->level.rows.data());
    if (at + 1 < tables->level.rows.size()) {
        const TextTable::Row& next = tables->level.rows[at + 1];
        player.chapter = static_cast<std::int8_t>(Get(next, "Chapter"));
        player.chapterPart = static_cast<std::int8_t>(Get(next, "Level"));
    }
    return frames;
}

std::int64_t ChapterPasses(const PlayerState& player, const SampleTables* tables, std::int8_t chapter, std::int8_t part) {
    const TextTable::Row* level = tables ? tables->level.Find({{"Chapter", chapter}, {"Level", part}}) : nullptr;
    if (level == nullptr) return 0;
    for (const ChapterPassCount& c : player.chapterPasses)
        if (c.levelId == Get(*level, "Id")) return c.num;
    return 0;
}

}  // namespace Loopback
