// Serial and parallel groups stepped frame by frame through the task component.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/condition_task.h"
#include "kit/delay_task.h"
#include "kit/task_component.h"
#include "platform/framework/component.h"
#include "task_fixture.h"

namespace {

using namespace OrvelKit;
using KitTest::TaskTest;

// Records every internal update as (frame, gathered seconds).
class ProbeTask : public BaseTask {
public:
    // Defaulted equality lets a whole vector of calls be compared at once. Comparing floats
    // exactly works because the frame time of 0.25 and its multiples are exact in binary.
    struct Call {
        int frame;
        float elapsed;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    // Makes the next internal update end in Failed, after that update has been recorded.
    bool failOnUpdate = false;

    // Runs when the pool resets the task. Without it a reused probe would bring along calls from
    // an earlier use, and the interval cases, which compare the full list, would see them.
    void Clear() override {
        BaseTask::Clear();
        calls.clear();
        failOnUpdate = false;
    }

protected:
    // Called only when the check interval lets an update through, so elapsed is the gathered time
    // and not always the frame's own. Setting m_State here is all a failure takes; the group
    // removes the task on a later pass.
    void OnInternalUpdate(float elapsed, float) override {
        calls.push_back({static_cast<int>(Engine::Time::FrameCount()), elapsed});
        if (failOnUpdate) m_State = TaskState::Failed;
    }
};

enum class Kind { Serial, Parallel };

// Turns the runtime Kind into the matching typed call, so one test body covers both group kinds.
// An empty group name puts the task in the default group of that kind.
template <typename T>
T& Add(TaskComponent& tasks, Kind kind, std::string_view group = {}) {
    return kind == Kind::Serial ? tasks.AddSerialTask<T>(group) : tasks.AddParallelTask<T>(group);
}

// Each TEST_P on this class runs once with serial and once with parallel groups. With a single
// task both kinds must keep the same frame timing.
class BothKinds : public TaskTest, public ::testing::WithParamInterface<Kind> {};
INSTANTIATE_TEST_SUITE_P(Groups, BothKinds, ::testing::Values(Kind::Serial, Kind::Parallel),
                         [](const auto& info) { return info.param == Kind::Serial ? "Serial" : "Parallel"; });

TEST_P(BothKinds, ZeroDelayStartsCompletesAndIsRemovedOnConsecutiveFrames) {
    std::vector<std::pair<int, TaskState>> actions;
    DelayTask& task = Add<DelayTask>(tasks, GetParam(), "G");
    EXPECT_EQ(task.State(), TaskState::Free);
    EXPECT_EQ(task.SerialId(), 1);
    EXPECT_EQ(task.TaskGroupName, "G");
    task.SetDelay(0.0f).SetAction([&](DelayTask& t) { actions.emplace_back(Frame(), t.State()); }).Start({}, true);
    EXPECT_EQ(task.State(), TaskState::Waiting);
    // Taken while the task is in use, so its release on frame 3 must show as exactly one fewer.
    const auto inUse = Engine::ReferencePool::Info<DelayTask>().inUse;

    world.RunFrame();  // 1: started
    EXPECT_EQ(task.State(), TaskState::Running);
    EXPECT_TRUE(actions.empty());
    world.RunFrame();  // 2: first internal update completes it
    EXPECT_EQ(actions, (std::vector<std::pair<int, TaskState>>{{2, TaskState::Completed}}));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Debug, "DelayTask:[1] completed"));
    ASSERT_EQ(tasks.TaskGroups().size(), 1u);
    // A completed task stays in its group until the next pass, so its state can still be read
    // after its action has run.
    EXPECT_EQ(tasks.TaskGroups().front()->Count(), 1);
    world.RunFrame();  // 3: removed, and its group with it
    EXPECT_TRUE(tasks.TaskGroups().empty());
    EXPECT_EQ(Engine::ReferencePool::Info<DelayTask>().inUse, inUse - 1);
    EXPECT_EQ(actions.size(), 1u);
}

