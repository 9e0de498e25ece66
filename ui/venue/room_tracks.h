// What the room forms share: a room's table rows, the level track's
// milestone and bar, an upgrade track (cost button, top-level text, bar),
// the level block (decoration, level bar and texts, level track), cells made
// from a template and reused, the seat grid, and the new-stage popup of a
// decoration row.
#pragma once
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "config/room_tables.h"
#include "config/uconvert.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/particles.h"
#include "platform/engine/world.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/variable.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"
#include "ui/frame/upgrade_button.h"
#include "ui/venue/item_position.h"

namespace OrvelGame {
class BuildingMap;
class ExerciseRoom;
}  // namespace OrvelGame

namespace OrvelUI {

// The venue map the game controller shows, or nullptr.
OrvelGame::BuildingMap* ShownVenueMap();
// The unlocked exercise room at that slot (step -1 / +1: the nearest unlocked
// one below / above it), or nullptr.
OrvelGame::ExerciseRoom* UnlockedExerciseRoomAt(int index, int step);

// The rows of a loaded table in file order; nullptr (logged) when it is not loaded.
template <typename T>
const std::vector<std::unique_ptr<const T>>* VenueTable(const char* name) {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const Framework::DataTable<T>* table = tables ? tables->GetDataTable<T>() : nullptr;
    if (table == nullptr) {
        Engine::Log::Error("The \"{0}\" table is not loaded.", name);
        return nullptr;
    }
    return &table->Rows();
}

// The rows of one room (Room column), in file order.
template <typename T>
std::vector<const T*> RoomRows(const char* table, int roomId) {
    std::vector<const T*> rows;
    if (const auto* all = VenueTable<T>(table))
        for (const auto& row : *all)
            if (row->Room() == roomId) rows.push_back(row.get());
    return rows;
}

// floor(fraction x 100), the way percentages are drawn; a fraction summed in
// float (1.05 held as 1.0499999) still reads 105.
inline int FloorPercent(double fraction) { return static_cast<int>(std::floor(fraction * 100.0 + 1e-4)); }

// The level track: the next multiple of ten capped at the top level, and the
// bar's fill towards it (full at the top).
struct LevelMilestone {
    int Next = 0;
    float Fill = 0.0f;
};
LevelMilestone MilestoneOf(int level, int maxLevel);

// The price of a track's next step.
struct TrackStep {
    double Cost = 0.0;
    int CostType = 1;  // CostType numbering
    int Fame = 0;      // requirement
    int FameAdd = 0;
};

// A track's cost button, its top-level text and its bar (each optional).
class UpgradeTrack {
public:
    void Bind(UpgradeButton* button, Engine::SceneObject* maxText, Framework::Image* fill = nullptr);
    // Below the top the button shows the step (level is the button's level:
    // 0 reads "Unlock") and the top-level text is hidden; at the top the reverse.
    void Draw(bool atTop, const TrackStep& step, int level = 1);
    // A step whose row is missing (logged by the loader): neither the button
    // nor the top-level text, so that no step can be taken.
    void DrawDisabled();
    void SetFill(float fill);
    UpgradeButton* Button() const { return m_Button.Get(); }
    Framework::Image* Fill() const { return m_Fill.Get(); }

private:
    Engine::Ref<UpgradeButton> m_Button;
    Engine::Ref<Engine::SceneObject> m_MaxText;
    Engine::Ref<Framework::Image> m_Fill;
};

// The level of a track as a form loaded it: the level, the top level, the
// price of the next step, and whether that step's row is missing.
struct LevelTrackState {
    int Level = 0;
    int MaxLevel = 0;
    TrackStep Next;
    bool RowMissing = false;
};

// The level block of a room form: the decoration of the current stage (its
// icon placed and scaled by its row, name, description and info button), the
// bar towards the next milestone with the progress effect placed along it,
// the level texts, the income the next decoration adds, and the level track.
class LevelBlock {
public:
    // Finds the block's widgets under the form; a miss fails the form's init.
    void Bind(Framework::LogicBehaviour& form);

    // Draws the block. The decoration is redrawn when asked (refresh) or at a
    // stage's first level; upgradeEffect plays the progress effect at the
    // bar's new fill. decorateAt(i) gives the room's decoration row i (or
    // nullptr, logged). Returns the next decoration the bar shows, or nullptr.
    template <typename Decorate, typename DecorateAt>
    const Decorate* Draw(const LevelTrackState& state, const std::string& collection, const Decorate* decoration,
                         DecorateAt&& decorateAt, bool refresh, bool upgradeEffect) {
        if ((refresh || state.Level % OrvelKit::kLevelsPerDecoration == 0) && decoration)
            DrawDecoration(collection, decoration->Icon(), decoration->Scale(), decoration->Position(), decoration->Name(),
                           decoration->Des());
        const int nextIndex = DrawLevel(state.Level, state.MaxLevel, upgradeEffect);
        const Decorate* next = nextIndex >= 0 ? decorateAt(nextIndex) : nullptr;
        DrawNextIncome(next != nullptr, next ? next->Effect1() : 0);
        if (state.RowMissing) m_Track.DrawDisabled();
        else m_Track.Draw(state.Level >= state.MaxLevel, state.Next, 1);
        return next;
    }

