// The download component: present so the shell can gather it, and the place
// where downloaders report received bytes so the current speed can be shown.
#pragma once
#include <cstdint>

#include "platform/framework/component.h"
#include "platform/framework/module_priority.h"

namespace Framework {

class DownloadComponent final : public FrameworkComponent {
public:
    DownloadComponent() : FrameworkComponent(ModulePriority::Download) {}

    // Bytes received since the last call, from any downloader (main thread).
    void ReportDownloadedBytes(std::int64_t bytes);
    // Bytes per second over the last whole second of unscaled time; 0 when idle.
    float CurrentSpeed() const { return currentSpeed_; }

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    std::int64_t bytesThisWindow_ = 0;
    float windowTime_ = 0.0f;  // seconds, unscaled, into the current window
    float currentSpeed_ = 0.0f;  // bytes per second
};

}  // namespace Framework
