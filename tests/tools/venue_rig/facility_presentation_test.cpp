// The developed venue installed as the app installs it (layout, facility
// figures on their skeleton file, effect templates): a visitor's training
// plays the room's facility figure and fills the progress bar over its head.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/data_rows.h"
#include "platform/engine/log.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/widget_graphic.h"
#include "tests/tools/venue_rig/developed_venue_fixture.h"
#include "tools/venue_rig/venue_rig.h"
#include "venue/monster.h"

namespace {

using OrvelGame::Monster;
using OrvelGame::MonsterStatus;
using OrvelGame::MonsterStep;
using VenueRig::GameRig;
using VenueFacilities = VenueRigTest::DevelopedVenue;

constexpr int kExerciseType = 4;

struct Track {
    std::string name;
    bool loop = false;
};

std::optional<Track> Current(const Engine::SkeletonAnimation* figure) {
    const Engine::AnimationState* state = figure ? figure->GetAnimationState() : nullptr;
    const auto entry = state ? state->GetCurrent(0) : nullptr;
    if (!entry) return std::nullopt;
    return Track{entry->AnimationName(), entry->Loop()};
}

// One training watched from its start to the visitor's next step.
struct Training {
    int subtype = 0;
    Engine::Ref<Engine::SkeletonAnimation> facility;
    std::vector<Track> facilityTracks;  // each frame of the service
    std::vector<float> fills;           // the bar's fill each frame it was shown
    std::optional<Track> facilityAfter;  // the frame the visitor moved on
    bool ended = false;
};

TEST_F(VenueFacilities, TrainingPlaysTheFacilityFigureAndFillsTheProgressBar) {
    GameRig::ShowVisitors(6);

    // Rooms 4 (subtype 1: the facility loops "Special") and 6 (subtype 3: the
    // facility's "Special" answers the visitor's "Exercise/Exercise3_Possess").
    std::map<int, Training> watched;  // by visitor serial id
    const auto done = [&](int subtype) {
        for (const auto& [id, t] : watched)
            if (t.subtype == subtype && t.ended) return true;
        return false;
    };
    for (int frame = 0; frame < 20000 && !(done(1) && done(3)); ++frame) {
        Rig().world.RunFrame();
        for (Monster* m : GameRig::Visitors()) {
            auto it = watched.find(m->SerialId());
            const bool training = m->Step() == MonsterStep::Exercising && m->Status() == MonsterStatus::Exercise &&
                                  m->BuildData() && m->BuildData()->Type() == kExerciseType;
            if (it == watched.end()) {
                const int subtype = m->BuildData() ? m->BuildData()->Subtype() : 0;
                if (!training || (subtype != 1 && subtype != 3) || done(subtype)) continue;
                it = watched.emplace(m->SerialId(), Training{subtype, m->FacilityAnimation(), {}, {}, {}, false}).first;
            }
            Training& t = it->second;
            if (t.ended) continue;
            if (!training) {
                t.facilityAfter = Current(t.facility.Get());
                t.ended = true;
                continue;
            }
            if (auto track = Current(t.facility.Get())) t.facilityTracks.push_back(*track);
            if (Engine::SceneObject* bar = m->ProgressBar()) {
                Engine::SceneObject* image = bar->Find("Image_Back/Image");
                ASSERT_NE(image, nullptr);
                ASSERT_NE(image->GetComponent<Framework::Image>(), nullptr);
                t.fills.push_back(image->GetComponent<Framework::Image>()->FillAmount());
                EXPECT_FLOAT_EQ(bar->GetTransform().LocalScale().y, 0.015f);
            }
        }
    }
    for (const int subtype : {1, 3}) {
        SCOPED_TRACE("exercise subtype " + std::to_string(subtype));
        ASSERT_TRUE(done(subtype)) << "no training of this subtype was seen to its end";
        const Training* t = nullptr;
        for (const auto& [id, w] : watched)
            if (w.subtype == subtype && w.ended) t = &w;
        ASSERT_TRUE(t->facility) << "the facility has no skeletal figure";
        ASSERT_FALSE(t->facilityTracks.empty());
        bool special = false;
        for (const Track& track : t->facilityTracks) special = special || (track.name == "Special" && track.loop == (subtype == 1));
        EXPECT_TRUE(special);
        ASSERT_TRUE(t->facilityAfter);
        EXPECT_EQ(t->facilityAfter->name, "Idle");
        EXPECT_FALSE(t->facilityAfter->loop);

        // The bar fills from near 0 towards 1 and is gone before the visitor moves on.
        ASSERT_GE(t->fills.size(), 10u);
        EXPECT_LT(t->fills.front(), 0.1f);
        EXPECT_GT(t->fills.back(), 0.8f);
        for (std::size_t i = 1; i < t->fills.size(); ++i) EXPECT_GE(t->fills[i], t->fills[i - 1]);
    }
    EXPECT_FALSE(Engine::Log::Contains("Effect/U_Progress.prefab"));
}

}  // namespace
