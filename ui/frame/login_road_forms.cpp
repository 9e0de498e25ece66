#include "ui/frame/login_road_forms.h"

#include "config/data_rows.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/startup_support.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace OrvelFrame {

namespace {

template <typename Form>
void Register(Framework::ResourceComponent& resource, int formId) {
    const OrvelKit::DRUIForm* row = OrvelKit::UIExtension::GetUIFormRow(formId);
    if (row == nullptr) {
        Engine::Log::Error("Form {0} has no row in the UIForm table; its template is not registered.", formId);
        return;
    }
    resource.RegisterTemplate(OrvelKit::UIExtension::UIFormAssetPath(*row), [](Engine::SceneObject& root) {
        root.AddRectTransform();
        root.AddComponent<Form>();
    });
}

}  // namespace

void GameForm::OnOpen(const Framework::AnyRef& userData) {
    OrvelKit::CanvasForm::OnOpen(userData);
    Subscribe<&GameForm::OnChannelLoggedOut>(this);
    Subscribe<&GameForm::OnNetStateChanged>(this);
    Subscribe<&GameForm::OnChannelSwitchedAccount>(this);
}

void GameForm::OnChannelLoggedOut(const Framework::AnyRef&, const OrvelGame::ChannelLoggedOutEventArgs& e) {
    if (e.State != 0) return;
    StopAllRoutines();
    OrvelGame::GameController::Instance().BackToLoginForm(false);
}

void GameForm::OnNetStateChanged(const Framework::AnyRef&, const OrvelKit::NetStateChangedEventArgs& e) {
    if (e.State != 2) return;
    StopAllRoutines();
    OrvelGame::GameController::Instance().BackToLoginForm(false);
}

void GameForm::OnChannelSwitchedAccount(const Framework::AnyRef&,
                                        const OrvelGame::ChannelSwitchedAccountEventArgs& e) {
    if (e.State != 0) return;
    StopAllRoutines();
    OrvelGame::GameController::Instance().BackToLoginForm(true, e.UserId, e.Token, e.ChannelId);
}

void RegisterLoginRoadForms(Framework::ResourceComponent& resource) {
    Register<GameForm>(resource, OrvelKit::UIFormType::U_Game);
}

void RegisterLoginRoadScenes(Framework::SceneComponent& scenes) {
    for (const char* name : {"Login", "Main"}) {
        std::string path = OrvelKit::StartupSupport::SceneAsset(name);
        if (scenes.HasSceneBuilder(path)) continue;
        scenes.RegisterSceneBuilder(std::move(path), [name](Framework::SceneBuildContext& c) {
            c.CreateRoot(std::string(name) + "Root");
            return Framework::SceneBuildStep::Done;
        });
    }
}

}  // namespace OrvelFrame
