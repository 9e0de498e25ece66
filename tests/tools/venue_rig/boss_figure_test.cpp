// The developed venue installed as the app installs it: the four boss figures
// stand where the layout puts them and loop "Special" then "Idle" on their
// skeletons; the exam rooms' host, ground and stones play theirs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/skeleton_track.h"
#include "tests/tools/venue_rig/developed_venue_fixture.h"
#include "tools/venue_rig/venue_rig.h"
#include "venue/boss_figure.h"
#include "venue/building.h"
#include "venue/building_map.h"

namespace {

using VenueRig::GameRig;
using VenueBossFigures = VenueRigTest::DevelopedVenue;
using VenueExamFigures = VenueRigTest::DevelopedVenue;

std::string Current(const Engine::SceneObject* o) {
    const auto* figure = o ? o->GetComponent<Engine::SkeletonAnimation>() : nullptr;
    const Engine::AnimationState* state = figure ? figure->GetAnimationState() : nullptr;
    const auto entry = state ? state->GetCurrent(0) : nullptr;
    if (!entry) return "";
    return entry->AnimationName() + (entry->Loop() ? " loop" : " once");
}

Engine::SceneObject* RoomChild(int buildId, const char* path) {
    for (const auto& room : GameRig::Map()->BuildList)
        if (room && room->BuildId() == buildId) return room->Owner().Find(path);
    return nullptr;
}

template <class Figure>
bool Carries(const Engine::SceneObject* o) {
    return o != nullptr && o->GetComponent<Figure>() != nullptr;
}

TEST_F(VenueBossFigures, EachLoopsSpecialThenIdleWhereTheLayoutPutsIt) {
    struct Case {
        const char* where;
        Engine::SceneObject* figure;
        bool isFigure;
        double specialSeconds;  // s of game time
    };
    Engine::SceneObject& map = GameRig::Map()->Owner();
    Engine::SceneObject* recruit = map.Find("RecruitPlace/Boss");
    Engine::SceneObject* leisure = RoomChild(12, "Boss");
    Engine::SceneObject* booth = RoomChild(23, "Boss");
    Engine::SceneObject* show = map.Find("ShowRoom/Boss");
    std::vector<Case> cases = {
        {"recruit place", recruit, Carries<OrvelGame::RecruitBoss>(recruit), 2.0},
        {"first leisure room", leisure, Carries<OrvelGame::IdleBoss>(leisure), 2.0},
        {"booth keeper", booth, Carries<OrvelGame::DrinkBoss>(booth), 2.0},
        {"show room", show, Carries<OrvelGame::TheatreBoss>(show), 2.4},
    };
    // Each figure's track and the frame it changed to it, over 8 s.
    std::vector<std::vector<std::pair<int, std::string>>> changes(cases.size());
    for (int frame = 0; frame < 80; ++frame) {
        Rig().world.RunFrame();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::string now = Current(cases[i].figure);
            if (changes[i].empty() || changes[i].back().second != now) changes[i].emplace_back(frame, now);
        }
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.where);
        ASSERT_NE(c.figure, nullptr);
        EXPECT_TRUE(c.isFigure);
        EXPECT_TRUE(c.figure->ActiveInHierarchy());
        const auto& seen = changes[i];
        // Special, Idle, Special, Idle ... from the first frame on.
        ASSERT_GE(seen.size(), 4u);
        for (std::size_t k = 0; k < seen.size(); ++k)
            EXPECT_EQ(seen[k].second, k % 2 == 0 ? "Special loop" : "Idle loop") << "change " << k;
        // Whole cycles after the first: Special lasts its seconds, Idle 1 s (one frame's slack).
        for (std::size_t k = 1; k + 1 < seen.size(); ++k) {
            const double held = (seen[k + 1].first - seen[k].first) * kStep;
            EXPECT_NEAR(held, k % 2 == 0 ? c.specialSeconds : 1.0, kStep + 1e-6) << "change " << k;
        }
    }
    EXPECT_FALSE(Engine::Log::Contains("VenueFigure"));
}

TEST_F(VenueExamFigures, HostAndGroundShowTheUnlockedRoomAndTheStonePlaysTheExam) {
    // Unlocked without the tutorial: the host was set painting, then hidden;
    // the ground idles.
    for (const int exam : {20, 21}) {
        SCOPED_TRACE("exam room " + std::to_string(exam));
        Engine::SceneObject* host = RoomChild(exam, "Host");
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(Current(host), "Paint loop");
        EXPECT_FALSE(host->ActiveSelf());
        EXPECT_EQ(Current(RoomChild(exam, "Ground")), "Idle loop");
    }

    // A visitor sitting an exam turns its place's stone to "Change", back to
    // "Idle" when done; no stone changes before a visitor comes.
    const auto stones = [] {
        std::vector<std::string> now;
        for (const int exam : {20, 21})
            if (Engine::SceneObject* list = RoomChild(exam, "Stones"))
                for (int k = 0; k < 3; ++k) now.push_back(Current(list->Find(std::to_string(k))));
        return now;
    };
    ASSERT_EQ(stones().size(), 6u);
    for (const std::string& s : stones()) EXPECT_NE(s, "Change loop");
    GameRig::ShowVisitors(6);
    std::vector<bool> turned(6, false);
    bool changed = false, back = false;
    for (int frame = 0; frame < 20000 && !back; ++frame) {
        Rig().world.RunFrame();
        const std::vector<std::string> now = stones();
        for (std::size_t k = 0; k < now.size(); ++k) {
            if (now[k] == "Change loop") changed = turned[k] = true;
            if (turned[k] && now[k] == "Idle loop") back = true;
        }
    }
    EXPECT_TRUE(changed) << "no exam turned its stone";
    EXPECT_TRUE(back) << "no stone idled after its exam";
}

}  // namespace