TEST_P(BothKinds, CheckIntervalGatesTheInternalUpdate) {
    struct Case {
        float interval;
        bool immediately;
        std::vector<ProbeTask::Call> calls;  // over frames 1 to 8 of 0.25 s
    };
    const std::vector<Case> cases = {
        {0.0f, false, {{2, 0.25f}, {3, 0.25f}, {4, 0.25f}, {5, 0.25f}, {6, 0.25f}, {7, 0.25f}, {8, 0.25f}}},
        {0.0f, true, {{2, 0.25f}, {3, 0.25f}, {4, 0.25f}, {5, 0.25f}, {6, 0.25f}, {7, 0.25f}, {8, 0.25f}}},
        // Gathers 0.25 + 0.25; the update that finds 0.5 runs without adding its own frame.
        {0.5f, false, {{4, 0.5f}, {7, 0.5f}}},
        // Immediately: the first update runs with the interval itself.
        {0.5f, true, {{2, 0.5f}, {5, 0.5f}, {8, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << " immediately " << c.immediately);
        ProbeTask& task = Add<ProbeTask>(tasks, GetParam(), "Probe");
        task.SetCheckInterval(c.interval).Start({}, c.immediately);
        // Frames keep counting from case to case, so the recorded numbers are made relative to
        // this one. Each case takes nine frames, eight measured and one for removal; the second
        // case therefore starts from frame 9.
        const int first = Frame();
        world.RunFrames(8);
        // A copy, taken before the cancel and the next frame hand the task back to the pool, where
        // Clear empties its calls.
        std::vector<ProbeTask::Call> seen = task.calls;
        for (auto& call : seen) call.frame -= first;
        EXPECT_EQ(seen, c.calls);
        // The probe never finishes by itself. Cancelling it and running one more frame removes its
        // group, so the next case begins with an empty group list.
        EXPECT_TRUE(tasks.CancelTask(&task));
        world.RunFrame();
        EXPECT_TRUE(tasks.TaskGroups().empty());
    }
}

// Frames 2 to 5 add nothing while the time scale is 0, although the frame count moves on. Frames 6
// to 9 add 4 x 0.25 = 1.0, and the update on frame 10 finds the delay reached and completes the
// task. Reaching the delay and completing are thus one frame apart.
TEST_P(BothKinds, DelayCountsScaledTimeAndCompletesOnTheUpdateAfterReachingIt) {
    int completedFrame = 0;
    DelayTask& task = Add<DelayTask>(tasks, GetParam());
    task.SetDelay(1.0f).SetAction([&](DelayTask&) { completedFrame = Frame(); }).Start();
    world.RunFrame();                  // 1: started
    Engine::Time::SetTimeScale(0.0f);  // paused: scaled time stands still
    world.RunFrames(4);
    EXPECT_EQ(completedFrame, 0);
    Engine::Time::SetTimeScale(1.0f);
    world.RunFrames(4);  // 6 to 9: the timer reaches 1.0
    EXPECT_EQ(completedFrame, 0);
    world.RunFrame();
    EXPECT_EQ(completedFrame, 10);
}

TEST_P(BothKinds, FailedTaskIsRemovedLikeAFinishedOne) {
    ProbeTask& task = Add<ProbeTask>(tasks, GetParam(), "F");
    task.failOnUpdate = true;
    task.Start();
    // Frame 1 starts the task and frame 2 fails it. The state must be read now, since frame 3
    // removes the task and its group.
    world.RunFrames(2);
    EXPECT_EQ(task.State(), TaskState::Failed);
    world.RunFrame();
    EXPECT_TRUE(tasks.TaskGroups().empty());
}

TEST_P(BothKinds, CancellingARunningTaskRunsItsActionAndRemovesItNextFrame) {
    std::vector<TaskState> actions;
    DelayTask& task = Add<DelayTask>(tasks, GetParam(), "C");
    task.SetDelay(10.0f).SetAction([&](DelayTask& t) { actions.push_back(t.State()); }).Start();
    // Added but never started. It serves as the Free task that a single cancel refuses, and it
    // keeps the group "Other" alive to the end.
    DelayTask& other = Add<DelayTask>(tasks, GetParam(), "Other");
    world.RunFrames(2);
    ASSERT_EQ(task.State(), TaskState::Running);

    EXPECT_FALSE(tasks.CancelTask(nullptr));
    EXPECT_FALSE(tasks.CancelTask(&other));  // Free
    EXPECT_FALSE(tasks.GetTaskGroup("Other")->CancelTask(&task));  // not in that group
    // Cancelling runs the action inside the call, already in state Canceled: the entry is there
    // before another frame runs. Only the removal waits for the next pass.
    EXPECT_TRUE(tasks.CancelTask(&task));
    EXPECT_EQ(actions, std::vector<TaskState>{TaskState::Canceled});
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Debug, "DelayTask:[1] canceled"));
    // A finished task refuses a second cancel, so its action cannot run twice.
    EXPECT_FALSE(tasks.CancelTask(&task));  // already finished
    EXPECT_EQ(actions.size(), 1u);
    EXPECT_EQ(tasks.GetTaskGroup("C")->Count(), 1);
    world.RunFrame();
    EXPECT_EQ(tasks.GetTaskGroup("C"), nullptr);
    EXPECT_EQ(other.State(), TaskState::Free);
}

