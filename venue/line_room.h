// LineRoom: what the reception (Counter) and the fitting room (ChangingArea)
// share. Three lines, each served by the position of the same index; a line
// is open when its level (an item record held by the server) is at least 1.
// A service lasts 60 / Efficiency x CounterFittingTimeRate seconds (scaled)
// from the line's level row; at its end the room pays the visitor's coins.
//
// The scene parts come from the room's object: "ServicePositions" and
// "Lines" (and the rooms' own lists); the lines' queue spots and the restore
// anchors are lists of the venue map, the room's parent object.
#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "venue/building.h"
#include "venue/missing_row_log.h"

namespace OrvelKit {
class DRCounter;
class DRFittingRoom;
}  // namespace OrvelKit

namespace OrvelGame {

namespace Event {
class ItemsUpdateEventArgs;
}

// One line level row: the columns DRCounter and DRFittingRoom share.
struct LineLevelRow {
    int Num = 0;
    int Lv = 0;
    float Efficiency = 0.0f;  // visitors per minute
    int Type = 0;             // cost currency
    int Cost = 0;
    int Fame = 0;
    int FameAdd = 0;
};

class LineRoom : public Building {
public:
    static constexpr int kLines = 3;

    std::vector<Engine::Ref<Engine::SceneObject>> Lines;
    // Lines a local upgrade has just opened, waiting for their opening effect.
    std::vector<Engine::Ref<Engine::SceneObject>> NewLines;

    int GetLevel(int line) const override;
    float GetServiceTime(int position) const override;
    bool PositionOpen(int p) const override;
    bool LineOpen(int q) const override;
    double GetMonsterIncoming() const override;
    bool EndService(Monster& visitor) override;
    void UpdateLockStatus() override {}
    BuildingUpgradeResult Upgrade(int line) override;

    void UpdateLines();
    bool HasDelayEffect() const { return !NewLines.empty(); }
    Engine::RoutineHandle StartDelayEffect() { return StartRoutine(DelayEffectCo()); }
    void OnItemUpdate(const Framework::AnyRef& sender, const Event::ItemsUpdateEventArgs& e);

protected:
    LineRoom() = default;
    LineRoom(const LineRoom& other) : Building(other) {}

    void OnCreate() override;
    void OnEnable() override;

    // What tells the twins apart.
    virtual int BuildType() const = 0;
    virtual int LineLevel(int line) const = 0;
    virtual std::vector<LineLevelRow> LevelRows() const = 0;
    // The row in effect for that line number (1-based) at that level: its
    // own, else the nearest of the line's rows.
    virtual std::optional<LineLevelRow> LevelRow(int num, int lv) const = 0;
    virtual int IncomeParam() const = 0;  // coins per visitor
    virtual int BirthMode() const = 0;    // of restored visitors
    virtual float RestoreWait() const = 0;  // seconds, scaled
    virtual std::string_view QueueAnchors() const = 0;    // map list of the lines' spots
    virtual std::string_view RestoreAnchors() const = 0;  // map list where restored visitors start
    virtual bool RestoreWaitsEndOfFrame() const = 0;      // else RestoreWait between visitors
    virtual void ShowLineParts(int line, bool shown) { (void)line, (void)shown; }
    virtual void OnLineOpened(int line) { (void)line; }
    virtual void AfterItemUpdate() {}

private:
    // The row in effect of a line at a level, or nothing (logged once) when
    // the line has no usable row.
    std::optional<LineLevelRow> ServiceRow(int line, int level) const;
    Engine::Routine InitMonsterCo();
    Engine::Routine DelayEffectCo();
    // Reads which lines are open and sets the engine's counts from them.
    void CountLines();
    // Visitors waiting in a line that closed join an open one.
    void RequeueClosedLines();

    std::array<bool, kLines> m_LineOpen{};
    MissingRowLog m_MissingRows;
};

}  // namespace OrvelGame
