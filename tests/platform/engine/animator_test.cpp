// The animator: clip events at 0 and at the end, looping clips, events added
// at run time to a shared clip, rebind.
#include "platform/engine/animator.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace {

// Records each event as frame:function/parameter, which lets one comparison check both order and
// timing. The vector is borrowed and must outlive the listener.
class Listener final : public Engine::Behaviour, public Engine::AnimationEventReceiver {
public:
    explicit Listener(std::vector<std::string>& out) : out_(&out) {}
    void ReceiveAnimationEvent(const Engine::AnimationEvent& e) override {
        out_->push_back(std::to_string(Engine::Time::FrameCount()) + ":" + e.functionName + "/" + e.stringParameter);
    }

private:
    std::vector<std::string>* out_;
};

class AnimatorTest : public EngineTest::WorldTest {
protected:
    AnimatorTest() {
        open = std::make_shared<Engine::AnimationClip>("Open", 0.5f);
        spin = std::make_shared<Engine::AnimationClip>("Spin", 0.5f, true);
        // The loop copies shared pointers, so the events land on the clips themselves. End is
        // added before Begin, yet the tests expect them in order of time.
        for (auto& clip : {open, spin}) {
            clip->AddEvent({clip->Length(), "End", clip->Name()});
            clip->AddEvent({0.0f, "Begin", clip->Name()});
        }
        // The first clip in the list is the one that plays by default.
        controller = std::make_shared<Engine::AnimatorController>(std::vector{open, spin});
        Engine::SceneObject& o = world.CreateObject("Form");
        o.AddComponent<Listener>(events);
        animator = &o.AddComponent<Engine::Animator>();
        animator->SetController(controller);
    }
    std::shared_ptr<Engine::AnimationClip> open, spin;
    std::shared_ptr<Engine::AnimatorController> controller;
    Engine::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, DefaultClipFiresBeginThenEndOnce) {
    // The clip ends in frame 2; the extra frames show that End does not repeat.
    world.RunFrames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"1:Begin/Open", "2:End/Open"}));
    EXPECT_TRUE(animator->IsFinished());
    EXPECT_FALSE(animator->Play("Missing"));
}

TEST_F(AnimatorTest, LoopingClipEndsBeforeTheNextBegins) {
    // Called before the first frame, so Open never fires its Begin.
    animator->Play("Spin");
    spin->AddEvent({0.25f, "Mid", ""});  // shared clip: reaches the playing animator
    world.RunFrames(4);
    // A frame advances 0.25 s: Mid falls in frame 1, and the end at 0.5 s in frame 2, together
    // with the next Begin.
    EXPECT_EQ(events, (std::vector<std::string>{"1:Begin/Spin", "1:Mid/", "2:End/Spin", "2:Begin/Spin", "3:Mid/",
                                                "4:End/Spin", "4:Begin/Spin"}));
}

TEST_F(AnimatorTest, RebindRestartsTheDefaultClip) {
    world.RunFrames(3);
    events.clear();
    animator->Rebind();
    world.RunFrame();
    // Rebinding restarts the clip but not the frame count, hence 4.
    EXPECT_EQ(events, (std::vector<std::string>{"4:Begin/Open"}));
    EXPECT_EQ(animator->CurrentClip()->Name(), "Open");
}

}  // namespace
