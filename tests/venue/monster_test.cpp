// The visitor on the venue harness, one visitor at a time (tutorial step 9,
// so no room restores visitors): birth modes, refusals, speed, skins and
// animations, the progress bar, win and lose, effects and bubbles.
#include "venue/monster.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/game_events.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/widget_graphic.h"
#include "venue/leisure_room.h"
#include "venue_harness.h"

namespace {

using namespace VenueHarness;
using OrvelGame::Monster;
using OrvelGame::MonsterStatus;

constexpr int kSecond = 30;  // frames

Scenario Quiet(std::vector<int> unlock = {}, std::vector<int> refuse = {}) {
    Scenario s;
    s.guideStep = 9;
    s.spawnLimit = 0;
    s.buildings = std::move(unlock);
    s.refusingRooms = std::move(refuse);
    return s;
}

int BubbleCount(const Harness& h, int type) {
    return static_cast<int>(std::count_if(h.Bubbles().begin(), h.Bubbles().end(), [type](const BubbleShown& b) { return b.bubbleType == type; }));
}

void RaiseSpeedUp(bool start) {
    auto* e = OrvelGame::SpeedUpArgs::Acquire();
    e->Start = start;
    OrvelGame::RaiseEvent(Framework::AnyRef(), e);
}

TEST(Monster, TheSpeedUpEffectShowsWithTheVisitorAndFollowsTheEvents) {
    Scenario s = Quiet();
    s.speedUp = true;
    Harness h(s);
    h.Run(10);
    Monster* v = h.ShowVisitor(1);
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->SpeedUpEffect(), nullptr);
    RaiseSpeedUp(false);
    h.Run(1);
    EXPECT_EQ(v->SpeedUpEffect(), nullptr);
    RaiseSpeedUp(true);
    h.Run(1);
    EXPECT_NE(v->SpeedUpEffect(), nullptr);
}

TEST(Monster, WithoutTheSpeedUpNoEffectShows) {
    Harness h(Quiet());
    h.Run(10);
    Monster* v = h.ShowVisitor(1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->SpeedUpEffect(), nullptr);
}

TEST(Monster, SkinsAndWalkingAnimations) {
    Harness h(Quiet());
    h.Run(10);
    Monster* v = h.ShowVisitor(1);
    ASSERT_NE(v, nullptr);
    // Born at z -22, walking to the reception entry at z -16: a greater z.
    EXPECT_EQ(v->SkinName(), "Animal");
    EXPECT_EQ(v->CurrentAnimation(), "Common_walk_back");
    v->StopMove();
    v->LookAt(v->GetTransform().Position() - Engine::Vector3(0.0f, 0.0f, 1.0f));
    v->SetStatus(MonsterStatus::Idle);
    EXPECT_EQ(v->CurrentAnimation(), "Animal_idle");
    v->SetStatus(MonsterStatus::Moving);
    EXPECT_EQ(v->CurrentAnimation(), "Animal_walk");
    const auto entry = v->Skeleton()->GetAnimationState()->GetCurrent(0);
    v->SetStatus(MonsterStatus::Moving);  // the same name does not restart it
    EXPECT_EQ(v->Skeleton()->GetAnimationState()->GetCurrent(0), entry);
    v->SetStatus(MonsterStatus::Exercise);  // other statuses change nothing
    EXPECT_EQ(v->CurrentAnimation(), "Animal_walk");

    v->SetStep(OrvelGame::MonsterStep::ExerciseObserver);
    v->SetStatus(MonsterStatus::Idle);
    EXPECT_EQ(v->CurrentAnimation(), "ClothRole_Idle");
    v->ChangeToRole();
    EXPECT_EQ(v->SkinName(), "Role");
    v->SetStatus(MonsterStatus::Moving);
    EXPECT_EQ(v->CurrentAnimation(), "ClothRole_Walk");
    const auto walking = v->Skeleton()->GetAnimationState()->GetCurrent(0);
    v->ChangeToRole();  // already the skin: the skeleton is not rebuilt
    EXPECT_EQ(v->Skeleton()->GetAnimationState()->GetCurrent(0), walking);
}

