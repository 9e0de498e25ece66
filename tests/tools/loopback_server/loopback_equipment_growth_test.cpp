// The loopback server's strengthening, refining and box-ladder rules over the
// sample tables: every refusal leaves the player as it was and answers the
// unchanged state, and the accepted requests pay the tables' prices. Helmet
// steps ("EquipProperty" Position 1): +1 costs 200 coins and 2 of 102, +5
// 1000 and 10; lines open at +5, +10, ... ("RefiningLevel"). Refining a
// helmet ("Refining" Type 1): 5 of 107 with no lock, 10 of 107 and 10 jade
// with one. Box level 1: stages cost 10, 12, 14, 16, 18 of resource 8, the
// rewards are 5, 6, 7, 8, 9 jade; level 2's first row costs 20.
#include "tools/loopback_server/loopback_equipment_growth.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/log.h"
#include "protocol/message_factory.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "tests/tools/loopback_server/sample_world.h"
#include "tools/loopback_server/loopback_equipment.h"

namespace {

namespace M = Network::Messages;
using LoopbackTest::Balance;
using LoopbackTest::Decode;
using Messages = std::vector<std::unique_ptr<M::BaseMessage>>;

// Returns the first message of type T, or null when the answer holds none. The list keeps
// ownership, so the pointer is good only while the list lives; tests that read fields later keep
// the answer in a named variable.
template <typename T>
const T* Find(const Messages& list) {
    for (const auto& m : list)
        if (const auto* t = dynamic_cast<const T*>(m.get())) return t;
    return nullptr;
}

// The helpers are public because the refusal cases reach them from lambdas through a plain
// LoopbackGrowth&, which protected access would not allow from the test's derived class.
class LoopbackGrowth : public LoopbackTest::SampleWorld {
public:
    LoopbackGrowth() {
        // A level-10 helmet at +0, and what the prices need.
        player.equipSlots.push_back(Loopback::EquipSlot{1, 0, Loopback::Equip{1, 10, 1, 40}, {}});
        // The first element spells out std::pair, which fixes the element type for the bare braces
        // after it.
        for (auto [id, n] : {std::pair{1, 5000}, {2, 500}, {8, 100}, {102, 100}, {107, 100}}) Set(id, n);
    }
    // Overwrites the balance instead of adding to it. The id is narrowed to int8, so it must not
    // exceed 127.
    void Set(int id, std::int64_t n) { Loopback::HeldResource(player, static_cast<std::int8_t>(id)).balance = n; }
    // Relies on the constructor's helmet being the first slot and on no test removing it.
    Loopback::EquipSlot& Helmet() { return player.equipSlots.front(); }
    // Uses EXPECT because ASSERT cannot return from a function with a result. When no frames come
    // back, the empty list makes Find answer null, so the callers' own ASSERT_TRUE stops them
    // before a dereference.
    Messages Apply(const M::BaseMessage& request) {
        auto frames = Loopback::ApplyEquipmentGrowthRequest(player, &tables, request);
        EXPECT_TRUE(frames);
        return frames ? Decode(*frames) : Messages{};
    }
    // One call asks for one step. Type 1 is the helmet's slot; type 2 names a slot the fixture
    // leaves empty.
    Messages Strengthen(int type = 1) {
        M::U2GS_StrengthenEquip r;
        r.m_type = static_cast<std::int8_t>(type);
        return Apply(r);
    }
    // Only fills tempId on the unlocked lines; their ids stay until Change(true).
    Messages Refine() {
        M::U2GS_RefiningEquip r;
        r.m_type = 1;
        return Apply(r);
    }
    Messages Lock(int index, bool lock) {
        M::U2GS_RefiningPropertyLock r;
        r.m_type = 1;
        r.m_index = static_cast<std::int8_t>(index);
        r.m_lock = lock;
        return Apply(r);
    }
    // True moves a waiting tempId into id and clears it; false clears it and keeps the id.
    Messages Change(bool take) {
        M::U2GS_ChangeRefining r;
        r.m_type = 1;
        r.m_suc = take;
        return Apply(r);
    }
    // Stages count from 1, and stage n is recorded as bit n-1 of the box's reward mask: claiming
    // stage 1 sets 1, stage 2 sets 2.
    Messages Claim(int stage) {
        M::U2GS_BoxStageReward r;
        r.m_stage = static_cast<std::int8_t>(stage);
        return Apply(r);
    }
};

// All cases share one fixture. Each shapes the player, asks once, compares the whole player with a
// copy taken just before asking, and then checks the answer.
TEST_F(LoopbackGrowth, ARefusalChangesNothingAndAnswersTheStateAsItIs) {
    struct Case {
        const char* name;
        // Runs before the copy is taken, so what it alters does not count as a change made by the
        // request.
        std::function<void(LoopbackGrowth&)> shape;
        std::function<Messages(LoopbackGrowth&)> ask;
        std::function<void(const Messages&)> check;
    };
    // The returned lambda captures the level by value, since it runs long after this call has
    // ended. The balances must be sent too, whatever they hold.
    const auto strengthenAt = [](int level) {
        return [level](const Messages& m) {
            const auto* s = Find<M::GS2U_ChangeStrengthen>(m);
            ASSERT_TRUE(s);
            EXPECT_EQ(s->m_strengthenLevel, level);
            EXPECT_TRUE(Find<M::GS2U_Resources>(m));
        };
    };
    // In this reply m_id carries a line's waiting candidate, not its id: the line {0, false, 2, 7}
    // is expected as 7, and two locked lines with ids 2 and 3 as 0 and 0. A refusal lists locked
    // lines too.
    const auto candidates = [](std::vector<int> ids) {
        return [ids](const Messages& m) {
            const auto* r = Find<M::GS2U_RefiningEquip>(m);
            ASSERT_TRUE(r);
            std::vector<int> got;
            for (const auto& n : r->m_refiningList) got.push_back(n.m_id);
            EXPECT_EQ(got, ids);
        };
    };
    const auto stageIs = [](int stage) {
        return [stage](const Messages& m) {
            const auto* r = Find<M::GS2U_UpBoxStage>(m);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->m_stage, stage);
        };
    };
    // The mask has one bit per claimed stage: 0x1f is all five, while 0x1d (binary 11101) leaves
    // stage 2 unclaimed, which is what blocks the move to the next level.
    const auto boxIs = [](int level, int stage, int mask) {
        return [=](const Messages& m) {
            const auto* r = Find<M::GS2U_BoxStageReward>(m);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->m_box.m_level, level);
            EXPECT_EQ(r->m_box.m_stage, stage);
            EXPECT_EQ(r->m_box.m_reward, mask);
        };
    };
    // A real callable is needed here, as calling an empty std::function throws.
    const auto noop = [](LoopbackGrowth&) {};
    // Shortfalls sit just under the price: 199 of 200 coins, 1 of 2 stones, 4 of 5 for refining,
    // and 13 of the 14 that stage 3 costs. In the "past the table" case the piece is level 20, so
    // its own level cannot be what refuses +10. A refinement line reads index, lock, id, tempId; a
    // box reads level, stage, reward mask.
    const Case cases[] = {
        {"strengthening an empty slot", noop, [](LoopbackGrowth& t) { return t.Strengthen(2); },
         [](const Messages& m) { EXPECT_TRUE(Find<M::GS2U_Resources>(m)); EXPECT_FALSE(Find<M::GS2U_ChangeStrengthen>(m)); }},
        {"strengthening at the piece's level", [](LoopbackGrowth& t) { t.Helmet().equip.level = 3, t.Helmet().strengthenLevel = 3; },
         [](LoopbackGrowth& t) { return t.Strengthen(); }, strengthenAt(3)},
        {"strengthening past the table", [](LoopbackGrowth& t) { t.Helmet().equip.level = 20, t.Helmet().strengthenLevel = 10; },
         [](LoopbackGrowth& t) { return t.Strengthen(); }, strengthenAt(10)},
        {"strengthening one coin short", [](LoopbackGrowth& t) { t.Set(1, 199); }, [](LoopbackGrowth& t) { return t.Strengthen(); },
         strengthenAt(0)},
        {"strengthening one stone short", [](LoopbackGrowth& t) { t.Set(102, 1); }, [](LoopbackGrowth& t) { return t.Strengthen(); },
         strengthenAt(0)},
        {"refining without a line", noop, [](LoopbackGrowth& t) { return t.Refine(); }, candidates({})},
        {"refining with every line locked",
         [](LoopbackGrowth& t) { t.Helmet().refinement = {{0, true, 2, 0}, {1, true, 3, 0}}; },
         [](LoopbackGrowth& t) { return t.Refine(); }, candidates({0, 0})},
        {"refining short of the price",
         [](LoopbackGrowth& t) { t.Helmet().refinement = {{0, false, 2, 7}}, t.Set(107, 4); },
         [](LoopbackGrowth& t) { return t.Refine(); }, candidates({7})},
        {"locking while a candidate waits", [](LoopbackGrowth& t) { t.Helmet().refinement = {{0, false, 2, 7}}; },
         [](LoopbackGrowth& t) { return t.Lock(0, true); },
         [](const Messages& m) { ASSERT_TRUE(Find<M::GS2U_RefiningPropertyLock>(m)); EXPECT_FALSE(Find<M::GS2U_RefiningPropertyLock>(m)->m_lock); }},
        {"locking a missing line", [](LoopbackGrowth& t) { t.Helmet().refinement = {{0, true, 2, 0}}; },
         [](LoopbackGrowth& t) { return t.Lock(3, true); },
         [](const Messages& m) { ASSERT_TRUE(Find<M::GS2U_RefiningPropertyLock>(m)); EXPECT_EQ(Find<M::GS2U_RefiningPropertyLock>(m)->m_index, 3); }},
        {"taking candidates when none waits", [](LoopbackGrowth& t) { t.Helmet().refinement = {{0, false, 2, 0}}; },
         [](LoopbackGrowth& t) { return t.Change(true); },
         [](const Messages& m) { ASSERT_TRUE(Find<M::GS2U_ChangeRefining>(m)); EXPECT_FALSE(Find<M::GS2U_ChangeRefining>(m)->m_suc); }},
        {"a box upgrade short of the price", [](LoopbackGrowth& t) { t.player.box = {1, 2, 3}, t.Set(8, 13); },
         [](LoopbackGrowth& t) { return t.Apply(M::U2GS_UpBoxStage{}); }, stageIs(2)},
        {"stage 5 with a reward unclaimed", [](LoopbackGrowth& t) { t.player.box = {1, 5, 0x1d}; },
         [](LoopbackGrowth& t) { return t.Apply(M::U2GS_UpBoxStage{}); }, stageIs(5)},
        {"stage 5 at the top level", [](LoopbackGrowth& t) { t.player.box = {10, 5, 0x1f}; },
         [](LoopbackGrowth& t) { return t.Apply(M::U2GS_UpBoxStage{}); }, stageIs(5)},
        {"a reward not reached", [](LoopbackGrowth& t) { t.player.box = {1, 2, 0}; }, [](LoopbackGrowth& t) { return t.Claim(3); },
         boxIs(1, 2, 0)},
        {"a reward claimed", [](LoopbackGrowth& t) { t.player.box = {1, 2, 2}; }, [](LoopbackGrowth& t) { return t.Claim(2); },
         boxIs(1, 2, 2)},
        {"a stage out of range", [](LoopbackGrowth& t) { t.player.box = {1, 5, 0}; }, [](LoopbackGrowth& t) { return t.Claim(6); },
         boxIs(1, 5, 0)},
    };
    for (const Case& c : cases) {
        // Adds the case's name to failures, including those raised inside its check lambda.
        SCOPED_TRACE(c.name);
        LoopbackGrowth& t = *this;
        const Loopback::PlayerState fresh = player;
        c.shape(t);
        // Taken after shape and before ask; any earlier and the shaping itself would show up as a
        // difference.
        const Loopback::PlayerState before = player;
        const Messages answer = c.ask(t);
        EXPECT_EQ(player, before);
        c.check(answer);
        // Restores the fixture for the next case. A failed ASSERT in check returns only from that
        // lambda, so this still runs.
        player = fresh;
    }
}