// Mend: a task added but never started no longer holds its group forever.
TEST_P(BothKinds, CancellingTheGroupReachesTasksThatNeverStarted) {
    std::vector<TaskState> actions;
    DelayTask& never = Add<DelayTask>(tasks, GetParam(), "Stuck");
    // Only this task gets an action, so the single entry expected in actions can come from no
    // other task.
    never.SetAction([&](DelayTask& t) { actions.push_back(t.State()); });
    DelayTask& behind = Add<DelayTask>(tasks, GetParam(), "Stuck");
    behind.SetDelay(0.0f).Start();
    // Long enough for the parallel group to start, complete and remove the second task on frames
    // 1, 2 and 3. The serial group gets nowhere, because its front task is Free.
    world.RunFrames(5);
    EXPECT_EQ(never.State(), TaskState::Free);
    // A serial group waits behind the Free task; a parallel one skips it and
    // is done with the other one.
    const bool serial = GetParam() == Kind::Serial;
    EXPECT_EQ(tasks.GetTaskGroup("Stuck")->Count(), serial ? 2 : 1);
    if (serial) {
        EXPECT_EQ(behind.State(), TaskState::Waiting);
    }
    EXPECT_FALSE(tasks.CancelTask(&never));  // a single cancel still refuses a Free task

    // Unlike a single cancel, cancelling by group also takes Free tasks and runs their actions.
    tasks.CancelTaskGroup("Stuck");
    EXPECT_EQ(actions, std::vector<TaskState>{TaskState::Canceled});
    // In the parallel case this task was completed and released to the pool long before, so its
    // state says nothing about the cancel.
    if (serial) {
        EXPECT_EQ(behind.State(), TaskState::Canceled);
    }
    world.RunFrames(2);  // serial: one removal per frame
    EXPECT_TRUE(tasks.TaskGroups().empty());
}

// A serial group spends a frame each on starting, completing and removing a task, and the next one
// starts only on the frame after the removal. Two tasks without delay therefore need six frames,
// with completions on frames 2 and 5.
TEST_F(TaskTest, SerialTasksAdvanceOneStepPerFrame) {
    std::vector<std::string> events;
    // Builds an action that notes the frame, the task's name and its state. The name is captured
    // by value because the returned action outlives this call.
    auto record = [&](const char* name) {
        return [&events, this, name](DelayTask& t) {
            events.push_back(std::to_string(Frame()) + " " + name + " " + std::string(TaskStateName(t.State())));
        };
    };
    DelayTask& first = tasks.AddSerialTask<DelayTask>("Login");
    first.SetDelay(0.0f).SetAction(record("first")).Start({}, true);
    DelayTask& second = tasks.AddSerialTask<DelayTask>("Login");
    second.SetDelay(0.0f).SetAction(record("second")).Start({}, true);
    EXPECT_EQ(second.SerialId(), 2);

    std::vector<std::pair<TaskState, TaskState>> states;  // after each frame: first, second
    // After frame 3 the first task is back in the pool. The reference still reads a live object,
    // now reset to Free.
    for (int frame = 1; frame <= 3; ++frame) {
        world.RunFrame();
        states.emplace_back(first.State(), second.State());
    }
    // Frames: 1 start, 2 complete, 3 remove the first (the second still waits).
    EXPECT_EQ(states, (std::vector<std::pair<TaskState, TaskState>>{
                          {TaskState::Running, TaskState::Waiting},
                          {TaskState::Completed, TaskState::Waiting},
                          {TaskState::Free, TaskState::Waiting},  // released to the pool
                      }));
    world.RunFrame();  // 4: the second starts only now
    EXPECT_EQ(second.State(), TaskState::Running);
    world.RunFrames(2);  // 5 complete, 6 remove
    EXPECT_EQ(events, (std::vector<std::string>{"2 first Completed", "5 second Completed"}));
    EXPECT_TRUE(tasks.TaskGroups().empty());
}

