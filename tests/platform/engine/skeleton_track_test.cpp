// The track runtime: data parsing (plain lengths and lengths with events),
// completions of looping and single entries, replacement ending entries, the
// empty animation mixing a track out, skins.
#include "platform/engine/skeleton_track.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace {

// "idle" uses the short form, a bare length, and "attack" the long form with events. All times are
// multiples of the 0.25 s frame, so each one falls exactly on a frame.
constexpr const char* kRole = R"({"skins": ["default", "gold"],
  "animations": {"idle": 0.5, "attack": {"duration": 0.75, "events": [{"name": "hit", "time": 0.5}]}}})";

// The parsed data is shared and const, so several skeletons can play from it at once, as the UI
// test does. The role component belongs to the world's object; the fixture keeps only a plain
// pointer to it.
class TrackTest : public EngineTest::WorldTest {
protected:
    TrackTest() {
        std::string error;
        auto parsed = Engine::ParseSkeletonData("Role", kRole, error);
        EXPECT_TRUE(parsed) << error;
        data = std::make_shared<const Engine::SkeletonData>(*parsed);
        role = &world.CreateObject("Role").AddComponent<Engine::SkeletonAnimation>();
        role->Initialize(data);
    }
    // Looks the state up on each call, so it follows the role through a new Initialize. It must
    // not be called while the role is initialized with null, when GetAnimationState() returns
    // null.
    Engine::AnimationState& State() { return *role->GetAnimationState(); }

    std::shared_ptr<const Engine::SkeletonData> data;
    Engine::SkeletonAnimation* role = nullptr;
};

TEST(TrackData, ParsesBothFormsAndRefusesBadOnes) {
    std::string error;
    auto d = Engine::ParseSkeletonData("Role", kRole, error);
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->FindAnimation("idle")->duration, 0.5f);
    ASSERT_EQ(d->FindAnimation("attack")->events.size(), 1u);
    EXPECT_TRUE(d->HasSkin("gold"));
    // The refused texts are a root that is no object, a length that is text, a negative length, an
    // event past the end, skins that are no list, a repeated slot, attachments for a skin "nope",
    // attachments for an unlisted slot "b", and a negative width.
    for (const char* bad : {"[]", R"({"animations": {"a": "x"}})", R"({"animations": {"a": -1}})",
                            R"({"animations": {"a": {"duration": 1, "events": [{"name": "e", "time": 3}]}}})",
                            R"({"skins": "gold", "animations": {}})",
                            R"({"slots": ["a", "a"], "animations": {}})",
                            R"({"slots": ["a"], "attachments": {"nope": {"a": {"x": {}}}}, "animations": {}})",
                            R"({"slots": ["a"], "attachments": {"default": {"b": {"x": {}}}}, "animations": {}})",
                            R"({"slots": ["a"], "attachments": {"default": {"a": {"x": {"width": -2}}}}, "animations": {}})"})
        EXPECT_FALSE(Engine::ParseSkeletonData("X", bad, error)) << bad;
}

TEST_F(TrackTest, LoopingEntryCompletesAtEveryLoopEnd) {
    std::vector<std::uint64_t> completions;
    auto entry = State().SetAnimation(0, "idle", true);
    ASSERT_TRUE(entry);
    entry->AddCompleteListener([&](Engine::TrackEntry&) { completions.push_back(Engine::Time::FrameCount()); });
    world.RunFrames(6);  // 0.25 s frames, 0.5 s loops
    // Loop ends fall at 0.5, 1.0 and 1.5 s, which are frames 2, 4 and 6.
    EXPECT_EQ(completions, (std::vector<std::uint64_t>{2, 4, 6}));
}