TEST_F(LoopbackGrowth, StrengtheningPaysBothCostsAndAtPlusFiveOpensTheFirstLine) {
    Messages first = Strengthen();
    EXPECT_EQ(Helmet().strengthenLevel, 1);
    EXPECT_EQ(Balance(player, 1), 5000 - 200);
    EXPECT_EQ(Balance(player, 102), 100 - 2);
    ASSERT_TRUE(Find<M::GS2U_ChangeStrengthen>(first));
    EXPECT_EQ(Find<M::GS2U_ChangeStrengthen>(first)->m_strengthenLevel, 1);
    // Hp: the base 600, the helmet's 40 and the +1 bonus 5.
    const auto* property = Find<M::GS2U_ChangeProperty>(first);
    ASSERT_TRUE(property);
    for (const auto& p : property->m_properties)
        if (p.m_id == 2) {
            EXPECT_EQ(p.m_value, 645);
        }
    EXPECT_FALSE(Find<M::GS2U_RefiningActive>(first));
    // These calls also do the work of climbing from +1 to +4, so dropping the check would leave
    // the helmet short of +5 below.
    for (int level = 2; level <= 4; ++level) EXPECT_FALSE(Find<M::GS2U_RefiningActive>(Strengthen())) << level;
    // +5: the seeded draw's first number, (1 x 1103515245 + 12345) >> 16 = 16838,
    // is 318 of the 1180 weight of the helmet's rows (Type 0 and 1): past rows
    // 1 to 4 (290 of it), row 5.
    Messages fifth = Strengthen();
    // 14 x 1180 = 16520, and 16838 - 16520 leaves the 318. The number is the draw's first only
    // because the steps before +5 take none, so a new draw in strengthening would change the
    // expected row.
    const auto* active = Find<M::GS2U_RefiningActive>(fifth);
    ASSERT_TRUE(active);
    ASSERT_EQ(active->m_refiningList.size(), 1u);
    EXPECT_EQ(active->m_refiningList[0].m_index, 0);
    EXPECT_FALSE(active->m_refiningList[0].m_lock);
    // Here m_id is the line's own id, in force at once with no candidate waiting, unlike in
    // GS2U_RefiningEquip.
    EXPECT_EQ(active->m_refiningList[0].m_id, 5);
    EXPECT_EQ(active->m_refiningList[0].m_tempId, 0);
    ASSERT_EQ(Helmet().refinement.size(), 1u);
    // The owner record carries the line and the strengthening.
    const M::EquipType record = Loopback::ToRecord(Helmet());
    EXPECT_EQ(record.m_strengthenLevel, 5);
    ASSERT_EQ(record.m_refinement.size(), 1u);
    EXPECT_EQ(record.m_refinement[0].m_id, 5);
}

