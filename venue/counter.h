// The reception (Counter) and its receptionist figures (CounterRole): the
// first service of every visitor. A click on the unlocked room opens the
// reception form with the room's row.
#pragma once
#include <vector>

#include "platform/engine/particles.h"
#include "platform/engine/skeleton_track.h"
#include "venue/line_room.h"

namespace OrvelGame {

// A receptionist: plays its animations on track 0 of the skeleton on its object.
class CounterRole final : public Engine::Behaviour {
public:
    CounterRole() = default;
    CounterRole(const CounterRole&) = default;

    Engine::SkeletonAnimation* sAnimation() const { return GetComponent<Engine::SkeletonAnimation>(); }
    void SayHello() { Play("Hello", false); }
    void Write() { Play("Write", true); }
    void EndWrite() { Play("Idle", true); }

protected:
    void OnEnable() override { Play("Idle", true); }

private:
    void Play(const char* animation, bool loop);
};

std::vector<LineLevelRow> CounterLevelRows();
std::optional<LineLevelRow> CounterLevelRow(int num, int lv);

class Counter final : public LineRoom {
public:
    static constexpr int kBirthMode = 4;
    static constexpr float kRestoreWait = 0.1f;  // seconds, scaled

    Counter() = default;
    Counter(const Counter& other) : LineRoom(other) {}

    std::vector<Engine::Ref<CounterRole>> Bosses;
    std::vector<Engine::Ref<Engine::Transform>> PPoints;
    // The effect shown where a new line opens (none: no effect).
    Engine::Ref<Engine::SceneObject> UnlockLineEffectPrefab;

    bool ShouldHandleReachEvent(const Monster& visitor) const override;
    void OnClick(const Framework::PointerEventData& e) override;

    // Called by the visitor: leaving its line for the desk, start and end of service.
    void SayHello(int line);
    void Write(int line);
    void EndWrite(int line);

protected:
    void OnCreate() override;

    int BuildType() const override { return 1; }
    int LineLevel(int line) const override;
    std::vector<LineLevelRow> LevelRows() const override { return CounterLevelRows(); }
    std::optional<LineLevelRow> LevelRow(int num, int lv) const override { return CounterLevelRow(num, lv); }
    int IncomeParam() const override;
    int BirthMode() const override { return kBirthMode; }
    float RestoreWait() const override { return kRestoreWait; }
    std::string_view QueueAnchors() const override { return "RecruitQueuePoints"; }
    std::string_view RestoreAnchors() const override { return "RecruitQueuePoints"; }
    bool RestoreWaitsEndOfFrame() const override { return false; }
    void ShowLineParts(int line, bool shown) override;
    void OnLineOpened(int line) override;
    void AfterItemUpdate() override;

private:
    CounterRole* Boss(int line) const;
    Engine::Routine DestroyWhenStopped(Engine::Ref<Engine::ParticleSystem> effect);
};

}  // namespace OrvelGame
