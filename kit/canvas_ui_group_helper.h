// The kit's UI group helper: each group sorts on its own canvas at depth x
// 1000, below the forms it holds (CanvasForm adds depth in group x 100 and
// the authored order). Install it on the UI component before adding groups:
//
//   ui.SetUIGroupHelperFactory(OrvelKit::CanvasUIGroupHelper::Factory());
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/canvas.h"
#include "platform/engine/object.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/ui_group.h"

namespace OrvelKit {

class CanvasUIGroupHelper final : public Engine::Behaviour, public Framework::UIGroupHelper {
public:
    static constexpr int DepthFactor = 1000;

    CanvasUIGroupHelper() = default;
    CanvasUIGroupHelper(const CanvasUIGroupHelper& other) : Behaviour(other), m_Depth(other.m_Depth) {}

    // Adds the helper to each new group's object.
    static Framework::UIComponent::UIGroupHelperFactory Factory();

    int Depth() const { return m_Depth; }
    Engine::Canvas* CachedCanvas() const { return m_CachedCanvas.Get(); }
    // Sorts the group's canvas at depth x 1000.
    void SetDepth(int depth) override;

protected:
    void OnCreate() override;
    void Start() override;

private:
    Engine::Canvas& EnsureCanvas();

    int m_Depth = 0;
    Engine::Ref<Engine::Canvas> m_CachedCanvas;
};

}  // namespace OrvelKit
