// What the tutorial's routines share: the objects they look up each time
// (forms by id, the camera rig, the venue map), the Guide table's rows of a
// step, waits that log once what they wait for, the overlay brought up, and
// the hands with their logged skip where the target is missing.
#pragma once
#include <functional>
#include <vector>

#include "config/data_rows.h"
#include "game/guide.h"
#include "guide/guide_form.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "platform/engine/routine.h"
#include "platform/framework/ui_component.h"

namespace Framework {
class Button;
class SettingComponent;
}
namespace OrvelKit {
class CameraController;
}
namespace OrvelUI {
class UpgradeButton;
}
namespace OrvelGame {
class BuildingMap;
class Monster;
class RecruitPlace;
}

namespace OrvelGuide::Scripts {

inline OrvelGame::Guide& G() { return OrvelGame::Guide::Instance(); }
inline Framework::UIComponent* UI() { return OrvelKit::GameInstance::UI(); }

template <typename T>
T* FormOf(int id) {
    Framework::UIComponent* ui = UI();
    return ui ? OrvelKit::UIExtension::GetUIFormByType<T>(*ui, id) : nullptr;
}

OrvelKit::CameraController* Rig();
OrvelGame::BuildingMap* Map();
OrvelGame::RecruitPlace* Recruit();
OrvelGame::Monster* FirstVisitor();
Framework::SettingComponent* Setting();
bool BuildingUnlocked(int buildId);

// The rows of a step, in table order.
std::vector<const OrvelKit::DRGuide*> Rows(int step);
// Row index of a step's rows, or nullptr (logged) where the table has none.
const OrvelKit::DRGuide* RowAt(const std::vector<const OrvelKit::DRGuide*>& rows, int step, std::size_t index);

// Waits for a condition each frame, logging once what it waits for when it does not hold at once.
Engine::Routine WaitFor(const char* what, std::function<bool()> holds);
Engine::Routine WaitReady();

enum class OverlayShow { None, Show, Show2 };
// The overlay: the open one as it is, else opened (waited for until loaded,
// or until its opening completed with waitOpened) and shown with show; with
// alwaysShow the show animation plays on an open one too.
Engine::Routine BringUpOverlay(Engine::Ref<GuideForm>* out, OverlayShow show, bool alwaysShow, bool waitOpened);
// The opening steps' form: an opened overlay plays its show animation.
Engine::Routine BringUpOverlay(Engine::Ref<GuideForm>* out, bool alwaysShow);

Engine::Routine Line(Engine::Ref<GuideForm> form, const OrvelKit::DRGuide* row);
void PanelOff(const Engine::Ref<GuideForm>& form);
Engine::Vector2 Stretch(float w, float h);

Engine::Routine HandOverVenue(Engine::Ref<GuideForm> form, Engine::Vector3 at, Engine::Vector2 size, std::function<bool()> until);
Engine::Routine HandOnButton(Engine::Ref<GuideForm> form, Engine::Transform* reference, Framework::Button* button, bool blackMask);
Engine::Routine HandOnUpgrade(Engine::Ref<GuideForm> form, Engine::Transform* reference, OrvelUI::UpgradeButton* button);
// Analytics: the tutorial status reached.
void Track(int status);

// The all-in-one opening: steps 2 to 8 in one run, the stored step advanced once.
Engine::Routine BigSecondCo();

Engine::Routine HandOnObject(Engine::Ref<GuideForm> form, Engine::Transform* reference, Engine::SceneObject* target,
                             std::function<bool()> until);

}  // namespace OrvelGuide::Scripts
