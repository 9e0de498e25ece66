// The game modes the controller runs while the main procedure is active.
// MainMode here is the least the login road needs until the venue map and the
// scene helpers arrive: it reports game entry to the channel SDK, opens the
// three screens that stay open during play (main screen, effect layer,
// resource bar) and is ready from its first update.
#pragma once
#include <optional>

namespace OrvelGame {

class ModeBase {
public:
    virtual ~ModeBase() = default;
    bool Ready() const { return m_Ready; }

    virtual void OnEnter() = 0;
    virtual void OnUpdate(float elapseSeconds) = 0;  // seconds, scaled
    virtual void OnLeave() = 0;
    virtual void OnDestroy() = 0;

protected:
    bool m_Ready = false;
};

class MainMode final : public ModeBase {
public:
    void OnEnter() override;
    void OnUpdate(float elapseSeconds) override;
    void OnLeave() override;
    void OnDestroy() override {}

    // The serial ids of the forms it opened (nothing when the form has no row).
    std::optional<int> GameFormId, EffectFormId, ResourceBarFormId;

private:
    bool m_Entered = false;
};

}  // namespace OrvelGame
