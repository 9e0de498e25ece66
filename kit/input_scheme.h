// Input schemes: behaviours that turn the pointer events into actions, and the
// switcher that keeps exactly one scheme of its object enabled, changing to
// whichever scheme the current input asks for (touch, or keyboard and mouse).
#pragma once
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/object.h"

namespace OrvelKit {

class InputScheme : public Engine::Behaviour {
public:
    // This scheme wants to become the current one.
    virtual bool shouldActivate() const = 0;
    virtual bool isDefault() const = 0;
    // Enables this scheme if it is disabled (previous may be null).
    virtual void Activate(InputScheme* previousScheme);
    // Disables this scheme if it is enabled (next may be null).
    virtual void Deactivate(InputScheme* nextScheme);

protected:
    InputScheme() = default;
    InputScheme(const InputScheme& other) : Engine::Behaviour(other) {}
};

// Add it after the schemes of its object: it collects them when it is created.
class InputSchemeSwitcher final : public Engine::Behaviour {
public:
    InputSchemeSwitcher() = default;
    InputSchemeSwitcher(const InputSchemeSwitcher&) = delete;

    InputScheme* CurrentScheme() const { return m_CurrentScheme.Get(); }
    InputScheme* DefaultScheme() const { return m_DefaultScheme.Get(); }

protected:
    void OnCreate() override;
    void Update() override;

private:
    std::vector<Engine::Ref<InputScheme>> m_InputSchemes;  // component order
    Engine::Ref<InputScheme> m_DefaultScheme;
    Engine::Ref<InputScheme> m_CurrentScheme;
};

}  // namespace OrvelKit
