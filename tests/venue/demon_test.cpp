// The venue's looping figures on the room fixture's manual clock (1/32 s a
// frame), with the skeleton data of data/Skeletons/VenueFigure.json: the
// demon figures alternating their form's pair, the boss figures, and the
// map's enemy with its click, form request and end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "game/game_events.h"
#include "game/scene_entity_data.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/skeleton_track.h"
#include "tests/venue/room_fixture.h"
#include "venue/boss_figure.h"
#include "venue/demon.h"
#include "venue/enemy.h"

namespace {

class FigureTest : public VenueTest::RoomFixture {
protected:
    static constexpr const char* kFigure = "Assets/GameMain/Entities/Role/Figure.prefab";

    // Reads the skeleton once and lets each figure made from the template share it. The checks are
    // EXPECT because ASSERT returns from its function, which a constructor does not allow. If
    // parsing fails, skeleton stays null and the error text is in the test's output.
    FigureTest() {
        std::ifstream file(std::string(ORVEL_SOURCE_DIR) + "/data/Skeletons/VenueFigure.json", std::ios::binary);
        const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string error;
        std::optional<Engine::SkeletonData> parsed = Engine::ParseSkeletonData("VenueFigure", json, error);
        EXPECT_TRUE(parsed) << error;
        if (parsed) skeleton = std::make_shared<const Engine::SkeletonData>(std::move(*parsed));
        // The lambda reads the skeleton member when an instance is made, not when the template is
        // registered.
        resource.RegisterTemplate(kFigure, [this](Engine::SceneObject& root) {
            root.AddComponent<Engine::SkeletonAnimation>().Initialize(skeleton);
        });
    }

    template <typename T>
    T& Show(OrvelKit::EntityData* data) {
        // The id is taken before data is handed over, so nothing here reads data after ShowEntity.
        // The frame that follows lets the entity appear and start its first animation.
        const int id = data->EntityId;
        EXPECT_TRUE(entities.ShowEntity<T>(id, kFigure, "Role", 0, Framework::AnyRef(data)));
        world.RunFrame();
        T* e = entities.GetEntity<T>(id);
        EXPECT_NE(e, nullptr);
        return *e;
    }
    // Gives the name on track 0, with " once" added when it does not loop, so a plain comparison
    // with "Idle" also demands a loop. Without a skeleton, a state or a running entry it gives an
    // empty string.
    static std::string Playing(const Engine::Component& figure) {
        const auto* s = figure.GetComponent<Engine::SkeletonAnimation>();
        const auto entry = s && s->GetAnimationState() ? s->GetAnimationState()->GetCurrent(0) : nullptr;
        return entry ? entry->AnimationName() + (entry->Loop() ? "" : " once") : "";
    }
    // The animations in the order they started over the frames, with the time (s, scaled) of each change.
    std::vector<std::pair<std::string, double>> Watch(const Engine::Component& figure, int frames) {
        std::vector<std::pair<std::string, double>> seen;
        // Looks before it runs each frame, so the animation already playing becomes the first
        // entry. Only a change of name adds an entry; the same animation started again goes
        // unnoticed. Times are exact to one frame.
        for (int i = 0; i < frames; ++i) {
            const std::string now = Playing(figure);
            if (!now.empty() && (seen.empty() || seen.back().first != now)) seen.emplace_back(now, Engine::Time::Now());
            world.RunFrame();
        }
        return seen;
    }