TEST(Monster, TheProgressBarFreezesUnderTheGuideBlockAndEmptiesBySecondsWithQuickFinish) {
    Harness h(Quiet());
    h.Run(10);
    Monster* v = h.ShowVisitor(1);
    ASSERT_NE(v, nullptr);
    v->StopMove();  // stays out of the rooms' way
    v->SetBlockServiceByGuide(true);
    v->StartService(10.0f);
    h.Run(2 * kSecond);
    ASSERT_NE(v->ProgressBar(), nullptr);
    auto* image = v->ProgressBar()->Find(Monster::kProgressImage)->GetComponent<Framework::Image>();
    // 1.5 s of frame time out of 10 s, then held (one frame's step of slack).
    const float held = image->FillAmount();
    EXPECT_GE(held, 0.15f - 1e-4f);
    EXPECT_LE(held, 0.15f + 1.0f / 300.0f + 1e-4f);
    h.Run(kSecond);
    EXPECT_FLOAT_EQ(image->FillAmount(), held);
    const Engine::Vector3 scale = v->ProgressBar()->GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(scale.y, 0.015f);
    EXPECT_FLOAT_EQ(scale.x, v->GetTransform().LocalScale().x < 0.0f ? -0.015f : 0.015f);

    v->SetBlockServiceByGuide(false);
    v->SetQuickFinish(true);
    h.Run(1);
    EXPECT_NEAR(image->FillAmount(), held + 0.1f, 1e-4f);
    // About 8.5 s remain at 1 s per frame.
    h.Run(9);
    EXPECT_EQ(v->ProgressBar(), nullptr);
}

TEST(Monster, PooledEffectsReachTheVisitorAtOnce) {
    Scenario s = Quiet();
    s.speedUp = true;
    s.pooledEffects = true;
    Harness h(s);
    h.Run(10);
    Monster* v = h.ShowVisitor(1);
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->SpeedUpEffect(), nullptr);
    EXPECT_EQ(h.PooledEffectsTaken(), 1);
    v->StopMove();
    v->StartService(2.0f);
    ASSERT_NE(v->ProgressBar(), nullptr);  // in the same frame
    EXPECT_EQ(h.PooledEffectsTaken(), 2);
    EXPECT_NE(v->ProgressBar()->Find(Monster::kProgressImage), nullptr);
    h.Run(3 * kSecond);
    EXPECT_EQ(v->ProgressBar(), nullptr);
}

TEST(Monster, TheLoseAnimationEndsTheServiceWhenItCompletes) {
    Harness h(Quiet());
    h.Run(10);
    Monster* v = h.ShowVisitor(1);
    ASSERT_NE(v, nullptr);
    v->StopMove();
    v->PlayLose();
    EXPECT_TRUE(v->PlayingWinLoseAnim());
    EXPECT_EQ(v->CurrentAnimation(), "Lose");
    h.Run(kSecond);  // 1 s of the 1.2 s animation
    EXPECT_TRUE(v->PlayingWinLoseAnim());
    h.Run(kSecond / 2);
    EXPECT_FALSE(v->PlayingWinLoseAnim());
    EXPECT_EQ(BubbleCount(h, 4) + BubbleCount(h, 6), 0);  // not served by a room: no bubble
}

TEST(Monster, AnAdvertVisitorWaitsForTheReceptionAndLeavesWithoutBubble) {
    Harness h(Quiet({}, {1}));
    h.Run(10);
    Monster* v = h.ShowVisitor(2, true);
    ASSERT_NE(v, nullptr);
    const int serial = v->SerialId();
    const int toWait = h.RunUntil([v] { return v->Step() == OrvelGame::MonsterStep::WaittingForRecruitEntry; }, 20 * kSecond);
    ASSERT_LT(toWait, 20 * kSecond);
    EXPECT_FLOAT_EQ(v->WaittingTimeCountDown(), 5.0f);
    const int waited = h.RunUntil([v] { return v->Step() == OrvelGame::MonsterStep::Out; }, 20 * kSecond);
    // The 5 s countdown runs once it stands at its spot (at most 2.5 units away).
    EXPECT_GE(waited, 5 * kSecond);
    EXPECT_LE(waited, 7 * kSecond);
    h.RunUntil([&] { return h.Present() == 0; }, 30 * kSecond);
    EXPECT_TRUE(h.Logs().front().left);
    EXPECT_EQ(h.Logs().front().serial, serial);
    EXPECT_EQ(BubbleCount(h, 9), 0);
}

