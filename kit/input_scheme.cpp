/*
 * Keeps one input scheme current: OnCreate disables the schemes it collects, then enables the
 * default, and Update swaps when a disabled scheme asks to be used.
 */
#include "kit/input_scheme.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace OrvelKit {

void InputScheme::Activate(InputScheme*) {
    if (!Enabled()) SetEnabled(true);
}

void InputScheme::Deactivate(InputScheme*) {
    if (Enabled()) SetEnabled(false);
}

void InputSchemeSwitcher::OnCreate() {
    std::vector<InputScheme*> schemes;
    Owner().GetComponents(schemes);
    for (InputScheme* scheme : schemes) {
        m_InputSchemes.emplace_back(scheme);
        scheme->Deactivate(nullptr);
        // If several schemes call themselves the default, the last in component order wins.
        if (scheme->isDefault()) m_DefaultScheme = scheme;
    }
    InputScheme* defaultScheme = m_DefaultScheme.Get();
    if (!defaultScheme) {
        Engine::Log::Error("[InputSchemeSwitcher] Default scheme not set.");
        return;
    }
    defaultScheme->Activate(nullptr);
    m_CurrentScheme = defaultScheme;
}

void InputSchemeSwitcher::Update() {
    for (const auto& ref : m_InputSchemes) {
        InputScheme* scheme = ref.Get();
        if (!scheme || scheme->Enabled() || !scheme->shouldActivate()) continue;
        InputScheme* old = m_CurrentScheme.Get();
        if (old) old->Deactivate(scheme);
        scheme->Activate(old);
        m_CurrentScheme = scheme;
        // One switch per update: the first disabled scheme that asks wins, and later ones wait for
        // the next update.
        return;
    }
}

}  // namespace OrvelKit
