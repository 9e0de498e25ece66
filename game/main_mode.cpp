#include "game/main_mode.h"

#include "game/account_interfaces.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"

namespace OrvelGame {

void MainMode::OnEnter() {
    m_Ready = false;
    m_Entered = true;
    if (IChannelSDK* sdk = AccountServices::ChannelSDK()) {
        sdk->onCreatRole();
        sdk->onEnterGame();
    }
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (ui == nullptr) {
        Engine::Log::Error("MainMode: there is no UI component; the main screens stay closed.");
        return;
    }
    GameFormId = OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Game, this);
    EffectFormId = OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Effect, this);
    ResourceBarFormId = OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_ResourceBar, this);
}

void MainMode::OnUpdate(float) {
    if (m_Entered) m_Ready = true;
}

void MainMode::OnLeave() {
    m_Entered = false;
    m_Ready = false;
}

}  // namespace OrvelGame