TEST(Monster, AnOrdinaryVisitorTurnedAwayAtTheReceptionShowsBubble9AndLeaves) {
    Harness h(Quiet({}, {1}));
    h.Run(10);
    ASSERT_NE(h.ShowVisitor(1), nullptr);
    h.RunUntil([&] { return h.Present() == 0; }, 40 * kSecond);
    ASSERT_EQ(h.Logs().size(), 1u);
    EXPECT_TRUE(h.Logs().front().left);
    EXPECT_EQ(h.Logs().front().route, (std::vector<std::string>{"Out"}));
    EXPECT_EQ(BubbleCount(h, 9), 1);
}

TEST(Monster, EnteringTheArrivalZoneOnTheWayInShowsBubble10) {
    Harness h(Quiet());
    h.Run(10);
    // The map's zone tagged "Bubble": x -31 to -25, z -18 to -16.
    const Engine::Vector3 outside{-20.0f, 0.0f, -22.0f}, inside{-28.0f, 0.0f, -17.0f};
    struct Case {
        int mode;
        bool ad;
        bool born;
        int bubbles;
    };
    for (const Case& c : {Case{1, false, true, 1}, Case{2, true, true, 0}, Case{1, false, false, 0}}) {
        Monster* v = h.ShowVisitor(c.mode, c.ad);
        ASSERT_NE(v, nullptr);
        v->StopMove();
        if (!c.born) v->SetStep(OrvelGame::MonsterStep::ChangingEntry);
        v->GetTransform().SetPosition(outside);
        h.Run(1);
        const int before = BubbleCount(h, 10);
        v->GetTransform().SetPosition(inside);
        h.Run(1);
        EXPECT_EQ(BubbleCount(h, 10) - before, c.bubbles) << c.mode << c.born;
    }
}

TEST(Monster, RestoredVisitorsTheirRoomRefusesLeave) {
    Harness h(Quiet({}, {1, 2, 4}));
    h.Run(10);
    const Engine::Vector3 at{-26.0f, 0.0f, -13.0f};
    for (int mode : {4, 5, 6}) {
        Monster* v = h.ShowVisitor(mode, false, at, 0);
        ASSERT_NE(v, nullptr) << mode;
        h.Run(1);
        EXPECT_EQ(v->Step(), OrvelGame::MonsterStep::Out) << mode;
    }
    h.RunUntil([&] { return h.Present() == 0; }, 60 * kSecond);
    EXPECT_EQ(h.Left(), 3);
    EXPECT_TRUE(h.Faults().empty());
}

TEST(Monster, AVisitorWithoutAPathLeaves) {
    Harness h(Quiet());
    h.Run(10);
    // Restored far off the walking area: its walk to the reception line finds no path.
    Monster* v = h.ShowVisitor(4, false, Engine::Vector3(500.0f, 0.0f, 500.0f), 0);
    ASSERT_NE(v, nullptr);
    h.RunUntil([&] { return h.Present() == 0; }, 10 * kSecond);
    EXPECT_EQ(h.Present(), 0);
    EXPECT_EQ(h.Left(), 1);
    EXPECT_TRUE(h.Faults().empty()) << h.Faults().front();
}

TEST(Monster, TrainingPlaysTheRoomsAnimationAndEndsWithWinOrLose) {
    Scenario s = Quiet();  // the world's exercise room 4: subtype 1
    Harness h(s);
    h.Run(10);
    Monster* v = h.ShowVisitor(1);
    ASSERT_NE(v, nullptr);
    ASSERT_LT(h.RunUntil([v] { return v->Status() == MonsterStatus::Exercise; }, 120 * kSecond), 120 * kSecond) << h.LogText();
    EXPECT_EQ(v->CurrentAnimation(), "Exercise/Exercise1_Draw");
    EXPECT_TRUE(v->ReachCounter());
    EXPECT_TRUE(v->ReachFittingRoom());
    EXPECT_TRUE(v->ReachExerciseQueue());
    EXPECT_TRUE(v->ReachExercisePlace());
    EXPECT_EQ(v->SkinName(), "Cloth");
    EXPECT_NE(v->ProgressBar(), nullptr);
    ASSERT_LT(h.RunUntil([v] { return v->PlayingWinLoseAnim(); }, 120 * kSecond), 120 * kSecond);
    const bool won = v->CurrentAnimation() == "Win";
    EXPECT_TRUE(won || v->CurrentAnimation() == "Lose");
    const int bubbleType = won ? 3 : 4;
    h.Run(1);
    EXPECT_EQ(v->ProgressBar(), nullptr);  // emptied with the room's ticker
    ASSERT_FALSE(h.Bubbles().empty());
    const auto shown = std::find_if(h.Bubbles().begin(), h.Bubbles().end(), [&](const BubbleShown& b) { return b.bubbleType == bubbleType; });
    ASSERT_NE(shown, h.Bubbles().end());
    EXPECT_EQ(shown->buildType, 4);
    // Room 4 is the only exercise room open: after it the visitor leaves.
    ASSERT_LT(h.RunUntil([v] { return v->Step() != OrvelGame::MonsterStep::Exercising; }, 5 * kSecond), 5 * kSecond);
    EXPECT_FALSE(v->PlayingWinLoseAnim());
    EXPECT_EQ(v->ExerciseRoomIndex(), 1);
    EXPECT_EQ(v->Step(), OrvelGame::MonsterStep::ExerciseObserver);
    h.Run(1);
    EXPECT_EQ(v->Step(), OrvelGame::MonsterStep::Out);
}

