// Animation helpers: clip begin and end callbacks, the armature helper's
// same-name no-op, waiting plays and swap routines that keep flips, sorting
// and the parent slot, and the track helper's once-only completion callback.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "kit/anim_helper.h"
#include "kit/rig_animation_extension.h"
#include "kit/skeletal_anim_helper.h"
#include "platform/engine/engine.h"

namespace {

// An unreadable file gives an empty string and no error here; the failure shows up when the
// caller's text is parsed.
std::string ReadSample(const char* name) {
    std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/data/Skeletons/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Common ground for these tests. The log capture is declared before the world, so it is built
// first and destroyed last and covers the world's whole life.
class AnimationHelperTest : public ::testing::Test {
protected:
    Engine::ScopedLogCapture log;
    Engine::World world;
    // Every frame advances 0.25 s, so four frames make one second; the frame counts below rest on
    // this. It must follow world, which its initialiser uses.
    Engine::ManualClock& clock = world.UseManualClock(0.25);
};

// Open lasts two frames and Close one, so the runs of three and two frames are long enough for
// each clip to end. The expected list also proves that no callback comes twice or out of order.
TEST_F(AnimationHelperTest, AnimHelperReportsBeginAndFinishOfEveryClip) {
    auto open = std::make_shared<Engine::AnimationClip>("Open", 0.5f);
    auto close = std::make_shared<Engine::AnimationClip>("Close", 0.25f);
    Engine::SceneObject& o = world.CreateObject("Form");
    auto& animator = o.AddComponent<Engine::Animator>();
    animator.SetController(std::make_shared<Engine::AnimatorController>(std::vector{open, close}));
    auto& helper = o.AddComponent<OrvelKit::AnimHelper>();
    std::vector<std::string> seen;
    helper.onAnimPlayBeginCallback = [&](const std::string& c) { seen.push_back("begin " + c); };
    helper.onAnimPlayFinishCallback = [&](const std::string& c) { seen.push_back("finish " + c); };
    world.RunFrame();  // start step adds the events and rebinds
    EXPECT_EQ(helper.Anim(), &animator);
    // One event for the clip's begin and one for its end.
    EXPECT_EQ(open->Events().size(), 2u);
    world.RunFrames(3);
    animator.Play("Close");
    world.RunFrames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"begin Open", "finish Open", "begin Close", "finish Close"}));
}

// Adds a loaded Visitor asset and a way to build figures from it. The factory is a single shared
// instance, so it is cleared both before and after each test to keep loaded data from reaching the
// next one.
class ArmatureHelperTest : public AnimationHelperTest {
protected:
    ArmatureHelperTest() {
        factory.Clear();
        asset = std::make_shared<Engine::ArmatureDataAsset>(Engine::ArmatureDataAsset{"Visitor", ReadSample("Visitor.json")});
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_NE(factory.LoadData(*asset), nullptr);
    }
    // This body runs before the base fixture's members are destroyed, so the factory is cleared
    // while the world still exists.
    ~ArmatureHelperTest() override { factory.Clear(); }

    // A figure: the helper on the root (layer 5), the armature on a child.
    OrvelKit::SkeletalAnimHelper& Figure(bool build = true) {
        Engine::SceneObject& root = world.CreateObject("Visitor");
        root.SetLayer(5);
        Engine::SceneObject& body = world.CreateObject("Display", &root);
        if (build) {
            auto* c = factory.BuildArmatureComponent("Armature", "Visitor", "", "Visitor", false, body);
            c->dataAsset = asset;
        }
        // Added last, when the armature child is already in place. With build false there is none
        // to find, and the helper's component stays null.
        return root.AddComponent<OrvelKit::SkeletalAnimHelper>();
    }

    Engine::ArmatureFactory& factory = Engine::ArmatureFactory::Instance();
    std::shared_ptr<Engine::ArmatureDataAsset> asset;
};

