// The framework's exception: thrown for misuse by our own code (a bad name, a
// duplicate registration), never for bad input from the server, files or the player.
#pragma once
#include <stdexcept>
#include <string>

namespace Framework {

class FrameworkException : public std::runtime_error {
public:
    explicit FrameworkException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Framework