TEST(Monster, AShortBathServiceSendsTheBatherBackFromThePoolAtOnce) {
    Scenario s = Quiet({13});  // leisure subtype 2, index 1, as a stand-in serving 4 s
    s.leisureStandIn = true;
    s.lockedBuildings = {4};
    Harness h(s);
    h.Run(10);
    Monster* v = h.ShowVisitor(1);
    ASSERT_NE(v, nullptr);
    ASSERT_LT(h.RunUntil([v] { return v->InBathRoom(); }, 150 * kSecond), 150 * kSecond) << h.LogText();
    EXPECT_EQ(v->BathRoomStep(), 0);
    EXPECT_EQ(v->CurrentAnimation(), "Leisure/Leisure2_Shower1");
    EXPECT_EQ(v->Status(), MonsterStatus::Leisure);
    // The 2 s shower, then to the pool entry and the pool (the slot's anchor here).
    h.Run(2 * kSecond - 2);
    EXPECT_EQ(v->BathRoomStep(), 0);
    // At the pool about 2.1 s in: 4 - 2.1 - 3.8 s is below 0, so it turns back at once.
    ASSERT_LT(h.RunUntil([v] { return v->BathRoomStep() == 3; }, kSecond), kSecond);
    EXPECT_TRUE(v->InBathRoom());
    EXPECT_EQ(v->CurrentAnimation(), "Leisure/Leisure2_Shower2");
    EXPECT_GT(v->BathRoomTicker(), 2.0f);
    EXPECT_LT(v->BathRoomTicker(), 2.5f);
    ASSERT_LT(h.RunUntil([v] { return v->Step() != OrvelGame::MonsterStep::Leisure; }, 3 * kSecond), 3 * kSecond);
    EXPECT_FALSE(v->InBathRoom());
    EXPECT_EQ(v->LeisureRoomIndex(), 2);
    EXPECT_EQ(BubbleCount(h, 7), 1);
}

// The real bath room (13: 8 s at time level 1, one seat): the bather walks
// through its upper pool entry to its slot's pool spot, and the visit pays the
// seat item's Income at level 1 (item 401: 7 coins).
TEST(Monster, TheBathRoomsPoolEntryAndPoolSpotTakeTheBather) {
    Scenario s = Quiet({13});
    s.lockedBuildings = {4};
    Harness h(s);
    h.Run(10);
    Monster* v = h.ShowVisitor(1);
    ASSERT_NE(v, nullptr);
    ASSERT_LT(h.RunUntil([v] { return v->InBathRoom() && v->BathRoomStep() == 2; }, 150 * kSecond), 150 * kSecond) << h.LogText();
    auto* bath = dynamic_cast<OrvelGame::LeisureBathRoom*>(h.Map()->LeisureRoomSlots[1].Get());
    ASSERT_NE(bath, nullptr);
    ASSERT_FALSE(bath->Pools.empty());
    const Engine::Vector3 at = v->GetTransform().Position(), pool = bath->Pools[0]->Position();
    EXPECT_NEAR(at.x, pool.x, 0.1f);
    EXPECT_NEAR(at.z, pool.z, 0.1f);
    const std::int64_t before = h.CoinsPaid();
    ASSERT_LT(h.RunUntil([v] { return v->Step() != OrvelGame::MonsterStep::Leisure; }, 10 * kSecond), 10 * kSecond);
    EXPECT_EQ(h.CoinsPaid() - before, 7);
    EXPECT_FALSE(v->InBathRoom());
}

