// The debugger component: present so the shell can gather it. The developer
// window it stands for is shown or hidden; nothing draws it yet.
#pragma once
#include "platform/framework/component.h"

namespace Framework {

class DebuggerComponent final : public FrameworkComponent {
public:
    bool ActiveWindow() const { return activeWindow_; }
    void SetActiveWindow(bool active) { activeWindow_ = active; }

private:
    bool activeWindow_ = false;
};

}  // namespace Framework
