// The developed venue played for ten minutes of game time while the loopback
// server lies: unknown building ids, negative levels and balances, items of a
// locked room, frames of unknown ids and truncated bodies, lotus and login
// times at both ends of the 64-bit range, and a kick-out
// while a collection is on its way. The game logs and goes on; no visitor
// stays put, and after the second login the mirror holds the server's state.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <vector>

#include "game/game_controller.h"
#include "game/game_procedures.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/procedure_component.h"
#include "protocol/messages.h"
#include "tools/venue_rig/venue_rig.h"
#include "venue/building_map.h"
#include "venue/monster.h"

namespace {

namespace M = Network::Messages;
using OrvelGame::GameController;
using VenueRig::GameRig;

// Frames of a quarter second of game time keep the ten minutes short under the sanitizers.
constexpr double kStep = 0.25;             // s of game time a frame
constexpr int kFramesPerMinute = 60 * 4;
constexpr int kLockedLeisure = 16;         // the fifth leisure room, left locked
constexpr int kLockedLeisureItem = 13;     // an item of that room ("Item" ItemID)

// Follows every visitor shown: the longest a visitor kept both its step and its place.
struct StillnessWatch {
    struct Seen {
        OrvelGame::MonsterStep step;
        Engine::Vector3 at;
        int sinceFrame;
    };
    std::map<int, Seen> seen;  // the visitors present, by serial id
    std::set<int> everShown;   // serial ids
    int longest = 0;           // frames
    OrvelGame::MonsterStep longestStep = OrvelGame::MonsterStep::Born;