TEST(Monster, JoiningAndLeavingTheLinesRaisesTheQueueStates) {
    Scenario s = Quiet();
    s.lockedBuildings = {4};
    Harness h(s);
    h.Run(10);
    Monster* v = h.ShowVisitor(1);
    ASSERT_NE(v, nullptr);
    int reception = -1, fitting = -1;
    h.RunUntil([&] {
        if (h.Present() == 0) return true;  // hidden: v is no longer ours to read
        using enum OrvelGame::MonsterStep;
        const OrvelGame::MonsterStep step = v->Step();
        if (step == RecruitEntry || step == RecruitQueue || step == QueueToSign || step == RecruitSign) reception = v->QueueIndex();
        if (step == ChagingQueue || step == ChangingPoint) fitting = v->QueueIndex();
        return false;
    }, 90 * kSecond);
    ASSERT_GE(reception, 0);
    ASSERT_GE(fitting, 0);
    EXPECT_EQ(h.QueueStates(), (std::vector<QueueState>{{1, reception, 1}, {1, reception, -1}, {2, fitting, 1}, {2, fitting, -1}}));
}

// A visitor that passed the first exam trains on in the second phase only
// when the draw r in [0, 1) is at most the rate; the exam-guide visitor's room
// index is still 0, so it starts over at room 0.
TEST(Monster, AfterPassingTheFirstExamTheRateDecidesBetweenTrainingAndLeisure) {
    struct Case {
        float rate;
        OrvelGame::MonsterStep next;
    };
    for (const Case& c : {Case{0.0f, OrvelGame::MonsterStep::LeisureObserver}, Case{1.0f, OrvelGame::MonsterStep::ExerciseObserver}}) {
        Scenario s = Quiet({5, 6, 7, 8, 9, 10, 11, 12, 20});
        s.stage2Rate = c.rate;
        Harness h(s);
        h.Run(10);
        Monster* v = h.ShowVisitor(3);
        ASSERT_NE(v, nullptr);
        ASSERT_LT(h.RunUntil([v] { return v->Step() != OrvelGame::MonsterStep::Test1Queue; }, 60 * kSecond), 60 * kSecond);
        EXPECT_TRUE(v->PassTest1());
        EXPECT_EQ(v->Step(), c.next) << c.rate;
        EXPECT_EQ(v->ExerciseRoomIndex(), 0);
    }
}

TEST(Monster, TheSpeedBuffRaisesTheWalkingSpeed) {
    Harness h(Quiet());
    h.Run(10);
    h.PlayerInfo().buffLevels[6] = 2;  // "Buff" row 602: +0.04
    Monster* v = h.ShowVisitor(1);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->Speed(), 3.0f * 1.04f);
    v->DoubleSpeed();
    EXPECT_FLOAT_EQ(v->Speed(), 9.0f);
}

TEST(Monster, TheExamGuideVisitorGoesStraightToTheFirstExamAndPasses) {
    Harness h(Quiet({5, 6, 7, 20}));
    h.Run(10);
    Monster* v = h.ShowVisitor(3);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Step(), OrvelGame::MonsterStep::Test1Queue);
    EXPECT_EQ(v->SkinName(), "Cloth");
    EXPECT_TRUE(v->QuickFinish());
    EXPECT_EQ(v->Power(), v->TargetPower());
    EXPECT_EQ(v->TargetPower(), 80);  // role 1
    EXPECT_FLOAT_EQ(v->Speed(), 6.0f);
    EXPECT_EQ(v->TargetBuildingId(), 20);
    h.RunUntil([v] { return v->Step() != OrvelGame::MonsterStep::Test1Queue; }, 60 * kSecond);
    EXPECT_TRUE(v->PassTest1());
    EXPECT_EQ(v->SkinName(), "Role");
    EXPECT_FALSE(v->QuickFinish());
    EXPECT_EQ(BubbleCount(h, 5), 1);
    // No leisure room: after the first exam it leaves.
    EXPECT_EQ(v->Step(), OrvelGame::MonsterStep::Out);
}

}  // namespace
