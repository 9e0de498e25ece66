// Moving the elements that match out of a vector, in order, into another
// (kept) vector: what std::stable_partition and a move would do, without the
// buffer std::stable_partition takes on every call.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace Framework {

// Appends the elements of from for which pred holds to to; the rest stay in from. Both keep their order.
template <typename T, typename Pred>
void MoveOutIf(std::vector<T>& from, std::vector<T>& to, Pred pred) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (pred(std::as_const(from[i]))) {
            to.push_back(std::move(from[i]));
        } else {
            if (kept != i) from[kept] = std::move(from[i]);
            ++kept;
        }
    }
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(kept), from.end());
}

}  // namespace Framework
