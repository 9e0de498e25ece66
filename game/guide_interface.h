// What the controller needs of the tutorial (guide/ implements it and installs
// it; nullptr while there is none, and then nothing is entered or left).
#pragma once

namespace OrvelGame {

class IGuide {
public:
    virtual ~IGuide() = default;
    virtual bool Guiding() const = 0;
    virtual void OnEnter() = 0;
    virtual void OnLeave() = 0;

    static IGuide* Instance() { return instance_; }
    static void Install(IGuide* guide) { instance_ = guide; }

private:
    static inline IGuide* instance_ = nullptr;
};

}  // namespace OrvelGame
