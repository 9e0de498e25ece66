// Test helpers: a one-connection TCP peer on 127.0.0.1 with an ephemeral port, and a
// wait on a condition with a deadline.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdint>
#include <functional>
#include <span>
#include <thread>
#include <vector>

namespace Loopback {

// Calls step (a Tick or Update) until done() holds; false when the deadline passes first.
inline bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& step = {},
                      std::chrono::milliseconds deadline = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (step) step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

inline std::vector<std::uint8_t> Frame(std::uint32_t total, std::uint16_t id, std::vector<std::uint8_t> body) {
    // Sized once: growing a six-byte vector by insert makes GCC 12 at -O3 warn
    // (-Warray-bounds) about the copy of the old bytes it inlines.
    std::vector<std::uint8_t> out(6 + body.size());
    const std::uint8_t header[] = {
        static_cast<std::uint8_t>(total), static_cast<std::uint8_t>(total >> 8),
        static_cast<std::uint8_t>(total >> 16), static_cast<std::uint8_t>(total >> 24),
        static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)};
    std::copy(std::begin(header), std::end(header), out.begin());
    std::copy(body.begin(), body.end(), out.begin() + 6);
    return out;
}

class Peer {
public:
    explicit Peer(int backlog = 4) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, backlog);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Peer() {
        CloseConnection();
        if (m_listener >= 0) close(m_listener);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    std::uint16_t port() const { return m_port; }
    int listener() const { return m_listener; }

    bool Accept(int timeoutMs = 5000) {
        pollfd p{m_listener, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) != 1) return false;
        m_connection = accept(m_listener, nullptr, nullptr);
        const int one = 1;
        setsockopt(m_connection, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return m_connection >= 0;
    }
    bool Send(std::span<const std::uint8_t> bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = send(m_connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Exactly count bytes, or what arrived before the deadline.
    std::vector<std::uint8_t> Receive(std::size_t count, int timeoutMs = 5000) {
        std::vector<std::uint8_t> out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd p{m_connection, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1) break;
            std::uint8_t buffer[4096];
            const ssize_t n = recv(m_connection, buffer, std::min(sizeof buffer, count - out.size()), 0);
            if (n <= 0) break;
            out.insert(out.end(), buffer, buffer + n);
        }
        return out;
    }
    // True once the client has closed its end (a read gives end of stream).
    bool SeesClose(int timeoutMs = 5000) {
        pollfd p{m_connection, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) != 1) return false;
        std::uint8_t byte;
        return recv(m_connection, &byte, 1, 0) <= 0;
    }
    // Wakes a send blocked on the connection in another thread (a close would not).
    void Shutdown() {
        if (m_connection >= 0) shutdown(m_connection, SHUT_RDWR);
    }
    void CloseConnection() {
        if (m_connection >= 0) close(m_connection);
        m_connection = -1;
    }

private:
    int m_listener = -1;
    int m_connection = -1;
    std::uint16_t m_port = 0;
};

// A port on 127.0.0.1 that nothing listens on (bound, then released).
inline std::uint16_t ClosedPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

}  // namespace Loopback
