// The game modes the controller runs while the main procedure is active.
// MainMode is the venue itself: on entering it shows the venue map, reports
// the role to the channel SDK and opens the three screens that stay open
// during play (main screen, effect layer, resource bar), keeping those opened
// for it; its first update plays the main music and makes it ready. It counts
// the visitors waiting in each reception and fitting-room line, and moves the
// camera to the demon figures when the monster form closes after new demons.
#pragma once
#include <array>

#include "game/events/all_events.h"
#include "game/mode_base.h"
#include "game/scene_services.h"
#include "kit/subscriptions.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/object.h"
#include "platform/framework/ui_form_events.h"

namespace OrvelGame {

class MainMode final : public ModeBase {
public:
    static constexpr int QueueCount = 3;
    static constexpr int MainMusicId = 1;
    static constexpr float DemonCameraMoveTime = 1.0f;  // seconds, scaled
    static constexpr float DemonCameraZoom = 25.0f;

    bool IsMainMode() const override { return true; }
    void OnEnter() override;
    void OnUpdate(float elapseSeconds) override;
    void OnLeave() override;
    void OnDestroy() override {}

    // Visitors waiting in that line (0 to 2); any other index is logged and reads 0.
    int GetReceptionQueueState(int queueIndex) const;
    int GetFittingRoomQueueState(int queueIndex) const;

    // The kept screens, or nullptr until they have opened (and once closed).
    IGameForm* GameForm() const;
    IResourceBarForm* ResourceBarForm() const;
    IEffectForm* EffectForm() const;

    // Closes the forms 3, 4 and 2 opened for this mode (nothing calls it).
    void ClearScene();
    void OnShowEnvironmentSuccess() {}

    void OnOpenUIFormSuccess(const Framework::AnyRef& sender, const Framework::OpenUIFormSuccessEventArgs& e);
    void OnQueueStateChanged(const Framework::AnyRef& sender, const Event::QueueStateChangedArgs& e);
    void OnMonsterFormClosed(const Framework::AnyRef& sender, const MonsterFormClosedArgs& e);

private:
    template <typename Form>
    Form* Kept(const Engine::Ref<Engine::Behaviour>& form) const {
        return dynamic_cast<Form*>(form.Get());
    }
    void CloseKept(Engine::Ref<Engine::Behaviour>& form);

    Engine::Ref<Engine::Behaviour> m_GameForm;
    Engine::Ref<Engine::Behaviour> m_ResourceBarForm;
    Engine::Ref<Engine::Behaviour> m_EffectForm;
    std::array<int, QueueCount> m_ReceptionQueueStates{};
    std::array<int, QueueCount> m_FittingRoomQueueStates{};
    bool m_Entered = false;
    OrvelKit::Subscriptions m_Subscriptions;
};

}  // namespace OrvelGame