// All three start on frame 1 and then count side by side. The 0.5 task gathers 0.25 on frames 2
// and 3 and completes on frame 4, while the task without delay completes on frame 2 already.
TEST_F(TaskTest, ParallelTasksRunTogether) {
    std::vector<std::string> events;
    for (float delay : {0.0f, 0.25f, 0.5f}) {
        tasks.AddParallelTask<DelayTask>("P")
            .SetDelay(delay)
            .SetAction([&, delay](DelayTask&) { events.push_back(std::to_string(Frame()) + " " + std::to_string(delay)); })
            .Start();
    }
    world.RunFrames(4);  // 1 all start; 2, 3, 4 complete one each
    EXPECT_EQ(events, (std::vector<std::string>{"2 0.000000", "3 0.250000", "4 0.500000"}));
    EXPECT_EQ(tasks.GetTaskGroup("P")->Count(), 1);  // the first two are gone, the last waits for removal
    world.RunFrame();
    EXPECT_TRUE(tasks.TaskGroups().empty());
}

// Mend: without a group name a task lands in the default group of its kind,
// not in whichever group of that kind comes first.
TEST_F(TaskTest, UnnamedTasksShareTheDefaultGroup) {
    // Created before any unnamed task, so picking simply the first parallel group would put those
    // tasks here and fail the checks below.
    ParallelTaskGroup& named = tasks.CreateTaskGroup<ParallelTaskGroup>("Named");
    tasks.AddParallelTask<DelayTask>("Named");
    DelayTask& a = tasks.AddParallelTask<DelayTask>();
    DelayTask& b = tasks.AddParallelTask<DelayTask>();
    DelayTask& serial = tasks.AddSerialTask<DelayTask>();

    EXPECT_EQ(a.TaskGroupName, b.TaskGroupName);
    EXPECT_NE(a.TaskGroupName, named.Name());
    // Ids 1 and 2 show that both tasks count in one fresh group, apart from the task in "Named".
    EXPECT_EQ(a.SerialId(), 1);
    EXPECT_EQ(b.SerialId(), 2);
    // The default group gets a generated name in lower-case GUID form. Code should reach it
    // through GetAvailableTaskGroup or a task's TaskGroupName, not by a fixed name.
    EXPECT_TRUE(std::regex_match(a.TaskGroupName, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    ParallelTaskGroup& fallback = tasks.GetAvailableTaskGroup<ParallelTaskGroup>();
    EXPECT_TRUE(fallback.IsDefaultGroup());
    EXPECT_EQ(fallback.Name(), a.TaskGroupName);
    EXPECT_FALSE(named.IsDefaultGroup());
    EXPECT_NE(serial.TaskGroupName, a.TaskGroupName);
    EXPECT_NE(dynamic_cast<SerialTaskGroup*>(tasks.GetTaskGroup(serial.TaskGroupName)), nullptr);
    // "Named", the default parallel group and the default serial group: each kind has a default of
    // its own.
    EXPECT_EQ(tasks.TaskGroups().size(), 3u);
}

TEST_F(TaskTest, MisuseThrowsWithFixedMessages) {
    // Returns the text of the exception, or "no exception" when nothing is thrown, so a missing
    // throw shows as a readable mismatch. It catches any std::exception; the exact type is checked
    // separately with EXPECT_THROW.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { tasks.CreateTaskGroup<SerialTaskGroup>(""); }), "Name is invalid");
    EXPECT_EQ(message([&] { (void)tasks.HasTaskGroup<TaskGroup>(""); }), "Name is invalid");
    EXPECT_THROW(tasks.CreateTaskGroup<SerialTaskGroup>(""), Framework::FrameworkException);

    // Names are unique within a kind only. A lookup by type tells the two groups called "A" apart,
    // while an untyped lookup returns the one created first.
    SerialTaskGroup& serial = tasks.CreateTaskGroup<SerialTaskGroup>("A");
    ParallelTaskGroup& parallel = tasks.CreateTaskGroup<ParallelTaskGroup>("A");  // another kind may share it
    EXPECT_EQ(message([&] { tasks.CreateTaskGroup<SerialTaskGroup>("A"); }), "Task group is existed");
    EXPECT_THROW(tasks.CreateTaskGroup<ParallelTaskGroup>("A"), Framework::FrameworkException);
    EXPECT_TRUE(tasks.HasTaskGroup<SerialTaskGroup>("A"));
    EXPECT_FALSE(tasks.HasTaskGroup<SerialTaskGroup>("B"));
    EXPECT_EQ(tasks.GetTaskGroup<ParallelTaskGroup>("A"), &parallel);
    EXPECT_EQ(tasks.GetTaskGroup("A"), &serial);  // any kind: the first

    // A ConditionTask needs both a condition and an action before it starts. One task lacks the
    // action and starts itself, the other lacks the condition and goes through the group's
    // AddTask; both ways must refuse with the same message.
    ConditionTask& noAction = tasks.AddSerialTask<ConditionTask>("A");
    noAction.SetCondition([] { return true; });
    EXPECT_EQ(message([&] { noAction.Start(); }), "Condition or Action is null");
    ConditionTask& noCondition = serial.CreateTask<ConditionTask>();
    noCondition.SetAction([](ConditionTask&) {});
    EXPECT_EQ(message([&] { serial.AddTask(noCondition, {}, true); }), "Condition or Action is null");
    // Both stay in the group, unstarted.
    EXPECT_EQ(noAction.State(), TaskState::Free);
    EXPECT_EQ(noCondition.State(), TaskState::Free);
    EXPECT_EQ(serial.Count(), 2);
    EXPECT_EQ(noCondition.TaskGroupName, "A");
}

// With an interval of 0.5 and an immediate start the polls fall on frames 2, 5 and 8. The flag
// turns true after frame 5, so nothing notices until frame 8, where the same update polls,
// completes the task and runs its action.
TEST_F(TaskTest, ConditionIsPolledAtItsIntervalUntilItHolds) {
    int polls = 0;
    bool ready = false;
    std::vector<int> done;
    tasks.AddSerialTask<ConditionTask>("Launch")
        .SetCondition([&] {
            ++polls;
            return ready;
        })
        .SetAction([&](ConditionTask& t) {
            EXPECT_EQ(t.State(), TaskState::Completed);
            done.push_back(Frame());
        })
        .SetCheckInterval(0.5f)
        .Start({}, true);
    world.RunFrames(5);  // polls on frames 2 and 5
    EXPECT_EQ(polls, 2);
    ready = true;
    world.RunFrames(3);  // the next poll, frame 8, succeeds
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(done, std::vector<int>{8});
}

// The ids are 1 for the first task in "One", and 1 and 2 for the other two in "Two". An id alone
// is therefore ambiguous across groups, and the typed FindTask passes over a task of another class
// with the same id.
TEST_F(TaskTest, LookupsAcrossGroups) {
    DelayTask& first = tasks.AddSerialTask<DelayTask>("One");
    ConditionTask& second = tasks.AddParallelTask<ConditionTask>("Two");
    DelayTask& third = tasks.AddParallelTask<DelayTask>("Two");
    first.Start();
    second.SetCondition([] { return false; }).SetAction([](ConditionTask&) {}).Start();

    // Serial ids count per group: the earlier group wins.
    EXPECT_EQ(tasks.FindTask(1), &first);
    EXPECT_EQ(tasks.FindTask<ConditionTask>(1), &second);
    EXPECT_EQ(tasks.FindTask(2), &third);
    EXPECT_EQ(tasks.FindTask(3), nullptr);
    EXPECT_EQ(tasks.GetTaskGroup("Two")->TryGetTask<DelayTask>(2), &third);  // whatever its state

    EXPECT_TRUE(tasks.HasTask<DelayTask>());
    EXPECT_TRUE(tasks.HasTask<ConditionTask>());
    EXPECT_EQ(tasks.GetAllAvailableTasks<BaseTask>(), (std::vector<BaseTask*>{&first, &second}));  // third is Free
    EXPECT_EQ(tasks.GetAllAvailableTasks<DelayTask>(), std::vector<DelayTask*>{&first});

    // No frame runs between the cancels, so the cancelled tasks are still in their groups. HasTask
    // turning false shows that it leaves out finished tasks and does not merely look for presence.
    tasks.CancelAllSpecifiedTasks<ConditionTask>();
    EXPECT_EQ(second.State(), TaskState::Canceled);
    EXPECT_EQ(first.State(), TaskState::Waiting);
    EXPECT_FALSE(tasks.HasTask<ConditionTask>());
    EXPECT_TRUE(tasks.CancelTask(1));  // by id: the first group's task 1
    EXPECT_EQ(first.State(), TaskState::Canceled);
    EXPECT_FALSE(tasks.CancelTask(7));
    // Reaches the Free task as well, which the single cancels would refuse.
    tasks.CancelAllTasks();
    EXPECT_EQ(third.State(), TaskState::Canceled);
    // One frame empties both: "One" holds a single task, and the parallel group drops its two
    // finished tasks in the same pass.
    world.RunFrame();
    EXPECT_TRUE(tasks.TaskGroups().empty());
}

// A serial and a parallel group named alike: the task is cancelled in the group holding it.
TEST_F(TaskTest, CancelTaskFindsItsGroupWhenKindsShareAName) {
    // This group comes first, so finding the group by name alone would search here and miss the
    // parallel task.
    tasks.AddSerialTask<DelayTask>("Same").SetDelay(5.0f).Start();
    DelayTask& parallel = tasks.AddParallelTask<DelayTask>("Same");
    parallel.SetDelay(5.0f).Start();
    EXPECT_TRUE(tasks.CancelTask(&parallel));
    EXPECT_EQ(parallel.State(), TaskState::Canceled);
}

// A group without tasks does not survive an update. Whoever creates one has to add its first task
// before the next frame, or the reference is stale.
TEST_F(TaskTest, EmptyGroupGoesAwayOnTheNextUpdate) {
    tasks.CreateTaskGroup<SerialTaskGroup>("Empty");
    EXPECT_EQ(tasks.TaskGroups().size(), 1u);
    world.RunFrame();
    EXPECT_TRUE(tasks.TaskGroups().empty());
}

TEST_F(TaskTest, PooledTasksAndGroupsComeBackReset) {
    DelayTask& task = tasks.AddParallelTask<DelayTask>("Reuse");
    TaskGroup* group = tasks.GetTaskGroup("Reuse");
    int calls = 0;
    // The first argument of Start is the user data, here the group pointer, so that the reset
    // further down has something to clear.
    task.SetDelay(0.0f).SetAction([&](DelayTask&) { ++calls; }).Start(group, true);
    EXPECT_EQ(task.UserData.As<TaskGroup>(), group);
    // Start, completion and removal, one frame each; then both the task and its group are back in
    // the pool.
    world.RunFrames(3);
    ASSERT_TRUE(tasks.TaskGroups().empty());

    // The pool hands the released objects out again, reset; a group keeps its serial counter.
    DelayTask& again = tasks.AddParallelTask<DelayTask>("Other");
    // Asserted, because the checks below prove a reset only if these are the same objects as
    // before.
    ASSERT_EQ(&again, &task);
    ASSERT_EQ(tasks.GetTaskGroup("Other"), group);
    // The task in the first use took id 1, and the reused group counts on from there although its
    // name is new.
    EXPECT_EQ(again.SerialId(), 2);
    EXPECT_EQ(again.TaskGroupName, "Other");
    EXPECT_FALSE(again.UserData);
    // Completing on the second frame shows that the delay is back to zero, and the count staying
    // at 1 shows that the old action is gone.
    again.Start({}, true);  // no delay, no action left over
    world.RunFrames(2);
    EXPECT_EQ(again.State(), TaskState::Completed);
    EXPECT_EQ(calls, 1);
}

// The action runs while the component is walking its groups, so that walk has to cope with a list
// that grows. The new group is reached in the same pass: its task starts on frame 2 and completes
// on frame 3. Were it left for the next pass, completion would come on frame 4.
TEST_F(TaskTest, CallbacksMayAddTasksAndGroupsDuringThePass) {
    std::vector<std::string> events;
    DelayTask* next = nullptr;
    tasks.AddParallelTask<DelayTask>("P").SetDelay(0.0f).SetAction([&](DelayTask&) {
        events.push_back("first " + std::to_string(Frame()));
        next = &tasks.AddSerialTask<DelayTask>("Next");
        next->SetDelay(0.0f).SetAction([&](DelayTask&) { events.push_back("next " + std::to_string(Frame())); }).Start();
    }).Start();
    world.RunFrames(2);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->State(), TaskState::Running);  // the new group was updated in the same pass
    world.RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"first 2", "next 3"}));
}