TEST_F(LoopbackGrowth, RefiningRollsUnlockedLinesAndReplaceTakesOnlyTheirCandidates) {
    // The lines are set by hand while the helmet is still at +0; refining works on the lines the
    // slot holds.
    Helmet().refinement = {{0, false, 2, 0}, {1, false, 3, 0}};
    // The lock has to come before the roll, because locking is refused while a candidate waits.
    Lock(0, true);
    EXPECT_TRUE(Helmet().refinement[0].lock);
    Messages rolled = Refine();
    // One lock: 10 of 107 and 10 jade.
    EXPECT_EQ(Balance(player, 107), 90);
    EXPECT_EQ(Balance(player, 2), 490);
    const auto* reply = Find<M::GS2U_RefiningEquip>(rolled);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->m_refiningList.size(), 1u);
    EXPECT_EQ(reply->m_refiningList[0].m_index, 1);
    const int candidate = reply->m_refiningList[0].m_id;
    EXPECT_NE(candidate, 0);
    EXPECT_EQ(Helmet().refinement[0].tempId, 0);
    Change(true);
    EXPECT_EQ(Helmet().refinement[0].id, 2);
    EXPECT_EQ(Helmet().refinement[1].id, candidate);
    EXPECT_EQ(Helmet().refinement[1].tempId, 0);
    Refine();
    // Without a waiting candidate the discard below would prove nothing.
    ASSERT_NE(Helmet().refinement[1].tempId, 0);
    Change(false);
    EXPECT_EQ(Helmet().refinement[1].id, candidate);
    EXPECT_EQ(Helmet().refinement[1].tempId, 0);
}