TEST_F(TrackTest, SingleEntryCompletesOnceAndFiresItsEvents) {
    std::vector<std::string> seen;
    auto entry = State().SetAnimation(1, "attack", false);
    entry->AddEventListener([&](Engine::TrackEntry&, const Engine::SkeletonEventData& e) {
        seen.push_back(std::to_string(Engine::Time::FrameCount()) + ":" + e.name);
    });
    entry->AddCompleteListener([&](Engine::TrackEntry&) { seen.push_back(std::to_string(Engine::Time::FrameCount()) + ":done"); });
    world.RunFrames(8);
    // The hit at 0.5 s falls on frame 2 and the end at 0.75 s on frame 3. The five frames after
    // that must add nothing, as a single entry completes once.
    EXPECT_EQ(seen, (std::vector<std::string>{"2:hit", "3:done"}));
    EXPECT_EQ(State().GetCurrent(1), entry);  // held on its last frame
}

TEST_F(TrackTest, ReplacingOrMixingOutEndsTheEntry) {
    int ends = 0, completes = 0;
    auto first = State().SetAnimation(0, "attack", false);
    first->AddEndListener([&](Engine::TrackEntry&) { ++ends; });
    first->AddCompleteListener([&](Engine::TrackEntry&) { ++completes; });
    // Replacing the entry ends it inside this call, so the end listener has run before any frame
    // does.
    auto empty = State().SetEmptyAnimation(0, 0.5f);
    EXPECT_TRUE(first->IsEnded());
    EXPECT_EQ(ends, 1);
    world.RunFrame();
    // After one frame the empty animation is 0.25 s into its 0.5 s and still holds the track. The
    // second frame finishes it, which ends the entry and leaves the track without a current one.
    EXPECT_EQ(State().GetCurrent(0), empty);
    world.RunFrame();
    EXPECT_EQ(State().GetCurrent(0), nullptr);
    EXPECT_TRUE(empty->IsEnded());
    // Ending is not completing: "attack" was cut off before its 0.75 s were up, so only the end
    // listener heard of it.
    EXPECT_EQ(completes, 0);

    Engine::ScopedLogCapture capture;
    // An unknown animation and a negative track index are both answered with null. The capture
    // above takes in what these refusals log.
    EXPECT_EQ(State().SetAnimation(0, "fly", true), nullptr);
    EXPECT_EQ(State().SetAnimation(-1, "idle", true), nullptr);
    EXPECT_TRUE(role->GetSkeleton()->SetSkin("gold"));
    // A refused skin leaves the one set before in place.
    EXPECT_FALSE(role->GetSkeleton()->SetSkin("silver"));
    EXPECT_EQ(role->GetSkeleton()->SkinName(), "gold");
}

TEST_F(TrackTest, UiSkeletonBehavesAlikeAndListenersMaySetAnimations) {
    auto& ui = world.CreateObject("Panel").AddComponent<Engine::SkeletonGraphic>();
    ui.Initialize(data);
    // Lives outside the listener so that the new entry can be examined after the update that made
    // it.
    std::shared_ptr<Engine::TrackEntry> next;
    auto entry = ui.GetAnimationState()->SetAnimation(0, "idle", true);
    // Runs while the state is in the middle of updating this very entry. Setting track 0 here ends
    // the entry under its own listener, and the update has to cope with that.
    entry->AddCompleteListener([&](Engine::TrackEntry&) { next = ui.GetAnimationState()->SetAnimation(0, "attack", false); });
    world.RunFrames(2);
    ASSERT_TRUE(next);
    EXPECT_TRUE(entry->IsEnded());
    // The loop that set off the replacement is counted, and no further one is.
    EXPECT_EQ(entry->CompletedLoops(), 1);
    EXPECT_FLOAT_EQ(next->TrackTime(), 0.0f);  // set during the update: moves from the next one
    world.RunFrame();
    EXPECT_FLOAT_EQ(next->TrackTime(), 0.25f);
}