// Returning to login clears the default parallel group, possibly from one of its own actions.
TEST_F(TaskTest, ClearingAGroupFromItsOwnActionEndsThePass) {
    int laterRuns = 0;
    // Both tasks are due on frame 2. The first is already Completed when its action runs, so
    // cancelling all tasks does not call that action again. The second is cancelled, and Clear
    // then takes away the tasks the group is still walking through, so the pass must stop there.
    tasks.AddParallelTask<DelayTask>().SetDelay(0.0f).SetAction([&](DelayTask&) {
        TaskGroup& group = tasks.GetAvailableTaskGroup<ParallelTaskGroup>();
        group.CancelAllTasks();
        group.Clear();
    }).Start({}, true);
    tasks.AddParallelTask<DelayTask>().SetDelay(0.0f).SetAction([&](DelayTask& t) {
        // The second task's action also runs when it is cancelled. Counting only Completed singles
        // out the run that must not happen.
        if (t.State() == TaskState::Completed) ++laterRuns;
    }).Start({}, true);
    world.RunFrames(2);
    EXPECT_EQ(laterRuns, 0);
    // Already empty after frame 2, one frame earlier than after a normal completion, because Clear
    // took the tasks out at once.
    EXPECT_TRUE(tasks.TaskGroups().empty());
}

