/*
 * Runs the venue mode from entering to leaving. Entering subscribes to events, zeroes the line
 * counters, shows the map and requests three screens; the opened screens come back through an
 * event and are kept by interface type. Queue events then adjust the counters, and a closing
 * monster form may start the demon reveal. Leaving drops the subscriptions first, then closes the
 * kept screens and hides the map.
 */
#include "game/main_mode.h"

#include "game/account_interfaces.h"
#include "game/game_controller.h"
#include "kit/camera_controller.h"
#include "platform/engine/camera.h"
#include "kit/canvas_form.h"
#include "kit/game_instance.h"
#include "kit/sound_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/framework/ui_component.h"

namespace OrvelGame {

namespace {

// Shared by both getters; the line text only names the kind of queue in the log.
int ReadCounter(const std::array<int, MainMode::QueueCount>& counters, int queueIndex, std::string_view line) {
    if (queueIndex < 0 || queueIndex >= MainMode::QueueCount) {
        Engine::Log::Error("MainMode: there is no {0} line {1}.", line, queueIndex);
        return 0;
    }
    return counters[static_cast<std::size_t>(queueIndex)];
}

}  // namespace

void MainMode::OnEnter() {
    m_Ready = false;
    m_Entered = true;
    // Cleared first so that entering again cannot leave a handler subscribed twice.
    m_Subscriptions.Clear();
    // Subscribed before the forms are requested below, or a form that opens at once would be
    // missed.
    m_Subscriptions.SubscribeFor<&MainMode::OnOpenUIFormSuccess>(this);
    m_Subscriptions.Subscribe<&MainMode::OnQueueStateChanged>(this);
    m_Subscriptions.Subscribe<&MainMode::OnMonsterFormClosed>(this);
    // The counters are running sums of changes, so each entry must start them from zero.
    m_ReceptionQueueStates.fill(0);
    m_FittingRoomQueueStates.fill(0);

    GameController& controller = GameController::Instance();
    controller.ShowMap(1);
    if (IChannelSDK* sdk = AccountServices::ChannelSDK()) {
        sdk->onCreatRole();
        sdk->onEnterGame();
    }
    controller.OpenUIForm(OrvelKit::UIFormType::U_Game, this);
    controller.OpenUIForm(OrvelKit::UIFormType::U_Effect, this);
    controller.OpenUIForm(OrvelKit::UIFormType::U_ResourceBar, this);
}

void MainMode::OnUpdate(float) {
    // m_Ready makes this a one-time step per entry, and m_Entered keeps a stray update from
    // starting music outside the mode.
    if (!m_Entered || m_Ready) return;
    if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound())
        OrvelKit::SoundExtension::PlayMusic(*sound, MainMusicId);
    // Set even without a sound component, so missing audio does not keep the mode from becoming
    // ready.
    m_Ready = true;
}

void MainMode::OnLeave() {
    // Events raised while the forms close no longer reach this mode.
    m_Subscriptions.Clear();
    CloseKept(m_GameForm);
    CloseKept(m_ResourceBarForm);
    CloseKept(m_EffectForm);
    GameController::Instance().HideMap();
    m_Entered = false;
    m_Ready = false;
}

int MainMode::GetReceptionQueueState(int queueIndex) const {
    return ReadCounter(m_ReceptionQueueStates, queueIndex, "reception");
}

int MainMode::GetFittingRoomQueueState(int queueIndex) const {
    return ReadCounter(m_FittingRoomQueueStates, queueIndex, "fitting-room");
}

IGameForm* MainMode::GameForm() const { return Kept<IGameForm>(m_GameForm); }
IResourceBarForm* MainMode::ResourceBarForm() const { return Kept<IResourceBarForm>(m_ResourceBarForm); }
IEffectForm* MainMode::EffectForm() const { return Kept<IEffectForm>(m_EffectForm); }

// Unlike OnLeave, this keeps the subscriptions, the map and the ready state.
void MainMode::ClearScene() {
    CloseKept(m_ResourceBarForm);
    CloseKept(m_GameForm);
    CloseKept(m_EffectForm);
}

// A form is stored in the first slot whose interface it implements; one with none of the three is
// ignored.
void MainMode::OnOpenUIFormSuccess(const Framework::AnyRef&, const Framework::OpenUIFormSuccessEventArgs& e) {
    Engine::Behaviour* form = e.UIForm.Get();
    if (dynamic_cast<IGameForm*>(form))
        m_GameForm = form;
    else if (dynamic_cast<IResourceBarForm*>(form))
        m_ResourceBarForm = form;
    else if (dynamic_cast<IEffectForm*>(form))
        m_EffectForm = form;
}

// Num is a signed change, not a total: a line at 2 that receives -1 becomes 1. Other building
// types are dropped silently, before the index is checked.
void MainMode::OnQueueStateChanged(const Framework::AnyRef&, const Event::QueueStateChangedArgs& e) {
    std::array<int, QueueCount>* counters = nullptr;
    if (e.Type == BuildType::Reception) counters = &m_ReceptionQueueStates;
    else if (e.Type == BuildType::FittingRoom) counters = &m_FittingRoomQueueStates;
    if (counters == nullptr) return;
    if (e.QueueIndex < 0 || e.QueueIndex >= QueueCount) {
        Engine::Log::Error("MainMode: a line change names line {0}; no counter changes.", e.QueueIndex);
        return;
    }
    (*counters)[static_cast<std::size_t>(e.QueueIndex)] += e.Num;
}

void MainMode::OnMonsterFormClosed(const Framework::AnyRef&, const MonsterFormClosedArgs&) {
    IScenePlayer* player = SceneServices::Player();
    // An empty list of new or upgraded demons means there is nothing to reveal, so the camera
    // stays put.
    if (player == nullptr || player->NoNeedShowDemon()) return;
    IBuildingMap* map = GameController::Instance().BuildingMap();
    if (map == nullptr) return;
    // The reveal comes before the camera checks, so a missing anchor or rig costs only the camera
    // move.
    player->LoadUnlockedDemon(*map);
    // A map that does not offer anchors gives an empty list and ends in the same log as a map
    // without places.
    const IMapAnchors* anchors = dynamic_cast<const IMapAnchors*>(map);
    const std::vector<Engine::Vector3> places = anchors ? anchors->ShowDemonPositions() : std::vector<Engine::Vector3>{};
    if (places.empty()) {
        Engine::Log::Error("MainMode: the venue map has no demon places; the camera stays.");
        return;
    }
    Engine::Camera* main = Engine::Camera::Main();
    OrvelKit::CameraController* camera = main ? main->Owner().GetComponent<OrvelKit::CameraController>() : nullptr;
    if (camera == nullptr) {
        Engine::Log::Error("MainMode: there is no camera rig; the camera stays.");
        return;
    }
    // Only the first place is used as the target, however many demons are revealed.
    camera->AutoMoveTo(places.front(), DemonCameraMoveTime, DemonCameraZoom);
}

// A canvas form closes itself; another form logic goes through the UI component. An empty or
// already destroyed form fails the first cast, so calling this twice is harmless.
void MainMode::CloseKept(Engine::Ref<Engine::Behaviour>& form) {
    if (auto* logic = dynamic_cast<Framework::UIFormLogic*>(form.Get())) {
        if (auto* canvas = dynamic_cast<OrvelKit::CanvasForm*>(logic)) canvas->Close();
        else if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) ui->CloseUIForm(*logic);
    }
    // Reset in every case, so the getters return nullptr from here on.
    form.Reset();
}

}  // namespace OrvelGame
