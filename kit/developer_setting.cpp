/*
 * Keeps one process-wide switch that starts at the build's default.
 */
#include "kit/developer_setting.h"

#include <atomic>

#ifndef ORVEL_DEVELOPER_DEFAULT
#error "ORVEL_DEVELOPER_DEFAULT comes from the build (kit/CMakeLists.txt)"
#endif

namespace OrvelKit {
namespace {
// Atomic, so threads can read and change it without a lock; BuildDefault is unaffected by
// SetEnabled.
std::atomic<bool> enabled{ORVEL_DEVELOPER_DEFAULT != 0};
}  // namespace

bool DeveloperSetting::Enabled() { return enabled.load(); }
void DeveloperSetting::SetEnabled(bool on) { enabled.store(on); }
bool DeveloperSetting::BuildDefault() { return ORVEL_DEVELOPER_DEFAULT != 0; }

}  // namespace OrvelKit
