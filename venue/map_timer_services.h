// What the venue map's timers, go-to routines and replays need of classes
// that are not in the venue library yet, each the least they use:
//  - IGoToScreens: the main screen's and the resource bar's widgets that a
//    go-to points the UI guide hand at (the screens install it; without it
//    the UI-hand go-tos do nothing);
//  - IDelayedConstruction: a room (leisure, booth, show) that queues what it
//    built while its form was open and plays it on the map afterwards;
//  - RoomFormData: the user data of the room form (U_Room) and the recruit
//    form (U_Recruit): the room's row and whether to open on the coach board.
// PendingBuffData is one running treasure-buff upgrade.
#pragma once
#include <chrono>
#include <optional>

#include "platform/engine/math.h"
#include "platform/engine/reference_pool.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"

namespace OrvelKit {
class DRBuild;
class DRBuff;
class DRTreasure;
}  // namespace OrvelKit

namespace OrvelGame {

enum class GoToWidget {
    FameIcon,              // the resource bar's fame item icon (m_ItemFame/m_ImgIcon)
    RoleButton,            // m_BtnRole
    BattleButton,          // m_BtnBattle
    MonsterButton,         // BtnMonster
    DailyTaskButton,       // m_BtnDailyTask
    RewardEventButton1,    // the button of m_RewardEventButton1
    DrawEventButton,       // the button of m_DrawEventButton
    DoubleIncomeAdButton,  // m_ItemAdBtnDoubleIncome
};

class IGoToScreens {
public:
    virtual ~IGoToScreens() = default;
    // The widget (shown or not); nullptr when its screen or the widget is missing.
    virtual Engine::SceneObject* Widget(GoToWidget widget) const = 0;
    // The event id the first reward-event button shows; 0 while it is hidden.
    virtual int RewardEventButton1EventId() const = 0;
    // The draw-event button is shown.
    virtual bool DrawEventButtonShown() const = 0;

    static IGoToScreens* Installed() { return installed_; }
    static void Install(IGoToScreens* screens) { installed_ = screens; }

private:
    static inline IGoToScreens* installed_ = nullptr;
};

class IDelayedConstruction {
public:
    virtual ~IDelayedConstruction() = default;
    virtual bool HasDelayConstructEffect() const = 0;
    // Plays the queued constructions; the handle runs until they have played.
    virtual Engine::RoutineHandle StartDelayConstructEffect() = 0;
    // Where the camera looks: the centre of the queued objects; nothing: the room itself.
    virtual std::optional<Engine::Vector3> DelayEffectObjectsCenter() const { return std::nullopt; }
};

class RoomFormData final : public Engine::IReference {
public:
    const OrvelKit::DRBuild* BuildData = nullptr;
    bool ShowCoach = false;  // the form opens on the coach board

    // Pooled: the form that receives it releases it when it closes.
    static RoomFormData* Create(const OrvelKit::DRBuild* buildData, bool showCoach) {
        auto* data = Engine::ReferencePool::Acquire<RoomFormData>();
        data->BuildData = buildData;
        data->ShowCoach = showCoach;
        return data;
    }
    void Clear() override {
        BuildData = nullptr;
        ShowCoach = false;
    }
};

struct PendingBuffData {
    using Clock = std::chrono::system_clock;

    PendingBuffData(const OrvelKit::DRTreasure& treasure, const OrvelKit::DRBuff& buff, Clock::time_point time)
        : TreasureData(&treasure), BuffData(&buff), Time(time) {}

    const OrvelKit::DRTreasure* TreasureData;
    const OrvelKit::DRBuff* BuffData;  // the row of the level being reached
    Clock::time_point Time;            // UTC wall clock: start of the upgrade
    bool Done = false;
};

}  // namespace OrvelGame