// The helper compares a request with its own last one, not with what the armature is playing.
// After "walk" was requested and the swap played "idle", a second "walk" is still dropped; "train"
// differs and gets through.
TEST_F(ArmatureHelperTest, PlaySameNameIsANoOpEvenAfterASwapPlayedAnother) {
    auto& helper = Figure();
    Engine::ArmatureComponent* c = helper.ArmatureComponent();
    ASSERT_NE(c, nullptr);
    helper.Play("walk", 0);
    EXPECT_EQ(c->Animation()->LastAnimationName(), "walk");
    EXPECT_EQ(c->Owner().Child(0).Layer(), 5);  // slot objects take the helper's layer
    // Swaps are routines, so a frame has to run before the result can be checked.
    helper.StartRoutine(helper.ChangeSkeletonData(asset, "", "idle"));
    world.RunFrame();
    EXPECT_EQ(helper.ArmatureComponent()->Animation()->LastAnimationName(), "idle");
    helper.Play("walk", 0);
    EXPECT_EQ(helper.ArmatureComponent()->Animation()->LastAnimationName(), "idle");
    helper.Play("train", 1);
    EXPECT_EQ(helper.ArmatureComponent()->Animation()->LastAnimationName(), "train");
    EXPECT_EQ(helper.CurrentActionName(), "train");
}

// A play asked for while there is no armature is held, and a later request replaces it: "walk"
// then "train" leaves just "train".
TEST_F(ArmatureHelperTest, PlaysWaitForTheArmatureAndTheLastRequestWins) {
    auto& helper = Figure();
    Engine::ArmatureComponent* c = helper.ArmatureComponent();
    c->Dispose(false);  // as in the middle of a swap
    helper.Play("walk", 0);
    helper.Play("train", 2);
    // A frame without an armature must not lose the held request.
    world.RunFrame();
    EXPECT_EQ(c->GetArmature(), nullptr);
    // Rebuilt on the same owner, so the pointer c stays good and the next frame can deliver the
    // held play.
    factory.BuildArmatureComponent("Armature", "Visitor", "", "Visitor", false, c->Owner());
    world.RunFrame();
    EXPECT_EQ(c->Animation()->LastAnimationName(), "train");
    EXPECT_EQ(c->animationName, "train");

    // A figure with no armature component at all: calls do nothing, a listener gets id 0 and the
    // action name is empty.
    auto& bare = Figure(false);
    EXPECT_EQ(bare.ArmatureComponent(), nullptr);
    bare.FlipAll();  // nothing without a component
    EXPECT_EQ(bare.AddEventListener(Engine::ArmatureEventType::Complete, [](const Engine::ArmatureEvent&) {}), 0);
    EXPECT_EQ(bare.CurrentActionName(), "");
}

// Sets a sorting layer, an order, a flip and a parent slot on the old armature, then checks that
// the new one has them all.
TEST_F(ArmatureHelperTest, ArmatureSwapKeepsFlipsSortingAndParentSlot) {
    auto& helper = Figure();
    Engine::ArmatureComponent* c = helper.ArmatureComponent();
    c->SetSortingLayerName("Role");
    c->SetSortingOrder(12);
    helper.FlipX();
    Engine::SceneObject& holder = world.CreateObject("Holder");
    auto* parent = factory.BuildArmatureComponent("Armature", "Visitor", "", "Visitor", false, holder);
    // Hangs the figure in another armature's slot, the link the swap has to carry over.
    parent->GetArmature()->GetSlot("hand")->SetChildArmature(c->GetArmature());

    helper.StartRoutine(helper.ChangeArmatureData("Armature_Sport", ""));
    world.RunFrame();
    Engine::ArmatureComponent* swapped = helper.ArmatureComponent();
    ASSERT_EQ(swapped, c);  // same component, new armature
    // Fetched after the swap, because the component survives but its armature is replaced.
    Engine::Armature* a = swapped->GetArmature();
    EXPECT_EQ(a->Name(), "Armature_Sport");
    EXPECT_TRUE(a->FlipX());
    EXPECT_FALSE(a->FlipY());
    EXPECT_EQ(a->GetSlot("ball")->SortingLayerName(), "Role");
    EXPECT_EQ(a->GetSlot("ball")->SortingOrder(), 12);
    EXPECT_EQ(a->Parent(), parent->GetArmature()->GetSlot("hand"));
    // The link is held at both ends, so the slot must name the new armature as well as the
    // armature naming the slot.
    EXPECT_EQ(parent->GetArmature()->GetSlot("hand")->ChildArmature(), a);
    // The empty animation name in the swap call leaves the choice to the helper.
    EXPECT_EQ(swapped->animationName, "play");  // the first animation
    EXPECT_EQ(a->Animation().LastAnimationName(), "play");
    EXPECT_EQ(swapped->Owner().Find("ball")->Layer(), 5);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "Armature_Sport"));
}

