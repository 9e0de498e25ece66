/*
 * Keeps the process-wide application facts in one State object, which the static getters and
 * setters read and write through Get. OpenUrl builds on the same state: it checks the address,
 * stops after logging when headless, and otherwise spawns the opener as a child process. A
 * detached thread waits for that child, so the caller returns without waiting for the opener to
 * exit.
 */
#include "platform/engine/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/engine/log.h"

extern char** environ;

namespace Engine {
namespace {

struct State {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool playing = false;
    // Atomic, unlike its neighbours, because Quit may be called from a signal handler while the
    // frame loop reads it.
    std::atomic<bool> quit{false};
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool headless = true;
    std::string opener = "xdg-open";
};

State& Get() {
    static State state;
    return state;
}

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The prefix must be given in lower case, since only the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        // Setting bit 0x20 turns 'H' (0x48) into 'h' (0x68); the letter check keeps other
        // characters from being changed into a false match.
        if (IsAsciiAlpha(c)) c = static_cast<char>(c | 0x20);
        if (c != prefix[i]) return false;
    }
    return true;
}

// An absolute http(s) address with a host and no spaces or control characters.
bool IsWebAddress(std::string_view url) {
    size_t rest;
    if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else {
        return false;
    }
    if (rest == url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    for (char c : url) {
        // As a signed char, a byte from 0x80 up would be negative and fail the test below;
        // unsigned, it passes.
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

}  // namespace

RuntimePlatform Application::Platform() { return Get().platform; }
void Application::SetPlatform(RuntimePlatform platform) { Get().platform = platform; }

bool Application::IsPlaying() { return Get().playing; }
void Application::SetPlaying(bool playing) { Get().playing = playing; }

void Application::Quit() { Get().quit.store(true); }
bool Application::QuitRequested() { return Get().quit.load(); }

NetworkReachability Application::InternetReachability() { return Get().reachability; }
void Application::SetInternetReachability(NetworkReachability reachability) { Get().reachability = reachability; }

bool Application::Headless() { return Get().headless; }
void Application::SetHeadless(bool headless) { Get().headless = headless; }

void Application::SetUrlOpener(std::string program) { Get().opener = std::move(program); }

// Fields are reset one by one because the atomic makes State non-assignable; the values must match
// State's initialisers.
void Application::Reset() {
    State& s = Get();
    s.platform = RuntimePlatform::LinuxPlayer;
    s.playing = false;
    s.quit.store(false);
    s.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    s.headless = true;
    s.opener = "xdg-open";
}

bool Application::OpenUrl(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Error("Refused to open '{0}': not a well-formed http or https address.", url);
        return false;
    }
    State& s = Get();
    if (s.headless) {
        Log::Info("Open URL '{0}' (headless: not opened).", url);
        return true;
    }
    // posix_spawnp needs writable, null-terminated arguments, and a string_view promises neither.
    std::string address(url);
    std::string program = s.opener;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // The error comes back as the return value, not through errno.
    if (rc != 0) {
        Log::Error("Can not open '{0}': starting '{1}' failed: {2}", url, program, std::strerror(rc));
        return false;
    }
    Log::Info("Open URL '{0}' with '{1}'.", url, program);
    // The opener may wait for the browser; reap it off the frame loop.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace Engine