TEST_F(TrackTest, AnEndedEntryNobodyHoldsIsUsedAgainAsNew) {
    int oldListenerCalls = 0;
    // Kept as a bare address for comparison only. A shared pointer here would count as a holder
    // and prevent the reuse under test.
    const Engine::TrackEntry* first = nullptr;
    {
        // Loop flag, time scale and listener are all set away from their defaults, so anything
        // left over would show in the reused entry. Leaving the block drops the caller's hold, and
        // the state has the only one.
        auto e = State().SetAnimation(0, "attack", true);
        e->AddCompleteListener([&](Engine::TrackEntry&) { ++oldListenerCalls; });
        e->SetTimeScale(2.0f);
        first = e.get();
    }
    world.RunFrame();  // 0.25 s at twice the speed: no loop end yet
    auto held = State().SetAnimation(0, "idle", false);
    // The new entry is taken before the old one is ended, so the first object cannot serve this
    // call. It becomes available only for the next.
    ASSERT_NE(held.get(), first);  // no spare yet; the first ends and becomes one
    auto reused = State().SetAnimation(0, "attack", false);
    // The same address proves the reuse; the checks after it prove that name, loop flag, end mark,
    // time, speed and listeners were all reset.
    EXPECT_EQ(reused.get(), first);
    EXPECT_EQ(reused->AnimationName(), "attack");
    EXPECT_FALSE(reused->Loop());
    EXPECT_FALSE(reused->IsEnded());
    EXPECT_FLOAT_EQ(reused->TrackTime(), 0.0f);
    EXPECT_FLOAT_EQ(reused->TimeScale(), 1.0f);
    EXPECT_EQ(reused->CompleteListenerCount(), 0);
    // One still held by its caller is never handed out again.
    EXPECT_NE(State().SetAnimation(0, "idle", true).get(), held.get());
    EXPECT_EQ(held->AnimationName(), "idle");
    EXPECT_TRUE(held->IsEnded());
    world.RunFrames(4);
    EXPECT_EQ(oldListenerCalls, 0);
}

TEST_F(TrackTest, InitializingAgainStartsOverAsANewState) {
    int stateCompletions = 0;
    // This listener sits on the state, not on an entry, so it hears completions from both tracks.
    State().SetCompleteListener([&](Engine::TrackEntry&) { ++stateCompletions; });
    State().SetTimeScale(2.0f);
    auto held = State().SetAnimation(0, "idle", true);
    State().SetAnimation(1, "attack", false);
    world.RunFrame();  // 0.25 s at twice the speed: the 0.5 s idle loop ends once
    // Only "idle" has finished: "attack" also stands at 0.5 s but needs 0.75 s, so the count is
    // one and not two.
    ASSERT_EQ(stateCompletions, 1);

    role->Initialize(data);  // a figure shown again from a pool
    // Taken after Initialize, so the checks read what the role uses now.
    Engine::AnimationState& state = State();
    EXPECT_EQ(state.TrackCount(), 0);
    EXPECT_FLOAT_EQ(state.TimeScale(), 1.0f);
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    // The caller's entry is let go of as a dropped state would: neither ended nor moved on.
    world.RunFrames(4);
    EXPECT_FALSE(held->IsEnded());
    EXPECT_FLOAT_EQ(held->TrackTime(), 0.5f);  // the one frame before
    EXPECT_EQ(stateCompletions, 1);

    auto fresh = state.SetAnimation(0, "idle", false);
    ASSERT_NE(fresh, nullptr);
    // The caller still holds the old entry, so its object must not be handed out again as a new
    // one.
    EXPECT_NE(fresh.get(), held.get());
    world.RunFrames(2);  // 0.5 s at the normal speed: the single entry completes
    EXPECT_EQ(fresh->CompletedLoops(), 1);
    EXPECT_EQ(stateCompletions, 1);  // the old state's listener went with it

    // Initializing with null takes the state away altogether. The role can still be given data
    // later and then starts with no tracks.
    role->Initialize(nullptr);
    EXPECT_FALSE(role->IsValid());
    EXPECT_EQ(role->GetAnimationState(), nullptr);
    role->Initialize(data);
    ASSERT_NE(role->GetAnimationState(), nullptr);
    EXPECT_EQ(State().TrackCount(), 0);
}

