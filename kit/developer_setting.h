// The developer setting: while it is on, what exists only for developers is
// there (the developer panels, the cloud master key); while it is off, none of
// it is, and code made for developers checks Enabled() before doing anything.
// Its default comes from the build: the CMake option ORVEL_DEVELOPER (AUTO,
// the default, is on in Debug builds and off in every other; ON and OFF force it).
//
//   if (OrvelKit::DeveloperSetting::Enabled()) OpenGmPanel();
#pragma once

namespace OrvelKit {

class DeveloperSetting {
public:
    static bool Enabled();
    // For the app's start and for tests; the build default until called.
    static void SetEnabled(bool enabled);
    static bool BuildDefault();
};

}  // namespace OrvelKit
