#include "ui/frame/draw_event_button.h"

#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "platform/engine/time.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/ui_component.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

void DrawEventButton::OnInit() {
    ItemEventButton::OnInit();
    m_IgnoreInterval = true;
    m_TxtCountDown = Engine::Ref<Framework::Text>(FindWidget<Framework::Text>(Owner(), "m_TxtCountDown"));
}

void DrawEventButton::OnShow(IMarqueeHost& host) {
    ItemEventButton::OnShow(host);
    Subscribe<&DrawEventButton::OnDrawInfoUpdate>(this);
    Redraw();
}

void DrawEventButton::Redraw() { OnUpdate(0.0f); }

void DrawEventButton::OnUpdate(float) {
    Framework::Text* text = m_TxtCountDown.Get();
    if (!text) return;
    namespace Path = OrvelGame::DataNodePath;
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    auto* next = nodes ? nodes->GetData<Path::DrawNextTime::Var>(Path::DrawNextTime::Pattern_) : nullptr;
    const std::int64_t left =
        next ? Engine::SaturatingSub(next->Value(), OrvelGame::GameController::Instance().ServerTimeNow()) : 0;
    text->SetText(left > 0 ? OrvelKit::Utilities::Format::FormatSeconds(OrvelGame::GameController::SaturateToInt32(left))
                           : std::string());
}

void DrawEventButton::OnClick() {
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_DrawStart);
}

}  // namespace OrvelUI