TEST_F(TrackTest, InitializingAgainDropsTheTracksWithoutEndingThemOrReusingHeldEntries) {
    int ends = 0, stateCompletes = 0, oldCompletes = 0;
    // Track 0 keeps a holder outside the state, while track 1 loses its own at the end of the
    // block below. Initialize treats the two differently: the first is left alone, the second may
    // be used again.
    auto held = State().SetAnimation(0, "attack", true);
    held->AddEndListener([&](Engine::TrackEntry&) { ++ends; });
    held->AddCompleteListener([&](Engine::TrackEntry&) { ++oldCompletes; });
    {
        auto loose = State().SetAnimation(1, "idle", true);
        loose->AddCompleteListener([&](Engine::TrackEntry&) { ++oldCompletes; });
    }
    State().SetTimeScale(2.0f);
    State().SetCompleteListener([&](Engine::TrackEntry&) { ++stateCompletes; });

    role->Initialize(data);
    EXPECT_EQ(State().TrackCount(), 0);
    EXPECT_EQ(State().GetCurrent(0), nullptr);
    EXPECT_FLOAT_EQ(State().TimeScale(), 1.0f);
    EXPECT_FALSE(held->IsEnded());
    // Dropping tracks through Initialize is silent, unlike replacing an entry, which calls its end
    // listeners.
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(role->GetSkeleton()->SkinName(), "default");

    // New entries: never the held one; the dropped loose one comes back as new.
    auto a = State().SetAnimation(0, "idle", false);
    auto b = State().SetAnimation(1, "idle", false);
    EXPECT_NE(a.get(), held.get());
    EXPECT_NE(b.get(), held.get());
    EXPECT_EQ(held->AnimationName(), "attack");
    EXPECT_TRUE(held->Loop());
    // Either of the two may be the recycled entry, so both are checked for the old loop flag and
    // listener.
    for (const auto& e : {a, b}) {
        EXPECT_EQ(e->AnimationName(), "idle");
        EXPECT_FALSE(e->Loop());
        EXPECT_EQ(e->CompleteListenerCount(), 0);
    }
    world.RunFrames(4);  // 1 s at speed 1: both complete once, the held one is not advanced
    EXPECT_EQ(a->CompletedLoops(), 1);
    EXPECT_EQ(oldCompletes, 0);
    EXPECT_EQ(stateCompletes, 0);
    // Still zero, because no frame ran before Initialize and the dropped entry is no longer
    // updated.
    EXPECT_FLOAT_EQ(held->TrackTime(), 0.0f);
}

TEST_F(TrackTest, AnEntryKeepsItsNameAfterItsSkeletonMovesToOtherData) {
    std::string error;
    std::shared_ptr<const Engine::SkeletonData> other;
    {
        // The parse result lives only in this block, so afterwards the copy in "other" is the one
        // set of this data.
        auto parsed = Engine::ParseSkeletonData("Other", R"({"animations": {"Exercise/Exercise3_Possess": 1.5}})", error);
        ASSERT_TRUE(parsed) << error;
        other = std::make_shared<const Engine::SkeletonData>(*parsed);
    }
    // The role moves to the other data, starts an entry there and moves back. The entry then
    // outlives both its state's tracks and the role's use of that data.
    role->Initialize(other);
    auto entry = State().SetAnimation(0, "Exercise/Exercise3_Possess", false);
    ASSERT_TRUE(entry);
    role->Initialize(data);
    other.reset();  // only the entry holds it now
    // Name and length are still readable because the entry shares ownership of its data; a plain
    // reference into it would dangle here.
    EXPECT_EQ(entry->AnimationName(), "Exercise/Exercise3_Possess");
    EXPECT_FLOAT_EQ(entry->AnimationEnd(), 1.5f);
    EXPECT_EQ(State().SetEmptyAnimation(0, 0.5f)->AnimationName(), "<empty>");
    // An entry without any animation gives an empty name, which keeps it apart from the named
    // "<empty>" one.
    EXPECT_EQ(Engine::TrackEntry().AnimationName(), "");
}

}  // namespace
