/*
 * Turns levels, costs and table strings into the state of an upgrade board's widgets, and finds
 * the map and rooms behind them. Bind comes first: it stores references that the drawing methods
 * resolve on each call, so a widget that can't be resolved is skipped rather than dereferenced.
 * LevelBlock builds on UpgradeTrack for its button and bar, and takes the bar's fill and next
 * target from MilestoneOf. Nothing here changes a level or pays a cost; levels and steps come from
 * the caller at each draw.
 */
#include "ui/venue/room_tracks.h"

#include <algorithm>

#include "kit/resource_extension.h"
#include "kit/text_localization_extensions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/transform.h"
#include "platform/framework/ui_component.h"
#include "game/game_controller.h"
#include "ui/venue/new_lock_form.h"
#include "venue/building_map.h"
#include "venue/exercise_room.h"

namespace OrvelUI {

// Null when the controller's current map is not a BuildingMap, so callers have to check the
// result.
OrvelGame::BuildingMap* ShownVenueMap() {
    return dynamic_cast<OrvelGame::BuildingMap*>(OrvelGame::GameController::Instance().BuildingMap());
}

// A negative index, such as the -1 a form holds before it shows a room, gives null without asking
// the map. A room of another type also gives null through the cast.
OrvelGame::ExerciseRoom* UnlockedExerciseRoomAt(int index, int step) {
    OrvelGame::BuildingMap* map = ShownVenueMap();
    if (map == nullptr || index < 0) return nullptr;
    return dynamic_cast<OrvelGame::ExerciseRoom*>(map->GetUnlockedExerciseRoomAt(index, step));
}

// Next is the following multiple of ten, capped at maxLevel: level 23 of 50 gives Next 30 and Fill
// 0.3. Reaching a multiple of ten empties the bar again (level 30 gives Fill 0), while the top
// level returns early with a full one.
LevelMilestone MilestoneOf(int level, int maxLevel) {
    LevelMilestone m;
    m.Next = std::min(10 * (level / 10) + 10, maxLevel);
    if (level >= maxLevel) {
        m.Fill = 1.0f;
        return m;
    }
    // A last stretch shorter than ten is scaled to its own length: level 32 of 35 has Next 35 and
    // span 5, so Fill is 2/5. The span is never zero, as a remainder of 0 becomes 10.
    const int span = m.Next % 10 == 0 ? 10 : m.Next % 10;
    m.Fill = static_cast<float>(level % 10) / static_cast<float>(span);
    return m;
}

void UpgradeTrack::Bind(UpgradeButton* button, Engine::SceneObject* maxText, Framework::Image* fill) {
    m_Button = Engine::Ref<UpgradeButton>(button);
    m_MaxText = Engine::Ref<Engine::SceneObject>(maxText);
    m_Fill = Engine::Ref<Framework::Image>(fill);
}

// Button and max text exclude each other. At the top the step is not read, so the caller needs no
// valid next step there.
void UpgradeTrack::Draw(bool atTop, const TrackStep& step, int level) {
    if (UpgradeButton* button = m_Button.Get()) {
        button->Owner().SetActive(!atTop);
        if (!atTop) {
            button->UpdateValue(step.Cost, step.Fame, step.FameAdd, level, step.CostType);
            button->FreshState(false);
        }
    }
    if (Engine::SceneObject* max = m_MaxText.Get()) max->SetActive(atTop);
}

// Hides both widgets, a state Draw never leaves; the next Draw brings one of them back.
void UpgradeTrack::DrawDisabled() {
    if (UpgradeButton* button = m_Button.Get()) button->Owner().SetActive(false);
    if (Engine::SceneObject* max = m_MaxText.Get()) max->SetActive(false);
}

void UpgradeTrack::SetFill(float fill) {
    if (Framework::Image* image = m_Fill.Get()) image->SetFillAmount(fill);
}

void LevelBlock::Bind(Framework::LogicBehaviour& form) {
    m_ImgDecorateIcon = RequireWidget<Framework::Image>(form, "m_ImgDecorateIcon");
    m_TxtDecorateName = RequireWidget<Framework::Text>(form, "m_TxtDecorateName");
    m_TxtDecorateDes = RequireWidget<Framework::Text>(form, "m_TxtDecorateDes");
    m_BtnDecorateInfo = RequireWidget<Framework::Button>(form, "m_BtnDecorateInfo");
    m_ImgRoomLevelFill = RequireWidget<Framework::Image>(form, "m_ImgRoomLevelFill");
    PProgress = RequireWidget<Engine::ParticleSystem>(form, "PProgress");
    m_TxtRoomLevelNow = RequireWidget<Framework::Text>(form, "m_TxtRoomLevelNow");
    m_TxtRoomLevelNext = RequireWidget<Framework::Text>(form, "m_TxtRoomLevelNext");
    m_TxtRoomLevelNextAdditionIncome = RequireWidget<Framework::Text>(form, "m_TxtRoomLevelNextAdditionIncome");
    UpgradeButton* button = RequireWidget<UpgradeButton>(form, "m_BtnRoomUpgrade");
    Engine::SceneObject* maxText = RequireWidget<Engine::SceneObject>(form, "m_TxtRoomUpgradeMax");
    // Must follow the lookup of m_ImgRoomLevelFill, because the track shares that image as its
    // bar.
    m_Track.Bind(button, maxText, m_ImgRoomLevelFill.Get());
}

void LevelBlock::DrawDecoration(const std::string& collection, const std::string& icon, const std::string& scale,
                                const std::string& position, const std::string& name, const std::string& des) {
    Framework::Image* image = m_ImgDecorateIcon.Get();
    if (image == nullptr) return;
    LoadSpriteInto(image, collection, icon, true);
    const OrvelKit::Vector2 s = OrvelKit::UConvert::ParseV2(scale);
    const OrvelKit::Vector2 p = OrvelKit::UConvert::ParseV2(position);
    image->Rect().SetLocalScale({s.x, s.y, 1.0f});
    image->Rect().SetAnchoredPosition({p.x, p.y});
    if (Framework::Text* text = m_TxtDecorateName.Get()) text->SetTerm(name);
    if (Framework::Text* text = m_TxtDecorateDes.Get()) text->SetTerm(des);
}

// Returns the number of the next decoration stage, or -1 when the next milestone is already the
// top level.
int LevelBlock::DrawLevel(int level, int maxLevel, bool upgradeEffect) {
    const LevelMilestone milestone = MilestoneOf(level, maxLevel);
    m_Track.SetFill(milestone.Fill);
    Framework::Image* bar = m_ImgRoomLevelFill.Get();
    if (upgradeEffect && bar) {
        if (Engine::ParticleSystem* effect = PProgress.Get()) {
            const Engine::RectTransform::Rect rect = bar->Rect().GetRect();
            Engine::Vector3 at = effect->GetTransform().LocalPosition();
            // Puts the effect at the bar's filled edge: a rect from x -100 with width 200 and Fill
            // 0.3 gives -40. The value is in the bar's rect space, so the effect's local origin
            // has to match the bar's.
            at.x = rect.x + rect.width * milestone.Fill;
            effect->GetTransform().SetLocalPosition(at);
            effect->Play(true);
        }
    }
    if (Framework::Text* now = m_TxtRoomLevelNow.Get()) {
        now->Owner().SetActive(level < maxLevel);
        OrvelKit::TextLocalizationExtensions::SetParameterValueInt(*now, level);
    }
    if (Framework::Text* next = m_TxtRoomLevelNext.Get()) OrvelKit::TextLocalizationExtensions::SetParameterValueInt(*next, milestone.Next);
    constexpr int k = OrvelKit::kLevelsPerDecoration;
    return level < milestone.Next && milestone.Next < maxLevel ? (level + k) / k : -1;
}

void LevelBlock::DrawNextIncome(bool shown, int income) {
    Framework::Text* text = m_TxtRoomLevelNextAdditionIncome.Get();
    if (text == nullptr) return;
    text->Owner().SetActive(shown);
    if (shown) text->SetText(OrvelKit::Utilities::Format::FormatFloatValue(income));
}

void SeatGrid::Bind(Framework::GridLayoutGroup* grid, Engine::SceneObject* cellTemplate) {
    m_Grid = Engine::Ref<Framework::GridLayoutGroup>(grid);
    m_Template = Engine::Ref<Engine::SceneObject>(cellTemplate);
}

void SeatGrid::Draw(int maxSeatLevel, int seatLevel) {
    Framework::GridLayoutGroup* grid = m_Grid.Get();
    Engine::SceneObject* cellTemplate = m_Template.Get();
    if (grid == nullptr || cellTemplate == nullptr) return;
    grid->SetConstraint(Framework::GridLayoutGroup::Constraint::FixedColumnCount);
    // Eight seats make rows of four, six make rows of three.
    grid->SetConstraintCount(maxSeatLevel % 4 == 0 ? 4 : 3);
    // Clamped before the cast, as a negative level would become a huge unsigned count.
    const std::size_t count = static_cast<std::size_t>(std::max(maxSeatLevel, 0));
    FillCells(m_Cells, count, *cellTemplate, grid->Owner(), [&](ItemPosition& cell, std::size_t i, bool) {
        // One m_Open serves every cell and is overwritten for the next, so a cell has to read it
        // during OnShow. With seatLevel 3, cells 0 to 2 are open.
        m_Open.SetValue(static_cast<int>(i) < seatLevel);
        cell.OnShow(Framework::AnyRef(&m_Open));
    });
}

// An empty sprite name leaves the image as it was.
void LoadSpriteInto(Framework::Image* image, const std::string& collection, const std::string& sprite, bool nativeSize) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (image == nullptr || resource == nullptr || sprite.empty()) return;
    OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, collection, sprite, *image, nativeSize);
}

std::optional<int> OpenNewStagePopup(const NewStage& s) {
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    // Checked before the form data is created, so none is made without a UI to hand it to.
    if (ui == nullptr) return std::nullopt;
    const OrvelKit::Vector2 offset = OrvelKit::UConvert::ParseV2(s.Position);
    const OrvelKit::Vector2 scale = OrvelKit::UConvert::ParseV2(s.Scale);
    auto* data = NewLockForm::FormData::Create(s.BuildType, s.Name, s.Des, s.CollectionName, s.Icon, s.Income, s.Fame, s.Success,
                                               {offset.x, offset.y}, {scale.x, scale.y}, s.EffectPos, s.OutputId);
    return OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_NewLock, Framework::AnyRef(data));
}

}  // namespace OrvelUI
