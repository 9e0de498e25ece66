// Facts about the device the game runs on.
#pragma once
#include <string>

namespace Engine {

class SystemInfo {
public:
    // The device's unique identifier: the system's machine id (/etc/machine-id),
    // else "unknown-device". Tests set their own; an empty text restores the system's.
    static std::string DeviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(std::string id);
};

}  // namespace Engine
