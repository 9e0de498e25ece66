// The fitting room (ChangingArea): the second service of every visitor, with
// a curtain per cubicle. A click on the unlocked room opens the fitting-room
// form with the room's row, except during the tutorial's step BigSecond.
#pragma once
#include <vector>

#include "venue/line_room.h"

namespace OrvelGame {

std::vector<LineLevelRow> FittingRoomLevelRows();
std::optional<LineLevelRow> FittingRoomLevelRow(int num, int lv);

class ChangingArea final : public LineRoom {
public:
    static constexpr int kBirthMode = 5;
    static constexpr float kRestoreWait = 0.15f;  // seconds, scaled
    static constexpr int kGuideStepBigSecond = 2;

    ChangingArea() = default;
    ChangingArea(const ChangingArea& other) : LineRoom(other) {}

    std::vector<Engine::Ref<Engine::SceneObject>> Curtains;

    bool ShouldHandleReachEvent(const Monster& visitor) const override;
    void OnClick(const Framework::PointerEventData& e) override;

    // Called by the visitor at the start and the end of its service: restart
    // the curtain's "In" or "Out" animation from the beginning.
    void PlayCurtainInAnim(int cubicle);
    void PlayCurtainOutAnim(int cubicle);

protected:
    void OnCreate() override;

    int BuildType() const override { return 2; }
    int LineLevel(int line) const override;
    std::vector<LineLevelRow> LevelRows() const override { return FittingRoomLevelRows(); }
    std::optional<LineLevelRow> LevelRow(int num, int lv) const override { return FittingRoomLevelRow(num, lv); }
    int IncomeParam() const override;
    int BirthMode() const override { return kBirthMode; }
    float RestoreWait() const override { return kRestoreWait; }
    std::string_view QueueAnchors() const override { return "ChagingQueuePoints"; }
    std::string_view RestoreAnchors() const override { return "ChagingWaitPoints"; }
    bool RestoreWaitsEndOfFrame() const override { return true; }

private:
    void PlayCurtain(int cubicle, std::string_view id);
};

}  // namespace OrvelGame