    std::shared_ptr<const Engine::SkeletonData> skeleton;
};

// Type 1 pairs Attack with Animal_idle, types 2 and 3 with Idle. Five seconds take in the changes
// at 2 s and 4 s, hence three entries.
TEST_F(FigureTest, ADemonFigurePlaysAttackFirstAndAlternatesEveryTwoSeconds) {
    struct Case {
        int type;
        const char* other;
    };
    const Case cases[] = {{1, "Animal_idle"}, {2, "Idle"}, {3, "Idle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto& demon = Show<OrvelGame::Demon>(OrvelGame::DemoData::Create(7, c.type, kFigure, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(demon.RoleId(), 7);
        const auto seen = Watch(demon, 32 * 5);
        ASSERT_GE(seen.size(), 3u);
        EXPECT_EQ(seen[0].first, "Attack");
        EXPECT_EQ(seen[1].first, c.other);
        EXPECT_EQ(seen[2].first, "Attack");
        // Exact comparison works because 2 s are 64 frames of 1/32 s, a step that binary floating
        // point holds without rounding.
        EXPECT_DOUBLE_EQ(seen[1].second - seen[0].second, 2.0);
        EXPECT_DOUBLE_EQ(seen[2].second - seen[1].second, 2.0);
        entities.HideEntity(demon);
        world.RunFrame();
    }
}

TEST_F(FigureTest, BossFiguresLoopSpecialThenIdle) {
    struct Case {
        Engine::Component* boss;
        double special;  // s
    };
    Engine::SceneObject& recruit = world.CreateObject("RecruitBoss");
    // Both objects stay inactive while skeleton and boss component are added, so each loop begins
    // only when its case switches the object on, with the skeleton ready.
    recruit.SetActive(false);
    recruit.AddComponent<Engine::SkeletonAnimation>().Initialize(skeleton);
    Engine::SceneObject& theatre = world.CreateObject("TheatreBoss");
    theatre.SetActive(false);
    theatre.AddComponent<Engine::SkeletonAnimation>().Initialize(skeleton);
    const Case cases[] = {{&recruit.AddComponent<OrvelGame::RecruitBoss>(), 2.0},
                          {&theatre.AddComponent<OrvelGame::TheatreBoss>(), 2.4}};
    for (const Case& c : cases) {
        c.boss->Owner().SetActive(true);
        const auto seen = Watch(*c.boss, 32 * 7);
        ASSERT_GE(seen.size(), 3u);
        EXPECT_EQ(seen[0].first, "Special");
        EXPECT_EQ(seen[1].first, "Idle");
        EXPECT_EQ(seen[2].first, "Special");
        // A change can only fall on a frame. 2.4 s are 76.8 frames, so it is seen after 77, at
        // about 2.406 s; hence the tolerance of one step.
        EXPECT_NEAR(seen[1].second - seen[0].second, c.special, kStep);
        EXPECT_NEAR(seen[2].second - seen[1].second, 1.0, kStep);
        c.boss->Owner().SetActive(false);
    }
}

TEST_F(FigureTest, TheEnemyOpensTheBattleFormOnATapOrTheButtonAndLeavesWhenTheEventEnds) {
    auto& enemy = Show<OrvelGame::Enemy>(OrvelGame::EnemyData::Create("Role/Enemy/Boss1", "Icon1", 40, 1.0f, 0.0f, 2.0f));
    const int id = enemy.Id();
    EXPECT_EQ(Playing(enemy), "Idle");
    EXPECT_EQ(enemy.FormData().AssetName, "Role/Enemy/Boss1");
    EXPECT_EQ(enemy.FormData().Ability, 40);

    const auto battleFormOpen = [&] { return OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Battle); };
    Framework::PointerEventData drag, tap;
    drag.position = {6.0f, 8.0f};  // 10 units away
    tap.position = {6.0f, 7.9f};
    struct Case {
        const Framework::PointerEventData* e;
        bool ignore;
        bool opens;
    };
    // The press position stays at its default, the origin. The drag ends exactly 10 away and is
    // refused; the tap at (6, 7.9) is about 9.92 away and passes, unless the player ignores
    // clicks.
    const Case cases[] = {{&drag, false, false}, {&tap, true, false}, {&tap, false, true}};
    for (const Case& c : cases) {
        player.ignoreClicks = c.ignore;
        enemy.OnPointerClick(*c.e);
        world.RunFrames(3);
        EXPECT_EQ(battleFormOpen(), c.opens) << c.ignore;
        // Closes the form after each case, opened or not, so that an open form in the next one can
        // only come from its own click.
        OrvelKit::UIExtension::CloseUIFormByType(ui, OrvelKit::UIFormType::U_Battle);
        world.RunFrame();
    }

    // The request event opens the same form without a click and without a sender.
    OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::OpenBattleFormArgs::Acquire());
    world.RunFrames(3);
    EXPECT_TRUE(battleFormOpen());

    OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::BattleFinishedArgs::Acquire());
    world.RunFrames(2);
    EXPECT_FALSE(entities.HasEntity(id));
    // Besides leaving the scene, the enemy must have dropped its subscriptions, or a later form
    // request would still reach it.
    EXPECT_EQ(enemy.SubscriptionCount(), 0u);
}

}  // namespace