TEST(TaskComponentLifetime, DestroyingTheComponentCancelsAndReleasesEverything) {
    Engine::ScopedLogCapture log;
    Engine::World world;
    // The pool is shared by the whole process and is not cleared here, so the final counts are
    // compared with these and not with zero.
    const auto groupsInUse = Engine::ReferencePool::Info<SerialTaskGroup>().inUse;
    const auto tasksInUse = Engine::ReferencePool::Info<DelayTask>().inUse;
    std::vector<TaskState> actions;
    Engine::SceneObject& shell = world.CreateObject("Shell");
    auto& tasks = shell.AddComponent<TaskComponent>();
    EXPECT_EQ(Framework::ComponentRegistry::Get<TaskComponent>(), &tasks);
    auto record = [&](DelayTask& t) { actions.push_back(t.State()); };
    tasks.AddSerialTask<DelayTask>("S").SetDelay(9.0f).SetAction(record).Start();
    tasks.AddSerialTask<DelayTask>("S").SetDelay(9.0f).SetAction(record).Start();
    // Leaves the first task Running and the second Waiting, so the teardown has to cancel both
    // states.
    world.RunFrame();
    // Takes effect in the next frame. Destroying the component must cancel the tasks with their
    // actions, return tasks and group to the pool and take the component out of the registry.
    shell.Destroy();
    world.RunFrame();
    EXPECT_EQ(actions, (std::vector<TaskState>{TaskState::Canceled, TaskState::Canceled}));
    EXPECT_EQ(Framework::ComponentRegistry::Get<TaskComponent>(), nullptr);
    EXPECT_EQ(Engine::ReferencePool::Info<SerialTaskGroup>().inUse, groupsInUse);
    EXPECT_EQ(Engine::ReferencePool::Info<DelayTask>().inUse, tasksInUse);
}

}  // namespace