    void Frame(int frame) {
        std::map<int, Seen> now;
        for (OrvelGame::Monster* m : GameRig::Visitors()) {
            const Engine::Vector3 at = m->Owner().GetTransform().Position();
            everShown.insert(m->SerialId());
            auto it = seen.find(m->SerialId());
            if (it != seen.end() && it->second.step == m->Step() && glm::distance(it->second.at, at) < 1e-4f) {
                now[m->SerialId()] = it->second;
                if (frame - it->second.sinceFrame > longest) {
                    longest = frame - it->second.sinceFrame;
                    longestStep = m->Step();
                }
            } else {
                now[m->SerialId()] = {m->Step(), at, frame};
            }
        }
        seen = std::move(now);
    }
};

void ExpectMirrorEqualsWorld(const Loopback::PlayerState& p, const std::vector<int>& buildIds) {
    const GameController& c = GameController::Instance();
    std::map<int, const Loopback::Building*> byId;
    for (const Loopback::Building& b : p.buildings) byId[b.id] = &b;
    for (int id : buildIds) {
        const auto it = byId.find(id);
        EXPECT_EQ(c.GetBuildingLevel(id), it == byId.end() ? 0 : it->second->level) << "building " << id;
        if (it == byId.end()) continue;
        EXPECT_EQ(c.GetExerciseBuildingHoleLevel(id), it->second->holeLevel) << "building " << id;
        EXPECT_EQ(c.GetExerciseBuildingTimeLevel(id), it->second->timeLevel) << "building " << id;
    }
    for (const Loopback::Item& i : p.items) {
        if (i.type == 1) {
            EXPECT_EQ(c.GetReceptionLevel(i.id), i.level) << "reception line " << int{i.id};
        } else if (i.type == 2) {
            EXPECT_EQ(c.GetFittingLevel(i.id), i.level) << "fitting line " << int{i.id};
        }
    }
    EXPECT_EQ(c.GetLeisureBuildingItemLevel(kLockedLeisure, kLockedLeisureItem), 0);
}

TEST(VenueRobustness, TenMinutesOfLiesAndAKickOutThenTheSecondLoginHoldsTheServersState) {
    Engine::ScopedLogCapture log;
    std::optional<Loopback::World> world = VenueRig::DevelopedWorld();
    ASSERT_TRUE(world);
    std::erase_if(world->player.buildings, [](const Loopback::Building& b) { return b.id == kLockedLeisure; });
    const Loopback::PlayerState expected = world->player;
    std::vector<int> buildIds;
    for (int id = 1; id <= 30; ++id) buildIds.push_back(id);

    GameRig rig(std::move(*world), kStep);
    ASSERT_TRUE(rig.Ok());
    ASSERT_TRUE(rig.WalkToMain());
    Loopback::LoopbackServer& server = rig.Server();

    // The lies, one every half minute of game time, in turn.
    std::vector<std::function<void()>> lies{
        [&] {
            M::GS2U_Buildings m;
            m.m_buildings.push_back({});
            m.m_buildings.back().m_id = 99;  // no "Build" row
            m.m_buildings.back().m_level = 4;
            m.m_buildings.push_back({});
            m.m_buildings.back().m_id = 5;
            m.m_buildings.back().m_level = -3;
            server.Send(m);
        },
        [&] {
            M::GS2U_Items m;
            m.m_items.push_back({});
            m.m_items.back().m_type = 0;  // a leisure item of the locked room
            m.m_items.back().m_id = kLockedLeisureItem;
            m.m_items.back().m_level = 5;
            m.m_items.push_back({});
            m.m_items.back().m_type = 1;
            m.m_items.back().m_id = 2;
            m.m_items.back().m_level = -1;
            server.Send(m);
        },
        [&] {
            M::GS2U_Resources m;
            m.m_resources.push_back({});
            m.m_resources.back().m_id = 1;
            m.m_resources.back().m_balance = -500;
            m.m_resources.push_back({});
            m.m_resources.back().m_id = 250;  // no such resource
            m.m_resources.back().m_balance = 7;
            server.Send(m);
        },
        [&] {
            const std::vector<std::uint8_t> junk{0xff, 0x01, 0x02};
            server.SendRaw(Loopback::LoopbackServer::RawFrame(0xfffe, junk));  // an unknown id: skipped
        },
        [&] {  // times no clock holds, at both ends, for the lotus and the login
            constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
            constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
            for (std::int64_t t : {kMin, kMax}) {
                M::GS2U_Lotus lotus;
                lotus.m_nextTime = t;
                server.Send(lotus);
                M::GS2U_Login login;
                login.m_nickName = expected.account.nickName;
                login.m_openTime = t;
                login.m_createTime = t;
                login.m_offlineTime = t == kMin ? kMax : kMin;
                login.m_serverTime = t;
                server.Send(login);
            }
        },
    };

    StillnessWatch watch;
    const int kLieFrames = kFramesPerMinute / 2;
    for (int frame = 0; frame < 10 * kFramesPerMinute; ++frame) {
        if (frame % kLieFrames == kLieFrames - 1) lies[static_cast<std::size_t>(frame / kLieFrames) % lies.size()]();
        rig.world.RunFrame();
        watch.Frame(frame);
        ASSERT_TRUE(OrvelKit::GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureMain>()) << "frame " << frame;
    }
    EXPECT_GT(watch.everShown.size(), 0u) << "no visitor came";
    // A minute is longer than any service, walk or wait for a line of the developed venue.
    EXPECT_LT(watch.longest, kFramesPerMinute) << "a visitor stayed put in step " << static_cast<int>(watch.longestStep);
    EXPECT_TRUE(Engine::Log::Contains("Server building 99 has no Build row"));
    EXPECT_TRUE(Engine::Log::Contains("which is no time"));

    // A kick-out while a collection is unanswered: back to the login, then the second login.
    server.Withhold(M::MSG_U2GS_ReceiptBuilding);
    ASSERT_TRUE(GameController::Instance().GetBuildingResource({4, 5, 12}));
    ASSERT_TRUE(Loopback::LoopbackServer::WaitUntil([&] {
        rig.world.RunFrame();
        for (const auto& f : server.ReceivedFrames())
            if (f.id == M::MSG_U2GS_ReceiptBuilding) return true;
        return false;
    }));
    server.KickOut(1);
    ASSERT_TRUE(rig.RunUntil([] { return OrvelKit::GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureLogin>(); }));
    server.ClearReplies();
    ASSERT_TRUE(rig.WalkToMain());
    rig.world.RunFrames(30);
    ExpectMirrorEqualsWorld(expected, buildIds);

    // A known message whose body does not decode ends the connection: back to the login, and in again.
    server.SendRaw(Loopback::LoopbackServer::RawFrame(M::MSG_GS2U_Buildings, std::vector<std::uint8_t>{0xff, 0x01, 0x02}));
    ASSERT_TRUE(rig.RunUntil([] { return OrvelKit::GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureLogin>(); }));
    ASSERT_TRUE(rig.WalkToMain());
    rig.world.RunFrames(30);
    ExpectMirrorEqualsWorld(expected, buildIds);

    // The venue runs on: visitors come and move again.
    StillnessWatch after;
    for (int frame = 0; frame < kFramesPerMinute; ++frame) {
        rig.world.RunFrame();
        after.Frame(frame);
    }
    EXPECT_GT(after.everShown.size(), 0u);
    EXPECT_LT(after.longest, kFramesPerMinute);
    // No request that changes the state went out, so the server's state is the world it started with.
    for (const auto& f : server.ReceivedFrames()) {
        EXPECT_NE(f.id, M::MSG_U2GS_UpBuilding);
        EXPECT_NE(f.id, M::MSG_U2GS_UpItem);
    }
}

}  // namespace
