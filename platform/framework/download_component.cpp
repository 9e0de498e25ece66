/*
 * Gathers reported bytes over windows of at least one unscaled second and averages each into a
 * speed.
 */
#include "platform/framework/download_component.h"

namespace Framework {

void DownloadComponent::ReportDownloadedBytes(std::int64_t bytes) {
    if (bytes > 0) bytesThisWindow_ += bytes;
}

void DownloadComponent::ModuleUpdate(float, float realElapseSeconds) {
    windowTime_ += realElapseSeconds;
    if (windowTime_ < 1.0f) return;
    // 3000 bytes over 1.5 s give 2000.
    currentSpeed_ = static_cast<float>(static_cast<double>(bytesThisWindow_) / windowTime_);
    bytesThisWindow_ = 0;
    windowTime_ = 0.0f;
}

}  // namespace Framework