TEST_F(LoopbackGrowth, TheBoxLadderClimbsStagesClaimsOnceAndMovesToTheNextLevel) {
    Messages up = Apply(M::U2GS_UpBoxStage{});
    EXPECT_EQ(player.box.stage, 1);
    EXPECT_EQ(Balance(player, 8), 90);
    ASSERT_TRUE(Find<M::GS2U_UpBoxStage>(up));
    // Read after the upgrade, so the claim's 5 jade is measured alone.
    const std::int64_t jade = Balance(player, 2);
    Messages claimed = Claim(1);
    EXPECT_EQ(Balance(player, 2), jade + 5);
    ASSERT_TRUE(Find<M::GS2U_Resources>(claimed));
    EXPECT_EQ(Find<M::GS2U_Resources>(claimed)->m_resources.at(0).m_balance, jade + 5);
    EXPECT_EQ(player.box.reward, 1);
    // Jumps to a finished level without paying for stages 2 to 5, so resource 8 still stands at 90
    // and the next request takes only level 2's 20.
    player.box = {1, 5, 0x1f};
    Messages next = Apply(M::U2GS_UpBoxStage{});
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(player.box, (Loopback::BoxState{2, 0, 0}));
    EXPECT_EQ(Balance(player, 8), 90 - 20);
    // Moving up a level resets stage and mask, and this message carries all three box values; a
    // plain stage step answers GS2U_UpBoxStage.
    const auto* box = Find<M::GS2U_BoxStageReward>(next);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->m_box.m_level, 2);
    EXPECT_EQ(box->m_box.m_stage, 0);
}

}  // namespace
