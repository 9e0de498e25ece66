/*
 * Serves the device id under one mutex: the override when set, else the machine id.
 */
#include "platform/engine/system_info.h"

#include <fstream>
#include <mutex>

namespace Engine {

namespace {
std::mutex mutex;
std::string overrideId;

std::string ReadMachineId() {
    std::ifstream file("/etc/machine-id");
    std::string id;
    if (file) std::getline(file, id);
    while (!id.empty() && (id.back() == ' ' || id.back() == '\r')) id.pop_back();
    return id.empty() ? "unknown-device" : id;
}
}  // namespace

std::string SystemInfo::DeviceUniqueIdentifier() {
    std::lock_guard lock(mutex);
    if (!overrideId.empty()) return overrideId;
    // Read once, on the first call without an override; later calls reuse the result, even when it
    // is the fallback.
    static const std::string machine = ReadMachineId();
    return machine;
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string id) {
    std::lock_guard lock(mutex);
    overrideId = std::move(id);
}

}  // namespace Engine