    UpgradeButton* Button() const { return m_Track.Button(); }
    Framework::Button* DecorateInfoButton() const { return m_BtnDecorateInfo.Get(); }

private:
    void DrawDecoration(const std::string& collection, const std::string& icon, const std::string& scale, const std::string& position,
                        const std::string& name, const std::string& des);
    // Bar, effect and level texts; the index of the decoration the next
    // milestone earns when the bar shows one, else -1.
    int DrawLevel(int level, int maxLevel, bool upgradeEffect);
    void DrawNextIncome(bool shown, int income);

    Engine::Ref<Framework::Image> m_ImgDecorateIcon;
    Engine::Ref<Framework::Text> m_TxtDecorateName, m_TxtDecorateDes;
    Engine::Ref<Framework::Button> m_BtnDecorateInfo;
    Engine::Ref<Framework::Image> m_ImgRoomLevelFill;
    Engine::Ref<Engine::ParticleSystem> PProgress;
    Engine::Ref<Framework::Text> m_TxtRoomLevelNow, m_TxtRoomLevelNext, m_TxtRoomLevelNextAdditionIncome;
    UpgradeTrack m_Track;
};

// Cell i of a list: reused, or made from the template under parent (then
// initialised and appended; made is set). nullptr (logged) when the template
// lacks the cell class.
template <typename Cell>
Cell* CellAt(std::vector<Engine::Ref<Cell>>& cells, std::size_t i, Engine::SceneObject& cellTemplate, Engine::SceneObject& parent,
             bool& made) {
    made = false;
    if (i < cells.size() && cells[i]) return cells[i].Get();
    Engine::SceneObject& copy = parent.GetWorld().Clone(cellTemplate, &parent);
    copy.SetActive(true);
    Cell* cell = copy.GetComponent<Cell>();
    if (cell == nullptr) {
        Engine::Log::Error("Cell template '{0}' has no cell behaviour.", cellTemplate.Name());
        copy.Destroy();
        return nullptr;
    }
    cell->OnInit();
    made = true;
    if (i < cells.size()) cells[i] = Engine::Ref<Cell>(cell);
    else cells.emplace_back(cell);
    return cell;
}

// Hides the cells from index `from` on that are shown.
template <typename Cell>
void HideCellsFrom(std::vector<Engine::Ref<Cell>>& cells, std::size_t from, bool isShutdown) {
    for (std::size_t i = from; i < cells.size(); ++i)
        if (Cell* cell = cells[i].Get(); cell && cell->IsAvailable()) cell->OnHide(isShutdown);
}

// Fills a list: cells 0..count-1 reused or made from the template under
// parent, each drawn by show(cell, index, made); the cells past count are
// hidden. Stops at a cell that cannot be made (logged by CellAt).
template <typename Cell, typename Show>
void FillCells(std::vector<Engine::Ref<Cell>>& cells, std::size_t count, Engine::SceneObject& cellTemplate, Engine::SceneObject& parent,
               Show&& show) {
    for (std::size_t i = 0; i < count; ++i) {
        bool made = false;
        Cell* cell = CellAt(cells, i, cellTemplate, parent, made);
        if (cell == nullptr) break;
        show(*cell, i, made);
    }
    HideCellsFrom(cells, count, false);
}

template <typename Cell>
void DestroyCells(std::vector<Engine::Ref<Cell>>& cells) {
    for (auto& cell : cells)
        if (cell) cell->Owner().Destroy();
    cells.clear();
}

// The seat grid: one seat cell per seat level, open below the current level;
// 4 columns when the number of seat levels divides by 4, else 3. Cells past
// the shown room's count are hidden.
class SeatGrid {
public:
    void Bind(Framework::GridLayoutGroup* grid, Engine::SceneObject* cellTemplate);
    void Draw(int maxSeatLevel, int seatLevel);
    void HideAll(bool isShutdown) { HideCellsFrom(m_Cells, 0, isShutdown); }
    void DestroyAll() { DestroyCells(m_Cells); }
    const std::vector<Engine::Ref<ItemPosition>>& Cells() const { return m_Cells; }

private:
    Engine::Ref<Framework::GridLayoutGroup> m_Grid;
    Engine::Ref<Engine::SceneObject> m_Template;
    std::vector<Engine::Ref<ItemPosition>> m_Cells;
    Framework::VarBoolean m_Open;  // handed to each cell while it is shown
};

// Opens the new-stage popup (form 17) for a decoration row (Name, Des, Icon,
// Effect1..3, Position, Scale); its serial id, or nothing.
struct NewStage {
    OrvelGame::BuildType BuildType{};
    std::string Name, Des, CollectionName, Icon;
    int Income = 0;
    int Fame = 0;
    float Success = 0.0f;  // fraction
    std::string Position, Scale;  // "x,y"
    Engine::Vector2 EffectPos{0.0f, 0.0f};
    int OutputId = 0;  // CostType
};
std::optional<int> OpenNewStagePopup(const NewStage& stage);

template <typename Row>
NewStage NewStageOf(OrvelGame::BuildType type, const Row& row, std::string collection, Engine::Vector2 effectPos, int outputId) {
    return NewStage{type, row.Name(), row.Des(), std::move(collection), row.Icon(), row.Effect1(), row.Effect2(), row.Effect3(),
                    row.Position(), row.Scale(), effectPos, outputId};
}

// Loads a sprite of a collection into an image (native size when asked); nothing without resources.
void LoadSpriteInto(Framework::Image* image, const std::string& collection, const std::string& sprite, bool nativeSize);

}  // namespace OrvelUI
