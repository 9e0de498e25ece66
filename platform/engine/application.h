// Application facts: the platform, play state, quit request, network reachability
// and opening an address in the user's browser. All of it is the one process-wide
// application object; tests change it through the setters and Reset().
#pragma once
#include <string>
#include <string_view>

namespace Engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, WindowsEditor, OSXPlayer, OSXEditor };

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    // This build is a desktop Linux player; tests may pretend to be Android.
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);

    // Set by the frame loop while it runs.
    static bool IsPlaying();
    static void SetPlaying(bool playing);

    // Asks the frame loop to stop at the end of the current frame. Safe to call
    // from a signal handler.
    static void Quit();
    static bool QuitRequested();

    // The local network until a test or a platform bridge says otherwise.
    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Headless (the default): OpenUrl only logs the address.
    static bool Headless();
    static void SetHeadless(bool headless);

    // Hands an http or https address to the opener program (xdg-open), started
    // directly with the address as its only argument, never through a shell.
    // False, with a logged error, for any other scheme, a malformed address, or
    // when the opener can not be started.
    static bool OpenUrl(std::string_view url);

    // The program OpenUrl starts (looked up on PATH); tests point it at a script.
    static void SetUrlOpener(std::string program);

    // Back to the defaults above.
    static void Reset();
};

}  // namespace Engine
