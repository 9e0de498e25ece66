// ModeBase: the running game mode that Player holds (the main mode while the
// venue is shown). The modes themselves come with the game flow.
#pragma once

namespace OrvelGame {

class ModeBase {
public:
    virtual ~ModeBase() = default;
    bool Ready() const { return m_Ready; }
    // The main mode answers true.
    virtual bool IsMainMode() const { return false; }
    // The main screen's first reward-event button shows the event of that id.
    virtual bool IsFirstRewardEventShown(int /*eventId*/) const { return false; }

    virtual void OnEnter() = 0;
    virtual void OnUpdate(float elapseSeconds) = 0;  // seconds, scaled
    virtual void OnLeave() = 0;
    virtual void OnDestroy() = 0;

protected:
    bool m_Ready = false;
};

}  // namespace OrvelGame
