// The default tip templates: inactive trees that TipComponent copies (the
// start-up scene builds them once; tests too).
//   "Tip" (TipForm): "m_TxtMessage" (Text), "m_PanelResource" (vertical layout)
//   "TipItem" (TipItem): "m_Icon" (Image), "m_Text" (Text)
#pragma once
#include "platform/engine/scene_object.h"

namespace OrvelKit {

class TipTemplates {
public:
    static Engine::SceneObject& BuildTipItem(Engine::SceneObject* parent = nullptr);
    // The view template; its reward lines are copies of tipItem.
    static Engine::SceneObject& BuildTip(Engine::SceneObject& tipItem, Engine::SceneObject* parent = nullptr);
};

}  // namespace OrvelKit
