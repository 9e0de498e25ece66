// Splitting a text at a separator into at most a few parts without allocating.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace OrvelKit {

// The first N parts of text split at sep, and the total number of parts.
template <std::size_t N>
struct SplitParts {
    std::array<std::string_view, N> part{};
    std::size_t count = 0;
};

template <std::size_t N>
SplitParts<N> SplitFirst(std::string_view text, char sep) {
    SplitParts<N> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        const std::string_view piece = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (out.count < N) out.part[out.count] = piece;
        ++out.count;
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

}  // namespace OrvelKit
