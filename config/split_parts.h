// Splitting a text at a separator: every part, or the first few without allocating.
// An empty text is one empty part; "a,,b" has three parts.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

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

// Every part of text split at sep; the views point into text.
inline std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

}  // namespace OrvelKit