// Here the whole data asset is replaced, not just the armature within it, and the same looks have
// to survive.
TEST_F(ArmatureHelperTest, DataSwapKeepsLooksAndPlaysForEver) {
    auto& helper = Figure();
    Engine::ArmatureComponent* c = helper.ArmatureComponent();
    c->SetSortingOrder(3);
    helper.FlipY();
    Engine::SceneObject& holder = world.CreateObject("Holder");
    auto* parent = factory.BuildArmatureComponent("Armature", "Visitor", "", "Visitor", false, holder);
    parent->GetArmature()->GetSlot("head")->SetChildArmature(c->GetArmature());

    auto other = std::make_shared<Engine::ArmatureDataAsset>(Engine::ArmatureDataAsset{
        "Sport", R"({"name": "Sport", "armatures": [{"name": "Runner", "slots": ["legs"],
                     "animations": [{"name": "run", "duration": 0.5}]}]})"});
    // Both names are empty, so the armature and the animation are taken from the new data:
    // "Runner" and "run".
    helper.StartRoutine(helper.ChangeSkeletonData(other, "", ""));
    world.RunFrames(9);
    Engine::Armature* a = helper.ArmatureComponent()->GetArmature();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "Runner");
    EXPECT_EQ(helper.ArmatureComponent()->dataAsset, other);
    EXPECT_EQ(helper.ArmatureComponent()->TextureAtlasRefreshes(), 1);
    EXPECT_EQ(a->GetSlot("legs")->SortingOrder(), 3);
    EXPECT_TRUE(a->FlipY());
    EXPECT_FALSE(a->FlipX());
    EXPECT_EQ(a->Parent(), parent->GetArmature()->GetSlot("head"));
    EXPECT_EQ(a->InvalidatedBone(), "Sport");
    EXPECT_TRUE(a->Animation().IsPlaying());  // play count 0: for ever
    // Nine frames cover 2.25 s, which holds four full rounds of the 0.5 s animation but not a
    // fifth.
    EXPECT_EQ(a->Animation().CurrentPlayTimes(), 4);
}

// Two kinds of incomplete data. Without animations the new armature is still put in place and
// keeps its flip, but nothing plays; without armatures there is nothing to build. Both cases log a
// warning.
TEST_F(ArmatureHelperTest, SwapWithoutAnAnimationToChooseStopsWithoutPlaying) {
    auto& helper = Figure();
    auto bare = std::make_shared<Engine::ArmatureDataAsset>(
        Engine::ArmatureDataAsset{"Bare", R"({"name": "Bare", "armatures": [{"name": "Still", "slots": ["a"]}]})"});
    helper.FlipX();
    helper.StartRoutine(helper.ChangeSkeletonData(bare, "", ""));
    world.RunFrame();
    Engine::Armature* a = helper.ArmatureComponent()->GetArmature();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->Animation().IsPlaying());
    EXPECT_TRUE(a->FlipX());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "no animation"));

    auto empty = std::make_shared<Engine::ArmatureDataAsset>(Engine::ArmatureDataAsset{"Empty", R"({"name": "Empty", "armatures": []})"});
    // Naming an animation does not help here, since the missing armature is found first.
    helper.StartRoutine(helper.ChangeSkeletonData(empty, "", "walk"));
    world.RunFrame();
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "no armature"));
}

