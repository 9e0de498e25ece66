// CountDownTask: progress from its begin value, completion, listeners.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kit/count_down_task.h"
#include "task_fixture.h"

namespace {

using namespace OrvelKit;
using KitTest::TaskTest;

// A frame is 0.25 s here, so the second between begin 2 and duration 3 takes four updates.
TEST_F(TaskTest, CountDownReportsFromItsBeginAndCompletesAtTheDuration) {
    std::vector<float> values;
    std::vector<std::pair<int, TaskState>> completions;
    CountDownTask& task = tasks.AddParallelTask<CountDownTask>();
    task.SetBeginTime(2.0f)
        .SetDuration(3.0f)
        .AddUpdateListener([&](CountDownTask&, float current, float duration) {
            EXPECT_EQ(duration, 3.0f);
            values.push_back(current);
        })
        .AddCompleteListener([&](CountDownTask& t) { completions.emplace_back(Frame(), t.State()); })
        .Start();
    world.RunFrame();  // started
    EXPECT_EQ(task.ToString(), "CountDownTask State:Running Detail:{ current:2, duration:3}");
    // The frame that starts the task reports nothing; each later one adds 0.25 to the current
    // value. 2.25, 2.5, 2.75 and 3.0 follow, and the last value is reported before the task is
    // done.
    world.RunFrames(4);
    EXPECT_EQ(values, (std::vector<float>{2.25f, 2.5f, 2.75f, 3.0f}));
    // Frame 1 starts the task and frames 2 to 5 count, hence 5. The state already reads Completed
    // inside the listener.
    EXPECT_EQ(completions, (std::vector<std::pair<int, TaskState>>{{5, TaskState::Completed}}));
    EXPECT_EQ(task.ToString(), "CountDownTask State:Completed Detail:{ current:3, duration:3}");

    int late = 0;
    task.AddUpdateListener([&](CountDownTask&, float, float) { ++late; });
    task.AddCompleteListener([&](CountDownTask&) { ++late; });
    task.OnCancel();  // the completion listeners again, but none of the late ones
    EXPECT_EQ(late, 0);
    EXPECT_EQ(completions.size(), 2u);
}

TEST_F(TaskTest, CountDownListenersAreRemovedByToken) {
    int owner = 0;
    std::vector<int> calls;
    CountDownTask& task = tasks.AddSerialTask<CountDownTask>("C");
    // Three frames come nowhere near 10 s, so the completion listener can only be reached through
    // the cancel below.
    task.SetDuration(10.0f)
        .AddUpdateListener(nullptr)  // ignored
        .AddUpdateListener([&](CountDownTask& t, float, float) {
            calls.push_back(1);
            t.RemoveUpdateListener(&owner);  // itself, while being called
        }, &owner)
        .AddUpdateListener([&](CountDownTask&, float, float) { calls.push_back(2); })
        .AddCompleteListener([&](CountDownTask&) { calls.push_back(3); }, &owner)
        .Start();
    world.RunFrames(3);
    // The first counting frame calls both listeners, although the first removes itself during that
    // pass; the next frame calls only the second.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    // This must come before the cancel, because cancelling calls the completion listeners too and
    // would append a 3.
    task.RemoveCompleteListener(&owner);
    task.RemoveCompleteListener(nullptr);
    EXPECT_TRUE(tasks.CancelTask(&task));
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(task.State(), TaskState::Canceled);
}

}  // namespace