// Four frames bring the one-second "train" to its end and the count to 1. After removal by the
// returned id, another play must leave it there.
TEST_F(ArmatureHelperTest, ListenersPassThroughToTheComponent) {
    auto& helper = Figure();
    int completes = 0;
    int id = helper.AddEventListener(Engine::ArmatureEventType::Complete, [&](const Engine::ArmatureEvent&) { ++completes; });
    helper.Play("train", 1);  // 1 s
    world.RunFrames(4);
    EXPECT_EQ(completes, 1);
    helper.RemoveEventListener(Engine::ArmatureEventType::Complete, id);
    helper.Play("idle", 1);
    world.RunFrames(6);
    EXPECT_EQ(completes, 1);
}

// Parses the Hero skeleton for each test. The data is const and shared, so a skeleton built from
// it cannot alter it.
class RigAnimationTest : public AnimationHelperTest {
protected:
    RigAnimationTest() {
        std::string error;
        auto d = Engine::ParseSkeletonData("Hero", ReadSample("Hero.json"), error);
        EXPECT_TRUE(d) << error;
        data = std::make_shared<const Engine::SkeletonData>(*d);
    }
    std::shared_ptr<const Engine::SkeletonData> data;
};

// A looping animation completes again and again, but the callback belongs to the first completion
// alone.
TEST_F(RigAnimationTest, CallbackOnALoopingAnimationRunsExactlyOnce) {
    auto& hero = world.CreateObject("Hero").AddComponent<Engine::SkeletonAnimation>();
    hero.Initialize(data);
    int calls = 0;
    auto entry = OrvelKit::RigAnimationExtension::PlayAnimation(hero, 0, "idle", true, "gold", [&] { ++calls; });
    ASSERT_TRUE(entry);
    EXPECT_EQ(hero.GetSkeleton()->SkinName(), "gold");
    // Three frames reach 0.75 s, just short of the loop's end; the fourth completes it.
    world.RunFrames(3);
    EXPECT_EQ(calls, 0);
    world.RunFrame();  // end of the first 1 s loop
    EXPECT_EQ(calls, 1);
    // Sixteen frames in all make 4 s, hence four loops but still one call. The listener count of 0
    // shows that the helper removed its listener instead of ignoring later loops.
    world.RunFrames(12);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(entry->CompletedLoops(), 4);
    EXPECT_EQ(entry->CompleteListenerCount(), 0);
}

// The same helper on a UI skeleton, this time on track 1 and without looping. An empty skin name
// leaves the default skin.
TEST_F(RigAnimationTest, UiSkeletonPlaysAndStopsAlike) {
    auto& panel = world.CreateObject("Result").AddComponent<Engine::SkeletonGraphic>();
    panel.Initialize(data);
    int calls = 0;
    auto entry = OrvelKit::RigAnimationExtension::PlayAnimation(panel, 1, "win", false, "", [&] { ++calls; });
    EXPECT_EQ(panel.GetSkeleton()->SkinName(), "default");
    world.RunFrames(10);
    EXPECT_EQ(calls, 1);
    // Stopping puts an empty animation on the track for a 0.5 s fade. The old entry ends at once,
    // and after two frames the track itself is empty.
    auto stop = OrvelKit::RigAnimationExtension::StopAnimation(panel, 1, 0.5f);
    ASSERT_TRUE(stop);
    EXPECT_TRUE(stop->IsEmptyAnimation());
    EXPECT_TRUE(entry->IsEnded());
    world.RunFrames(2);
    EXPECT_EQ(panel.GetAnimationState()->GetCurrent(1), nullptr);

    // This component was never initialised with data, so play and stop both return null.
    auto& blank = world.CreateObject("Blank").AddComponent<Engine::SkeletonGraphic>();
    EXPECT_EQ(OrvelKit::RigAnimationExtension::PlayAnimation(blank, 0, "idle", true, "", [&] { ++calls; }), nullptr);
    EXPECT_EQ(OrvelKit::RigAnimationExtension::StopAnimation(blank, 0, 0.2f), nullptr);
    // An unknown animation name also gives null, even on a working skeleton.
    EXPECT_EQ(OrvelKit::RigAnimationExtension::PlayAnimation(panel, 0, "fly", true, "", nullptr), nullptr);
}

}  // namespace
